/*
 * Times the physics world under a race load and over 10 000 scattered colliders, and holds its
 * answers against exhaustive ones before reporting figures. The race benchmark runs one race
 * beside an all-pairs check and gives up on the first difference; then it times three fresh races
 * with its own clock and reports them as counters. The ray and sphere benchmarks compare their
 * queries with a loop over the colliders' world shapes ahead of the timed loop, so the comparison
 * stays out of the measured time. Random scenes come from a fixed seed.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "fixtures/physics_race_load.hpp"
#include "platform/physics/physics_world.hpp"

using namespace fr;
using namespace fr::physics;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRaceSteps = 2300;  // 460 units: ten blocks laid again

double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Nearest rank, without interpolation; the vector is taken by value because it is sorted here.
// With 5 values and p = 0.9 the rank is round(0.9 × 4 = 3.6) = 4, the largest. With 4 values and p
// = 0.5 it is round(1.5) = 2, the upper of the two middle ones. An empty vector gives 0.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(std::lround(p * double(v.size() - 1))));
    return v[i];
}

// One race with the all-pairs reference beside it: the events must agree step by step.
// Returns the reference's median step time (µs), or a negative value on the first mismatch.
double verifyAgainstNaive(benchmark::State& state, bool stays) {
    bench::RaceLoad load(bench::RaceLoad::kBlocks, 3.0f, stays);
    bench::NaiveCheck naive;
    std::vector<ContactEvent> expected;
    std::vector<std::uint32_t> hidden;
    std::vector<double> naiveTimes;
    std::size_t enters = 0;
    for (int s = 1; s <= kRaceSteps; ++s) {
        load.advance();
        load.world.step(bench::RaceLoad::kStep);
        Clock::time_point t0 = Clock::now();
        // The reference reads the state the world's step has just left, so it must come after that
        // step and before any plant is hidden. The clock covers the reference alone.
        naive.step(load.world, load.all, expected);
        naiveTimes.push_back(micros(Clock::now() - t0));
        // The vectors are compared element by element, so the order of the events has to agree as
        // well as their content.
        if (load.world.events() != expected) {
            std::printf("step %d: the world gives %zu events, the all-pairs check %zu\n", s, load.world.events().size(),
                        expected.size());
            state.SkipWithError("events differ from the all-pairs check");
            return -1;
        }
        for (const ContactEvent& e : expected) enters += e.type == ContactEventType::TriggerEnter;
        load.hideTouchedPlants(hidden);
        // The plants hidden after the comparison are dropped from the reference too, so that both
        // sides go into the next step with the same set.
        for (std::uint32_t index : hidden) naive.drop(index);
    }
    state.counters["enters"] = double(enters);
    return percentile(naiveTimes, 0.5);
}

// Argument 1: every trigger pair gives stays; 0: only pairs with a listener (none here).
void BM_RaceLoad(benchmark::State& state) {
    const bool stays = state.range(0) != 0;
    for (auto _ : state) {
        double naiveMedian = verifyAgainstNaive(state, stays);
        if (naiveMedian < 0) return;
        // Steps are sorted into three groups, because the first step and the re-lays would distort
        // the median of the ordinary ones.
        std::vector<double> plain, relay, first;
        std::vector<std::uint32_t> hidden;
        for (int round = 0; round < 3; ++round) {
            // A fresh load each round repeats the same race from its start, so the first step is
            // sampled three times and its median is the middle one.
            bench::RaceLoad load(bench::RaceLoad::kBlocks, 3.0f, stays);
            for (int s = 1; s <= kRaceSteps; ++s) {
                Clock::time_point t0 = Clock::now();
                bool relaid = load.advance();
                load.world.step(bench::RaceLoad::kStep);
                load.hideTouchedPlants(hidden);
                // The measured span is a game step's whole physics share: moving the load,
                // stepping the world and hiding the touched plants. Step 1 counts as first even if
                // it lays a block again.
                double us = micros(Clock::now() - t0);
                (s == 1 ? first : relaid ? relay : plain).push_back(us);
            }
        }
        double median = percentile(plain, 0.5), p90 = percentile(plain, 0.9);
        state.counters["step_median_us"] = median;
        state.counters["step_p90_us"] = p90;
        state.counters["step_p99_us"] = percentile(plain, 0.99);
        state.counters["relay_median_us"] = percentile(relay, 0.5);
        // p = 1 picks the last rank, so this is the maximum.
        state.counters["relay_max_us"] = percentile(relay, 1.0);
        state.counters["first_step_us"] = percentile(first, 0.5);
        state.counters["naive_median_us"] = naiveMedian;
        state.counters["naive_over_world"] = naiveMedian / median;
        std::printf(
            "race load, %s: step median %.2f us, p90 %.2f us, p99 %.2f us; re-lay step median %.1f us, max %.1f us "
            "(%zu re-lays); first step %.0f us; all-pairs check median %.0f us (%.0fx); events identical over "
            "%d steps\n",
            stays ? "every stay" : "stays for listeners", median, p90, percentile(plain, 0.99), percentile(relay, 0.5),
            percentile(relay, 1.0), relay.size(), percentile(first, 0.5), naiveMedian, naiveMedian / median,
            kRaceSteps);
    }
}
// One iteration is enough: it already holds four races, one checked and three timed, or 4 × 2300 =
// 9200 steps.
BENCHMARK(BM_RaceLoad)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

// 10 000 colliders of all three shapes, turned at random, in a 100 × 10 × 100 box.
struct Scatter {
    PhysicsWorld world{WorldDef{.cellSize = 2.5f, .cellHeight = 2.5f}};  // cells about the colliders' size
    std::vector<ColliderId> ids;
    // One generator serves the colliders and then the queries, so adding or moving a draw changes
    // everything drawn after it.
    std::mt19937 rng{12345};

    Scatter() {
        std::uniform_real_distribution<float> u(0, 1);
        for (int i = 0; i < 10000; ++i) {
            Vec3 p(u(rng) * 100, u(rng) * 10, u(rng) * 100);
            Quat q = normalized(Quat(u(rng) - 0.5f, u(rng) - 0.5f, u(rng) - 0.5f, u(rng) - 0.5f));
            Shape shape = i % 3 == 0   ? Shape::box(Vec3(0), Vec3(0.4f + u(rng), 0.4f + u(rng), 0.4f + u(rng)))
                          : i % 3 == 1 ? Shape::sphere(Vec3(0), 0.2f + 0.5f * u(rng))
                                       : Shape::capsule(Vec3(0), 0.2f + 0.3f * u(rng), 1.0f + u(rng), i % 2);
            // The remainders mix the properties: i = 20 is a capsule (20 % 3 = 2), unturned, a
            // trigger and on layer 4. Unturned colliders fall on layers 0 and 4 alone, since i % 4
            // == 0 leaves i % 8 at 0 or 4.
            ids.push_back(world.createCollider({.shape = shape,
                                                .pose = {p, i % 4 == 0 ? identityQuat() : q},
                                                .isTrigger = i % 5 == 0,
                                                .layer = i % 8}));
        }
        // The step that meets 10 000 new colliders happens here, outside the timed loops.
        world.step(0.02f);
    }
    struct Ray {
        Vec3 origin, dir;
    };
    // Directions are not unit length, and their y is kept within ±0.15 so that most rays run flat
    // through the low box.
    std::vector<Ray> rays(int n) {
        std::uniform_real_distribution<float> u(0, 1);
        std::vector<Ray> out;
        for (int i = 0; i < n; ++i)
            out.push_back({Vec3(u(rng) * 100, u(rng) * 10, u(rng) * 100),
                           Vec3(u(rng) - 0.5f, (u(rng) - 0.5f) * 0.3f, u(rng) - 0.5f)});
        return out;
    }
};

constexpr float kRayLength = 50.0f;
// 0xF7 is 1111 0111 in binary: bit 3 is clear, which leaves out 1250 of the 10 000 colliders.
constexpr std::uint32_t kMask = 0xF7;  // every layer but 3

void BM_Raycasts(benchmark::State& state) {
    Scatter scene;
    std::vector<Scatter::Ray> rays = scene.rays(10000);
    std::vector<WorldShape> shapes(scene.ids.size());
    // The shapes are fetched once, as nothing moves afterwards.
    for (std::size_t i = 0; i < scene.ids.size(); ++i) scene.world.worldShape(scene.ids[i], shapes[i]);
    int hits = 0;
    for (const Scatter::Ray& r : rays) {
        std::optional<RaycastHit> hit = scene.world.raycast(r.origin, r.dir, kRayLength, kMask);
        // With a unit direction t is a distance, comparable with the hit's own.
        Vec3 dir = normalizedOrZero(r.dir);
        float best = INFINITY;
        std::size_t bestIndex = 0;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            float t;
            Vec3 n;
            if (!((kMask >> scene.world.layer(scene.ids[i])) & 1)) continue;
            if (raycastShape(shapes[i], r.origin, dir, kRayLength, t, n) && t < best) {
                best = t;
                bestIndex = i;
            }
        }
        // Distances are compared exactly, without a tolerance, and on a tie the brute-force loop
        // keeps the earlier collider. A change to the arithmetic on one side only, or to the tie
        // rule, can therefore fail this check.
        bool same = hit ? (best == hit->distance && scene.ids[bestIndex] == hit->collider) : best == INFINITY;
        if (!same) {
            state.SkipWithError("a ray cast differs from the brute-force one");
            return;
        }
        hits += hit.has_value();
    }
    // One iteration casts all 10 000 rays, so 1 ms shown means 100 ns a ray.
    for (auto _ : state)
        for (const Scatter::Ray& r : rays)
            benchmark::DoNotOptimize(scene.world.raycast(r.origin, r.dir, kRayLength, kMask));
    state.counters["hits"] = hits;
    state.counters["rays"] = double(rays.size());
}
BENCHMARK(BM_Raycasts)->Unit(benchmark::kMillisecond);

void BM_OverlapSpheres(benchmark::State& state) {
    Scatter scene;
    std::uniform_real_distribution<float> u(0, 1);
    struct Query {
        Vec3 center;
        float radius;
    };
    std::vector<Query> queries;
    for (int i = 0; i < 10000; ++i)
        queries.push_back(
            {Vec3(u(scene.rng) * 100, u(scene.rng) * 10, u(scene.rng) * 100), 0.5f + 2.0f * u(scene.rng)});
    std::vector<WorldShape> shapes(scene.ids.size());
    for (std::size_t i = 0; i < scene.ids.size(); ++i) scene.world.worldShape(scene.ids[i], shapes[i]);
    std::vector<ColliderId> found, expected;
    std::size_t total = 0;
    for (const Query& q : queries) {
        scene.world.overlapSphere(q.center, q.radius, kMask, found);
        // The query sphere is built by hand, with its bounding box: centre x 10 and radius 2 give
        // 8 to 12 on x.
        WorldShape sphere;
        sphere.type = ShapeType::Sphere;
        sphere.center = q.center;
        sphere.radius = q.radius;
        sphere.aabb = {q.center - Vec3(q.radius), q.center + Vec3(q.radius)};
        expected.clear();
        for (std::size_t i = 0; i < shapes.size(); ++i)
            if (((kMask >> scene.world.layer(scene.ids[i])) & 1) && overlaps(sphere, shapes[i]))
                expected.push_back(scene.ids[i]);
        // The expected ids stand in order of creation, so the world's answer must come in that
        // order too.
        if (found != expected) {
            state.SkipWithError("an overlap sphere differs from the brute-force one");
            return;
        }
        total += found.size();
    }
    for (auto _ : state)
        for (const Query& q : queries) {
            scene.world.overlapSphere(q.center, q.radius, kMask, found);
            benchmark::DoNotOptimize(found.data());
        }
    state.counters["found"] = double(total);
    state.counters["queries"] = double(queries.size());
}
BENCHMARK(BM_OverlapSpheres)->Unit(benchmark::kMillisecond);

// 10 000 colliders that stay put: a step costs next to nothing.
void BM_StaticWorldStep(benchmark::State& state) {
    Scatter scene;
    for (auto _ : state) scene.world.step(0.02f);
}
BENCHMARK(BM_StaticWorldStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
