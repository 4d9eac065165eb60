// The renderer in an offscreen ES 3 context: batching of many copies, materials, trails and
// particles, read back as pixels.

#include <gtest/gtest.h>

#include <array>

#include "platform/effects/feedback_player.hpp"
#include "platform/graphics/camera.hpp"
#include "platform/graphics/mesh_filter.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/graphics/particle_system.hpp"
#include "platform/graphics/trail_renderer.hpp"
#include "platform/headless/egl_context.hpp"
#include "platform/render/frame_capture.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/fill_image.hpp"
#include "platform/ui/ui_raycaster.hpp"
#include "platform/ui/ui_rect.hpp"

namespace fr {
namespace {

// Gives each test an offscreen context, an engine with a main camera, and a renderer drawing into
// that context. The member order matters: the renderer takes the engine by reference, and is
// destroyed first, while the engine and the context still exist.
struct EglRendererTest : ::testing::Test {
    EglContext context;
    Engine engine;
    Renderer renderer{engine};

    void SetUp() override {
        std::string why;
        // A fatal failure in SetUp keeps the test body from running, so tests may take the context
        // and the renderer as ready. The context comes first because the renderer's setup needs
        // one.
        ASSERT_TRUE(context.create(270, 480, why)) << why;
        engine.setScreenSize(Vec2(270, 480));
        engine.log().setEcho(nullptr);
        ASSERT_TRUE(renderer.initialize(std::string(FR_SOURCE_DIR) + "/assets/fonts"));
        renderer.setFramebuffer(context.framebuffer());
        SceneObject* cam = engine.createObject("Main Camera");
        cam->setTag("MainCamera");
        // From 4 up and 6 back, tilted 25 degrees down, the middle of the view meets the ground
        // about 4 / tan 25° = 8.6 ahead, near z = 2.6. The sampled points in the tests depend on
        // this pose.
        cam->setLocalPosition(Vec3(0, 4, -6));
        cam->setLocalEulerAngles(Vec3(25, 0, 0));
        cam->addComponent<Camera>()->farClipPlane = 300;
    }
    SceneObject* shape(const char* name, Primitive primitive, Vec3 at, Color color) {
        SceneObject* o = engine.createObject(name);
        o->setLocalPosition(at);
        o->addComponent<MeshFilter>()->primitive = primitive;
        o->addComponent<MeshRenderer>()->setColor("_BaseColor", color);
        return o;
    }
    // Draws the current state and reads it back without advancing the engine, so a test must call
    // engine.frame itself for changes that need a tick. The framebuffer is bound again at the end
    // so that the next render goes to the offscreen target, whatever the readback left bound.
    Image frame() {
        renderer.render();
        context.resolve();
        Image image = readFramebuffer(context.width(), context.height());
        glBindFramebuffer(GL_FRAMEBUFFER, context.framebuffer());
        return image;
    }
    // A plant template: a cylinder stalk, a sphere head and a run-time leaf mesh.
    SceneObject* plantTemplate() {
        // The three parts differ in mesh, so a plant adds three mesh instances, while any number
        // of plants should still cost three draw calls.
        SceneObject* plant = engine.createTemplate("Plant");
        SceneObject* stalk = engine.createTemplate("Stalk", plant);
        stalk->addComponent<MeshFilter>()->primitive = Primitive::Cylinder;
        stalk->addComponent<MeshRenderer>()->setColor("_BaseColor", Color{0.4f, 0.7f, 0.2f, 1});
        SceneObject* head = engine.createTemplate("Head", plant);
        head->setLocalPosition(Vec3(0, 0.6f, 0));
        head->addComponent<MeshFilter>()->primitive = Primitive::Sphere;
        head->addComponent<MeshRenderer>()->setColor("_BaseColor", Color{1, 0.8f, 0.1f, 1});
        SceneObject* leaf = engine.createTemplate("Leaf", plant);
        leaf->addComponent<MeshFilter>()->setMesh({{0, 0, 0}, {0.3f, 0.2f, 0}, {0, 0.5f, 0}}, {0, 1, 2});
        leaf->addComponent<MeshRenderer>()->setColor("_BaseColor", Color{0.2f, 0.6f, 0.2f, 1});
        return plant;
    }
};

TEST_F(EglRendererTest, DrawCallsDoNotGrowWithThePlants) {
    shape("Ground", Primitive::Plane, Vec3(0, 0, 50), Color{0.545f, 0.353f, 0.169f, 1})
        ->setLocalScale(Vec3(100, 1, 200));
    SceneObject* plant = plantTemplate();
    // Each row holds 20 plants, from x = -8 to 7.2 in steps of 0.8. Every call starts again at z =
    // 0, so the second one adds to the plants already there and its first 15 rows coincide with
    // them.
    auto plantRows = [&](int rows) {
        for (int z = 0; z < rows; ++z)
            for (int x = -10; x < 10; ++x)
                engine.instantiate(*plant, Vec3(static_cast<float>(x) * 0.8f, 0, static_cast<float>(z) * 0.8f),
                                   identityQuat());
    };
    plantRows(15);  // 300 plants
    engine.frame(1.0 / 60);
    frame();
    // Copied now, because the next render replaces the statistics.
    const int few = renderer.stats().drawCalls;
    const std::int64_t fewInstances = renderer.stats().meshInstances;
    plantRows(150);  // 3000 plants, most of them inside the view
    engine.frame(1.0 / 60);
    const Image image = frame();
    EXPECT_EQ(renderer.stats().drawCalls, few);
    EXPECT_LE(renderer.stats().drawCalls, 30);
    // The total grows elevenfold, from 300 to 3300 plants. Asking for only five times as many
    // instances leaves room for plants outside the view.
    EXPECT_GT(renderer.stats().meshInstances, fewInstances * 5);
    // Sky, then one call for each of ground, stalk, head and leaf.
    EXPECT_EQ(few, 5);
    const std::uint8_t* p = image.at(135, 300);
    EXPECT_GT(p[1], p[2]) << "plants (green or yellow) in the middle of the view";
}

TEST_F(EglRendererTest, MaterialsTintByBaseMapAndFade) {
    // Three white boxes in a row: plain, a base-map offset into the ramp's gold cell, and one
    // fading out (a RiseFade at its end leaves the alpha at 0).
    shape("Plain", Primitive::Box, Vec3(-1.6f, 1, 0), Color{1, 1, 1, 1});
    SceneObject* gold = shape("Gold", Primitive::Box, Vec3(0, 1, 0), Color{1, 1, 1, 1});
    // The offset alone picks the tint; the base colour stays white, so a gold pixel can only come
    // from the base map.
    gold->getComponent<MeshRenderer>()->setTextureOffset("_BaseMap", Vec2(0.5f, 0));
    SceneObject* faded = shape("Faded", Primitive::Box, Vec3(1.6f, 1, 0), Color{1, 0, 0, 1});
    auto* fade = faded->addComponent<FeedbackPlayer>();
    fade->motion = FeedbackMotion::RiseFade;
    // With no distance to rise, the box stays where it is sampled. The fade takes 0.05 s, about
    // three frames, so the ten frames below run well past its end.
    fade->distance = 0;
    fade->duration = 0.05f;
    fade->play();
    for (int i = 0; i < 10; ++i) engine.frame(1.0 / 60);
    const Image image = frame();
    // Screen y counts up from the bottom while image rows count down from the top, so y is
    // flipped: y = 0 becomes row 479 of 480.
    auto at = [&](Vec3 world) {
        const Vec3 s = Camera::main(engine)->worldToScreenPoint(world, engine.screenSize());
        return image.at(static_cast<int>(s.x), image.height - 1 - static_cast<int>(s.y));
    };
    // The boxes are centred at y = 1 with half a unit each way, so the first two points lie on top
    // faces and the third in the middle of the front face.
    const std::uint8_t* plain = at(Vec3(-1.6f, 1.5f, -0.3f));
    const std::uint8_t* tinted = at(Vec3(0, 1.5f, -0.3f));
    const std::uint8_t* gone = at(Vec3(1.6f, 1.0f, -0.5f));
    EXPECT_GT(plain[2], 180);               // white stays white
    EXPECT_GT(tinted[0], tinted[2] + 100);  // gold: much more red than blue
    EXPECT_LT(gone[0], gone[2]);            // sky shows through: no red box
    // The colour repeats with each whole step in u, and these two v values make no difference to
    // it.
    EXPECT_EQ(baseMapColor(Vec2(0.5f, 0)), baseMapColor(Vec2(1.5f, 0.25f)));
}

TEST_F(EglRendererTest, BaseMapBandFollowsTheVOffsetAndEveryMaterialDraws) {
    // A blue quad 2 high with texture coordinates v 0 … 1 from its foot to its top: the base
    // map's bright band (v = 0.5) lies across its middle, and moves down by the v offset.
    SceneObject* quad = shape("Cable", Primitive::Mesh, Vec3(0, 1.5f, 0), Color{0.1f, 0.1f, 0.7f, 1});
    quad->setLocalScale(Vec3(2, 2, 1));
    // Scaled by 2 around y = 1.5, the quad spans y from 0.5 to 2.5, so v = (y - 0.5) / 2. The
    // samples below at y = 0.8, 1.5 and 2.2 therefore sit at v = 0.15, 0.5 and 0.85, and only the
    // middle one falls on the band.
    quad->getComponent<MeshFilter>()->setMesh({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}},
                                              {0, 1, 2, 0, 2, 3}, {}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    auto* renderer0 = quad->getComponent<MeshRenderer>();
    renderer0->setTextureOffset("_BaseMap", Vec2(0.875f, 0));  // the ramp's white cell: the colour stays
    // A box whose second material (red) draws over its first (white).
    SceneObject* box = shape("Box", Primitive::Box, Vec3(-2, 1, 0), Color{1, 1, 1, 1});
    // The second material has to exist before the next line colours it, as the last argument there
    // is its index.
    box->getComponent<MeshRenderer>()->materials.push_back(Material{});
    box->getComponent<MeshRenderer>()->setColor("_BaseColor", Color{0.9f, 0.1f, 0.1f, 1}, 1);
    engine.frame(1.0 / 60);
    // Takes the image as an argument because the test compares two renders, before and after the
    // offset changes.
    auto at = [&](const Image& image, Vec3 world) {
        const Vec3 p = Camera::main(engine)->worldToScreenPoint(world, engine.screenSize());
        return image.at(static_cast<int>(p.x), image.height - 1 - static_cast<int>(p.y));
    };
    Image image = frame();
    EXPECT_GT(at(image, Vec3(0, 1.5f, 0))[0], 150);  // the band, near white
    EXPECT_LT(at(image, Vec3(0, 0.8f, 0))[0], 60);   // blue below it
    EXPECT_LT(at(image, Vec3(0, 2.2f, 0))[0], 60);   // and above
    // High red alone would also fit the white first material; low green in the next check shows
    // that the red one ended up on top.
    EXPECT_GT(at(image, Vec3(-2, 1, -0.5f))[0], 150);
    EXPECT_LT(at(image, Vec3(-2, 1, -0.5f))[1], 60);
    // The offset is added to v, so the band shows where v + 0.3 = 0.5. That is v = 0.2, or y = 0.5
    // + 2 × 0.2 = 0.9.
    renderer0->setTextureOffset("_BaseMap", Vec2(0.875f, 0.3f));  // the band at v 0.2: 0.6 lower
    image = frame();
    EXPECT_LT(at(image, Vec3(0, 1.5f, 0))[0], 60);
    EXPECT_GT(at(image, Vec3(0, 0.9f, 0))[0], 150);
}

TEST_F(EglRendererTest, TrailsAndParticlesShowOnlyWhileActive) {
    SceneObject* mover = engine.createObject("Mover");
    auto* trail = mover->addComponent<TrailRenderer>();
    trail->color = trail->endColor = Color{1, 0, 1, 1};
    trail->startWidth = trail->endWidth = 0.6f;
    // Longer than the half second the test moves for, so no part of the trail expires before the
    // pixels are counted.
    trail->time = 10;
    SceneObject* emitter = engine.createObject("Sparks");
    emitter->setLocalPosition(Vec3(0, 0.5f, 4));
    auto* sparks = emitter->addComponent<ParticleSystem>();
    sparks->rate = 200;
    sparks->loop = true;
    sparks->startSize = 0.5f;
    sparks->color = Color{0, 1, 0, 1};
    trail->emitting = false;
    engine.frame(1.0 / 60);
    frame();
    EXPECT_EQ(renderer.stats().drawCalls, 1) << "the sky only: nothing emits or plays";
    trail->emitting = true;
    sparks->play();
    // The mover goes from x = -2 to 1 in 31 frames. At 200 a second, the emitter releases about
    // 103 particles in that time.
    for (int i = 0; i <= 30; ++i) {
        mover->setLocalPosition(Vec3(-2 + 0.1f * static_cast<float>(i), 1, 0));
        engine.frame(1.0 / 60);
    }
    const Image image = frame();
    EXPECT_EQ(renderer.stats().drawCalls, 2) << "the sky, then trails and particles in one call";
    int magenta = 0, green = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.at(x, y);
            // Each comparison adds 0 or 1. No pixel can count for both colours, since magenta
            // needs green below 60 and the other needs it above 150.
            magenta += p[0] > 200 && p[1] < 60 && p[2] > 200;
            green += p[1] > 150 && p[0] < 120 && p[2] < 150;
        }
    EXPECT_GT(magenta, 200);
    EXPECT_GT(green, 20);
    // The trail's ten seconds are far from over, so a lone sky call afterwards means that
    // switching off also hides what was already laid down.
    trail->emitting = false;
    sparks->stop();
    engine.frame(1.0 / 60);
    frame();
    EXPECT_EQ(renderer.stats().drawCalls, 1);
}

TEST_F(EglRendererTest, CanvasesStackBySortOrderAndButtonsShowTheirState) {
    // Both panels fill the upper half of the screen, so the colour seen there tells which canvas
    // was drawn last. The lower half stays free for the button.
    auto panel = [&](const char* name, int sortOrder, Color color) {
        SceneObject* root = engine.createObject(name);
        root->addComponent<Canvas>()->sortOrder = sortOrder;
        SceneObject* image = engine.createObject("Image", root);
        auto* rect = image->addComponent<UIRect>();
        rect->anchorMin = Vec2(0, 0.5f);
        rect->anchorMax = Vec2(1, 1);
        rect->sizeDelta = Vec2(0);
        image->addComponent<FillImage>()->color = color;
        return root;
    };
    SceneObject* front = panel("Front", 1, Color{1, 0, 0, 1});
    panel("Back", 0, Color{0, 0, 1, 1});  // made later, drawn first: its sort order is lower
    SceneObject* hud = engine.createObject("HUD");
    hud->addComponent<Canvas>()->sortOrder = 2;
    SceneObject* buy = engine.createObject("Buy", hud);
    // Four canvas units make one pixel at this screen width: 400 × 200 units become 100 × 50
    // pixels, centred at x = 135, y = 50.
    buy->addComponent<UIRect>()->set(Vec2(0.5f, 0), Vec2(0, 200), Vec2(400, 200));  // pixels 85 … 185 × 25 … 75
    buy->addComponent<FillImage>();
    auto* button = buy->addComponent<Button>();
    button->pressedColor = Color{0, 1, 0, 1};
    addUiRaycaster(engine);
    // Renders anew on each call but does not tick the engine. Queued input therefore shows only
    // after engine.frame has run.
    auto pixel = [&](int x, int y) {
        const Image image = frame();
        const std::uint8_t* p = image.at(x, image.height - 1 - y);
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(135, 400), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(pixel(135, 50), (std::array<int, 3>{255, 255, 255})) << "normal";
    engine.input().queue(InputEvent{InputEvent::Type::PointerDown, Key::None, Vec2(135, 50), 0, ""});
    engine.frame(1.0 / 60);
    EXPECT_EQ(pixel(135, 50), (std::array<int, 3>{0, 255, 0})) << "pressed";
    engine.input().queue(InputEvent{InputEvent::Type::PointerUp, Key::None, Vec2(135, 50), 0, ""});
    // Release and disabling fall in the same frame, and the disabled colour must win over the
    // normal one.
    button->setInteractable(false);
    engine.frame(1.0 / 60);
    EXPECT_EQ(pixel(135, 50), (std::array<int, 3>{0x9A, 0xA0, 0xA6})) << "disabled";
    // No engine frame runs before the next pixel is read, so the renderer itself must heed the
    // flag. The blue panel behind then appears.
    front->getComponent<Canvas>()->setEnabled(false);
    EXPECT_EQ(pixel(135, 400), (std::array<int, 3>{0, 0, 255})) << "a disabled canvas hides its tree";
}

// Stands outside the fixture, whose SetUp insists on working fonts. The context is real, so the
// font folder is the only thing that fails.
TEST(EglRenderer, MissingFontFolderIsALogLine) {
    EglContext context;
    std::string why;
    ASSERT_TRUE(context.create(64, 64, why)) << why;
    Engine engine;
    engine.log().setEcho(nullptr);
    Renderer renderer(engine);
    EXPECT_FALSE(renderer.initialize("/nonexistent/fonts"));
    EXPECT_TRUE(engine.log().contains("renderer: cannot read the font file /nonexistent/fonts/DejaVuSans.ttf"));
    renderer.render();  // draws nothing, does not crash
}

}  // namespace
}  // namespace fr
