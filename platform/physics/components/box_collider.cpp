/*
 * Lists the box collider's size for reflection and reports sizes that cannot form a box.
 */
#include "platform/physics/components/box_collider.hpp"

#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    describeBase(t);
    t.field("size", &BoxCollider::size);
    t.check([](const BoxCollider& c, std::vector<std::string>& faults) {
        // Negated so that NaN, which fails every comparison, is reported too.
        if (!(c.size.x > 0 && c.size.y > 0 && c.size.z > 0)) faults.push_back("size: expected three positive numbers");
    });
}

FR_DEFINE_COMPONENT(BoxCollider)

}  // namespace fr
