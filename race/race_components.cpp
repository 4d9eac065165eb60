/*
 * Adds the driver, harvester, loader and finish line to the registry, then passes the same
 * registry on to the field, rival and scenery groups, so one call covers every component a race
 * scene names.
 */
#include "race/race_components.hpp"

#include "fields/fields_components.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "race/finish_line.hpp"
#include "race/harvester_game_manager.hpp"
#include "race/harvester_movement.hpp"
#include "race/loader.hpp"
#include "rivals/rivals_components.hpp"
#include "scenery/scenery_components.hpp"

namespace fr {

void registerRaceComponents(TypeRegistry& registry) {
    registry.add<Harvester_GameManager>();
    registry.add<HarvesterMovement>();
    registry.add<Loader>();
    registry.add<FinishLine>();
    registerFieldsComponents(registry);
    registerRivalsComponents(registry);
    registerSceneryComponents(registry);
}

}  // namespace fr
