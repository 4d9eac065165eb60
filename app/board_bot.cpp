/*
 * Plays the cable board with one simulated finger and direct button presses. A decision takes at
 * most one action; a drag begins with a pointer-down in that frame, and later frames send the move
 * and, once the hold time is over, the release. No decision is made while a drag is active, so two
 * drags never overlap. drag_ carries the gesture from frame to frame and nextThink_ spaces the
 * decisions.
 */
#include "board_bot.hpp"

#include <vector>

#include "cables/cable.hpp"
#include "cables/cable_board.hpp"
#include "cables/cable_grable.hpp"
#include "cables/pipes_manager.hpp"
#include "cables/plug_script.hpp"
#include "cables/plugs_manager.hpp"
#include "core/touch_manager.hpp"
#include "platform/graphics/camera.hpp"
#include "platform/services/text.hpp"
#include "platform/ui/button.hpp"

namespace fr::app {
namespace {

Vec2 screenPoint(Engine& engine, Vec3 world) {
    const Camera* camera = Camera::main(engine);
    if (!camera) return Vec2(0);
    const Vec3 p = camera->worldToScreenPoint(world, engine.screenSize());
    return Vec2(p.x, p.y);
}

bool pressable(const Button& button) {
    return button.interactable && button.enabled() && button.object().activeInHierarchy();
}

// Borrowed pointers, gathered afresh by each think and not kept after it.
struct BoardCable {
    Cable* cable;
    CableGrable* end;
};

}  // namespace

bool BoardBot::beforeFrame(Engine& engine) {
    if (!CableBoard::Instance) return false;
    if (drag_.active) {
        moveDrag(engine);
    } else if (engine.time().time >= nextThink_) {
        nextThink_ = engine.time().time + kThinkPeriod;
        think(engine);
    }
    return true;
}

void BoardBot::startDrag(Engine& engine, Vec3 from, Vec3 to, double hold) {
    engine.input().queue({InputEvent::Type::PointerDown, Key::None, screenPoint(engine, from), 0, {}});
    // The target is fixed in screen coordinates here and the hold counts from the pointer-down. A
    // plug drag begun at 10.0 s moves in the next frame, lets go in the first frame at or after
    // 10.8 s, and the next decision waits another 0.5 s.
    drag_ = FingerDrag{true, false, screenPoint(engine, to), engine.time().time + hold};
    ++moves_;
}

void BoardBot::moveDrag(Engine& engine) {
    // Move and release are separate branches, so even after a very long frame they do not fall in
    // the same one.
    if (!drag_.moved) {
        engine.input().queue({InputEvent::Type::PointerMove, Key::None, drag_.to, 0, {}});
        drag_.moved = true;
    } else if (engine.time().time >= drag_.releaseAt) {
        engine.input().queue({InputEvent::Type::PointerUp, Key::None, drag_.to, 0, {}});
        drag_.active = false;
        nextThink_ = engine.time().time + kThinkPeriod;  // the board settles before the next move
    }
}

void BoardBot::think(Engine& engine) {
    CableBoard* rules = CableBoard::Instance.get();
    const TouchManager* wallet = TouchManager::Instance.get();
    PlugsManager* plugs = rules ? rules->plugs.get() : nullptr;
    PipesManager* pipes = rules ? rules->pipes.get() : nullptr;
    if (!rules || !wallet || !plugs || !pipes) return;
    std::vector<BoardCable> cables;
    // Null handles and components that are no Cable fail the cast and are passed over.
    for (const Handle<Component>& h : wallet->MyPipes)
        if (auto* c = dynamic_cast<Cable*>(h.get()))
            if (CableGrable* end = c->object().getComponentInChildren<CableGrable>(); end && !c->destroyPending())
                cables.push_back({c, end});
    std::vector<PlugScript*> freePlugs;
    // The first currentPlug entries are in play: with 3 of 9, indices 0 to 2 are looked at. The
    // size test covers a count larger than the list.
    for (std::int32_t i = 0; i < plugs->currentPlug && i < count(plugs->plugs); ++i)
        if (PlugScript* p = plugs->plugs[static_cast<std::size_t>(i)].get(); p && !p->isON) freePlugs.push_back(p);
    const auto seat = [](const PlugScript& p) { return p.PlugPos ? p.PlugPos->position() : p.object().position(); };

    // A free cable into the nearest free plug it reaches.
    for (const BoardCable& c : cables) {
        if (c.end->myPlug || !c.end->basePos) continue;
        PlugScript* best = nullptr;
        // The search starts from the cable's reach, so a plug beyond it can never become `best`.
        // With maxDistance 5 and colRadius 1, a plug must be nearer than 5.5 to basePos; the drag
        // itself starts at the cable's end.
        float nearest = c.end->maxDistance + c.end->colRadius - 0.5f;
        for (PlugScript* p : freePlugs)
            if (const float d = distance(c.end->basePos->position(), seat(*p)); d < nearest) nearest = d, best = p;
        if (best) {
            engine.log().write(format("bot: plugs a level-{0} cable into {1}", c.cable->Level, best->object().name()));
            startDrag(engine, c.end->object().position(), seat(*best), kPlugHold);
            return;
        }
    }
    // Two cables of one level merge, the free one (if any) dragged onto the other.
    for (std::size_t i = 0; i < cables.size(); ++i)
        for (std::size_t j = 0; j < cables.size(); ++j) {
            const BoardCable& a = cables[i];
            const BoardCable& b = cables[j];
            if (i == j || a.cable->Level != b.cable->Level || !pipes->hasLevel(a.cable->Level + 1)) continue;
            // Both orders of a pair come up, so skipping this one loses nothing: with cable 0
            // plugged and cable 1 free, (0, 1) is passed over and (1, 0) drags 1 onto 0.
            if (a.end->myPlug && !b.end->myPlug) continue;  // drag the free one
            engine.log().write(format("bot: merges two level-{0} cables", a.cable->Level));
            startDrag(engine, a.end->object().position(), b.end->object().position(), kMergeHold);
            return;
        }
    // Buy: a plug when none is free, else a cable while there is room.
    const auto buy = [&](const Handle<Button>& button, const char* what, std::int64_t price) {
        // No money is compared here; the button's state decides whether a purchase is possible. A
        // false result lets the caller go on, so a plug that cannot be bought still leaves the
        // cable to try in the same decision.
        Button* b = button.get();
        if (!b || !pressable(*b)) return false;
        engine.log().write(format("bot: buys a {0} for {1}", what, price));
        b->press();
        ++moves_;
        return true;
    };
    if (freePlugs.empty() && buy(rules->buyPlugButton, "plug", rules->PlugPrice())) return;
    buy(rules->buyCableButton, "cable", rules->CablePrice());
}

}  // namespace fr::app
