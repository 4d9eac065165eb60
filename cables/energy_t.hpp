#pragma once
// A group of plugs: an effect when its first plug comes on, another when its last goes off.

#include <vector>

#include "platform/effects/effect_hook.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class PlugScript;

class energyT : public Behaviour {
    FR_COMPONENT(energyT)
public:
    EffectHook onOn;
    EffectHook onOff;
    std::vector<Handle<PlugScript>> myPlugs;
    bool state = false;  // at least one plug of the group is on

    void start() override;
    void VerifyPlugs();

    static void describe(TypeBuilder<energyT>& t);
};

}  // namespace fr
