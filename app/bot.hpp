#pragma once
// A simple player for headless runs (--bot): it lets the harvester harvest, taps the boost
// every few seconds, and buys what it can afford in the race shop, cheapest first, by
// pressing the shop's buttons (a locked button cannot be pressed); it takes a new harvester
// model as soon as one is announced. After a win it visits the store (the race's store
// button), spends its Golden there on what it can afford, cheapest first, and goes back to
// the race, which routes it to the next level; without a store button it presses the win
// screen's button.

#include <cstdint>

#include "platform/runtime/engine.hpp"

namespace fr::app {

class Bot {
public:
    static constexpr double kBoostPeriod = 2.5;   // seconds between boost taps
    static constexpr float kBoostSeconds = 1.5f;  // what the field tap of the race scene gives
    static constexpr double kShopPeriod = 0.5;    // seconds between purchase decisions
    static constexpr double kStoreStay = 3;       // seconds at least in the store scene

    // Plays before each frame, on the engine's clock.
    void beforeFrame(Engine& engine);
    std::int64_t purchases() const { return purchases_; }

private:
    void boost(Engine& engine);
    void shop(Engine& engine);
    // In the store scene: buys the cheapest Golden purchase it can afford, else goes back.
    void store(Engine& engine);

    double nextBoost_ = 1;
    double nextShop_ = 0.5;
    bool releaseTap_ = false;
    std::int64_t purchases_ = 0;
    double storeSince_ = -1;  // when the bot saw the store scene, −1 outside it
};

}  // namespace fr::app
