#pragma once
// A perspective camera looking along its object's forward (+z), up along the object's up.
// The aspect is the screen's width over its height (Engine::screenSize). Screen points are
// pixels with the origin at the bottom left.

#include "platform/runtime/engine.hpp"

namespace fr {

class MeshRenderer;

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 pointAt(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
    FR_COMPONENT(Camera)
public:
    float fieldOfView = 60;  // degrees, vertical
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.529f, 0.808f, 0.922f, 1};  // sky #87CEEB
    float fogStart = 60;                               // world units; fog ends at the far plane
    std::int32_t depth = 0;                            // cameras draw in rising depth

    float aspect() const;
    // The ray from the camera through a screen point: from the near plane, away from the camera.
    Ray screenPointToRay(Vec2 point, Vec2 screenSize) const;
    Ray screenPointToRay(Vec2 point) const { return screenPointToRay(point, engine().screenSize()); }
    // Pixels (origin bottom left) and z = distance along the view axis; z ≤ 0 is behind.
    Vec3 worldToScreenPoint(Vec3 world, Vec2 screenSize) const;
    // Whether the renderer's world bounds touch the view frustum (conservative: a box that
    // straddles a corner may count as visible).
    bool isVisible(const MeshRenderer& renderer) const;
    // The enabled camera on an active object tagged "MainCamera", else the first enabled
    // active camera, else null.
    static Camera* main(const Engine& engine);
    static void describe(TypeBuilder<Camera>& t);

private:
    float tanHalfFov() const;
};

}  // namespace fr
