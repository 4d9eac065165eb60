/*
 * Registers the concrete physics components with a TypeRegistry in a single call, so that callers
 * need none of the component headers themselves.
 */
#include "platform/physics/physics_components.hpp"

#include "platform/physics/components/box_collider.hpp"
#include "platform/physics/components/capsule_collider.hpp"
#include "platform/physics/components/character_controller.hpp"
#include "platform/physics/components/nav_mesh_agent.hpp"
#include "platform/physics/components/rigidbody.hpp"
#include "platform/physics/components/sphere_collider.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

// A further component type needs its header included above and its own add call here.
void registerPhysicsComponents(TypeRegistry& registry) {
    registry.add<BoxCollider>();
    registry.add<SphereCollider>();
    registry.add<CapsuleCollider>();
    registry.add<Rigidbody>();
    registry.add<CharacterController>();
    registry.add<NavMeshAgent>();
}

}  // namespace fr
