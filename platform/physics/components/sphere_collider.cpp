/*
 * Describes the sphere collider for reflection, adding its radius to the base fields.
 */
#include "platform/physics/components/sphere_collider.hpp"

#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    describeBase(t);
    t.field("radius", &SphereCollider::radius);
    t.check([](const SphereCollider& c, std::vector<std::string>& faults) {
        // The negated test reports NaN along with zero and negatives.
        if (!(c.radius > 0)) faults.push_back("radius: expected a positive number");
    });
}

FR_DEFINE_COMPONENT(SphereCollider)

}  // namespace fr
