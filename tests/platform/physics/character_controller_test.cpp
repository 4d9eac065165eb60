#include "platform/physics/character_controller.hpp"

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

using CharacterControllerTest = Ground;

TEST_F(CharacterControllerTest, FallsOntoTheGroundAndWalksOnIt) {
    CharacterController ch(world, {.position = Vec3(0, 0.5f, 0)});
    for (int i = 0; i < 30; ++i) ch.simpleMove(Vec3(0), kDt);
    EXPECT_TRUE(ch.isGrounded());
    EXPECT_NEAR(ch.position().y, 0.0f, 0.01f);
    for (int i = 0; i < 50; ++i) ch.simpleMove(Vec3(0, 7, 2), kDt);  // the vertical part is ignored
    EXPECT_TRUE(ch.isGrounded());
    EXPECT_NEAR(ch.position().z, 2.0f, 1e-3f);
    EXPECT_NEAR(ch.position().y, 0.0f, 0.01f);
    EXPECT_NEAR(ch.velocity().z, 2.0f, 1e-3f);
    EXPECT_NEAR(ch.velocity().y, 0.0f, 0.05f);
    // Off the edge of a raised block it keeps to the lower ground.
    world.createCollider(box(Vec3(0, 0.1f, 10), Vec3(4, 0.2f, 4)));
    ch.setPosition(Vec3(0, 0.2f, 10));
    for (int i = 0; i < 100; ++i) ch.simpleMove(Vec3(0, 0, 3), kDt);
    EXPECT_TRUE(ch.isGrounded());
    EXPECT_NEAR(ch.position().y, 0.0f, 0.01f);
}

TEST_F(CharacterControllerTest, SlidesAlongAWall) {
    world.createCollider(box(Vec3(0, 1, 3.5f), Vec3(40, 2, 1)));  // its face at z = 3
    CharacterController ch(world, {.position = Vec3(0)});
    for (int i = 0; i < 100; ++i) ch.simpleMove(Vec3(2, 0, 2), kDt);
    EXPECT_NEAR(ch.position().z, 2.5f, 0.01f);  // the radius short of the face
    EXPECT_NEAR(ch.position().x, 4.0f, 0.01f);  // the sideways part went on
    EXPECT_NEAR(ch.velocity().z, 0.0f, 1e-3f);
    EXPECT_TRUE(ch.isGrounded());
    // A fast move cannot pass through the wall.
    ch.move(Vec3(0, 0, 10), kDt);
    EXPECT_LT(ch.position().z, 2.6f);
}
