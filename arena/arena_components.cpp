#include "arena/arena_components.hpp"

namespace fr {

// No component types yet: the library has its place in the graph (cmake/libraries.cmake) for
// the components to come.
void registerArenaComponents(TypeRegistry& /*registry*/) {}

}  // namespace fr
