/*
 * Holds the race scene's balances and passes their changes on. A change to Money runs in order
 * through the effect, the new balance, the store, the label and the shop, and a gain then reaches
 * the race listener; a change to Golden involves neither shop nor listener. The boost is a
 * countdown: getBoost only sets the seconds, while fixedUpdate notices its start and its end and
 * reports them through isBoosted.
 */
#include "core/touch_manager.hpp"

#include "core/money_format.hpp"
#include "core/shop.hpp"
#include "core/stored_keys.hpp"
#include "core/wallet_listener.hpp"
#include "platform/runtime/math.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/number_text.hpp"
#include "platform/services/text.hpp"

namespace fr {

void TouchManager::awake() {
    Instance.claimOrDestroy(this);
}

// The stored balances are added to the fields, so a field that is not 0 beforehand raises the
// balance. Loading takes the normal gain path: the gain effects fire and the listener is called as
// for any other gain.
void TouchManager::start() {
    Speed = 1;
    AddMoney(keys::read(engine().settings(), keys::Money));
    AddGolden(keys::read(engine().settings(), keys::Golden));
    // AddMoney has already called the shop, but before Golden was loaded; this call comes with
    // both balances in place.
    if (Shop* shop = Shop::Instance.get()) shop->MoneyCount();
}

namespace {

// A money event of the detailed trace: the operation, its amount, the balance after it, and
// the component whose callback paid or spent (the wallet itself when none runs).
void traceMoney(TouchManager& wallet, const char* op, const std::string& amount, const std::string& balance) {
    if (!wallet.engine().trace().detailed()) return;
    const Component* source = wallet.engine().caller();
    if (!source) source = &wallet;
    wallet.engine().traceDetail("money", &source->object(), source, op, balance, amount);
}

}  // namespace

void TouchManager::AddMoney(float amount) {
    gainMoneyFeel.fire();
    // Held at the largest finite float: a balance never becomes infinite.
    Money = saturatingAdd(Money, amount);
    keys::write(engine().settings(), keys::Money, Money);
    if (Label* label = moneyUI.get()) label->setText(moneyText(Money));
    // A scene without a shop or a race driver skips them.
    if (Shop* shop = Shop::Instance.get()) shop->MoneyCount();
    if (WalletListener* race = WalletListener::current()) race->IncreaseNewHarvestValue();
    traceMoney(*this, "AddMoney", shortestFloatForm(amount), shortestFloatForm(Money));
}

void TouchManager::RemoveMoney(std::int32_t amount) {
    loseMoneyFeel.fire();
    // The amount becomes a float before its sign is turned, so the lowest int cannot overflow on
    // negation.
    Money = saturatingAdd(Money, -static_cast<float>(amount));
    keys::write(engine().settings(), keys::Money, Money);
    if (Label* label = moneyUI.get()) label->setText(formatGeneral(Money, runningCulture()));
    if (Shop* shop = Shop::Instance.get()) shop->MoneyCount();
    // Held at 0 from below only: a balance above 2^31 stays what it is.
    if (Money < 0) Money = 0;
    traceMoney(*this, "RemoveMoney", std::to_string(amount), shortestFloatForm(Money));
}

void TouchManager::AddGolden(std::int32_t amount) {
    gainGoldenFeel.fire();
    // Summed in 64 bits so that the sum itself cannot overflow: 2147483647 plus 1 is held at
    // 2147483647.
    Golden = saturate32(static_cast<std::int64_t>(Golden) + amount);
    keys::write(engine().settings(), keys::Golden, Golden);
    if (Label* label = goldenUI.get()) label->setText(moneyText(static_cast<float>(Golden)));
    traceMoney(*this, "AddGolden", std::to_string(amount), std::to_string(Golden));
}

// Renewing a running boost does not call isBoosted again, since fixedUpdate acts on changes only.
// An amount of 0 or less ends the boost at the next fixed step.
void TouchManager::getBoost(float amount) {
    timeBoosted = amount;
}

// With 0.05 seconds and a fixed step of 0.02, the first step switches the boost on and the time
// left runs 0.03, 0.01, -0.01; the fourth step finds it used up and switches off.
void TouchManager::fixedUpdate() {
    if (timeBoosted > 0) {
        timeBoosted -= engine().time().fixedDeltaTime;
        if (!boosted) isBoosted(true);
    } else if (boosted) {
        isBoosted(false);
    }
}

void TouchManager::isBoosted(bool state) {
    boosted = state;
    if (WalletListener* race = WalletListener::current()) race->BoostHarvester(state);
}

void TouchManager::describe(TypeBuilder<TouchManager>& t) {
    t.field("gainMoneyFeel", &TouchManager::gainMoneyFeel)
        .field("loseMoneyFeel", &TouchManager::loseMoneyFeel)
        .field("gainGoldenFeel", &TouchManager::gainGoldenFeel)
        .field("Money", &TouchManager::Money)
        .field("Golden", &TouchManager::Golden)
        .field("moneyUI", &TouchManager::moneyUI)
        .field("goldenUI", &TouchManager::goldenUI)
        .field("Speed", &TouchManager::Speed)
        .field("timeBoosted", &TouchManager::timeBoosted);
    t.op("getBoost", &TouchManager::getBoost)
        .op("AddMoney", &TouchManager::AddMoney)
        .op("RemoveMoney", &TouchManager::RemoveMoney)
        .op("AddGolden", &TouchManager::AddGolden);
}

FR_DEFINE_COMPONENT(TouchManager)

}  // namespace fr
