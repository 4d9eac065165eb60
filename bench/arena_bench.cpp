// The arena kit's costs, in the release build. BM_ArenaThirtyChasing: thirty enemies chase
// the character round a ring of obstacles for ten simulated seconds (600 frames of 1/60 s),
// each with its vision query, its fan of 21 rays rebuilt after every frame and its navigation
// agent; the figure is simulated frames per wall second. BM_NavAgentStep: the navigation
// agents alone, N agents walking at one target through the same obstacles, one fixed step;
// the figure is wall nanoseconds per agent and step.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "fixtures/arena_world.hpp"
#include "platform/physics/nav_agent.hpp"

namespace {

using fr::Vec3;

// Eight crates on a ring of radius 6 round the origin.
void addRing(fr::test::ArenaWorld& w) {
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 0.785398f;
        w.addObstacle(Vec3(6 * std::sin(a), 0.5f, 6 * std::cos(a)), Vec3(1.5f, 2, 1.5f));
    }
}

void BM_ArenaThirtyChasing(benchmark::State& state) {
    constexpr int kEnemies = 30;
    constexpr int kFrames = 600;
    double seconds = 0;
    for (auto _ : state) {
        fr::test::ArenaWorld w;
        addRing(w);
        for (int i = 0; i < kEnemies; ++i) {
            const float a = static_cast<float>(i) * 6.2831853f / kEnemies;
            fr::Enemy_Basics* e = w.addEnemy(Vec3(9 * std::sin(a), 0, 9 * std::cos(a)));
            e->visionDistance = 100;  // every one chases
            e->fovAngle = 70;
            e->meshResolution = 0.3f;
            e->radius = 5.5f;
        }
        w.frames(1);
        const auto begin = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f) {
            const float t = static_cast<float>(f) / 60.0f;
            w.joystick->JoystickVec = {std::cos(t), std::sin(t)};  // the character runs round
            w.engine.frame(1.0 / 60);
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        benchmark::DoNotOptimize(w.player->position());
    }
    state.counters["frames_per_s"] = kFrames * static_cast<double>(state.iterations()) / seconds;
    state.counters["frame_us"] = 1e6 * seconds / (kFrames * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ArenaThirtyChasing)->Unit(benchmark::kMillisecond);

void BM_NavAgentStep(benchmark::State& state) {
    const auto agents = static_cast<int>(state.range(0));
    fr::test::ArenaWorld w;
    addRing(w);
    w.frames(1);
    fr::physics::PhysicsWorld& world = fr::PhysicsSystem::of(w.engine).world();
    std::vector<std::unique_ptr<fr::physics::NavAgent>> walkers;
    for (int i = 0; i < agents; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(agents);
        walkers.push_back(std::make_unique<fr::physics::NavAgent>(
            world, fr::physics::NavAgentDef{.position = Vec3(9 * std::sin(a), 0, 9 * std::cos(a)), .speed = 2.2f}));
    }
    int step = 0;
    for (auto _ : state) {
        // Every two simulated seconds the target jumps across the ring, so that the agents
        // keep walking into the crates and round them.
        const float side = (step / 100) % 2 == 0 ? 1.0f : -1.0f;
        for (auto& agent : walkers) agent->setDestination(Vec3(0, 0, 0) + Vec3(0, 0, 9 * side));
        for (auto& agent : walkers) agent->update(0.02f);
        ++step;
    }
    state.counters["ns_per_agent"] =
        benchmark::Counter(static_cast<double>(agents) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NavAgentStep)->Arg(1)->Arg(30)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
