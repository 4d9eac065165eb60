/*
 * Uses the stored presence keys as its record of progress, so a restart resumes at the first slot
 * without a key. start() launches one polling sequence, which ends after the first slot prompt it
 * handles; TutRunningCall launches the next. Once the last slot's key is present, a run plays the
 * closing prompt, stores completion and destroys the object.
 */
#include "tutorial/tut.hpp"

#include <algorithm>

#include "core/shop.hpp"
#include "core/stored_keys.hpp"
#include "core/touch_manager.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"
#include "tutorial/tutorial.hpp"

namespace fr {

namespace {

// While the scene's guided tutorial runs it is the one hint on screen: the shop prompts that
// come due meanwhile are recorded as played without showing, since its steps teach the same
// buttons.
bool guidedTutorialRuns() {
    const Tutorial* guide = Tutorial::Instance.get();
    return guide && guide->isActiveAndEnabled() && !guide->tutorialEnded;
}

}  // namespace

void Tut::start() {
    touch = TouchManager::Instance.get();
    shop = Shop::Instance.get();
    SettingsStore& store = engine().settings();
    // Removed at the end of this frame; the steps below still run.
    if (keys::has(store, keys::TutComplete)) engine().destroy(&object());
    // The key is written even when the welcome prompt was held back, so it does not come up on a
    // later start.
    if (!keys::has(store, keys::TutStart)) {
        if (!tuts.empty() && !guidedTutorialRuns()) tuts[0].fire();
        keys::write(store, keys::TutStart, 1);
    }
    startSequence(TutRunning());
}

void Tut::TutRunningCall() {
    startSequence(TutRunning());
}

Sequence Tut::TutRunning() {
    SettingsStore& store = engine().settings();
    const auto fire = [this](std::size_t i) {
        if (i < tuts.size() && !guidedTutorialRuns()) tuts[i].fire();
    };
    for (;;) {
        if (keys::has(store, keys::TutComplete)) co_return;
        const TouchManager* wallet = touch.get();
        Shop* prices = shop.get();
        if (wallet && prices) {
            const std::int64_t slots = std::min<std::int64_t>(Shop::kSlots, count(prices->prices));
            for (std::int64_t k = 0; k < slots; ++k) {
                // Slots go strictly in order, one per run. With prices 10 and 40 and a balance of
                // 50, the first run fires tuts[1] and writes Tut0; only the next run finds Tut0
                // present and fires tuts[2].
                if (wallet->Money >= static_cast<float>(prices->prices[static_cast<std::size_t>(k)]) &&
                    (k == 0 || keys::has(store, keys::Tut, k - 1)) && !keys::has(store, keys::Tut, k)) {
                    fire(static_cast<std::size_t>(k) + 1);
                    keys::write(store, keys::Tut, k, 1);
                    prices->MoneyCount();
                    co_return;
                }
            }
        }
        // Reached only when no slot prompt was due in this pass.
        if (keys::has(store, keys::Tut, Shop::kSlots - 1)) {
            co_await waitSeconds(2);
            fire(kPrompts - 1);
            keys::write(store, keys::TutComplete, 1);
            co_await waitSeconds(3);
            engine().destroy(&object());
            co_return;
        }
        co_await waitSeconds(1);
    }
}

void Tut::describe(TypeBuilder<Tut>& t) {
    t.field("tuts", &Tut::tuts);
    t.op("TutRunningCall", &Tut::TutRunningCall);
    t.check([](const Tut& tut, std::vector<std::string>& faults) {
        // A shorter list does not crash the run, since each prompt is bounds-checked before
        // firing; it is reported here instead.
        if (tut.tuts.size() != kPrompts)
            faults.push_back(format("tuts needs {0} prompts (welcome, the four shop slots, closing), found {1}",
                                    static_cast<int>(kPrompts), static_cast<int>(tut.tuts.size())));
    });
}

FR_DEFINE_COMPONENT(Tut)

}  // namespace fr
