// A seeded session run twice must give the same state, bit for bit, frame after frame. Runs
// in the debug and the release build (ctest -L release).

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "platform/animation/animator.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/runtime/reflect_impl.hpp"

using namespace fr;

namespace {

// Draws one random number in every update, before it looks for an animator, so the count of draws
// does not depend on whether one is found. About one update in a hundred sets the trigger.
class Spinner : public Behaviour {
    FR_COMPONENT(Spinner)
public:
    void update() override {
        object().rotate(Vec3(engine().time().deltaTime * 90.0f, 0, 0));
        if (engine().random().rangeInclusive(0, 99) == 0)
            if (auto* animator = getComponent<Animator>()) animator->setTrigger("Gust");
    }
};

// Wanders with random headings, spawns copies on a timer and hides some in a sequence.
class Wanderer : public Behaviour {
    FR_COMPONENT(Wanderer)
public:
    ObjectRef seed;
    float speed = 1;
    void start() override {
        invokeRepeating(0.5, 0.37, [this] {
            if (SceneObject* s = seed.get()) {
                // The position is drawn in a statement of its own, ahead of the heading. As two
                // arguments of one call their order would be up to the compiler, and builds could
                // then draw the same numbers for different uses.
                Vec3 at = object().position() + engine().random().insideUnitSphere() * 3.0f;
                SceneObject* copy =
                    engine().instantiate(*s, at, eulerToQuat(Vec3(0, engine().random().range(0, 360), 0)));
                // Used without a null test: the template must carry an Animator, which session()
                // gives it before the first frame.
                copy->getComponent<Animator>()->setSpeed(engine().random().range(0.5f, 2.0f));
            }
        });
        startSequence(Blink());
    }
    void fixedUpdate() override {
        object().rotate(Vec3(0, engine().random().range(-5, 5), 0));
        object().translate(Vec3(0, 0, speed * engine().time().deltaTime));
        // The step above moved with the old speed; the new one counts from the next fixed step and
        // stays between 0.5 and 3.
        speed = clampLowerFirst(speed + engine().random().range(-0.1f, 0.1f), 0.5f, 3.0f);
    }
    Sequence Blink() {
        // The loop has no end of its own; the wait in each round is what hands control back to the
        // engine.
        for (;;) {
            co_await waitSeconds(engine().random().range(0.1f, 0.9f));
            // Looked up afresh after each wait, since the timer adds copies in the meantime. With
            // none found no pick is drawn, so the random stream depends on the state and an early
            // difference between two runs spreads.
            auto copies = engine().findComponents<Spinner>();
            if (!copies.empty()) {
                // Both bounds are included, hence the - 1: with 4 copies the pick is 0 to 3.
                int pick = engine().random().rangeInclusive(0, static_cast<int>(copies.size()) - 1);
                copies[static_cast<std::size_t>(pick)]->object().setActive(false);
            }
        }
    }
    static void describe(TypeBuilder<Wanderer>& t) {
        t.field("seed", &Wanderer::seed).field("speed", &Wanderer::speed);
    }
};

FR_DEFINE_COMPONENT(Wanderer)
FR_DEFINE_COMPONENT(Spinner)

// A leaf that sways about two axes, smoothly, with a cross-fade into a faster sway on a
// trigger that the plant sets for itself now and then.
std::shared_ptr<const AnimatorController> swaying() {
    auto ctl = std::make_shared<AnimatorController>();
    ctl->parameters = {{"Gust", ParameterType::Trigger, 0}};
    // The order matters: Sway becomes clip 0 and Gust clip 1, and the states below refer to them
    // by these positions.
    for (float length : {0.7f, 0.3f}) {
        AnimationClip clip;
        clip.name = length > 0.5f ? "Sway" : "Gust";
        clip.length = length;
        clip.loop = true;
        AnimationCurve leaf;
        // Must match the name of the child that session() creates under the plant.
        leaf.path = "Leaf";
        leaf.property = AnimatedProperty::Rotation;
        leaf.interpolation = Interpolation::Smooth;
        // The last key repeats the first, so the loop closes without a jump; the far end of the
        // sway comes halfway, at 0.35 s for Sway.
        leaf.keys = {{0, Vec4(-30, 10, 0, 0)}, {length / 2, Vec4(30, -10, 5, 0)}, {length, Vec4(-30, 10, 0, 0)}};
        leaf.finish();
        clip.curves.push_back(leaf);
        ctl->clips.push_back(clip);
    }
    AnimatorLayer layer;
    layer.states = {{"Sway", 0, 1}, {"Gust", 1, 1.5f}};
    AnimatorTransition gust;
    gust.from = 0;
    gust.to = 1;
    gust.when = {{0, AnimatorCondition::Test::Set, 0}};
    gust.blend = 0.25f;
    // The way back has no condition, only an exit time, so a gust ends without a second trigger.
    AnimatorTransition calm;
    calm.from = 1;
    calm.to = 0;
    calm.hasExitTime = true;
    calm.exitTime = 2;
    calm.blend = 0.4f;
    layer.transitions = {gust, calm};
    ctl->layers = {layer};
    return ctl;
}

// Folds the raw bytes of every object into one number by xor and multiply, in the style of FNV-1a.
// A change in the last bit of a float, or in the order of the objects, changes the result.
std::uint64_t hashState(const Engine& engine) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t n) {
        auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    };
    for (const auto& o : engine.objects()) {
        Vec3 p = o->position();
        Quat q = o->rotation();
        bool active = o->activeInHierarchy();
        mix(&p, sizeof p);
        mix(&q, sizeof q);
        mix(&active, sizeof active);
        mix(o->name().data(), o->name().size());
    }
    return h;
}

