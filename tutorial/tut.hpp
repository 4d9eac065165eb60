#pragma once
// The shop prompts of the race scene: a welcome prompt on the very first start, then one
// prompt per shop slot (drawbar, speed, merge, income), each the first time the balance
// reaches that slot's price after the previous one, then a closing prompt. Progress
// survives restarts through presence keys ("TutStart", "Tut0" … "Tut3", "TutComplete").
// While the scene's guided tutorial runs, the prompts due are recorded without showing.

#include <cstdint>
#include <vector>

#include "platform/effects/effect_hook.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class Shop;
class TouchManager;

class Tut : public Behaviour {
    FR_COMPONENT(Tut)
public:
    // tuts[0] welcome, tuts[1 … 4] the slots 0 … 3, tuts[5] closing.
    static constexpr std::size_t kPrompts = 6;

    std::vector<EffectHook> tuts;  // from the scene set-up
    Handle<TouchManager> touch;
    Handle<Shop> shop;

    void start() override;
    // Starts one more prompt check; checks side by side may each play the closing prompt.
    void TutRunningCall();

    static void describe(TypeBuilder<Tut>& t);

private:
    // Polls every second until one prompt is due, plays it and ends.
    Sequence TutRunning();
};

}  // namespace fr
