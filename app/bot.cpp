#include "bot.hpp"

#include <variant>

#include "cables/cable.hpp"
#include "cables/cable_board.hpp"
#include "cables/cable_grable.hpp"
#include "cables/pipes_manager.hpp"
#include "cables/plug_script.hpp"
#include "cables/plugs_manager.hpp"
#include "core/shop.hpp"
#include "core/touch_manager.hpp"
#include "platform/graphics/camera.hpp"
#include "platform/services/text.hpp"
#include "platform/ui/button.hpp"
#include "race/harvester_game_manager.hpp"

namespace fr::app {
namespace {

// The operation a button's onClick calls with its first int argument (-1 without one), or
// null when it calls none of that name.
const HookAction* calls(const Button& button, std::string_view op) {
    for (const HookAction& a : button.onClick.actions())
        if (a.kind == HookAction::Kind::Call && a.name == op) return &a;
    return nullptr;
}

std::int32_t firstInt(const HookAction& a) {
    if (a.args.empty()) return -1;
    const auto* n = std::get_if<std::int32_t>(&a.args.front());
    return n ? *n : -1;
}

bool pressable(const Button& button) {
    return button.interactable && button.enabled() && button.object().activeInHierarchy();
}

}  // namespace

void Bot::beforeFrame(Engine& engine) {
    if (releaseTap_) {
        engine.input().queue({InputEvent::Type::VirtualUp, Key::None, {}, 0, "Tap"});
        releaseTap_ = false;
    }
    const double now = engine.time().time;
    if (drag_.active) {
        moveDrag(engine);
        return;
    }
    if (CableBoard::Instance) {
        if (now >= nextShop_) {
            nextShop_ = now + kShopPeriod;
            board(engine);
        }
        return;
    }
    if (now >= nextBoost_) {
        nextBoost_ = now + kBoostPeriod;
        boost(engine);
    }
    if (now >= nextShop_) {
        nextShop_ = now + kShopPeriod;
        shop(engine);
    }
}

void Bot::boost(Engine& engine) {
    TouchManager* wallet = TouchManager::Instance.get();
    if (!wallet) return;
    wallet->getBoost(kBoostSeconds);
    engine.input().queue({InputEvent::Type::VirtualDown, Key::None, {}, 0, "Tap"});
    releaseTap_ = true;
}

void Bot::shop(Engine& engine) {
    Harvester_GameManager* driver = Harvester_GameManager::Instance.get();
    const std::vector<Button*> buttons = engine.findComponents<Button>();
    // After a win the win screen's button goes on to the next level, as a player would.
    for (Button* b : buttons)
        if (pressable(*b) && calls(*b, "GoToScene")) {
            engine.log().write("bot: goes on to the next level");
            b->press();
            return;
        }
    if (driver && driver->enabledToBuy)
        for (Button* b : buttons)
            if (pressable(*b) && calls(*b, "BuyNewHarvest")) {
                engine.log().write("bot: takes a new harvester");
                b->press();
                return;
            }
    Shop* shop = Shop::Instance.get();
    const TouchManager* wallet = TouchManager::Instance.get();
    if (!shop || !wallet) return;
    Button* cheapest = nullptr;
    std::int32_t slot = -1;
    for (Button* b : buttons) {
        const HookAction* buy = pressable(*b) ? calls(*b, "BuyButton") : nullptr;
        const std::int32_t n = buy ? firstInt(*buy) : -1;
        if (n < 0 || n >= count(shop->prices)) continue;
        const std::int32_t price = shop->prices[static_cast<std::size_t>(n)];
        if (static_cast<double>(wallet->Money) < static_cast<double>(price)) continue;
        if (!cheapest || price < shop->prices[static_cast<std::size_t>(slot)]) cheapest = b, slot = n;
    }
    if (!cheapest) return;
    engine.log().write(format("bot: buys slot {0} for {1}", slot, shop->prices[static_cast<std::size_t>(slot)]));
    cheapest->press();
    ++purchases_;
}

namespace {

Vec2 screenPoint(Engine& engine, Vec3 world) {
    const Camera* camera = Camera::main(engine);
    if (!camera) return Vec2(0);
    const Vec3 p = camera->worldToScreenPoint(world, engine.screenSize());
    return Vec2(p.x, p.y);
}

struct BoardCable {
    Cable* cable;
    CableGrable* end;
};

}  // namespace

void Bot::startDrag(Engine& engine, Vec3 from, Vec3 to, double hold) {
    engine.input().queue({InputEvent::Type::PointerDown, Key::None, screenPoint(engine, from), 0, {}});
    drag_ = FingerDrag{true, false, screenPoint(engine, to), engine.time().time + hold};
}

void Bot::moveDrag(Engine& engine) {
    if (!drag_.moved) {
        engine.input().queue({InputEvent::Type::PointerMove, Key::None, drag_.to, 0, {}});
        drag_.moved = true;
    } else if (engine.time().time >= drag_.releaseAt) {
        engine.input().queue({InputEvent::Type::PointerUp, Key::None, drag_.to, 0, {}});
        drag_.active = false;
        nextShop_ = engine.time().time + kShopPeriod;  // the board settles before the next move
    }
}

bool Bot::board(Engine& engine) {
    CableBoard* rules = CableBoard::Instance.get();
    const TouchManager* wallet = TouchManager::Instance.get();
    PlugsManager* plugs = rules ? rules->plugs.get() : nullptr;
    PipesManager* pipes = rules ? rules->pipes.get() : nullptr;
    if (!rules || !wallet || !plugs || !pipes) return false;
    std::vector<BoardCable> cables;
    for (const Handle<Component>& h : wallet->MyPipes)
        if (auto* c = dynamic_cast<Cable*>(h.get()))
            if (CableGrable* end = c->object().getComponentInChildren<CableGrable>(); end && !c->destroyPending())
                cables.push_back({c, end});
    std::vector<PlugScript*> freePlugs;
    for (std::int32_t i = 0; i < plugs->currentPlug && i < count(plugs->plugs); ++i)
        if (PlugScript* p = plugs->plugs[static_cast<std::size_t>(i)].get(); p && !p->isON) freePlugs.push_back(p);

    // A free cable into the nearest free plug it reaches.
    for (const BoardCable& c : cables) {
        if (c.end->myPlug || !c.end->basePos) continue;
        PlugScript* best = nullptr;
        float nearest = c.end->maxDistance + c.end->colRadius - 0.5f;
        for (PlugScript* p : freePlugs) {
            const float d =
                distance(c.end->basePos->position(), p->PlugPos ? p->PlugPos->position() : p->object().position());
            if (d < nearest) nearest = d, best = p;
        }
        if (best) {
            engine.log().write(format("bot: plugs a level-{0} cable into {1}", c.cable->Level, best->object().name()));
            startDrag(engine, c.end->object().position(),
                      best->PlugPos ? best->PlugPos->position() : best->object().position(), kPlugHold);
            return true;
        }
    }
    // Two cables of one level merge, the free one (if any) dragged onto the other.
    for (std::size_t i = 0; i < cables.size(); ++i)
        for (std::size_t j = 0; j < cables.size(); ++j) {
            const BoardCable& a = cables[i];
            const BoardCable& b = cables[j];
            if (i == j || a.cable->Level != b.cable->Level || !pipes->hasLevel(a.cable->Level + 1)) continue;
            if (a.end->myPlug && !b.end->myPlug) continue;  // drag the free one
            engine.log().write(format("bot: merges two level-{0} cables", a.cable->Level));
            startDrag(engine, a.end->object().position(), b.end->object().position(), kMergeHold);
            ++purchases_;
            return true;
        }
    // Buy: a plug when none is free, else a cable while there is room.
    const auto buy = [&](const Handle<Button>& button, const char* what, std::int64_t price) {
        Button* b = button.get();
        if (!b || !pressable(*b)) return false;
        engine.log().write(format("bot: buys a {0} for {1}", what, price));
        b->press();
        ++purchases_;
        return true;
    };
    if (freePlugs.empty() && buy(rules->buyPlugButton, "plug", rules->PlugPrice())) return true;
    buy(rules->buyCableButton, "cable", rules->CablePrice());
    return true;
}

}  // namespace fr::app
