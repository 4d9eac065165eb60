/*
 * Adds the crop field and the plant pool it draws from to a type registry.
 */
#include "fields/fields_components.hpp"

#include "fields/harvest_new.hpp"
#include "fields/object_pooler.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void registerFieldsComponents(TypeRegistry& registry) {
    registry.add<ObjectPooler>();
    registry.add<HarvestNew>();
}

}  // namespace fr
