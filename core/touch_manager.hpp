#pragma once
// The wallet of the race scene: Money (float) and Golden (int), each written to the stored
// progress at every change and shown on its label, and the timed speed boost of the
// player's harvester.

#include <cstdint>
#include <vector>

#include "platform/effects/effect_hook.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/ui/label.hpp"

namespace fr {

class TouchManager : public Behaviour {
    FR_COMPONENT(TouchManager)
public:
    // A second wallet destroys its own object on wake.
    static inline SceneInstance<TouchManager> Instance;

    EffectHook gainMoneyFeel;
    EffectHook loseMoneyFeel;
    EffectHook gainGoldenFeel;
    float Money = 0;
    std::int32_t Golden = 0;
    Handle<Label> moneyUI;
    Handle<Label> goldenUI;
    // The cable board's part of the wallet, which the cable board reads and writes: the cable
    // being dragged and the board's cables (cable components, seen here as components so that
    // the wallet knows no cable type), and the time multiplier of the board's money.
    Handle<Component> ObjectHolding;
    std::vector<Handle<Component>> MyPipes;
    std::int32_t Speed = 1;
    float timeBoosted = 0;  // seconds of boost left
    bool boosted = false;

    void awake() override;
    void start() override;
    void fixedUpdate() override;

    // Adds to Money (no clamp but the largest finite float), stores it, shows it in the money
    // format.
    void AddMoney(float amount);
    // Spends without an affordability test: stores the figure before the clamp at 0 and
    // shows it as a plain number.
    void RemoveMoney(std::int32_t amount);
    // Adds to Golden (saturating at the int range), stores it, shows it in the money format.
    void AddGolden(std::int32_t amount);
    // Starts or renews the boost for `amount` seconds (replacing what is left).
    void getBoost(float amount);
    // Switches the player's harvester's acceleration; "Accell" fires when it goes on.
    void isBoosted(bool state);

    static void describe(TypeBuilder<TouchManager>& t);
};

}  // namespace fr
