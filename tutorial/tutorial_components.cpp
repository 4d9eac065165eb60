/*
 * Adds Tut, the one component type here, to the given registry.
 */
#include "tutorial/tutorial_components.hpp"

#include "platform/runtime/reflect_impl.hpp"
#include "tutorial/tut.hpp"

namespace fr {

void registerTutorialComponents(TypeRegistry& registry) {
    registry.add<Tut>();
}

}  // namespace fr
