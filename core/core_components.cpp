/*
 * Adds four core component types to the registry directly, then passes the same registry on so
 * that the level flow adds its own.
 */
#include "core/core_components.hpp"

#include "core/level_flow_components.hpp"
#include "core/scene_link.hpp"
#include "core/shop.hpp"
#include "core/sound_settings.hpp"
#include "core/touch_manager.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void registerCoreComponents(TypeRegistry& registry) {
    registry.add<TouchManager>();
    registry.add<SceneLink>();
    registry.add<Shop>();
    registry.add<SettingsPanel>();
    registerLevelFlowComponents(registry);
}

}  // namespace fr
