#pragma once
// Registers the component types of the store scene (silos/ and store/: the silo yard and the store street) (scene files
// name them).

#include "platform/runtime/reflect.hpp"

namespace fr {

void registerStoreComponents(TypeRegistry& registry);

}  // namespace fr
