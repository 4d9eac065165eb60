#pragma once
// The crop field components, for scene files and the runner.

#include "platform/runtime/reflect.hpp"

namespace fr {

void registerFieldsComponents(TypeRegistry& registry);

}  // namespace fr
