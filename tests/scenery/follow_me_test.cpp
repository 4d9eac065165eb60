/*
 * Checks that a follower stays put without a target, then takes the target's position plus an
 * offset and keeps its own rotation.
 */
#include "scenery/follow_me.hpp"

#include <gtest/gtest.h>

#include "platform/runtime/engine.hpp"

namespace fr {
namespace {

TEST(Follower, CopiesPositionOnlyInWorldAxes) {
    Engine engine;
    SceneObject* target = engine.createObject("Target");
    SceneObject* env = engine.createObject("Environment");
    auto* follow = env->addComponent<FollowMe>();
    engine.frame(0.02);
    EXPECT_EQ(env->position(), Vec3(0));  // no target: stays
    follow->target = target;
    follow->offset = Vec3(0, 0, -3);
    target->setPosition(Vec3(1, 2, 10));
    // If the offset turned with the target, -3 would land on x; in world axes z is 10 - 3 = 7.
    target->setEulerAngles(Vec3(0, 90, 0));
    engine.frame(0.02);
    EXPECT_EQ(env->position(), Vec3(1, 2, 7));
    EXPECT_EQ(env->rotation(), identityQuat());
}

}  // namespace
}  // namespace fr
