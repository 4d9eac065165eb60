/*
 * Sorts the engine's active objects into the lists that the render passes read. One loop compares
 * each component's exact type, so a class derived from one of these types is not found. All lists
 * are emptied at the start of a scan, and they hold bare pointers into the engine's objects, so a
 * result must not be used after those objects are gone.
 */
#include "platform/render/scene_scan.hpp"

#include <algorithm>

#include "platform/effects/feedback_player.hpp"
#include "platform/graphics/camera.hpp"
#include "platform/graphics/mesh_filter.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/graphics/particle_system.hpp"
#include "platform/graphics/trail_renderer.hpp"
#include "platform/ui/canvas.hpp"

namespace fr {

void SceneScan::scan(const Engine& engine) {
    meshes.clear();
    trails.clear();
    particles.clear();
    worldCanvases.clear();
    screenCanvases.clear();
    camera = nullptr;
    const Camera* firstCamera = nullptr;
    const TypeInfo* const rendererType = &MeshRenderer::staticType();
    const TypeInfo* const filterType = &MeshFilter::staticType();
    const TypeInfo* const feedbackType = &FeedbackPlayer::staticType();
    const TypeInfo* const trailType = &TrailRenderer::staticType();
    const TypeInfo* const particleType = &ParticleSystem::staticType();
    const TypeInfo* const canvasType = &Canvas::staticType();
    const TypeInfo* const cameraType = &Camera::staticType();
    for (const auto& owned : engine.objects()) {
        const SceneObject& o = *owned;
        // Templates and inactive objects are dropped before their components are looked at.
        if (o.isTemplate() || !o.activeInHierarchy()) continue;
        const MeshRenderer* renderer = nullptr;
        const MeshFilter* filter = nullptr;
        const FeedbackPlayer* feedback = nullptr;
        for (const auto& c : o.components()) {
            const Component* p = c.get();
            const TypeInfo* t = &p->type();
            // These three are noted whether enabled or not, because they are only judged together
            // after the loop; the enabled() test further down the chain covers the types after it.
            if (t == rendererType)
                renderer = static_cast<const MeshRenderer*>(p);
            else if (t == filterType)
                filter = static_cast<const MeshFilter*>(p);
            else if (t == feedbackType)
                feedback = static_cast<const FeedbackPlayer*>(p);
            else if (!p->enabled())
                continue;
            else if (t == trailType) {
                if (static_cast<const TrailRenderer*>(p)->emitting)
                    trails.push_back(static_cast<const TrailRenderer*>(p));
            } else if (t == particleType) {
                if (static_cast<const ParticleSystem*>(p)->isPlaying())
                    particles.push_back(static_cast<const ParticleSystem*>(p));
            } else if (t == canvasType) {
                const auto* canvas = static_cast<const Canvas*>(p);
                // A screen canvas nested in another is left out, since the walk from its root
                // reaches it anyway; listed here, it would be drawn twice.
                if (canvas->renderMode == CanvasMode::World)
                    worldCanvases.push_back(canvas);
                else if (Canvas::rootOf(o) == canvas)
                    screenCanvases.push_back(canvas);
            } else if (t == cameraType) {
                const auto* cam = static_cast<const Camera*>(p);
                // The first enabled camera tagged MainCamera wins, and the first enabled one of
                // any tag is kept as the fallback.
                if (!camera && o.compareTag("MainCamera")) camera = cam;
                if (!firstCamera) firstCamera = cam;
            }
        }
        // Needs both parts, in whatever order the components came; only the renderer's enabled
        // flag counts.
        if (renderer && filter && renderer->enabled()) meshes.push_back(Drawn{&o, renderer, filter, feedback});
    }
    if (!camera) camera = firstCamera;
    // The order of uiDrawOrder (platform/ui/ui_raycaster.hpp), which hits follow too.
    std::stable_sort(screenCanvases.begin(), screenCanvases.end(), [](const Canvas* a, const Canvas* b) {
        // Lower sort orders come first and so are drawn underneath; equal ones go by serial
        // number.
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->object().serial() < b->object().serial();
    });
}

}  // namespace fr
