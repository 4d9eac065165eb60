/*
 * Adds the arena's component types to the registry it is given, so that scene files can name them.
 */
#include "arena/arena_components.hpp"

#include "arena/arena_rules.hpp"
#include "arena/buy_areas.hpp"
#include "arena/collectables.hpp"
#include "arena/enemy_basics.hpp"
#include "arena/generator_enemie.hpp"
#include "arena/joystick_inputs.hpp"
#include "arena/player_basics.hpp"
#include "arena/stat_bars.hpp"
#include "arena/stats.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

// A type is listed here in addition to the FR_DEFINE_COMPONENT in its own source file. A new arena
// component needs both, or scenes cannot refer to it by name.
void registerArenaComponents(TypeRegistry& registry) {
    registry.add<Status_Player>();
    registry.add<Status_Enemy>();
    registry.add<UI_Personal>();
    registry.add<Ui_General>();
    registry.add<UI_Enemy>();
    registry.add<Joystick_Inputs>();
    registry.add<Player_Basics>();
    registry.add<Enemy_Basics>();
    registry.add<Generator_Enemie>();
    registry.add<CollectableSpawner>();
    registry.add<Collectable>();
    registry.add<GroundBuyArea>();
    registry.add<PopUpBuyArea>();
    registry.add<ItemArea>();
    registry.add<Arena_Rules>();
}

}  // namespace fr
