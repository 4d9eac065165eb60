/*
 * Runs a scene's tutorial as an index into a list of steps, stored under the scene's name. After
 * start() has loaded that index, a repeating poll compares the balance with the current step's
 * threshold, records the result in the step and fires its start hook. SetAction relies on that
 * recorded result to let the step finish, and passes on to SetEvent, which fires the done hook and
 * stores the next index. A finalizing step also goes through EndOfTutorial, which stops the poll
 * and hides the object.
 */
#include "tutorial/tutorial.hpp"

#include <algorithm>

#include "core/stored_keys.hpp"
#include "core/touch_manager.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"
#include "tutorial/store_balances.hpp"

namespace fr {

void TutorialItem::describe(TypeBuilder<TutorialItem>& t) {
    t.field("nameTutorial", &TutorialItem::nameTutorial)
        .field("eventActionStart", &TutorialItem::eventActionStart)
        .field("eventActionDone", &TutorialItem::eventActionDone)
        .field("ignoreMoneyOrGolden", &TutorialItem::ignoreMoneyOrGolden)
        .field("hasSuficientMoney", &TutorialItem::hasSuficientMoney)
        .field("minMoney", &TutorialItem::minMoney)
        .field("useGolden", &TutorialItem::useGolden)
        .field("minGolden", &TutorialItem::minGolden)
        .field("finalizeTutorial", &TutorialItem::finalizeTutorial);
}

void Tutorial::awake() {
    Instance.set(this);
}

void Tutorial::start() {
    SettingsStore& store = engine().settings();
    // Set before any key is read: the progress keys and the choice of balances both depend on this
    // name.
    sceneName = engine().activeSceneName();
    // A negative stored index (a damaged store) reads as 0, as every key reads within its range.
    curIndexTutorial = keys::read(store, keys::curIndexTutorial, sceneName);
    const std::int32_t ended = store.getInt(keys::tutorialEnded.at(sceneName), 0);
    tutorialEnded = ended == 1;
    engine().log().write(format("{0}: {1}", sceneName, ended));
    // A finished tutorial unlocks both buttons and returns before the poll is set up.
    if (tutorialEnded) {
        if (Button* b = buttonGoToStore.get()) b->setInteractable(true);
        if (Button* b = buttonGoToRace.get()) b->setInteractable(true);
        object().setActive(false);
        return;
    }
    invokeRepeating(kPollSeconds, kPollSeconds, [this] { SetTutorial(); });
    // The step itself must be passed, not just reached: with indexOfTutorialStore 3, a stored
    // index of 3 locks the button and 4 unlocks it. The race button is only ever unlocked here;
    // otherwise it keeps the state it already has.
    if (Button* b = buttonGoToStore.get()) b->setInteractable(curIndexTutorial > indexOfTutorialStore);
    if (Button* b = buttonGoToRace.get())
        if (curIndexTutorial > indexOfTutorialRace) b->setInteractable(true);
}

// The start hook fires again on each poll while the step stays current and affordable, so it must
// bear repetition. Steps that ignore balances are not started from here, and an index past the
// last step leaves the poll idle.
void Tutorial::SetTutorial() {
    if (curIndexTutorial < 0 || curIndexTutorial >= count(tutorialItems)) return;
    TutorialItem& item = tutorialItems[static_cast<std::size_t>(curIndexTutorial)];
    if (item.ignoreMoneyOrGolden) return;
    bool enough = false;
    if (inStoreScene()) {
        const StoreBalances* street = StoreBalances::current();
        const float money = street ? street->storeMoney() : 0;
        const float golden = street ? street->storeGolden() : 0;
        enough = item.useGolden ? golden >= item.minGolden : money >= item.minMoney;
    } else {
        const TouchManager* wallet = TouchManager::Instance.get();
        const float money = wallet ? wallet->Money : 0;
        const float golden = wallet ? static_cast<float>(wallet->Golden) : 0;
        enough = item.useGolden ? golden >= item.minGolden : money >= item.minMoney;
    }
    // Rewritten on every poll: if the balance drops below the threshold before the step is
    // finished, SetAction refuses it again.
    item.hasSuficientMoney = enough;
    if (enough) {
        engine().log().write("eventActionStart: True");
        item.eventActionStart.fire();
    }
}

void Tutorial::SetAction() {
    if (tutorialItems.empty()) return;
    // After the last step the index equals the number of steps, so it is pulled back into range
    // before use: with 4 steps, 4 becomes 3.
    curIndexTutorial =
        std::clamp<std::int32_t>(curIndexTutorial, 0, static_cast<std::int32_t>(count(tutorialItems)) - 1);
    const TutorialItem& item = tutorialItems[static_cast<std::size_t>(curIndexTutorial)];
    if (!item.hasSuficientMoney && !item.ignoreMoneyOrGolden) return;
    if (tutorialEnded) return;
    // The end is recorded before the done hook fires, so a SetAction call made by that hook stops
    // at the tutorialEnded check above. SetEvent still runs afterwards and stores the advanced
    // index.
    if (item.finalizeTutorial) EndOfTutorial();
    SetEvent(curIndexTutorial);
}

void Tutorial::SetActionAt(std::int32_t step) {
    if (step == curIndexTutorial) SetAction();
}

void Tutorial::SetStartEventExternal() {
    if (curIndexTutorial < 0 || curIndexTutorial >= count(tutorialItems)) return;
    const TutorialItem& item = tutorialItems[static_cast<std::size_t>(curIndexTutorial)];
    engine().log().write(format("eventActionStart: {0}", item.hasSuficientMoney ? "True" : "False"));
    item.eventActionStart.fire();
}

// Checks neither the balance nor the current step. The new index follows from the argument, not
// from the old index: SetEvent(1) while step 4 is current leads to step 2. It is assigned after
// the hook is fired, so during that call the finished step is still current.
void Tutorial::SetEvent(std::int32_t indexEvent) {
    if (indexEvent < 0 || indexEvent >= count(tutorialItems)) return;
    tutorialItems[static_cast<std::size_t>(indexEvent)].eventActionDone.fire();
    curIndexTutorial = indexEvent + 1;
    engine().log().write("eventActionDone");
    keys::write(engine().settings(), keys::curIndexTutorial, sceneName, curIndexTutorial);
}

void Tutorial::EndOfTutorial() {
    engine().log().write("Saving");
    keys::write(engine().settings(), keys::tutorialEnded, sceneName, 1);
    tutorialEnded = true;
    // A hidden object's timers still run: the poll ends here with the tutorial.
    cancelInvokes();
    object().setActive(false);
}

// One panel is remembered at a time, and the timer looks it up only when it runs out. A panel that
// no longer resolves by then is skipped.
void Tutorial::SetDelayEnable(SceneObject* panel) {
    objDelay = panel;
    invoke(kDelaySeconds, [this] {
        if (SceneObject* o = objDelay.get()) o->setActive(true);
    });
}

namespace {

// The SetEvent and SetActionAt calls written in the steps' own hooks name a step of this list.
void checkSetEventCalls(const Tutorial& tutorial, const EffectHook& hook, std::vector<std::string>& faults) {
    const std::int64_t steps = count(tutorial.tutorialItems);
    for (const HookAction& a : hook.actions()) {
        if (a.kind != HookAction::Kind::Call || (a.name != "SetEvent" && a.name != "SetActionAt")) continue;
        // Only calls with a single integer argument can be checked. With 4 steps, 0 to 3 pass and
        // 4 is reported.
        if (a.args.size() != 1 || !std::holds_alternative<std::int32_t>(a.args[0])) continue;
        const std::int32_t index = std::get<std::int32_t>(a.args[0]);
        if (index < 0 || index >= steps)
            faults.push_back(
                format("SetEvent({0}) names no step: the tutorial has {1}", index, static_cast<int>(steps)));
    }
}

}  // namespace

void Tutorial::describe(TypeBuilder<Tutorial>& t) {
    t.field("tutorialItems", &Tutorial::tutorialItems)
        .field("curIndexTutorial", &Tutorial::curIndexTutorial)
        .field("indexOfTutorialStore", &Tutorial::indexOfTutorialStore)
        .field("buttonGoToStore", &Tutorial::buttonGoToStore)
        .field("indexOfTutorialRace", &Tutorial::indexOfTutorialRace)
        .field("buttonGoToRace", &Tutorial::buttonGoToRace)
        .field("tutorialEnded", &Tutorial::tutorialEnded)
        .field("sceneName", &Tutorial::sceneName);
    // checkSetEventCalls compares hook actions with the names "SetEvent" and "SetActionAt";
    // renaming either here without changing it there would make the check pass over those calls.
    t.op("SetTutorial", &Tutorial::SetTutorial)
        .op("SetAction", &Tutorial::SetAction)
        .op("SetActionAt", &Tutorial::SetActionAt)
        .op("SetStartEventExternal", &Tutorial::SetStartEventExternal)
        .op("SetEvent", &Tutorial::SetEvent)
        .op("EndOfTutorial", &Tutorial::EndOfTutorial)
        .op("SetDelayEnable", &Tutorial::SetDelayEnable);
    t.check([](const Tutorial& tutorial, std::vector<std::string>& faults) {
        for (const TutorialItem& item : tutorial.tutorialItems) {
            checkSetEventCalls(tutorial, item.eventActionStart, faults);
            checkSetEventCalls(tutorial, item.eventActionDone, faults);
        }
    });
}

FR_DEFINE_COMPONENT(Tutorial)

}  // namespace fr
