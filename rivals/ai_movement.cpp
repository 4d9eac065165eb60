#include "rivals/ai_movement.hpp"

#include "platform/reflect_impl.hpp"

namespace fr {

void AIMovement::describe(TypeBuilder<AIMovement>& t) {
    t.field("myPositionRace", &AIMovement::myPositionRace)
        .field("rndPos", &AIMovement::rndPos)
        .field("labelPositionTractorFeedBack", &AIMovement::labelPositionTractorFeedBack)
        .field("isActive", &AIMovement::isActive);
}

FR_DEFINE_COMPONENT(AIMovement)

}  // namespace fr
