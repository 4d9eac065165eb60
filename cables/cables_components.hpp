#pragma once
// Registers the component types of the cable board (cables/) (scene files name them).

#include "platform/runtime/reflect.hpp"

namespace fr {

void registerCablesComponents(TypeRegistry& registry);

}  // namespace fr
