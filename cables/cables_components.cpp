/*
 * Hands the cable board's component types to the registry it is given, one call for each.
 */
#include "cables/cables_components.hpp"

#include "cables/cable.hpp"
#include "cables/cable_board.hpp"
#include "cables/cable_body.hpp"
#include "cables/cable_grable.hpp"
#include "cables/energy_t.hpp"
#include "cables/money_float.hpp"
#include "cables/pipe_pos.hpp"
#include "cables/pipes_manager.hpp"
#include "cables/plug_script.hpp"
#include "cables/plugs_manager.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

// Each type is a template argument of add, with its header included above; a new component of the
// board needs both lines.
void registerCablesComponents(TypeRegistry& registry) {
    registry.add<CableGrable>();
    registry.add<PlugScript>();
    registry.add<energyT>();
    registry.add<PipePos>();
    registry.add<Cable>();
    registry.add<PipesManager>();
    registry.add<PlugsManager>();
    registry.add<CableBody>();
    registry.add<MoneyFloat>();
    registry.add<CableBoard>();
}

}  // namespace fr
