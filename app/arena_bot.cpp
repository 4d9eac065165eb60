/*
 * Plays an arena scene by queueing pointer events for its on-screen joystick. On a frame with an
 * active stats component and joystick, the bot takes a new decision if one is due, then steers by
 * the stored direction_, so the thumb keeps its pull between decisions. A decision tries fleeing
 * first, then buying, then tokens, then the middle of the world. Visit counts, stuck timers and
 * the last heading carry over between decisions, so each early return in think matters for what it
 * leaves in direction_.
 */
#include "arena_bot.hpp"

#include <limits>
#include <map>

#include "arena/buy_areas.hpp"
#include "arena/collectables.hpp"
#include "arena/enemy_basics.hpp"
#include "arena/joystick_inputs.hpp"
#include "arena/stats.hpp"
#include "platform/ui/button.hpp"

namespace fr::app {
namespace {

Vec2 flat(Vec3 v) {
    return {v.x, v.z};
}

// The ground direction from `from` to `to`, or zero within `arrive` units.
Vec2 towards(Vec3 from, Vec3 to, float arrive) {
    // The length test also guards the division: with `arrive` 0 and both points on one spot, len 0
    // takes the zero branch. From (0, 0, 0) to (3, 7, 4), d is (3, 4), len is 5 and the result
    // (0.6, 0.8).
    const Vec2 d = flat(to) - flat(from);
    const float len = glm::length(d);
    return len <= arrive ? Vec2(0) : d / len;
}

}  // namespace

void ArenaBot::findPlayer(Engine& engine, Status_Player*& stat, Joystick_Inputs*& joystick) {
    // The handle lists are a cache keyed by the engine's address and its count of attached
    // components. Store both keys with the rescan: a wrong count would keep lists that miss a new
    // component.
    if (foundIn_ != &engine || foundAt_ != engine.componentsAttached()) {
        foundIn_ = &engine;
        foundAt_ = engine.componentsAttached();
        stats_.clear();
        joysticks_.clear();
        // By exact type (no type derives from either): no cast per component.
        const TypeInfo* const statType = &Status_Player::staticType();
        const TypeInfo* const joystickType = &Joystick_Inputs::staticType();
        for (const auto& object : engine.objects()) {
            if (object->isTemplate()) continue;
            for (const auto& c : object->components()) {
                if (&c->type() == statType) stats_.emplace_back(static_cast<Status_Player*>(c.get()));
                if (&c->type() == joystickType) joysticks_.emplace_back(static_cast<Joystick_Inputs*>(c.get()));
            }
        }
    }
    // Activity is tested at each call and not cached, since an object can be switched on or off
    // without a component being attached.
    auto first = [](const auto& handles) -> decltype(handles.front().get()) {
        for (const auto& h : handles)
            if (auto* c = h.get(); c && c->object().activeInHierarchy()) return c;
        return nullptr;
    };
    stat = first(stats_);
    joystick = first(joysticks_);
}

bool ArenaBot::beforeFrame(Engine& engine) {
    Status_Player* stat = nullptr;
    Joystick_Inputs* joystick = nullptr;
    findPlayer(engine, stat, joystick);
    if (!stat || !joystick) return false;
    const double now = engine.time().time;
    if (now >= nextThink_) {
        nextThink_ = now + kThinkPeriod;
        think(engine, *stat);
    }
    steer(engine, *joystick, direction_);
    return true;
}

void ArenaBot::say(Engine& engine, const std::string& what) {
    if (what == doing_) return;
    doing_ = what;
    engine.log().write("bot: " + what);
}

void ArenaBot::think(Engine& engine, const Status_Player& stat) {
    const Vec3 at = stat.object().position();
    const double now = engine.time().time;
    // Stuck against an obstacle while trying to walk: sidestep for a second.
    if (now >= stuckCheck_) {
        // Less than half a unit covered since the last check, at least a second ago, counts as
        // stuck. A bot standing still on purpose has a zero direction_ and is exempt. The side
        // flips at each detection, so a failed way round is followed by the other one.
        if (glm::length(direction_) > 0 && distance(at, lastPosition_) < 0.5f) {
            dodgeUntil_ = now + 1.0;
            dodgeSide_ = -dodgeSide_;
        }
        lastPosition_ = at;
        stuckCheck_ = now + 1.0;
    }
    // Away from every enemy near enough, the nearer ones weigh more.
    Vec2 away{0};
    for (const Enemy_Basics* e : engine.findComponents<Enemy_Basics>()) {
        const Vec2 d = flat(at) - flat(e->object().position());
        const float len = glm::length(d);
        // Dividing by the squared length gives a push of size 1/len: an enemy at 1 unit counts 1,
        // one at 4 units 0.25. The lower bound avoids dividing by zero for an enemy on the same
        // spot.
        if (len < kFleeDistance && len > 1e-3f) away += d / (len * len);
    }
    Vec2 goal{0};
    // Opposite pushes can cancel out to zero; the bot then goes on as if no enemy were near.
    if (glm::length(away) > 0) {
        say(engine, "flees");
        goal = away / glm::length(away);
    } else {
        // The place visited least so far (the nearest of those): a ground area or a shop
        // area, gone to once the points pay its remaining price or a purchase there; until
        // then the bot gathers tokens, so that it saves up for the dearer places too.
        const float points = stat.currentPoints;
        const SceneObject* place = nullptr;
        PopUpBuyArea* placeShop = nullptr;
        int purchase = -1;
        bool affordable = false;
        // Fewer visits win, then the shorter distance; an exact tie keeps the earlier pick.
        // Whether the place can be paid is recorded but does not affect the choice: if A has 0
        // visits and is too dear while B has 2 and is payable, A wins and the bot saves up.
        auto consider = [&](const SceneObject& where, bool pays, PopUpBuyArea* shop, int which) {
            const int seen = visits_[&where];
            const int best = place ? visits_[place] : std::numeric_limits<int>::max();
            if (seen > best || (seen == best && distance(at, where.position()) >= distance(at, place->position())))
                return;
            place = &where;
            placeShop = shop;
            purchase = which;
            affordable = pays;
        };
        for (GroundBuyArea* area : engine.findComponents<GroundBuyArea>())
            if (area->price > 0)
                consider(area->object(), area->currentprice > 0 && points >= area->currentprice, nullptr, -1);
        for (PopUpBuyArea* shop : engine.findComponents<PopUpBuyArea>()) {
            // Index of the dearest purchase the points cover, or -1: prices 20, 50 and 80 with 60
            // points give 1.
            int best = -1;
            for (std::size_t i = 0; i < shop->prices.size(); ++i)
                if (points >= shop->prices[i] &&
                    (best < 0 || shop->prices[i] > shop->prices[static_cast<std::size_t>(best)]))
                    best = static_cast<int>(i);
            consider(shop->object(), best >= 0, shop, best);
        }
        // A pick that cannot be paid is dropped, not replaced by the next best; goal stays zero
        // and the token search below takes over.
        if (!affordable) place = nullptr, placeShop = nullptr;
        if (placeShop) {
            const SceneObject* panel = placeShop->entireUI.get();
            if (panel && panel->activeInHierarchy()) {
                const std::string op = "Button" + std::to_string(purchase);
                for (Button* b : engine.findComponents<Button>())
                    for (const HookAction& a : b->onClick.actions())
                        if (a.kind == HookAction::Kind::Call && a.name == op && b->object().activeInHierarchy()) {
                            engine.log().write("bot: buys " + op + " at " + placeShop->object().name());
                            ++visits_[&placeShop->object()];
                            // Emptying doing_ lets the next intent be logged even if its text is
                            // the same as before. The return leaves direction_ as the previous
                            // decision set it.
                            doing_.clear();
                            b->press();
                            return;
                        }
            }
        }
        if (place) {
            say(engine, "goes to buy at " + place->name());
            goal = towards(at, place->position(), 0.6f);
            if (glm::length(goal) == 0) {
                // Testing the old direction_ counts an arrival once, as it is zero by the next
                // decision. Shops are counted at the purchase instead.
                if (!placeShop && glm::length(direction_) > 0) ++visits_[place];  // arrived: stays to pay
                direction_ = Vec2(0);
                return;
            }
        }
        if (glm::length(goal) == 0) {
            float nearest = std::numeric_limits<float>::max();
            for (const Collectable* token : engine.findComponents<Collectable>()) {
                if (token->tofollow || token->collected()) continue;
                const float d = distance(at, token->object().position());
                if (d < nearest) nearest = d, goal = towards(at, token->object().position(), 0);
            }
            if (glm::length(goal) > 0) say(engine, "goes for a token");
        }
        // With nothing to buy or gather, walk to the world origin and stop within 1 unit of it;
        // this writes no log line.
        if (glm::length(goal) == 0) goal = towards(at, Vec3(0), 1.0f);
    }
    // Adding the perpendicular turns the heading by 45 degrees: goal (1, 0) with dodgeSide_ -1
    // becomes about (0.71, 0.71). A zero goal is left out because it cannot be normalized.
    if (now < dodgeUntil_ && glm::length(goal) > 0) goal = glm::normalize(goal + dodgeSide_ * Vec2(goal.y, -goal.x));
    direction_ = goal;
}

// The thumb: down on the joystick's resting point, dragged past the rim in the direction
// (full speed), lifted when there is nowhere to go.
void ArenaBot::steer(Engine& engine, Joystick_Inputs& joystick, Vec2 direction) {
    InputEvent e{};
    if (glm::length(direction) == 0) {
        if (!touching_) return;
        e.type = InputEvent::Type::PointerUp;
        e.position = joystick.joystickOriginalPos;
        engine.input().queue(e);
        touching_ = false;
        return;
    }
    if (!touching_) {
        e.type = InputEvent::Type::PointerDown;
        e.position = joystick.joystickOriginalPos;
        engine.input().queue(e);
        touching_ = true;
    }
    e.type = InputEvent::Type::PointerMove;
    // A radius of 50 gives a pull of 50 * 1.2 + 1 = 61, past the rim; the added 1 keeps the pull
    // above zero even for a radius of 0.
    e.position = joystick.joystickTouchPos + direction * (joystick.joystickRadius * 1.2f + 1.0f);
    engine.input().queue(e);
}

}  // namespace fr::app
