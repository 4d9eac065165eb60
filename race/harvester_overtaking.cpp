// The player's harvester overtakes a rival: the two swap race positions (the rival's tag
// changes at once, its position half a second later) and Golden is paid with a multiplier that cycles 1.1 … 1.9.

#include "core/stored_keys.hpp"
#include "core/touch_manager.hpp"
#include "race/harvester_game_manager.hpp"
#include "race/harvester_movement.hpp"
#include "rivals/ai_movement.hpp"

namespace fr {

void HarvesterMovement::OvertakeRival(AIMovement& rival) {
    // A rival that is out of the race, or behind, is passed without effect.
    if (Finish || !rival.isActive || rival.myPositionRace >= myPositionRace) return;
    // The rival's tag shows its new place at the pass; its race position follows.
    if (Label* label = rival.rndPos.get()) label->setText(positionText(myPositionRace));
    startSequence(SetPosition(myPositionRace, Handle<AIMovement>(&rival)));
    myPositionRace = rival.myPositionRace;

    Harvester_GameManager* driver = Harvester_GameManager::Instance.get();
    // The stored income level counts from 1 here, while the Golden label counts currentIncome + 1.
    const std::int32_t income = keys::read(engine().settings(), keys::Income, 1);
    const std::int32_t base = saturate32(mul64(driver ? driver->earnedGolden : 0, income));
    const std::int32_t golden = saturatingToInt(static_cast<float>(base) * goldenIncrease);
    goldenIncrease += 0.1f;
    if (driver)
        if (TouchManager* wallet = driver->touch.get()) wallet->AddGolden(golden);

    if (Slider* slider = fillMap.get(); slider && driver)
        slider->setValue(
            static_cast<float>(saturate32(static_cast<std::int64_t>(driver->raceCarsEnemiesCounter) - myPositionRace)));
    SetPositionRND();
    if (FeedbackPlayer* f = labelPositionTractorFeedBack.get()) f->play();
    if (driver) driver->PlayFeedback_GoldenGain();
    // In single precision 1.9 + 0.1 is just above 2: the tenth overtaking pays 1.1 again.
    if (goldenIncrease > 2) goldenIncrease = 1.1f;
}

}  // namespace fr
