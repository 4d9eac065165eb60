#pragma once
// Components of the runtime demo (assets/scenes/demo*.json and the code-built demo).

#include "platform/runtime/reflect.hpp"

namespace fr::app {

void registerDemoComponents(TypeRegistry& registry);

}  // namespace fr::app
