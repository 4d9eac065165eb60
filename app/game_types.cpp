#include "game_types.hpp"

#include "core/core_components.hpp"
#include "core/level_flow_components.hpp"
#include "demo_components.hpp"
#include "fields/fields_components.hpp"
#include "platform/physics/physics_components.hpp"
#include "platform/runtime/components.hpp"
#include "race/race_components.hpp"
#include "rivals/rivals_components.hpp"
#include "scenery/scenery_components.hpp"
#include "tutorial/tutorial_components.hpp"

namespace fr::app {

void registerAllTypes() {
    TypeRegistry& registry = TypeRegistry::global();
    registerPlatformComponents(registry);
    registerPhysicsComponents(registry);
    registerDemoComponents(registry);
    registerCoreComponents(registry);
    registerFieldsComponents(registry);
    registerLevelFlowComponents(registry);
    registerRaceComponents(registry);
    registerRivalsComponents(registry);
    registerSceneryComponents(registry);
    registerTutorialComponents(registry);
}

}  // namespace fr::app
