#pragma once
// A simple player for headless runs (--bot): it lets the harvester harvest, taps the boost
// every few seconds, and buys what it can afford in the race shop, cheapest first, by
// pressing the shop's buttons (a locked button cannot be pressed); it takes a new harvester
// model as soon as one is announced, and presses the win screen's button to go on to the
// next level. On the cable board it plays with a finger instead: it drags a free cable onto
// a free plug within reach, merges two cables of one level by dragging one onto the other,
// buys a plug when every plug in play is taken and a cable when there is room.

#include <cstdint>

#include "platform/runtime/engine.hpp"

namespace fr::app {

class Bot {
public:
    static constexpr double kBoostPeriod = 2.5;   // seconds between boost taps
    static constexpr float kBoostSeconds = 1.5f;  // what the field tap of the race scene gives
    static constexpr double kShopPeriod = 0.5;    // seconds between purchase decisions

    // Plays before each frame, on the engine's clock.
    void beforeFrame(Engine& engine);
    std::int64_t purchases() const { return purchases_; }

    static constexpr double kPlugHold = 0.8;    // a drag onto a plug: past the half second before a plug is taken
    static constexpr double kMergeHold = 0.35;  // a drag onto a cable: let go before any plug is looked for

private:
    void boost(Engine& engine);
    void shop(Engine& engine);
    // One decision on the cable board; false when the scene holds none.
    bool board(Engine& engine);
    void startDrag(Engine& engine, Vec3 from, Vec3 to, double hold);
    void moveDrag(Engine& engine);

    struct FingerDrag {
        bool active = false;
        bool moved = false;
        Vec2 to{0};
        double releaseAt = 0;
    };
    FingerDrag drag_;

    double nextBoost_ = 1;
    double nextShop_ = 0.5;
    bool releaseTap_ = false;
    std::int64_t purchases_ = 0;
};

}  // namespace fr::app
