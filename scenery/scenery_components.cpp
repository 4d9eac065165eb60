#include "scenery/scenery_components.hpp"

#include "scenery/follow_me.hpp"
#include "platform/reflect_impl.hpp"

namespace fr {

void registerSceneryComponents(TypeRegistry& registry) {
    registry.add<FollowMe>();
}

}  // namespace fr
