#pragma once
// A capsule collider: centre, radius, whole height (caps included) and the local axis it lies
// along (0 x, 1 y, 2 z), as in the engines.

#include "platform/physics/components/collider.hpp"

namespace fr {

class CapsuleCollider : public Collider {
    FR_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2.0f;
    std::int32_t direction = 1;

    physics::Shape shape() const override { return physics::Shape::capsule(center, radius, height, direction); }
    static void describe(TypeBuilder<CapsuleCollider>& t);
};

}  // namespace fr
