#include "rivals/rivals_components.hpp"

#include "rivals/ai_movement.hpp"
#include "platform/reflect_impl.hpp"

namespace fr {

void registerRivalsComponents(TypeRegistry& registry) {
    registry.add<AIMovement>();
}

}  // namespace fr
