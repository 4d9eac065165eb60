/*
 * Builds a small arena with one enemy at the origin and checks the fan mesh of its view, the flag
 * raised when it sees a character, and its choice between chasing and patrolling. Each test sets
 * public fields on the enemy, runs some frames, and reads back the mesh, the flag or the agent's
 * destination. Fields may also change between frames, which the ray count test uses to go from a
 * refused setting to a valid one. Where the character must not interfere, it is placed far off,
 * such as at (50, 0, 50).
 */
#include "arena/enemy_basics.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/arena_world.hpp"

namespace fr::test {
namespace {

// The ray heading (degrees) of a fan vertex in the enemy's local space.
float headingOf(Vec3 v) {
    // With x as the first argument the angle runs from +z towards +x, so straight ahead is 0 and
    // the left side is negative: (-1, 0, 1) gives -45.
    return std::atan2(v.x, v.z) * 180.0f / 3.14159265f;
}

// Runs the checks registered with the type directly on one enemy, without a frame. An empty list
// means that the settings were accepted.
std::vector<std::string> setupFaults(const Enemy_Basics& e) {
    std::vector<std::string> faults;
    for (const auto& check : Enemy_Basics::staticType().checks) check(e, faults);
    return faults;
}

TEST(EnemyFanTest, NinetyDegreesAtATenthOfARayPerDegreeMakeNineRaysFromTheLeftEdge) {
    ArenaWorld w(Vec3(50, 0, 50));
    Enemy_Basics* e = w.addEnemy(Vec3(0));
    e->fovAngle = 90;
    e->meshResolution = 0.1f;
    e->radius = 6;
    w.frames(1);
    const MeshFilter& fan = *e->viewMeshFilter;
    // Nine rays plus the apex at index 0 make ten vertices, and each pair of neighbouring rays
    // closes one triangle, so eight triangles.
    ASSERT_EQ(fan.vertices.size(), 10u);
    EXPECT_EQ(fan.triangles.size(), 8u * 3);
    EXPECT_EQ(fan.vertices[0], Vec3(0));
    for (std::size_t i = 1; i < fan.vertices.size(); ++i) {
        // Vertex i belongs to ray i - 1, so the headings run from -45 to +35. The right edge at
        // +45 gets no ray of its own.
        EXPECT_NEAR(headingOf(fan.vertices[i]), -45.0f + 10.0f * static_cast<float>(i - 1), 1e-3f) << i;
        EXPECT_NEAR(length(fan.vertices[i]), 6, 1e-4f) << "nothing in the way";
    }
    EXPECT_EQ((std::vector<std::int32_t>{fan.triangles.begin(), fan.triangles.begin() + 6}),
              (std::vector<std::int32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(fan.triangles.back(), 9);
}

TEST(EnemyFanTest, AnObstacleCutsTheRaysThatMeetIt) {
    ArenaWorld w(Vec3(50, 0, 50));
    w.addObstacle(Vec3(0, 0.5f, 3), Vec3(2, 3, 1));  // front face at z 2.5, 1 to each side
    Enemy_Basics* e = w.addEnemy(Vec3(0));
    e->fovAngle = 90;
    e->meshResolution = 0.1f;
    w.frames(1);
    const MeshFilter& fan = *e->viewMeshFilter;
    ASSERT_EQ(fan.vertices.size(), 10u);
    for (std::size_t i = 1; i < fan.vertices.size(); ++i) {
        const float heading = -45.0f + 10.0f * static_cast<float>(i - 1);
        // The limit of 20 lies between the last ray that hits and the first that misses: at 25°
        // the ray is already 2.5 × tan 25° ≈ 1.17 to the side.
        const bool meets = std::abs(heading) < 20;  // ±5 and ±15: 2.5 × tan 15° < 1
        // The front face is flat, so a slanting ray travels further to reach it: 2.5 / cos 15° ≈
        // 2.59. Rays that miss keep the full radius of 6, which this test leaves unset.
        const float want = meets ? 2.5f / std::cos(heading * 3.14159265f / 180) : 6.0f;
        EXPECT_NEAR(length(fan.vertices[i]), want, 1e-3f) << "heading " << heading;
    }
}

TEST(EnemyFanTest, TheRayCountIsCheckedAtSetUpAndABadOneBuildsNothing) {
    ArenaWorld w;
    Enemy_Basics* e = w.addEnemy(Vec3(0));
    struct Row {
        float fov, resolution;
        bool ok;
    };
    // The product of the two values decides: 9 and 1 pass, while 0.09 and 0 give less than one
    // ray, 3600 is too many and NaN is no count at all.
    const Row rows[] = {{90, 0.1f, true}, {1, 1, true},     {90, 0.001f, false},
                        {0, 5, false},    {360, 10, false}, {90, NAN, false}};
    for (const Row& r : rows) {
        e->fovAngle = r.fov;
        e->meshResolution = r.resolution;
        EXPECT_EQ(setupFaults(*e).empty(), r.ok) << r.fov << " × " << r.resolution;
    }
    e->fovAngle = 90;
    e->meshResolution = 0.001f;
    // The set-up check only reports, and frames still run with the bad values, so the mesh
    // building has to hold back by itself.
    w.frames(2);
    EXPECT_TRUE(e->viewMeshFilter->vertices.empty()) << "no step divided by zero rays";
    e->fovAngle = 1;
    e->meshResolution = 1;
    w.frames(1);
    EXPECT_EQ(e->viewMeshFilter->vertices.size(), 2u) << "one ray: no triangle";
    EXPECT_TRUE(e->viewMeshFilter->triangles.empty());
}

TEST(EnemyVisionTest, TheFlagNeedsTheCharacterInsideTheFanAndInSight) {
    struct Row {
        Vec3 player;
        bool obstacle;
        bool chasing;
        const char* what;
    };
    // The point (3, 0, 3) is about 4.24 away, well within the radius of 6, so only its angle of
    // exactly 45° rules it out. Moving z to 3.0001 brings the angle just under the limit.
    const Row rows[] = {
        {{0, 0, 4}, false, true, "straight ahead"},
        {{3, 0, 3.0001f}, false, true, "just inside the half angle"},
        {{3, 0, 3}, false, false, "exactly half the angle is outside"},
        {{0, 0, -3}, false, false, "behind"},
        {{0, 0, 9}, false, false, "beyond the radius: nothing found"},
        {{0, 0, 5}, true, false, "hidden by an obstacle"},
    };
    for (const Row& r : rows) {
        ArenaWorld w(r.player);
        if (r.obstacle) w.addObstacle(Vec3(0, 0.5f, 3), Vec3(2, 3, 1));
        Enemy_Basics* e = w.addEnemy(Vec3(0));
        e->fovAngle = 90;
        e->radius = 6;
        e->canIFollow = false;
        // The flag starts as the opposite of what is expected, so a row passes only if the frame
        // really wrote it.
        e->chasing = !r.chasing;
        w.frames(1);
        EXPECT_EQ(e->chasing, r.chasing) << r.what;
    }
}

TEST(EnemyVisionTest, OnlyTheFirstCharacterFoundCounts) {
    ArenaWorld w(Vec3(50, 0, 50));
    constexpr int kLayer = 11;
    auto figure = [&](const char* name, Vec3 at) {
        SceneObject* o = w.engine.createObject(name);
        // The figure stays inactive until its layer, position and collider are set, so it becomes
        // active complete.
        o->setActive(false);
        o->setLayer(kLayer);
        o->setPosition(at);
        o->addComponent<CapsuleCollider>()->center = Vec3(0, 1, 0);
        o->setActive(true);
    };
    figure("Behind", Vec3(0, 0, -3));  // found first: made first
    figure("Ahead", Vec3(0, 0, 3));
    Enemy_Basics* e = w.addEnemy(Vec3(0));
    e->playerMask = 1 << kLayer;
    e->canIFollow = false;
    w.frames(2);
    // Guards the premise of the test. "Ahead" alone would stand inside the fan, so a lowered flag
    // proves something only if "Behind" is the first hit.
    ASSERT_EQ(PhysicsSystem::of(w.engine).overlapSphere(Vec3(0), 6, 1u << kLayer).front()->object().name(), "Behind");
    EXPECT_FALSE(e->chasing);
}

TEST(EnemyMovementTest, ItChasesOnlyWithinTheDistanceAndOtherwisePatrolsFromTheFirstFrame) {
    for (float away : {4.99f, 5.0f}) {
        ArenaWorld w(Vec3(away, 0, 0));
        Enemy_Basics* e = w.addEnemy(Vec3(0));
        e->visionDistance = 5;
        w.frames(1);
        auto* agent = e->getComponent<NavMeshAgent>();
        if (away < 5) {
            EXPECT_NEAR(agent->destination().x, away, 0.05f) << "chased";
            EXPECT_EQ(e->timerPatrol, 0) << "the leg's timer runs only while patrolling";
        } else {
            EXPECT_EQ(agent->destination(), e->randomPos) << "exactly at the distance: not chased";
            EXPECT_GE(e->timerBetwinPatrol, 4);
            EXPECT_LE(e->timerBetwinPatrol, 7);
            // The bound sits just under the shortest leg of 4 seconds, which leaves room for the
            // time of the one frame already run.
            EXPECT_GT(e->timerPatrol, 3.9f) << "a new leg at once";
            EXPECT_LE(length(e->randomPos - Vec3(0)), 7.5f);
        }
    }
}

TEST(EnemyMovementTest, PatrolLegsFollowEachOtherAndTheWalkSetsTheFlag) {
    ArenaWorld w(Vec3(80, 0, 80));
    Enemy_Basics* e = w.addEnemy(Vec3(0));
    auto* anim = e->object().addComponent<Animator>();
    e->anim = anim;
    w.frames(1);
    const Vec3 first = e->randomPos;
    const float leg = e->timerBetwinPatrol;
    w.frames(10);
    EXPECT_TRUE(anim->getBool("Walking"));
    // Eleven frames are already gone, so this stops about nine frames short of the leg's end and
    // the next twelve go about three past it. For a leg of 5 seconds that is frame 291, then 303
    // of 300.
    w.frames(static_cast<int>(leg * 60) - 20);
    EXPECT_EQ(e->randomPos, first) << "the same target during a leg";
    w.frames(12);
    EXPECT_NE(e->randomPos, first) << "a new leg";
}

}  // namespace
}  // namespace fr::test
