/*
 * Keeps the street's Money and Golden and sells three upgrades for Golden. start() loads balances
 * and prices, wires the buttons and starts the repeating lock check. Each button handler does its
 * action, fires its hook and ends in afterPurchase(), which charges, raises and stores the price.
 * After start() the members are the working balances and the settings only receive copies, so a
 * value that other code writes under the same keys is replaced at the next write here.
 */
#include "store/store_manager.hpp"

#include "core/money_format.hpp"
#include "core/stored_keys.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "silos/silos_manager.hpp"
#include "store/line_store.hpp"
#include "store/people.hpp"

namespace fr {
namespace {

void setText(const Handle<Label>& label, const std::string& text) {
    // A label left unset in the scene is skipped.
    if (Label* l = label.get()) l->setText(text);
}

std::int32_t priceAt(const std::vector<std::int32_t>& prices, std::int32_t k) {
    // A missing entry costs 0, which no balance of 0 or more is below, so its price never locks a
    // button. k must not be negative, as only the upper end is tested.
    return k < count(prices) ? prices[static_cast<std::size_t>(k)] : 0;
}

}  // namespace

void StoreManager::awake() {
    Instance.set(this);
}

void StoreManager::start() {
    SettingsStore& store = engine().settings();
    engine().analytics().initialize();
    income = static_cast<float>(keys::read(store, keys::IncomeStore));
    money = keys::read(store, keys::Money);
    golden = static_cast<float>(keys::read(store, keys::Golden));
    // moneyGain goes the other way from the balances: the scene's value is written to the
    // settings, not read from them.
    keys::write(store, keys::moneyGainStore, moneyGain);
    AddListerners();
    invokeRepeating(0, 5, [this] { CheckButtonsLock(); });
    // The stored prices have to be in place before UpdateMoney(), or the labels would show the
    // scene's starting prices.
    loadPrices();
    UpdateMoney();
    EnableStores();
}

void StoreManager::AddListerners() {
    if (Button* b = buttonAddSilo.get()) b->addListener([this] { AddSilo(); });
    if (Button* b = buttonMergeSilo.get()) b->addListener([this] { MergeSilo(); });
    if (Button* b = buttonIncome.get()) b->addListener([this] { IncomeChange(); });
}

void StoreManager::loadPrices() {
    const SettingsStore& store = engine().settings();
    // The scene's list sets how many prices exist. An entry with nothing usable stored keeps its
    // scene value, and stored entries past the end are not read.
    for (std::size_t i = 0; i < prices.size(); ++i) {
        const auto k = static_cast<std::int64_t>(i);
        // A stored price the game cannot have written (0 or less) reads as absent: a negative
        // price would pay Golden for every purchase.
        if (!keys::has(store, keys::PricesStore, k)) continue;
        const std::int32_t price = keys::read(store, keys::PricesStore, k);
        if (price > 0) prices[i] = price;
    }
}

std::string StoreManager::ToKMB(float num) {
    return moneyText(num);
}

void StoreManager::UpdateMoney() {
    setText(labelAddSiloPrice, ToKMB(static_cast<float>(priceAt(prices, kAddSilo))));
    setText(labelMergeSiloPrice, ToKMB(static_cast<float>(priceAt(prices, kMergeSilo))));
    setText(labelIncomePrice, ToKMB(static_cast<float>(priceAt(prices, kIncome))));
    setText(labelMoney, ToKMB(money));
    setText(labelGolden, ToKMB(golden));
}

// One hook of each pair fires on every call, not only on a change, so whatever is attached must
// bear repeats: the timer alone brings one every 5 seconds.
void StoreManager::CheckButtonsLock() {
    // Float balance against the integer price, in double: a price near 2^31 compares exactly.
    const auto below = [this](std::int32_t k) {
        // In float, a price of 16777217 would round to 16777216 and pass as affordable with
        // exactly that balance.
        return static_cast<double>(golden) < static_cast<double>(priceAt(prices, k));
    };
    if (below(kIncome))
        buttonIncomeLock.fire();
    else
        buttonIncomeUnlock.fire();
    SilosManager* yard = SilosManager::Instance.get();
    // A scene without a yard counts as a full one: there is nothing to buy a silo into.
    const bool full = !yard || count(yard->silos) >= yard->capacity();
    if (full || below(kAddSilo))
        buttonAddSiloLock.fire();
    else
        buttonAddSiloUnlock.fire();
    // The null test has to stay first, as it keeps CanMerge() from being called without a yard.
    if (!yard || !yard->CanMerge() || below(kMergeSilo))
        buttonMergeSiloLock.fire();
    else
        buttonMergeSiloUnlock.fire();
    UpdateMoney();
}

void StoreManager::AddSilo() {
    if (SilosManager* yard = SilosManager::Instance.get()) {
        yard->AddSilo();
        yard->SaveSilosSettings();
    }
    buttonAddSiloBuy.fire();
    afterPurchase(kAddSilo);
}

void StoreManager::MergeSilo() {
    if (SilosManager* yard = SilosManager::Instance.get()) {
        yard->Merge();
        yard->SaveSilosSettings();
    }
    buttonMergeSiloBuy.fire();
    afterPurchase(kMergeSilo);
}

void StoreManager::IncomeChange() {
    SettingsStore& store = engine().settings();
    // "IncomeStore" + 1 in 64 bits, saturated: a stored level at the int range cannot wrap.
    const std::int32_t next = saturate32(static_cast<std::int64_t>(keys::read(store, keys::IncomeStore)) + 1);
    // The level counts up from the stored whole number, not from the float member. A stored 4
    // becomes 5, and from then on each customer purchase adds 5 × moneyGain.
    income = static_cast<float>(next);
    keys::write(store, keys::IncomeStore, next);
    buttonIncomeBuy.fire();
    afterPurchase(kIncome);
}

void StoreManager::afterPurchase(std::int32_t k) {
    // Without a price entry the purchase ends here: nothing is charged, raised or stored.
    if (k >= count(prices)) return;
    const auto at = static_cast<std::size_t>(k);
    // The old price is charged before it is raised. With 250 Golden, a price of 100 and a
    // multiplier of 1.5, the balance becomes 150 and so does the price, and the button stays
    // unlocked because equal is enough.
    SpendGolden(prices[at]);
    // In float, truncated; a price raised past the int range saturates.
    const float mult = k < count(pricesMult) ? pricesMult[at] : 1.0f;
    // The fraction is cut off: at 1.1 a price of 25 gives 27, while a price of 5 gives 5.5 and
    // stays at 5.
    prices[at] = saturatingToInt(mult * static_cast<float>(prices[at]));
    UpdateMoney();
    // Runs after the raise so that the locks are judged against the next price, not the one just
    // paid.
    CheckButtonsLock();
    keys::write(engine().settings(), keys::PricesStore, k, prices[at]);
}

void StoreManager::SpendGolden(std::int32_t value) {
    // A price of 50 against a balance of 30 leaves 0, not -20. The member keeps its fraction but
    // the stored copy does not: 12.7 is stored as 12 and is read back as 12 at the next start.
    golden = std::max(golden - static_cast<float>(value), 0.0f);
    // Saturated: a balance of 2^31 as a float has no int of its own.
    keys::write(engine().settings(), keys::Golden, saturatingToInt(golden));
}

void StoreManager::AddPeoplesInAllStores(std::int32_t addNumber) {
    pessoasAtual = static_cast<std::int32_t>(engine().findComponents<People>().size());
    // The limit is tested once per call, not per line. With 49 customers, a limit of 50 and three
    // active lines, adding 2 still asks each line for 2, which is 6 in all.
    if (pessoasAtual >= limitePessoas) return;
    for (const Handle<LineStore>& h : lineStores)
        if (LineStore* line = h.get(); line && line->isActive) line->CreateNewPeoples(addNumber, true);
    // Counts the number asked for per line, once per call, whatever the number of active lines.
    // The sum is made in 64 bits so that it cannot overflow before it is saturated.
    peoplesAdded = saturate32(static_cast<std::int64_t>(peoplesAdded) + addNumber);
}

void StoreManager::EnableStores() {
    SettingsStore& store = engine().settings();
    // The reached level is capped by the number of stores: level 7 with 4 stores handles 4, and
    // with no stores the loop does not run.
    const std::int32_t n =
        clampLowerFirst(keys::read(store, keys::MaxLevelAlready), 0, static_cast<std::int32_t>(storesCloseds.size()));
    for (std::int32_t i = 0; i < n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // A store opens over two starts. The first start that finds its level reached marks it
        // opened and shows its button; a later start finds the mark and swaps the closed model for
        // the opened one.
        if (keys::read(store, keys::StoreIsOpened_, i) == 1) {
            if (SceneObject* closed = storesCloseds[at].get()) closed->setActive(false);
            if (at < storesOpeneds.size())
                if (SceneObject* opened = storesOpeneds[at].get()) opened->setActive(true);
        } else {
            keys::write(store, keys::StoreIsOpened_, i, 1);
            if (at < buttonStores.size())
                if (SceneObject* button = buttonStores[at].get()) button->setActive(true);
        }
    }
}

void StoreManager::MoneyIncrement() {
    money += income * moneyGain;
    keys::write(engine().settings(), keys::Money, money);
    // The locks depend on Golden, which has not changed here; the call also ends in UpdateMoney(),
    // which refreshes the Money label.
    CheckButtonsLock();
}

void StoreManager::GoldenIncrement() {
    // The fraction is carried in the member: income 3 with goldenGain 0.5 takes 10 to 11.5, shown
    // and stored as 11, and then to 13. The locks are not checked here and follow with the next
    // timed check.
    golden += income * goldenGain;
    const std::int32_t whole = saturatingToInt(golden);
    setText(labelGolden, std::to_string(whole));
    keys::write(engine().settings(), keys::Golden, whole);
}

void StoreManager::writeBalances() {
    SettingsStore& store = engine().settings();
    // Writes the members as they stand, without reading the settings first.
    keys::write(store, keys::Money, money);
    keys::write(store, keys::Golden, saturatingToInt(golden));
}

// A phone may end a paused game without a quit: the customers' earnings are written on pause too.
void StoreManager::onApplicationPause(bool paused) {
    if (paused) writeBalances();
}

void StoreManager::onApplicationQuit() {
    writeBalances();
}

void StoreManager::describe(TypeBuilder<StoreManager>& t) {
    t.field("lineStores", &StoreManager::lineStores)
        .field("maxPessoas", &StoreManager::maxPessoas)
        .field("limitePessoas", &StoreManager::limitePessoas)
        .field("pessoasAtual", &StoreManager::pessoasAtual)
        .field("peoplesAdded", &StoreManager::peoplesAdded)
        .field("storesCloseds", &StoreManager::storesCloseds)
        .field("storesOpeneds", &StoreManager::storesOpeneds)
        .field("buttonStores", &StoreManager::buttonStores)
        .field("income", &StoreManager::income)
        .field("money", &StoreManager::money)
        .field("golden", &StoreManager::golden)
        .field("moneyGain", &StoreManager::moneyGain)
        .field("goldenGain", &StoreManager::goldenGain)
        .field("prices", &StoreManager::prices)
        .field("pricesMult", &StoreManager::pricesMult)
        .field("buttonAddSilo", &StoreManager::buttonAddSilo)
        .field("buttonMergeSilo", &StoreManager::buttonMergeSilo)
        .field("buttonIncome", &StoreManager::buttonIncome)
        .field("labelAddSiloPrice", &StoreManager::labelAddSiloPrice)
        .field("labelMergeSiloPrice", &StoreManager::labelMergeSiloPrice)
        .field("labelIncomePrice", &StoreManager::labelIncomePrice)
        .field("labelMoney", &StoreManager::labelMoney)
        .field("labelGolden", &StoreManager::labelGolden)
        .field("priceFeel", &StoreManager::priceFeel)
        .field("customerBuy", &StoreManager::customerBuy)
        .field("buttonAddSiloLock", &StoreManager::buttonAddSiloLock)
        .field("buttonAddSiloUnlock", &StoreManager::buttonAddSiloUnlock)
        .field("buttonAddSiloBuy", &StoreManager::buttonAddSiloBuy)
        .field("buttonMergeSiloLock", &StoreManager::buttonMergeSiloLock)
        .field("buttonMergeSiloUnlock", &StoreManager::buttonMergeSiloUnlock)
        .field("buttonMergeSiloBuy", &StoreManager::buttonMergeSiloBuy)
        .field("buttonIncomeLock", &StoreManager::buttonIncomeLock)
        .field("buttonIncomeUnlock", &StoreManager::buttonIncomeUnlock)
        .field("buttonIncomeBuy", &StoreManager::buttonIncomeBuy);
    t.op("CheckButtonsLock", &StoreManager::CheckButtonsLock)
        .op("AddPeoplesInAllStores", &StoreManager::AddPeoplesInAllStores)
        .op("MoneyIncrement", &StoreManager::MoneyIncrement)
        .op("GoldenIncrement", &StoreManager::GoldenIncrement);
    // Reports setups that the code above would pass over quietly, such as a missing price showing
    // as 0. Longer lists are accepted, because EnableStores() counts by storesCloseds and leaves
    // surplus entries alone.
    t.check([](const StoreManager& s, std::vector<std::string>& faults) {
        if (s.storesOpeneds.size() < s.storesCloseds.size())
            faults.push_back("storesOpeneds needs an entry for every entry of storesCloseds");
        if (s.buttonStores.size() < s.storesCloseds.size())
            faults.push_back("buttonStores needs an entry for every entry of storesCloseds");
        if (s.prices.size() < 3) faults.push_back("prices needs three entries (add silo, merge silo, income)");
        if (s.pricesMult.size() < 3) faults.push_back("pricesMult needs three entries (add silo, merge silo, income)");
        if (s.limitePessoas < 0) faults.push_back("limitePessoas must be 0 or more");
    });
}

FR_DEFINE_COMPONENT(StoreManager)

}  // namespace fr
