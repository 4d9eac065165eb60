/*
 * Fills the global type registry with the component types of the platform, the demo and the game,
 * and picks the default assets folder. Registration has to come before a scene is loaded, since
 * scene files name their components.
 */
#include "game_types.hpp"

#include "arena/arena_components.hpp"
#include "cables/cables_components.hpp"
#include "core/core_components.hpp"
#include "demo_components.hpp"
#include "platform/physics/physics_components.hpp"
#include "platform/runtime/components.hpp"
#include "race/race_components.hpp"
#include "store/store_components.hpp"
#include "tutorial/tutorial_components.hpp"

namespace fr::app {

std::string defaultAssetsRoot() {
#ifdef FR_ASSETS_DIR
    return FR_ASSETS_DIR;
#else
    // Relative, so it depends on the folder the program is started in.
    return "assets";
#endif
}

void registerAllTypes() {
    TypeRegistry& registry = TypeRegistry::global();
    registerPlatformComponents(registry);
    registerPhysicsComponents(registry);
    registerDemoComponents(registry);
    // One function a library, lowest first.
    registerCoreComponents(registry);
    registerTutorialComponents(registry);
    registerRaceComponents(registry);
    registerStoreComponents(registry);
    registerCablesComponents(registry);
    registerArenaComponents(registry);
}

}  // namespace fr::app
