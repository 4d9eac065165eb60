/*
 * Lists the capsule's fields for reflection and reports an axis or radius that cannot form a
 * capsule.
 */
#include "platform/physics/components/capsule_collider.hpp"

#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    describeBase(t);
    t.field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
    t.check([](const CapsuleCollider& c, std::vector<std::string>& faults) {
        if (c.direction < 0 || c.direction > 2) faults.push_back("direction: expected 0 (x), 1 (y) or 2 (z)");
        // Negated so that a NaN radius is reported as well; radius <= 0 would let it through.
        if (!(c.radius > 0)) faults.push_back("radius: expected a positive number");
    });
}

FR_DEFINE_COMPONENT(CapsuleCollider)

}  // namespace fr
