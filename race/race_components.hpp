#pragma once
// Registers the component types of the race scene (scene files name them): race/ and, through
// their own functions, fields/, rivals/ and scenery/.

#include "platform/runtime/reflect.hpp"

namespace fr {

void registerRaceComponents(TypeRegistry& registry);

}  // namespace fr
