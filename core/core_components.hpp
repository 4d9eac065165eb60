#pragma once
// Registers the component types of core/ (scene files name them).

#include "platform/reflect.hpp"

namespace fr {

void registerCoreComponents(TypeRegistry& registry);

}  // namespace fr
