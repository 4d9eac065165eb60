/*
 * Maps between screen pixels and world space, tests boxes against the view frustum and picks the
 * main camera. The projections and the frustum share tanHalfFov(), half the view's height at
 * distance 1, and get the width by multiplying with the aspect. The two point conversions use the
 * screen size they are given, whereas isVisible() uses the engine's.
 */
#include "platform/graphics/camera.hpp"

#include "platform/graphics/mesh_renderer.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

float Camera::aspect() const {
    const Vec2 screen = engine().screenSize();
    return screen.y > 0 ? screen.x / screen.y : 1.0f;
}

float Camera::tanHalfFov() const {
    // The clamp keeps the half angle between 0.5 and 89.5 degrees, so the cosine stays above zero;
    // a field of view of 60 gives tan 30°, about 0.577.
    const float half = clampLowerFirst(fieldOfView, 1.0f, 179.0f) * 0.5f * kDegToRad;
    return detSin(half) / detCos(half);
}

Ray Camera::screenPointToRay(Vec2 point, Vec2 screenSize) const {
    const SceneObject& o = object();
    const float w = screenSize.x > 0 ? screenSize.x : 1, h = screenSize.y > 0 ? screenSize.y : 1;
    // Normalised device coordinates −1 … 1, then the view-space direction at distance 1.
    const float nx = point.x / w * 2 - 1, ny = point.y / h * 2 - 1;
    const float t = tanHalfFov();
    // Left unnormalised with z = 1, so that scaling by nearClipPlane lands on the flat near plane
    // for off-centre points too.
    const Vec3 local(nx * t * (w / h), ny * t, 1);
    const Quat rotation = o.rotation();
    const Vec3 direction = normalizedOrZero(rotation * local);
    Ray ray;
    ray.origin = o.position() + rotation * (local * nearClipPlane);
    ray.direction = direction;
    return ray;
}

Vec3 Camera::worldToScreenPoint(Vec3 world, Vec2 screenSize) const {
    const SceneObject& o = object();
    const Vec3 view = glm::conjugate(o.rotation()) * (world - o.position());
    // The division below would fail at z = 0 and mirror points behind the eye, so x and y are just
    // 0 here and callers must check z first.
    if (view.z <= 0) return Vec3(0, 0, view.z);
    const float t = tanHalfFov();
    const float a = screenSize.y > 0 ? screenSize.x / screenSize.y : 1;
    const float nx = view.x / (view.z * t * a), ny = view.y / (view.z * t);
    return Vec3((nx + 1) * 0.5f * screenSize.x, (ny + 1) * 0.5f * screenSize.y, view.z);
}

bool Camera::isVisible(const MeshRenderer& renderer) const {
    const Bounds b = renderer.worldBounds();
    const SceneObject& o = object();
    const Quat rotation = o.rotation();
    const Vec3 eye = o.position();
    const Vec3 forward = rotation * Vec3(0, 0, 1), right = rotation * Vec3(1, 0, 0), up = rotation * Vec3(0, 1, 0);
    const float ty = tanHalfFov(), tx = ty * aspect();
    // Inward normals of the six planes through the eye (sides) or at the clip distances.
    struct Plane {
        Vec3 normal;
        float offset;  // dot(normal, p) + offset ≥ 0 inside
    };
    // A point on the left edge at distance 1 is forward - right * tx; its dot product with forward
    // * tx + right is tx - tx = 0, so it lies on that plane.
    const Vec3 normals[4] = {normalizedOrZero(forward * tx + right), normalizedOrZero(forward * tx - right),
                             normalizedOrZero(forward * ty + up), normalizedOrZero(forward * ty - up)};
    Plane planes[6];
    for (int i = 0; i < 4; ++i) planes[i] = Plane{normals[i], -glm::dot(normals[i], eye)};
    planes[4] = Plane{forward, -glm::dot(forward, eye) - nearClipPlane};
    planes[5] = Plane{-forward, glm::dot(forward, eye) + farClipPlane};
    for (const Plane& p : planes) {
        // The box corner furthest along the plane's normal.
        const Vec3 reach(p.normal.x >= 0 ? b.max().x : b.min().x, p.normal.y >= 0 ? b.max().y : b.min().y,
                         p.normal.z >= 0 ? b.max().z : b.min().z);
        // If even the furthest corner is outside one plane, the whole box is, so one failing plane
        // settles it.
        if (glm::dot(p.normal, reach) + p.offset < 0) return false;
    }
    return true;
}

Camera* Camera::main(const Engine& engine) {
    Camera* first = nullptr;
    // The search already leaves out templates and inactive objects, but not disabled components,
    // hence the check inside the loop.
    for (Camera* c : engine.findComponents<Camera>()) {
        if (!c->enabled()) continue;
        if (c->object().compareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("fogStart", &Camera::fogStart)
        .field("depth", &Camera::depth);
}

FR_DEFINE_COMPONENT(Camera)

}  // namespace fr
