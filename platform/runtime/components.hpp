#pragma once
// The engine-side components that game code reads and writes: effects, UI, graphics and
// animation (docs/COMPONENTS.md).

#include "platform/runtime/reflect.hpp"

namespace fr {

// Adds every engine-side component type to the registry (scene files create them by name).
void registerPlatformComponents(TypeRegistry& registry);

}  // namespace fr
