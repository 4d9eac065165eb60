#pragma once
// Registers the component types of tutorial/ (scene files name them).

#include "platform/runtime/reflect.hpp"

namespace fr {

void registerTutorialComponents(TypeRegistry& registry);

}  // namespace fr
