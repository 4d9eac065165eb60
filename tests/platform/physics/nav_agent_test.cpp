/*
 * Drives a NavAgent straight against a PhysicsWorld, with no engine in between. Each test sets a
 * destination, calls update once per 0.02 s step and reads position, velocity and hasPath back.
 * The path ends by itself on arrival, which the second test uses as its loop condition, with a cap
 * on the steps.
 */
#include "platform/physics/nav_agent.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/ground_fixture.hpp"
#include "platform/physics/physics_test_util.hpp"

using namespace fr;
using namespace fr::physics;
using fr::physics::testing::box;
using fr::physics::testing::Ground;
using fr::physics::testing::kDt;

using NavAgentTest = Ground;

TEST_F(NavAgentTest, ReachesItsDestinationAndStops) {
    NavAgent agent(world, {.speed = 2});
    EXPECT_FALSE(agent.hasPath());
    agent.setDestination(Vec3(5, 3, 0));
    EXPECT_TRUE(agent.hasPath());
    // The target's height of 3 is left out: only the 5 units along the ground count.
    EXPECT_FLOAT_EQ(agent.remainingDistance(), 5.0f);
    agent.update(kDt);
    EXPECT_NEAR(agent.velocity().x, 2.0f, 1e-4f);
    for (int i = 0; i < 200; ++i) agent.update(kDt);
    EXPECT_NEAR(agent.position().x, 5.0f, 1e-4f);
    EXPECT_EQ(agent.position().y, 0.0f);  // it keeps to its ground plane
    EXPECT_FALSE(agent.hasPath());
    EXPECT_EQ(agent.velocity(), Vec3(0));
    EXPECT_NEAR(agent.remainingDistance(), 0.0f, 1e-4f);

    agent.setStoppingDistance(1.5f);
    agent.setDestination(Vec3(0, 0, 0));
    for (int i = 0; i < 200; ++i) agent.update(kDt);
    // Coming back from x = 5 towards 0, it stops 1.5 units short.
    EXPECT_NEAR(agent.position().x, 1.5f, 1e-4f);
    EXPECT_EQ(agent.velocity(), Vec3(0));
}

TEST_F(NavAgentTest, WalksAroundAnObstacle) {
    world.createCollider(box(Vec3(5, 1, 0), Vec3(2, 2, 4)));
    NavAgent agent(world, {.speed = 3});
    agent.setDestination(Vec3(10, 0, 0));
    int steps = 0;
    float nearest = 100;  // closest approach to the obstacle's outline on the ground
    while (agent.hasPath() && steps < 1000) {
        agent.update(kDt);
        ++steps;
        // Never into the obstacle (x 4…6, z −2…2) by more than a hair: the agent's radius is 0.5.
        Vec3 p = agent.position();
        // Each term is 0 inside the obstacle's span on its axis: p = (3.5, 0, 0) gives dx = 0.5,
        // dz = 0 and a distance of 0.5.
        float dx = std::max({4.0f - p.x, 0.0f, p.x - 6.0f}), dz = std::max(std::abs(p.z) - 2.0f, 0.0f);
        nearest = std::min(nearest, std::sqrt(dx * dx + dz * dz));
    }
    EXPECT_FALSE(agent.hasPath());
    EXPECT_NEAR(agent.position().x, 10.0f, 1e-3f);
    EXPECT_NEAR(agent.position().z, 0.0f, 1e-3f);
    EXPECT_GT(nearest, 0.499f);
    EXPECT_LT(steps, 400);
}
