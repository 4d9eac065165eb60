/*
 * Checks how a camera turns screen points into world rays and back, and how it decides whether a
 * renderer lies in its view. Each test builds its own engine, so no objects carry over. Expected
 * directions come from simple angles.
 */
#include <gtest/gtest.h>

#include "platform/graphics/camera.hpp"
#include "platform/graphics/mesh_filter.hpp"
#include "platform/graphics/mesh_renderer.hpp"

namespace fr {
namespace {

void expectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(CameraTest, ScreenRaysLeaveThroughTheCentreAndTheEdges) {
    Engine engine;
    SceneObject* eye = engine.createObject("Main Camera");
    eye->setPosition(Vec3(1, 5, -10));
    // Forward turns from +z to +x and the camera's right becomes -z, hence the minus sign in the
    // right edge check. The ray starts on the near plane: x is 1 + 0.5 = 1.5.
    eye->setEulerAngles(Vec3(0, 90, 0));  // looking along +x
    auto* camera = eye->addComponent<Camera>();
    camera->fieldOfView = 90;
    camera->nearClipPlane = 0.5f;
    const Vec2 screen(1080, 1920);
    Ray centre = camera->screenPointToRay(screen * 0.5f, screen);
    expectNear(centre.direction, Vec3(1, 0, 0), "centre direction");
    expectNear(centre.origin, Vec3(1.5f, 5, -10), "centre origin on the near plane");
    // The top edge is half the vertical field of view up: 45 degrees here.
    Ray top = camera->screenPointToRay(Vec2(540, 1920), screen);
    expectNear(top.direction, Vec3(0.70710678f, 0.70710678f, 0), "top edge");
    // The right edge: tan(half width) = aspect × tan(half height).
    Ray right = camera->screenPointToRay(Vec2(1080, 960), screen);
    EXPECT_NEAR(-right.direction.z / right.direction.x, 1080.0f / 1920.0f, 1e-4f);
    // Any point along a ray must project to the pixel the ray came from; y = 1920 is the top, so
    // screen y counts upwards.
    Vec3 back = camera->worldToScreenPoint(top.pointAt(3), screen);
    EXPECT_NEAR(back.x, 540, 1e-2f);
    EXPECT_NEAR(back.y, 1920, 1e-2f);
}

TEST(CameraTest, VisibilityTestsTheRendererBoundsAgainstTheFrustum) {
    Engine engine;
    engine.setScreenSize(Vec2(1080, 1920));
    auto* camera = engine.createObject("Main Camera")->addComponent<Camera>();
    camera->object().setTag("MainCamera");
    engine.createObject("Other")->addComponent<Camera>();
    EXPECT_EQ(Camera::main(engine), camera);
    auto place = [&](Vec3 at, Vec3 scale) {
        SceneObject* o = engine.createObject("box");
        o->setPosition(at);
        o->setLocalScale(scale);
        o->addComponent<MeshFilter>();
        return o->addComponent<MeshRenderer>();
    };
    EXPECT_TRUE(camera->isVisible(*place(Vec3(0, 0, 10), Vec3(1))));
    EXPECT_FALSE(camera->isVisible(*place(Vec3(0, 0, -10), Vec3(1)))) << "behind";
    EXPECT_FALSE(camera->isVisible(*place(Vec3(30, 0, 10), Vec3(1)))) << "far to the side";
    // The centre is as far aside as in the case before, but a width of 60 spans x from 0 to 60, so
    // testing the centre alone would fail here.
    EXPECT_TRUE(camera->isVisible(*place(Vec3(30, 0, 10), Vec3(60, 1, 1)))) << "a long box reaching into view";
    EXPECT_FALSE(camera->isVisible(*place(Vec3(0, 0, 2000), Vec3(1)))) << "past the far plane";
}

}  // namespace
}  // namespace fr
