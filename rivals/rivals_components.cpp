/*
 * Adds the four rival behaviours to the given registry, one call per type; a new rival component
 * needs its own call here.
 */
#include "rivals/rivals_components.hpp"

#include "platform/runtime/reflect_impl.hpp"
#include "rivals/ai_manager.hpp"
#include "rivals/ai_movement.hpp"
#include "rivals/ai_trigger.hpp"
#include "rivals/loader_ia.hpp"

namespace fr {

void registerRivalsComponents(TypeRegistry& registry) {
    registry.add<AIMovement>();
    registry.add<Loader_IA>();
    registry.add<AITrigger>();
    registry.add<AIManager>();
}

}  // namespace fr
