/*
 * Adds the level manager and the win summary to the registry it is given.
 */
#include "core/level_flow_components.hpp"

#include "core/game_manager.hpp"
#include "core/win_summary.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void registerLevelFlowComponents(TypeRegistry& registry) {
    registry.add<GameManager>();
    registry.add<WinSummary>();
}

}  // namespace fr
