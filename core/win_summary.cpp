#include "core/win_summary.hpp"

#include <string>

#include "core/money_format.hpp"
#include "core/stored_keys.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void WinSummary::start() {
    // The baseline for the gain shown by Fill, so it has to be read before the race pays out any
    // Golden.
    goldenAtStart_ = keys::read(engine().settings(), keys::Golden);
}

void WinSummary::Fill() {
    const SettingsStore& settings = engine().settings();
    // The win has already counted the level: the stored figure is the won level's number from 1.
    if (Label* label = levelLabel.get())
        label->setText("Level " + std::to_string(keys::read(settings, keys::CurrentLevelSaved)));
    // Subtracted in 64 bits so that two extreme figures cannot overflow. From 120 at the start to
    // 150 now the gain is 30; from 120 to 100 it is -20 and the label shows a gain of 0.
    const std::int64_t gained = static_cast<std::int64_t>(keys::read(settings, keys::Golden)) - goldenAtStart_;
    if (Label* label = goldenLabel.get()) label->setText("+" + moneyText(static_cast<float>(gained > 0 ? gained : 0)));
}

void WinSummary::describe(TypeBuilder<WinSummary>& t) {
    t.field("levelLabel", &WinSummary::levelLabel).field("goldenLabel", &WinSummary::goldenLabel);
    t.op("Fill", &WinSummary::Fill);
}

FR_DEFINE_COMPONENT(WinSummary)

}  // namespace fr
