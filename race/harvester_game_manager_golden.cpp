// The Golden gain effect of an overtaking, with its label.

#include "platform/services/text.hpp"
#include "race/harvester_game_manager.hpp"
#include "race/harvester_movement.hpp"

namespace fr {

void Harvester_GameManager::PlayFeedback_GoldenGain() {
    HarvesterMovement* harvester = harvesterMovement.get();
    FeedbackPlayer* gain = harvester ? harvester->gainGolden.get() : nullptr;
    if (!gain) return;
    // The gain is hidden until the first pass.
    gain->object().setActive(true);
    gain->stop();
    gain->reset();
    gain->play();
    if (!harvester->labelGoldenGain)
        if (const SceneObject* holder = gain->object().find("label"))
            harvester->labelGoldenGain = holder->getComponent<Label>();
    // A display only: the Golden paid reads the stored income instead.
    if (Label* label = harvester->labelGoldenGain.get())
        label->setText(
            format("${0}", saturate32(mul64(earnedGolden, static_cast<std::int64_t>(harvester->currentIncome) + 1))));
}

}  // namespace fr
