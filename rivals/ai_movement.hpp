#pragma once
// A rival harvester, as far as the player's harvester uses it when it overtakes: the
// rival's race position, its position label and that label's effect, and whether the rival
// is in the race.

#include <cstdint>

#include "platform/effects/feedback_player.hpp"
#include "platform/engine.hpp"
#include "platform/ui/label.hpp"

namespace fr {

class AIMovement : public Behaviour {
    FR_COMPONENT(AIMovement)
public:
    std::int32_t myPositionRace = 0;
    Handle<Label> rndPos;
    Handle<FeedbackPlayer> labelPositionTractorFeedBack;
    bool isActive = false;

    static void describe(TypeBuilder<AIMovement>& t);
};

}  // namespace fr
