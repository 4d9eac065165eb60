#pragma once
// A wall plug: a cable's connector snaps into it, and while a cable is in and the game is on
// it pays money at a steady rhythm and sends a light pulse along the cable between payouts.

#include <cstdint>
#include <vector>

#include "core/touch_manager.hpp"
#include "platform/effects/effect_hook.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class CableGrable;
class energyT;

class PlugScript : public Behaviour {
    FR_COMPONENT(PlugScript)
public:
    // A money label copy without a label effect of its own lives this long.
    static constexpr float kLabelLifetime = 1.5f;

    EffectHook SpawnFeel;
    EffectHook genMoneyFeel;
    EffectHook turnOffFeel;
    std::vector<EffectHook> getPluggedFeel;  // one per cable level
    ObjectRef moneyUI;                       // template of the floating money label
    std::int32_t valueBase = 0;
    ObjectRef PlugPos;
    bool isON = false;
    Handle<energyT> MyT;
    bool GameOn = true;
    Handle<CableGrable> HoldingCable;
    Handle<TouchManager> touch;
    float timerGen = 1;

    void start() override;
    void fixedUpdate() override;

    void turnOn(CableGrable& target);
    void turnOff();
    void genEnergy();
    // The payout of a cable in this plug at an income level: (MoneyMult + valueBase +
    // (Level + 1) × Income) to the nearest integer, halves to even, the product in 64 bits.
    std::int32_t payout(const CableGrable& cable, std::int32_t income) const;

    static void describe(TypeBuilder<PlugScript>& t);

private:
    void showMoney(std::int32_t amount);
};

}  // namespace fr
