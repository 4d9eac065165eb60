#pragma once
// Registers the component types of scenery/ (scene files name them).

#include "platform/runtime/reflect.hpp"

namespace fr {

void registerSceneryComponents(TypeRegistry& registry);

}  // namespace fr
