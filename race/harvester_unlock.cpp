// The new-harvester unlock of the race driver: a bar that fills a little at every money gain;
// once full it is announced, and taking the next model rebuilds the harvester with its train.

#include <limits>

#include "core/shop.hpp"
#include "core/stored_keys.hpp"
#include "platform/services/analytics.hpp"
#include "race/harvester_game_manager.hpp"
#include "race/harvester_movement.hpp"
#include "tutorial/tutorial.hpp"

namespace fr {

void Harvester_GameManager::IncreaseNewHarvestValue() {
    const std::int64_t models = count(harvesterMovementsPrefabs);
    if (indexNewHarvest >= models) enabledToBuy = false;
    FillImage* bar = fillNewHarvest.get();
    if (!bar || indexNewHarvest >= models - 1 || enabledToBuy) return;
    // The same step at every gain, whatever the amount, summed in single precision.
    fillNewHarvestValue += increaseValue;
    bar->setFillAmount(fillNewHarvestValue);
}

void Harvester_GameManager::CheckNewHarvestFeel() {
    if (!(fillNewHarvestValue >= 1) || get) return;
    get = true;
    NewHarvestUnlock.fire();
    enabledToBuy = true;
    if (Tutorial* guide = tutorial.get()) guide->SetStartEventExternal();
}

void Harvester_GameManager::BuyNewHarvest() {
    SettingsStore& store = engine().settings();
    const std::int64_t models = count(harvesterMovementsPrefabs);
    if (indexNewHarvest < models - 1) {
        ++indexNewHarvest;
        keys::write(store, keys::indexNewHarvest, indexNewHarvest);
    }
    if (indexNewHarvest >= models - 1) NoMoreHarvest.fire();
    // The save names the model at the stored index; the rebuild takes it with the train,
    // platform, race position and speed step just saved.
    SaveHarvest();
    SetHarvest();
    enabledToBuy = false;
    get = false;
    fillNewHarvestValue = 0;
    keys::erase(store, keys::fillNewHarvestValue);
    increaseValue *= 0.5f;

    // In 64 bits: a stored "Income" near the int maximum is held at the maximum, not wrapped.
    const std::int64_t income =
        static_cast<std::int64_t>(keys::read(store, keys::Income)) + 3 * static_cast<std::int64_t>(indexNewHarvest) + 3;
    if (income >= std::numeric_limits<std::int32_t>::max()) {
        if (Shop* shop = Shop::Instance.get()) shop->IncomeReachedMaximum();
    } else {
        keys::write(store, keys::Income, static_cast<std::int32_t>(income));
        if (HarvesterMovement* harvester = harvesterMovement.get())
            harvester->currentIncome = static_cast<std::int32_t>(income);
    }
    if (Tutorial* guide = tutorial.get()) guide->SetAction();
    engine().analytics().progressionEvent(ProgressionStatus::Complete, "Buyed New Harvest");
}

}  // namespace fr
