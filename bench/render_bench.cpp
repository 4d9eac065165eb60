// CPU time of building and submitting one frame at 540 × 960 in the offscreen ES 3 context:
// a field of 3000 plants (three meshes each, one of them built at run time), ground,
// a dozen HUD elements with text, a trail and a world label. "Finished" also waits for the
// GPU (llvmpipe: the CPU's other cores) to draw the frame; "Prepare" is the CPU half alone. Counters: prepare_ms is our
// own CPU work (collecting the instances, laying out the UI), submit_ms the GL calls, which with llvmpipe include its
// vertex shading on the calling thread.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "fixtures/shipped_game.hpp"
#include "game_types.hpp"
#include "platform/graphics/camera.hpp"
#include "platform/graphics/mesh_filter.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/graphics/trail_renderer.hpp"
#include "platform/headless/egl_context.hpp"
#include "platform/render/renderer.hpp"
#include "platform/scene_file/build_list.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/fill_image.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/ui_rect.hpp"

namespace {

using namespace fr;

struct Field {
    // The order of these members matters: they are destroyed from the last to the first, so the
    // renderer goes while the engine it refers to and the GL context still exist.
    EglContext context;
    Engine engine;
    Renderer renderer{engine};
    bool ready = false;

    // Builds the scene once. An early return leaves ready false, which the benchmarks check before
    // they draw anything.
    Field() {
        std::string why;
        engine.log().setEcho(nullptr);
        // The renderer object already exists at this point, but its GL setup waits for initialize,
        // which needs the context created here.
        if (!context.create(540, 960, why)) {
            std::fprintf(stderr, "render_bench: %s\n", why.c_str());
            return;
        }
        // The same size as the offscreen surface, so that the layout and the picture agree.
        engine.setScreenSize(Vec2(540, 960));
        if (!renderer.initialize(std::string(FR_SOURCE_DIR) + "/assets/fonts")) return;
        renderer.setFramebuffer(context.framebuffer());
        SceneObject* cam = engine.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->setLocalPosition(Vec3(0, 6, -8));
        cam->setLocalEulerAngles(Vec3(35, 0, 0));
        cam->addComponent<Camera>()->farClipPlane = 200;
        add("Ground", Primitive::Plane, nullptr, Vec3(0, 0, 80), Color{0.545f, 0.353f, 0.169f, 1})
            ->setLocalScale(Vec3(200, 1, 300));
        SceneObject* plant = engine.createTemplate("Plant");
        add("Stalk", Primitive::Cylinder, plant, Vec3(0, 0.5f, 0), Color{0.5f, 0.75f, 0.2f, 1})
            ->setLocalScale(Vec3(0.1f, 1, 0.1f));
        add("Ear", Primitive::Sphere, plant, Vec3(0, 1.1f, 0), Color{1, 0.8f, 0.2f, 1})
            ->setLocalScale(Vec3(0.25f, 0.4f, 0.25f));
        SceneObject* leaf = add("Leaf", Primitive::Mesh, plant, Vec3(0, 0.4f, 0), Color{0.3f, 0.6f, 0.2f, 1});
        // Four corners and two triangles that share the edge from corner 0 to corner 2. The mesh
        // is set on the template, before the plants are copied from it.
        leaf->getComponent<MeshFilter>()->setMesh({{0, 0, 0}, {0.4f, 0.3f, 0}, {0, 0.6f, 0}, {-0.4f, 0.3f, 0.1f}},
                                                  {0, 1, 2, 0, 2, 3});
        // 100 rows of 30 make the 3000 plants, 0.7 apart: x runs from -10.5 to 9.8 and z from 0 to
        // 69.3, well inside the camera's far plane of 200.
        for (int z = 0; z < 100; ++z)
            for (int x = -15; x < 15; ++x)
                engine.instantiate(*plant, Vec3(static_cast<float>(x) * 0.7f, 0, static_cast<float>(z) * 0.7f),
                                   identityQuat());
        SceneObject* harvester =
            add("Harvester", Primitive::Box, nullptr, Vec3(0, 1, 0), Color{0.843f, 0.149f, 0.239f, 1});
        harvester->addComponent<TrailRenderer>();
        SceneObject* tag = engine.createObject("label", harvester);
        tag->setLocalPosition(Vec3(0, 2, 0));
        tag->addComponent<Canvas>()->renderMode = CanvasMode::World;
        tag->addComponent<Label>()->setText("7th");
        SceneObject* hud = engine.createObject("Canvas");
        hud->addComponent<Canvas>();
        for (int i = 0; i < 4; ++i) {
            SceneObject* b = engine.createObject("Shop" + std::to_string(i), hud);
            // The centres fall at -360, -120, 120 and 360; with a width of 220 that leaves gaps of
            // 20.
            b->addComponent<UIRect>()->set(Vec2(0.5f, 0), Vec2(-360 + 240 * i, 120), Vec2(220, 220));
            b->addComponent<FillImage>()->cornerRadius = 30;
            b->addComponent<Button>();
            SceneObject* price = engine.createObject("Price", b);
            price->addComponent<UIRect>()->set(Vec2(0.5f, 0), Vec2(0, 40), Vec2(200, 60));
            price->addComponent<Label>()->setText("$1.2K");
        }
        for (const char* text : {"$12.5K", "340", "$5.4K/Km", "7th"}) {
            SceneObject* l = engine.createObject(text, hud);
            l->addComponent<UIRect>()->set(Vec2(0.5f, 1), Vec2(0, -100), Vec2(400, 100));
            l->addComponent<Label>()->setText(text);
        }
        // The harvester has to move over several frames for its trail to have a length to draw; it
        // ends at z = 3.8. The engine isn't stepped after this, so the benchmarks draw the same
        // scene on each iteration.
        for (int i = 0; i < 20; ++i) {
            harvester->setLocalPosition(Vec3(0, 1, 0.2f * static_cast<float>(i)));
            engine.frame(1.0 / 60);
        }
        ready = true;
    }
    // With a parent, the part is made as a template, for the plant that instantiate copies;
    // without one it becomes an ordinary object of the scene. The object is returned so that the
    // caller can scale it or add to it.
    SceneObject* add(const char* name, Primitive primitive, SceneObject* parent, Vec3 at, Color color) {
        SceneObject* o = parent ? engine.createTemplate(name, parent) : engine.createObject(name);
        o->setLocalPosition(at);
        o->addComponent<MeshFilter>()->primitive = primitive;
        o->addComponent<MeshRenderer>()->setColor("_BaseColor", color);
        return o;
    }
};

Field& field() {
    // Built on the first call and then shared by the three field benchmarks. The library may call
    // a benchmark function several times while it looks for an iteration count, and the scene is
    // not built again for that. Callers fetch it ahead of their timed loop.
    static Field f;
    return f;
}

// The body shared by the submit and finished benchmarks. With finish set, an iteration lasts until
// the frame is drawn; without it, the iteration ends when render returns, and drawing may still be
// going on.
void frame(benchmark::State& state, bool finish) {
    Field& f = field();
    if (!f.ready) {
        state.SkipWithError("no offscreen context or no fonts");
        return;
    }
    double prepare = 0, submit = 0;
    for (auto _ : state) {
        f.renderer.render();
        if (finish) glFinish();
        // Added up frame by frame and averaged below: 250 000 µs over 100 frames gives 2500 µs,
        // reported as 2.5 ms.
        prepare += f.renderer.stats().prepareMicros;
        submit += f.renderer.stats().submitMicros;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["prepare_ms"] = prepare / n / 1000;
    state.counters["submit_ms"] = submit / n / 1000;
    // Outside the timed loop: waits for drawing still queued, so that it doesn't run on into the
    // next benchmark.
    if (!finish) glFinish();
    // These counts are read from the last frame alone, which stands for the others because the
    // scene doesn't change.
    state.counters["drawCalls"] = f.renderer.stats().drawCalls;
    state.counters["meshInstances"] = static_cast<double>(f.renderer.stats().meshInstances);
    state.counters["uiQuads"] = static_cast<double>(f.renderer.stats().uiQuads);
}

// The shipped first level three seconds in (its maize field, the harvester, the HUD).
struct Race {
    // As in Field, the context outlives the game and the renderer, and the game outlives the
    // renderer that refers to its engine.
    EglContext context;
    fr::test::ShippedGame game;
    Renderer renderer{game.engine()};
    bool ready = false;

    Race() {
        std::string why;
        if (!context.create(540, 960, why)) return;
        // The fonts are only loaded if the level has started; either failure leaves ready false
        // and the benchmarks skip.
        if (!game.start(0) || !renderer.initialize(fr::app::defaultAssetsRoot() + "/fonts")) return;
        renderer.setFramebuffer(context.framebuffer());
        // The only place where game time passes. The benchmarks just render, so each iteration
        // sees this same moment of the race.
        game.seconds(3);
        ready = true;
    }
};

void BM_RaceFrame(benchmark::State& state) {
    // Loaded on the first call and kept for later ones, so loading the level and playing its three
    // seconds stay out of the timed loop.
    static Race race;
    if (!race.ready) {
        state.SkipWithError("no offscreen context, fonts or race scene");
        return;
    }
    double prepare = 0, submit = 0;
    for (auto _ : state) {
        race.renderer.render();
        // Waits inside the loop, so the time per iteration includes the drawing itself.
        glFinish();
        prepare += race.renderer.stats().prepareMicros;
        submit += race.renderer.stats().submitMicros;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["prepare_ms"] = prepare / n / 1000;
    state.counters["submit_ms"] = submit / n / 1000;
    state.counters["drawCalls"] = race.renderer.stats().drawCalls;
    state.counters["meshInstances"] = static_cast<double>(race.renderer.stats().meshInstances);
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMillisecond);

void BM_RaceFramePrepare(benchmark::State& state) {
    // A separate race from the one in BM_RaceFrame, brought to the same three-second mark by the
    // same steps.
    static Race race;
    if (!race.ready) {
        state.SkipWithError("no offscreen context, fonts or race scene");
        return;
    }
    // Repeats the CPU half on an unchanged scene, with no submission and no wait for the GPU.
    for (auto _ : state) race.renderer.prepare();
}
BENCHMARK(BM_RaceFramePrepare)->Unit(benchmark::kMillisecond);

void BM_RenderFramePrepare(benchmark::State& state) {
    // The same scene the submit and finished benchmarks draw, so the three times can be set
    // against each other.
    Field& f = field();
    if (!f.ready) {
        state.SkipWithError("no offscreen context or no fonts");
        return;
    }
    for (auto _ : state) f.renderer.prepare();
}

void BM_RenderFrameSubmit(benchmark::State& state) {
    frame(state, false);
}
// The time this takes beyond BM_RenderFrameSubmit is roughly the drawing still left when render
// returns.
void BM_RenderFrameFinished(benchmark::State& state) {
    frame(state, true);
}
BENCHMARK(BM_RenderFramePrepare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameSubmit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameFinished)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
