#pragma once
// Registers the component types of race/ (scene files name them).

#include "platform/runtime/reflect.hpp"

namespace fr {

void registerRaceComponents(TypeRegistry& registry);

}  // namespace fr
