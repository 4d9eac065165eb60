/*
 * Adds both tutorial components to the registry; another component type needs its own add call.
 */
#include "tutorial/tutorial_components.hpp"

#include "platform/runtime/reflect_impl.hpp"
#include "tutorial/tut.hpp"
#include "tutorial/tutorial.hpp"

namespace fr {

void registerTutorialComponents(TypeRegistry& registry) {
    registry.add<Tut>();
    registry.add<Tutorial>();
}

}  // namespace fr
