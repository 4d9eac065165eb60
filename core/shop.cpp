#include "core/shop.hpp"

#include <algorithm>
#include <cmath>

#include "core/game_manager.hpp"
#include "core/harvester_saving.hpp"
#include "core/money_format.hpp"
#include "core/shop_upgrades.hpp"
#include "core/stored_keys.hpp"
#include "core/touch_manager.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"

namespace fr {
namespace {

void fireAt(const std::vector<EffectHook>& hooks, std::int64_t i) {
    if (i >= 0 && i < count(hooks)) hooks[static_cast<std::size_t>(i)].fire();
}

// The race driver's upgrades while the player's harvester is in the scene, else null.
ShopUpgrades* harvesterUpgrades() {
    ShopUpgrades* upgrades = ShopUpgrades::current();
    return upgrades && upgrades->HasHarvester() ? upgrades : nullptr;
}

}  // namespace

void Shop::awake() {
    singletonCreation();
}

void Shop::singletonCreation() {
    Instance.claimOrDestroy(this);
}

void Shop::start() {
    touch = TouchManager::Instance.get();
    invoke(1, [this] { LoadStart(); });
    decreaseMultiples = keys::read(engine().settings(), keys::decreaseMultiples);
}

std::int32_t Shop::slotCount() const {
    const std::int64_t n = std::min({count(prices), count(pricesMult), count(pricesTexts), count(lockFeels),
                                     count(unlockFeels), count(getBuyiedFeel), count(maxFeels), count(Functions)});
    return static_cast<std::int32_t>(n);
}

void Shop::LoadStart() {
    const SettingsStore& store = engine().settings();
    for (std::size_t i = 0; i < prices.size(); ++i) {
        // Stored values the game cannot have written (a price of 0 or less, a multiplier that
        // is not above 0 or not finite) read as absent: the slot keeps its set-up value.
        if (store.hasKey(keys::Prices.at(static_cast<std::int64_t>(i)))) {
            const std::int32_t price = keys::read(store, keys::Prices, static_cast<std::int64_t>(i));
            if (price > 0) prices[i] = price;
        }
        if (i < pricesMult.size() && keys::has(store, keys::PricesMult, static_cast<std::int64_t>(i))) {
            const float mult = keys::read(store, keys::PricesMult, static_cast<std::int64_t>(i));
            if (mult > 0) pricesMult[i] = mult;
        }
    }
    MoneyCount();
    // "Income" + 1 in 64 bits: a stored level near the int range cannot wrap.
    if (const ShopUpgrades* harvester = harvesterUpgrades())
        if (static_cast<std::int64_t>(keys::read(store, keys::Income)) + 1 >= harvester->MaxIncome())
            IncomeReachedMaximum();
}

void Shop::MoneyCount() {
    if (!touch) touch = TouchManager::Instance.get();
    const TouchManager* wallet = touch.get();
    // Compared in double: the ceiling of a balance of 2^31 or more is no int.
    const double ceiling = std::ceil(static_cast<double>(wallet ? wallet->Money : 0.0f));
    const std::int32_t slots = slotCount();
    for (std::int32_t i = 0; i < slots; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (static_cast<double>(prices[at]) > ceiling)
            lockFeels[at].fire();
        else
            unlockFeels[at].fire();
        if (Label* label = pricesTexts[at].get()) label->setText(moneyText(static_cast<float>(prices[at])));
        if (i == kIncomeSlot && incomeMax) maxFeels[at].fire();
    }
    ShopUpgrades* harvester = harvesterUpgrades();
    if (!harvester) return;
    // The limits of the train and the speed steps, after the price hooks: they override an
    // unlock fired a moment ago.
    const bool lastSpeedStep = harvester->SpeedAtMaximum();
    if (harvester->TrainAtMaximum()) fireAt(lockFeels, kDrawbarSlot);
    if (lastSpeedStep) fireAt(lockFeels, kSpeedSlot);
    if (!harvester->CanMerge()) fireAt(lockFeels, kMergeSlot);
    if (lastSpeedStep) fireAt(maxFeels, kSpeedSlot);
}

void Shop::BuyButton(std::int32_t n) {
    if (n < 0 || n >= kSlots || n >= slotCount()) {
        engine().log().write(format("Shop.BuyButton: {0} is no shop slot (0 to {1})", n, kSlots - 1));
        return;
    }
    // Once the win has run the level's progress is reset for the next level: a purchase now
    // would write it again (and charge for a train that is never saved).
    if (const GameManager* flow = GameManager::Instance.get(); flow && flow->winPhaseStarted()) return;
    if (!touch) touch = TouchManager::Instance.get();
    TouchManager* wallet = touch.get();
    if (!wallet) return;
    const auto at = static_cast<std::size_t>(n);
    // Exactly, in double: 99.5 does not buy a price of 100.
    if (static_cast<double>(wallet->Money) < static_cast<double>(prices[at])) return;

    SettingsStore& store = engine().settings();
    ShopUpgrades* driver = ShopUpgrades::current();
    ShopUpgrades* harvester = harvesterUpgrades();
    bool changesHarvester = false;  // the train or the speed step
    switch (Functions[at]) {
        case ButtonF::Income: {
            if (!harvester) break;
            // In 64 bits: a stored level at the int maximum reaches the maximum, it does not wrap.
            const std::int64_t next = static_cast<std::int64_t>(keys::read(store, keys::Income)) + 1;
            if (next > harvester->MaxIncome() || next >= kPriceCeiling) {
                IncomeReachedMaximum();
            } else {
                keys::write(store, keys::Income, static_cast<std::int32_t>(next));
                harvester->SetCurrentIncome(static_cast<std::int32_t>(next));
            }
            break;
        }
        case ButtonF::SpeedUp:
            if (driver) driver->BuyMoreSpeed();
            changesHarvester = true;
            break;
        case ButtonF::NewDrawbar:
            if (driver) driver->BuyMoreDrawbar();
            changesHarvester = true;
            break;
        case ButtonF::Merge:
            if (driver) driver->Merge();
            engine().log().write("fazer merge");
            changesHarvester = true;
            break;
    }
    wallet->RemoveMoney(prices[at]);
    getBuyiedFeel[at].fire();
    // The product in single precision, taken up to the next whole number, held at the int maximum.
    const float raised = pricesMult[at] * static_cast<float>(prices[at]);
    prices[at] = saturatingToInt(std::ceil(raised));
    ReduceMultipliers(n);
    keys::write(store, keys::Prices, n, prices[at]);
    // Paid means kept: the train and the speed step are saved with the payment (after a win
    // the driver's save leaves the cleared race part alone).
    if (changesHarvester && driver)
        if (HarvesterSaving* saver = HarvesterSaving::current()) saver->SaveHarvest();
    MoneyCount();
}

void Shop::ReduceMultipliers(std::int32_t index) {
    const TouchManager* wallet = touch.get();
    const float money = wallet ? wallet->Money : 0.0f;
    SettingsStore& store = engine().settings();
    if (money > kReductionThreshold) {
        if (decreaseMultiples != 1) {
            decreaseMultiples = 1;
            keys::write(store, keys::decreaseMultiples, 1);
        }
    } else if (decreaseMultiples != 1) {
        return;
    }
    float& mult = pricesMult[static_cast<std::size_t>(index)];
    if (mult > kMultiplierFloor) mult -= kMultiplierStep;
    keys::write(store, keys::PricesMult, index, mult);
}

void Shop::IncomeReachedMaximum() {
    fireAt(maxFeels, kIncomeSlot);
    incomeMax = true;
}

void Shop::describe(TypeBuilder<Shop>& t) {
    t.field("prices", &Shop::prices)
        .field("pricesMult", &Shop::pricesMult)
        .field("pricesTexts", &Shop::pricesTexts)
        .field("lockFeels", &Shop::lockFeels)
        .field("unlockFeels", &Shop::unlockFeels)
        .field("getBuyiedFeel", &Shop::getBuyiedFeel)
        .field("maxFeels", &Shop::maxFeels)
        .field("Functions", &Shop::Functions)
        .field("decreaseMultiples", &Shop::decreaseMultiples);
    t.op("LoadStart", &Shop::LoadStart).op("MoneyCount", &Shop::MoneyCount).op("BuyButton", &Shop::BuyButton);
    t.check([](const Shop& s, std::vector<std::string>& faults) {
        const std::int64_t n = count(s.prices);
        if (n < kSlots)
            faults.push_back(format("the shop needs at least {0} slots (drawbar, speed, merge, income), found {1}",
                                    kSlots, static_cast<int>(n)));
        const auto sameLength = [&](const char* name, std::int64_t length) {
            if (length != n)
                faults.push_back(
                    format("{0} has {1} entries, prices has {2}", name, static_cast<int>(length), static_cast<int>(n)));
        };
        sameLength("pricesMult", count(s.pricesMult));
        sameLength("pricesTexts", count(s.pricesTexts));
        sameLength("lockFeels", count(s.lockFeels));
        sameLength("unlockFeels", count(s.unlockFeels));
        sameLength("getBuyiedFeel", count(s.getBuyiedFeel));
        sameLength("maxFeels", count(s.maxFeels));
        sameLength("Functions", count(s.Functions));
        // The limit checks address the slots by index.
        static constexpr ButtonF kSlotFunctions[kSlots] = {ButtonF::NewDrawbar, ButtonF::SpeedUp, ButtonF::Merge,
                                                           ButtonF::Income};
        static constexpr const char* kNames[kSlots] = {"NewDrawbar", "SpeedUp", "Merge", "Income"};
        for (std::int32_t i = 0; i < kSlots && i < count(s.Functions); ++i)
            if (s.Functions[static_cast<std::size_t>(i)] != kSlotFunctions[i])
                faults.push_back(
                    format("Functions[{0}] must be {1}: the slots are drawbar, speed, merge, income", i, kNames[i]));
        for (std::size_t i = 0; i < s.prices.size(); ++i)
            if (s.prices[i] < 0)
                faults.push_back(format("prices[{0}] must be 0 or more, found {1}", static_cast<int>(i), s.prices[i]));
        for (std::size_t i = 0; i < s.pricesMult.size(); ++i)
            if (!(s.pricesMult[i] > 0))
                faults.push_back(format("pricesMult[{0}] must be above 0", static_cast<int>(i)));
    });
}

FR_DEFINE_COMPONENT(Shop)

}  // namespace fr
