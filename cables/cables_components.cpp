#include "cables/cables_components.hpp"

namespace fr {

// No component types yet: the library has its place in the graph (cmake/libraries.cmake) for
// the components to come.
void registerCablesComponents(TypeRegistry& /*registry*/) {}

}  // namespace fr
