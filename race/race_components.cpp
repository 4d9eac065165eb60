#include "race/race_components.hpp"

#include "platform/runtime/reflect_impl.hpp"
#include "race/finish_line.hpp"
#include "race/harvester_game_manager.hpp"
#include "race/harvester_movement.hpp"
#include "race/loader.hpp"

namespace fr {

void registerRaceComponents(TypeRegistry& registry) {
    registry.add<Harvester_GameManager>();
    registry.add<HarvesterMovement>();
    registry.add<Loader>();
    registry.add<FinishLine>();
}

}  // namespace fr
