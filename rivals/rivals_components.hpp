#pragma once
// Registers the component types of rivals/ (scene files name them).

#include "platform/runtime/reflect.hpp"

namespace fr {

void registerRivalsComponents(TypeRegistry& registry);

}  // namespace fr
