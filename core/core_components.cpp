#include "core/core_components.hpp"

#include "core/touch_manager.hpp"
#include "platform/reflect_impl.hpp"

namespace fr {

void registerCoreComponents(TypeRegistry& registry) {
    registry.add<TouchManager>();
}

}  // namespace fr
