#pragma once
// The recycled scenery tiles and the boundary that recycles them, for scene files and the
// runner.

#include "platform/reflect.hpp"

namespace fr {

void registerParallaxComponents(TypeRegistry& registry);

}  // namespace fr
