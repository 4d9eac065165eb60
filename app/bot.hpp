#pragma once
// A simple player for headless runs (--bot): it lets the harvester harvest, taps the boost
// every few seconds, and buys what it can afford in the race shop, cheapest first, by
// pressing the shop's buttons (a locked button cannot be pressed); it takes a new harvester
// model as soon as one is announced, and presses the win screen's button to go on to the
// next level.

#include <cstdint>
#include <vector>

#include "platform/runtime/engine.hpp"
#include "platform/ui/button.hpp"

namespace fr::app {

class Bot {
public:
    static constexpr double kBoostPeriod = 2.5;   // seconds between boost taps
    static constexpr float kBoostSeconds = 1.5f;  // what the field tap of the race scene gives
    static constexpr double kShopPeriod = 0.5;    // seconds between purchase decisions

    // Plays before each frame, on the engine's clock.
    void beforeFrame(Engine& engine);
    std::int64_t purchases() const { return purchases_; }

private:
    void boost(Engine& engine);
    void shop(Engine& engine);
    // The buttons of the engine's scene, active or not, in the order of their objects: looked
    // up again only when a component was attached since (or another engine is asked), by
    // their exact type.
    const std::vector<Handle<Button>>& buttons(Engine& engine);

    std::vector<Handle<Button>> buttons_;
    std::vector<Button*> pressable_;
    const Engine* buttonsOf_ = nullptr;
    std::uint64_t buttonsAt_ = 0;

    double nextBoost_ = 1;
    double nextShop_ = 0.5;
    bool releaseTap_ = false;
    std::int64_t purchases_ = 0;
};

}  // namespace fr::app
