// The spinners (own axes and world axes), the billboard and the one-time camera fit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/camera.hpp"
#include "platform/graphics/mesh_filter.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "scenery/bill_board.hpp"
#include "scenery/cam_screen_adjustment.hpp"
#include "scenery/rotate.hpp"
#include "scenery/rotate_object.hpp"

namespace fr::test {
namespace {

// The angle between two rotations, in degrees.
float apart(Quat a, Quat b) {
    const float d = std::abs(glm::dot(a, b));
    return glm::degrees(2.0f * std::acos(std::min(d, 1.0f)));
}

// One second in frames of 1/60 s.
void second(Engine& engine) {
    for (int i = 0; i < 60; ++i) engine.frame(1.0 / 60);
}

TEST(Spinners, RotateObjectTurnsAboutItsFlaggedOwnAxesAtSpeedDegreesASecond) {
    struct Case {
        bool x, y, z;
        Vec3 perSecond;  // own-axis Euler degrees after one second at speed 90
    };
    const std::vector<Case> cases = {
        {false, false, false, Vec3(0)},
        {true, false, false, Vec3(90, 0, 0)},
        {false, true, false, Vec3(0, 90, 0)},
        {false, false, true, Vec3(0, 0, 90)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << c.y << c.z);
        Engine engine;
        SceneObject* holder = engine.createObject("Tilted");
        holder->setEulerAngles(Vec3(0, 0, 40));  // a parent's turn: the axes are the object's own
        SceneObject* blades = engine.createObject("Blades", holder);
        blades->setLocalEulerAngles(Vec3(0, 30, 0));
        const Quat start = blades->rotation();
        auto* spin = blades->addComponent<RotateObject>();
        spin->X = c.x;
        spin->Y = c.y;
        spin->Z = c.z;
        spin->speed = 90;
        second(engine);
        EXPECT_LT(apart(blades->rotation(), start * eulerToQuat(c.perSecond)), 0.05f);
    }
}

TEST(Spinners, RotateTurnsAboutTheWorldAxesAndAZeroVectorHoldsStill) {
    for (const Vec3 rate : {Vec3(0), Vec3(0, 0, 45), Vec3(0, 90, 0)}) {
        SCOPED_TRACE(testing::Message() << rate.x << " " << rate.y << " " << rate.z);
        Engine engine;
        SceneObject* o = engine.createObject("Sail");
        o->setEulerAngles(Vec3(0, 90, 0));  // its own z is world x: world and own axes differ
        const Quat start = o->rotation();
        o->addComponent<rotate>()->rotation = rate;
        second(engine);
        EXPECT_LT(apart(o->rotation(), eulerToQuat(rate) * start), 0.05f);
        if (rate.z != 0) {
            EXPECT_GT(apart(o->rotation(), start * eulerToQuat(rate)), 10);  // not about its own z
        }
    }
}

struct CameraWorld {
    Engine engine;
    SceneObject* cam = nullptr;
    CameraWorld() {
        engine.log().setEcho(nullptr);
        engine.setScreenSize(Vec2(540, 960));
        cam = engine.createObject("Camera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>();
    }
    SceneObject* marker(Vec3 at, bool withMesh = true) {
        SceneObject* m = engine.createObject("Marker");
        m->setPosition(at);
        if (withMesh) {
            m->addComponent<MeshFilter>()->primitive = Primitive::Box;
            m->addComponent<MeshRenderer>();
        }
        m->addComponent<CamScreenAdjustment>()->Cam = cam;
        return m;
    }
};

TEST(Spinners, ABillboardFacesTheCameraWithWorldUp) {
    CameraWorld w;
    w.cam->setPosition(Vec3(0, 5, -10));
    SceneObject* sign = w.engine.createObject("Sign");
    sign->setPosition(Vec3(6, 0, 20));
    sign->addComponent<BillBoard>();
    w.engine.frame(0.02);
    const Vec3 toCamera = glm::normalize(w.cam->position() - sign->position());
    EXPECT_LT(glm::length(sign->forward() - toCamera), 1e-4f);
    EXPECT_GT(sign->up().y, 0);
    EXPECT_NEAR(sign->right().y, 0, 1e-5f);
}

TEST(Spinners, TheCameraFitBacksOffAUnitAFrameUntilTheMarkerIsInViewThenTheMarkerGoes) {
    {
        CameraWorld w;  // in view at once: removed, the camera stays
        const ObjectRef m = w.marker(Vec3(0, 0, 10));
        w.engine.frame(1.0 / 60);
        EXPECT_FALSE(m.get());
        EXPECT_EQ(w.cam->position(), Vec3(0));
    }
    {
        CameraWorld w;                          // off to the side: one unit back along the camera's own axis each frame
        w.cam->setEulerAngles(Vec3(0, 90, 0));  // looking along world +x: backing off is −x
        const ObjectRef m = w.marker(Vec3(10, 0, 12));
        int frames = 0;
        while (m.get() && frames < 100) {
            w.engine.frame(0.5);  // the step does not follow the frame time
            ++frames;
        }
        ASSERT_FALSE(m.get());
        EXPECT_GT(frames, 3);
        EXPECT_NEAR(w.cam->position().x, -static_cast<float>(frames - 1), 1e-4f);
        EXPECT_NEAR(w.cam->position().z, 0, 1e-4f);
    }
    {
        CameraWorld w;  // a marker with no mesh ends the fit
        const ObjectRef m = w.marker(Vec3(0, 0, -50), false);
        w.engine.frame(1.0 / 60);
        EXPECT_FALSE(m.get());
        EXPECT_EQ(w.cam->position(), Vec3(0));
    }
}

}  // namespace
}  // namespace fr::test
