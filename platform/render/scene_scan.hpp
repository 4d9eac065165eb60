#pragma once
// One pass over the engine's objects per frame that finds everything the renderer draws,
// by exact component type (no casts per component): thousands of plants cost one loop.

#include <vector>

#include "platform/runtime/engine.hpp"

namespace fr {

class Camera;
class Canvas;
class FeedbackPlayer;
class MeshFilter;
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;

struct SceneScan {
    struct Drawn {
        const SceneObject* object;
        const MeshRenderer* renderer;
        const MeshFilter* filter;
        const FeedbackPlayer* feedback;  // null when the object has none
    };
    std::vector<Drawn> meshes;                     // enabled renderers with a filter
    std::vector<const TrailRenderer*> trails;      // enabled and emitting
    std::vector<const ParticleSystem*> particles;  // enabled and playing
    std::vector<const Canvas*> worldCanvases;      // enabled, in World mode
    std::vector<const Canvas*> screenCanvases;     // enabled root screen-overlay canvases, by sort order then creation
    const Camera* camera = nullptr;                // as Camera::main chooses

    // Objects active in the hierarchy only; templates never.
    void scan(const Engine& engine);
};

}  // namespace fr
