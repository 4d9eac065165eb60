#pragma once
// The physics component types, for scene files and the runner.

namespace fr {

class TypeRegistry;

// Adds BoxCollider, SphereCollider, CapsuleCollider, Rigidbody, CharacterController and
// NavMeshAgent.
void registerPhysicsComponents(TypeRegistry& registry);

}  // namespace fr
