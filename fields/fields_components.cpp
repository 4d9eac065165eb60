/*
 * Adds the seven crop-field component types to the registry the caller passes in, and touches
 * nothing else.
 */
#include "fields/fields_components.hpp"

#include "fields/change_culture_criative.hpp"
#include "fields/create_culture_line.hpp"
#include "fields/creative_destroy_machine.hpp"
#include "fields/criative_cultures.hpp"
#include "fields/generate_culture_runtime.hpp"
#include "fields/harvest_new.hpp"
#include "fields/object_pooler.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

// PooledCopy is not added here: ObjectPooler attaches it to its copies in code. A new component
// that scenes should name needs its own line.
void registerFieldsComponents(TypeRegistry& registry) {
    registry.add<ObjectPooler>();
    registry.add<HarvestNew>();
    registry.add<CreateCultureLine>();
    registry.add<GenerateCultureRuntime>();
    registry.add<CriativeCultures>();
    registry.add<ChangeCultureCriative>();
    registry.add<CreativeDestroyMachine>();
}

}  // namespace fr