// Builds a fresh engine for each call, so nothing but the seed can make two sessions differ.
std::vector<std::uint64_t> session(std::uint64_t seed) {
    Engine engine(EngineConfig{.seed = seed});
    engine.log().setEcho(nullptr);
    engine.setBuildList({{"Field", [](Engine& e) {
                              SceneObject* seedTemplate = e.createTemplate("Plant");
                              seedTemplate->addComponent<Spinner>();
                              e.createTemplate("Leaf", seedTemplate)->setLocalPosition(Vec3(0, 1, 0));
                              seedTemplate->addComponent<Animator>()->controller.controller = swaying();
                              for (int i = 0; i < 6; ++i) {
                                  auto* w = e.createObject("Harvester" + std::to_string(i))->addComponent<Wanderer>();
                                  w->seed = ObjectRef(seedTemplate);
                                  w->object().setPosition(Vec3(static_cast<float>(i) * 2.0f, 0, 0));
                              }
                              return true;
                          }}});
    engine.loadSceneNow(0);
    std::vector<std::uint64_t> hashes;
    for (int frame = 0; frame < 1800; ++frame) {
        // Uneven frames, as a real clock gives them, but the same in both runs.
        engine.frame(frame % 7 == 0 ? 1.0 / 30 : 1.0 / 60);
        // Gives nine hashes, after frames 0, 200 and so on to 1600; the one pushed after the loop
        // is the tenth and covers the end state.
        if (frame % 200 == 0) hashes.push_back(hashState(engine));
    }
    hashes.push_back(hashState(engine));
    return hashes;
}

TEST(Determinism, SeededSessionReplaysBitForBit) {
    auto first = session(42);
    auto second = session(42);
    // One line of every 200th frame's hash: tests/determinism/same_hashes compares it between
    // the native and the wasm build.
    std::printf("determinism hashes:");
    for (std::uint64_t h : first) std::printf(" %016" PRIx64, h);
    std::printf("\n");
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "the runs first differ at frame " << i * 200;
    // Guards the comparison itself: a hash that ignored the state would pass the equality checks
    // above.
    EXPECT_NE(session(43).back(), first.back()) << "the seed must matter";
}

}  // namespace
