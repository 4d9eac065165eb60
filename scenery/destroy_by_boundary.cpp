#include "scenery/destroy_by_boundary.hpp"

#include <string>
#include <vector>

#include "platform/physics/components/collider.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "scenery/paralax.hpp"

namespace fr {

// The three tags are checked one after the other, each on its own.
void DestroyByBoundary::onTriggerExit(Collider& other) {
    SceneObject& leaving = other.object();
    if (leaving.compareTag("Maize")) leaving.setActive(false);
    if (leaving.compareTag("Paralax"))
        if (Paralax* tile = leaving.getComponent<Paralax>()) tile->SetPos();
    if (leaving.compareTag("ParalaxProps"))
        if (Paralax* tile = leaving.getComponent<Paralax>()) tile->ReorganizeProps(true);
}

// The tags live on other objects than the boundary, so the check looks at every object the
// engine holds when the scene is checked (the scene being loaded and its templates).
void DestroyByBoundary::describe(TypeBuilder<DestroyByBoundary>& t) {
    t.check([](const DestroyByBoundary& boundary, std::vector<std::string>& faults) {
        for (const auto& object : boundary.engine().objects()) {
            const std::string& tag = object->tag();
            if (tag != "Paralax" && tag != "ParalaxProps") continue;
            if (!object->getComponent<Paralax>())
                faults.push_back(object->path() + " is tagged \"" + tag +
                                 "\" but has no Paralax: it would never be recycled");
        }
    });
}

FR_DEFINE_COMPONENT(DestroyByBoundary)

}  // namespace fr
