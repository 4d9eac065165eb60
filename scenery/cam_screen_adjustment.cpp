#include "scenery/cam_screen_adjustment.hpp"

#include "platform/graphics/camera.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void CamScreenAdjustment::update() {
    // Removal waits for the end of the frame, as every destruction does; until then, nothing.
    if (object().destroyPending()) return;
    const MeshRenderer* mesh = object().getComponent<MeshRenderer>();
    bool seen = !mesh;  // nothing to bring into view: the fit is over
    if (mesh)
        for (const Camera* camera : engine().findComponents<Camera>())
            if (camera->enabled() && camera->object().activeInHierarchy() && mesh->isVisibleTo(*camera)) {
                seen = true;
                break;
            }
    if (seen) {
        engine().destroy(&object());
        return;
    }
    // One unit a frame, whatever the frame time.
    if (SceneObject* cam = Cam.get()) cam->translate(Vec3(0, 0, -1), Space::Self);
}

void CamScreenAdjustment::describe(TypeBuilder<CamScreenAdjustment>& t) {
    t.field("Cam", &CamScreenAdjustment::Cam);
}

FR_DEFINE_COMPONENT(CamScreenAdjustment)

}  // namespace fr
