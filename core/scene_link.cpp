/*
 * Passes a scene index unchanged to the engine and exposes that call by name.
 */
#include "core/scene_link.hpp"

#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void SceneLink::LoadScene(std::int32_t index) {
    engine().loadScene(index);
}

void SceneLink::describe(TypeBuilder<SceneLink>& t) {
    t.op("LoadScene", &SceneLink::LoadScene);
}

FR_DEFINE_COMPONENT(SceneLink)

}  // namespace fr
