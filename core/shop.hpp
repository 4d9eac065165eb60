#pragma once
// The race scene's upgrade shop: four buttons bought with Money (a drawbar, speed, a merge
// of three loaders, income). Every purchase charges the price and raises it by the slot's
// multiplier; once a purchase leaves more than 50000 Money, later purchases also shrink
// their slot's multiplier. Prices, multipliers and the reduction mode are stored. Which
// slots are locked, affordable, bought or at their maximum is told through effect hooks.

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/effects/effect_hook.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/ui/label.hpp"

namespace fr {

class TouchManager;

// What a shop button buys.
enum class ButtonF : std::uint8_t { Income, SpeedUp, NewDrawbar, Merge };
template <>
struct EnumNames<ButtonF> {
    static constexpr const char* typeName = "ButtonF";
    static constexpr const char* names[] = {"Income", "SpeedUp", "NewDrawbar", "Merge"};
};

class Shop : public Behaviour {
    FR_COMPONENT(Shop)
public:
    // A second shop destroys its own object on wake.
    static inline SceneInstance<Shop> Instance;

    // The slots by fixed index: the limit checks and the shop prompts address them so.
    static constexpr std::int32_t kDrawbarSlot = 0;
    static constexpr std::int32_t kSpeedSlot = 1;
    static constexpr std::int32_t kMergeSlot = 2;
    static constexpr std::int32_t kIncomeSlot = 3;
    static constexpr std::int32_t kSlots = 4;
    // Balance after a purchase above which the multipliers start to shrink (exclusive).
    static constexpr float kReductionThreshold = 50000;
    // A multiplier shrinks by kMultiplierStep while it is above kMultiplierFloor.
    static constexpr float kMultiplierFloor = 1.005f;
    static constexpr float kMultiplierStep = 0.001f;
    static constexpr std::int32_t kPriceCeiling = std::numeric_limits<std::int32_t>::max();

    // Parallel arrays: index n belongs to slot n.
    std::vector<std::int32_t> prices;  // Money
    std::vector<float> pricesMult;
    std::vector<Handle<Label>> pricesTexts;
    std::vector<EffectHook> lockFeels;
    std::vector<EffectHook> unlockFeels;
    std::vector<EffectHook> getBuyiedFeel;
    std::vector<EffectHook> maxFeels;  // used for the speed and income slots
    std::vector<ButtonF> Functions;
    Handle<TouchManager> touch;
    std::int32_t decreaseMultiples = 0;  // 1: reduction mode

    const std::vector<std::int32_t>& Prices() const { return prices; }
    const std::vector<float>& PricesMult() const { return pricesMult; }
    bool incomeAtMaximum() const { return incomeMax; }

    void awake() override;
    void start() override;

    // Loads the stored prices and multipliers, refreshes the buttons, detects the income maximum.
    void LoadStart();
    // Fires a price hook for every slot (locked: price above the ceiling of Money), writes the
    // price labels, then the limit hooks of the train, the speed steps and the merge.
    void MoneyCount();
    // Buys on slot n (0 … 3) when Money reaches its price, also when its function cannot act.
    void BuyButton(std::int32_t n);
    // The income level has reached its maximum: fires the income slot's maximum hook.
    void IncomeReachedMaximum();

    static void describe(TypeBuilder<Shop>& t);

private:
    void singletonCreation();
    void ReduceMultipliers(std::int32_t index);
    std::int32_t slotCount() const;

    bool incomeMax = false;  // never reset within the scene
};

}  // namespace fr
