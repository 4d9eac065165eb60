/*
 * Adds three silo and three store component types to the registry passed in; the full class
 * headers are included because each type is a template argument here.
 */
#include "store/store_components.hpp"

#include "platform/runtime/reflect_impl.hpp"
#include "silos/silos.hpp"
#include "silos/silos_behaviour.hpp"
#include "silos/silos_manager.hpp"
#include "store/line_store.hpp"
#include "store/people.hpp"
#include "store/store_manager.hpp"

namespace fr {

void registerStoreComponents(TypeRegistry& registry) {
    registry.add<Silos>();
    registry.add<SilosBehaviour>();
    registry.add<SilosManager>();
    registry.add<StoreManager>();
    registry.add<LineStore>();
    registry.add<People>();
}

}  // namespace fr
