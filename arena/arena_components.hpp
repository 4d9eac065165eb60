#pragma once
// Registers the component types of the arena kit (arena/) (scene files name them).

#include "platform/runtime/reflect.hpp"

namespace fr {

void registerArenaComponents(TypeRegistry& registry);

}  // namespace fr
