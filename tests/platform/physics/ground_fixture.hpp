#pragma once
// A wide floor whose top is y = 0, for the movers' tests (character controller, navigation
// agent).

#include <gtest/gtest.h>

#include "platform/physics/physics_test_util.hpp"
#include "platform/physics/physics_world.hpp"

namespace fr::physics::testing {

constexpr float kDt = 0.02f;

struct Ground : ::testing::Test {
    PhysicsWorld world;
    ColliderId floor = world.createCollider(box(Vec3(0, -0.5f, 0), Vec3(200, 1, 200)));
};

}  // namespace fr::physics::testing
