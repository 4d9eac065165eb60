#pragma once
// Registers the component types of core/ (scene files name them), the level flow's among them.

#include "platform/runtime/reflect.hpp"

namespace fr {

void registerCoreComponents(TypeRegistry& registry);

}  // namespace fr
