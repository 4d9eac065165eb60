/*
 * Holds a plug's on state and turns a seated cable into money. CableGrable calls turnOn and
 * turnOff, and both report to the plug's group. In between, fixedUpdate runs genEnergy, which
 * counts timerGen down, moves the pulse along the cable and, once the timer has run out, pays the
 * sum from payout into TouchManager and shows it on a label.
 */
#include "cables/plug_script.hpp"

#include <string>

#include "cables/cable_grable.hpp"
#include "cables/energy_t.hpp"
#include "cables/money_float.hpp"
#include "core/stored_keys.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"
#include "platform/ui/label.hpp"

namespace fr {

void PlugScript::start() {
    touch = TouchManager::Instance.get();
}

void PlugScript::fixedUpdate() {
    if (isON && GameOn) genEnergy();
}

void PlugScript::turnOn(CableGrable& target) {
    isON = true;
    HoldingCable = &target;
    // A level without a hook, or a plug outside any group, is skipped (the set-up check
    // names both).
    if (target.Level >= 0 && target.Level < count(getPluggedFeel))
        getPluggedFeel[static_cast<std::size_t>(target.Level)].fire();
    // The group is told last, because VerifyPlugs reads isON.
    if (energyT* group = MyT.get()) group->VerifyPlugs();
}

// timerGen keeps its value, so the next cable continues the countdown where this one left it.
void PlugScript::turnOff() {
    isON = false;
    HoldingCable = nullptr;
    turnOffFeel.fire();
    if (energyT* group = MyT.get()) group->VerifyPlugs();
}

std::int32_t PlugScript::payout(const CableGrable& cable, std::int32_t income) const {
    const float product = static_cast<float>(mul64(static_cast<std::int64_t>(cable.Level) + 1, income));
    // With Level 2, income 5, MoneyMult 0 and valueBase 1 the payout is 3 × 5 + 1 = 16.
    return roundHalfToEven(cable.MoneyMult + static_cast<float>(valueBase) + product);
}

void PlugScript::genEnergy() {
    CableGrable* cable = HoldingCable.get();
    TouchManager* wallet = touch.get();
    if (!cable || !wallet) return;
    if (timerGen > 0) {
        // At Speed 1 a countdown from 1 takes a second, at Speed 2 half that. The step that
        // reaches zero still only moves the pulse; the next one pays.
        timerGen -= engine().time().fixedDeltaTime * static_cast<float>(wallet->Speed);
        cable->setOffset(timerGen - 0.8f);
        return;
    }
    timerGen = 1;
    // Matches timerGen − 0.8 for a full timer, so the pulse starts over.
    cable->setOffset(0.19999999f);
    genMoneyFeel.fire();
    cable->genMoneyFeel.fire();
    // Income is read anew for each payout, so a change counts from the next one.
    const std::int32_t amount = payout(*cable, keys::read(engine().settings(), keys::Income));
    wallet->AddMoney(static_cast<float>(amount));
    showMoney(amount);
}

void PlugScript::showMoney(std::int32_t amount) {
    SceneObject* model = moneyUI.get();
    if (!model) return;
    SceneObject* copy =
        engine().instantiate(*model, object().position() + engine().random().insideUnitSphere(), identityQuat());
    if (Label* label = copy->getComponentInChildren<Label>(true)) label->setText("$" + std::to_string(amount));
    // Each copy ends with its label effect, or after kLabelLifetime without one.
    if (!copy->getComponent<MoneyFloat>()) copy->addComponent<MoneyFloat>()->duration = kLabelLifetime;
}

void PlugScript::describe(TypeBuilder<PlugScript>& t) {
    t.field("SpawnFeel", &PlugScript::SpawnFeel)
        .field("genMoneyFeel", &PlugScript::genMoneyFeel)
        .field("turnOffFeel", &PlugScript::turnOffFeel)
        .field("getPluggedFeel", &PlugScript::getPluggedFeel)
        .field("moneyUI", &PlugScript::moneyUI)
        .field("valueBase", &PlugScript::valueBase)
        .field("PlugPos", &PlugScript::PlugPos)
        .field("isON", &PlugScript::isON)
        .field("MyT", &PlugScript::MyT)
        .field("GameOn", &PlugScript::GameOn)
        .field("HoldingCable", &PlugScript::HoldingCable)
        .field("timerGen", &PlugScript::timerGen);
    t.check([](const PlugScript& p, std::vector<std::string>& faults) {
        if (!p.PlugPos) faults.push_back("PlugPos: where a connector sits is missing");
        if (p.getPluggedFeel.empty()) faults.push_back("getPluggedFeel needs one hook per cable level, found none");
    });
}

FR_DEFINE_COMPONENT(PlugScript)

}  // namespace fr
