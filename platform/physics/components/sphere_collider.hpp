#pragma once
// A sphere collider: centre and radius in the object's local space; the radius grows with the
// largest factor of the object's scale.

#include "platform/physics/components/collider.hpp"

namespace fr {

class SphereCollider : public Collider {
    FR_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;

    physics::Shape shape() const override { return physics::Shape::sphere(center, radius); }
    static void describe(TypeBuilder<SphereCollider>& t);
};

}  // namespace fr
