#pragma once
// A box collider: centre and full size in the object's local space; it turns and scales with
// its object.

#include "platform/physics/components/collider.hpp"

namespace fr {

class BoxCollider : public Collider {
    FR_COMPONENT(BoxCollider)
public:
    Vec3 size{1, 1, 1};

    physics::Shape shape() const override { return physics::Shape::box(center, size); }
    static void describe(TypeBuilder<BoxCollider>& t);
};

}  // namespace fr
