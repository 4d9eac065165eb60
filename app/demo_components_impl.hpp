#pragma once
#include <string>

#include "platform/effects/effect_hook.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/ui/label.hpp"

namespace fr::app {

// Counts runs in the stored settings, ticks every second, copies a template, switches scene.
class DemoClock : public Behaviour {
    FR_COMPONENT(DemoClock)
public:
    ObjectRef crateTemplate;
    std::string nextScene;
    int ticks = 0;
    void start() override;
    void onApplicationQuit() override;
    Sequence Show();
    // A crate copied onto `place` (an object argument: scripts give it by path).
    void CopyCrateOnto(SceneObject* place);
    void say(const std::string& line);
    static void describe(TypeBuilder<DemoClock>& t);
};

// A template's component with a reference to its own child: copies point into themselves.
// A tap on the crate (its collider, through the main camera) counts and is logged.
class Crate : public Behaviour {
    FR_COMPONENT(Crate)
public:
    Handle<Label> label;
    int price = 10;
    int taps = 0;
    void awake() override;
    void onPointerUp(const PointerEvent& event) override;
    static void describe(TypeBuilder<Crate>& t);
};

// A money figure that a button adds to, with an effect hook on every gain.
class DemoWallet : public Behaviour {
    FR_COMPONENT(DemoWallet)
public:
    int money = 0;
    Handle<Label> moneyLabel;
    EffectHook gainFeel;
    void Add(int amount);
    static void describe(TypeBuilder<DemoWallet>& t);
};

}  // namespace fr::app
