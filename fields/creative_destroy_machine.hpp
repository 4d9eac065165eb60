#pragma once
// The showcase presenter's controls: a key fires `feels`; the set-up's buttons set the
// harvester's speed and fire its generic effect.

#include "platform/effects/effect_hook.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/runtime/input.hpp"

namespace fr {

class HarvesterMovement;

class CreativeDestroyMachine : public Behaviour {
    FR_COMPONENT(CreativeDestroyMachine)
public:
    static constexpr Key kFeelsKey = Key::Keypad7;

    EffectHook feels;
    Handle<HarvesterMovement> harvesterMovement;  // set by ChangeCultureCriative at load

    void update() override;
    void ChangeSpeed(float newSpeed);
    void CallGenericFeelHarvest();

    static void describe(TypeBuilder<CreativeDestroyMachine>& t);
};

}  // namespace fr
