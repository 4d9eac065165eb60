#pragma once
// What a collision enter tells each of the two objects about the other.

#include "platform/runtime/math.hpp"

namespace fr {

class Collider;
class Rigidbody;
class SceneObject;

// Valid for the duration of the callback only.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    SceneObject* object = nullptr;   // the other collider's object
    Rigidbody* rigidbody = nullptr;  // the other's body, null for a static collider
    // The contact as found after the step pushed the two apart: a point in the region where
    // their bounds meet, and the unit normal pointing from the other towards this object.
    // False when the shapes no longer touch (then point and normal are zero).
    bool hasContact = false;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    // This object's velocity minus the other's, units per second, as they were before the step
    // (the speed of the impact; zero for colliders without a body).
    Vec3 relativeVelocity{0, 0, 0};
};

}  // namespace fr
