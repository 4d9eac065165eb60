#pragma once
// The store street manager: its own Money and Golden balances (read on start, written by
// itself, not through the wallet), the three Golden purchases (add a silo, merge two, raise
// the store income) with prices raised by their multipliers, the buttons' lock check every
// 5 s, the stores that open as race levels are reached, and the customers that silos bring.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/effects/effect_hook.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"

namespace fr {

class LineStore;

class StoreManager : public Behaviour {
    FR_COMPONENT(StoreManager)
public:
    // The last store manager to wake wins.
    static inline SceneInstance<StoreManager> Instance;
    static constexpr std::int32_t kAddSilo = 0, kMergeSilo = 1, kIncome = 2;

    std::vector<Handle<LineStore>> lineStores;
    std::int32_t maxPessoas = 5;
    std::int32_t limitePessoas = 50;  // no customers are added at or above this many
    std::int32_t pessoasAtual = 0;
    std::int32_t peoplesAdded = 0;
    std::vector<ObjectRef> storesCloseds;  // per store; its length is the number of stores
    std::vector<ObjectRef> storesOpeneds;
    std::vector<ObjectRef> buttonStores;
    float income = 0;
    float money = 0;
    float golden = 0;
    float moneyGain = 1.0f;
    float goldenGain = 1.0f;
    std::vector<std::int32_t> prices;  // Golden: 0 add silo, 1 merge silo, 2 income
    std::vector<float> pricesMult;
    Handle<Button> buttonAddSilo, buttonMergeSilo, buttonIncome;
    Handle<Label> labelAddSiloPrice, labelMergeSiloPrice, labelIncomePrice;
    Handle<Label> labelMoney, labelGolden;
    ObjectRef priceFeel;  // the money pop-up template
    EffectHook customerBuy;
    EffectHook buttonAddSiloLock, buttonAddSiloUnlock, buttonAddSiloBuy;
    EffectHook buttonMergeSiloLock, buttonMergeSiloUnlock, buttonMergeSiloBuy;
    EffectHook buttonIncomeLock, buttonIncomeUnlock, buttonIncomeBuy;

    void awake() override;
    void start() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

    // Fires each button's lock or unlock hook (a balance equal to the price unlocks), then the labels.
    void CheckButtonsLock();
    // Every active line gets `addNumber` customers at its end point, unless the scene holds
    // limitePessoas customers or more.
    void AddPeoplesInAllStores(std::int32_t addNumber);
    // One customer purchase: income × moneyGain more Money, stored at once.
    void MoneyIncrement();
    // income × goldenGain more Golden, stored at once.
    void GoldenIncrement();
    // The store money format (the wallet's).
    static std::string ToKMB(float num);

    // The three purchases, as the buttons call them: the action, the buy hook, the Golden
    // spent (never below 0), the price raised, the labels and locks, the price stored.
    void AddSilo();
    void MergeSilo();
    void IncomeChange();

    static void describe(TypeBuilder<StoreManager>& t);

private:
    void AddListerners();
    void loadPrices();
    void UpdateMoney();
    void EnableStores();
    void SpendGolden(std::int32_t value);
    void afterPurchase(std::int32_t k);
    void writeBalances();
};

}  // namespace fr
