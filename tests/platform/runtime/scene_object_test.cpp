/*
 * Checks that position, rotation and scale pass from parent to child, and that paths, re-parenting
 * and refused changes keep the hierarchy consistent.
 */
#include <gtest/gtest.h>

#include "engine_fixture.hpp"

using namespace fr;
using fr::test::EngineTest;
using fr::test::Lines;
using fr::test::Probe;

namespace {

TEST_F(EngineTest, TransformsComposeThroughTheHierarchy) {
    SceneObject* parent = engine.createObject("parent");
    SceneObject* child = engine.createObject("child", parent);
    parent->setPosition(Vec3(10, 0, 0));
    parent->setEulerAngles(Vec3(0, 90, 0));
    parent->setLocalScale(Vec3(2));
    child->setLocalPosition(Vec3(0, 0, 1));
    // Scale, then rotation, then position of the parent: (0, 0, 1) becomes (0, 0, 2), the yaw of
    // 90 turns it to (2, 0, 0), and adding 10 gives x = 12.
    Vec3 p = child->position();
    EXPECT_NEAR(p.x, 12, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    child->setPosition(Vec3(10, 0, 4));
    // The way back: the offset (0, 0, 4) is turned to (-4, 0, 0) and halved.
    EXPECT_NEAR(child->localPosition().x, -2, 1e-5);
    // Re-parenting keeps the world position, or the local one.
    SceneObject* other = engine.createObject("other");
    child->setParent(other, true);
    EXPECT_NEAR(child->position().z, 4, 1e-5);
    // Under other the local position was (10, 0, 4). Kept as it is, parent doubles it to (20, 0,
    // 8) and turns it to (8, 0, -20).
    child->setParent(parent, false);
    EXPECT_NEAR(child->localPosition().x, 10, 1e-5);
    EXPECT_NEAR(child->position().z, -20, 1e-4);
    EXPECT_EQ(parent->find("child"), child);
    SceneObject* grandchild = engine.createObject("leaf", child);
    EXPECT_EQ(parent->find("child/leaf"), grandchild);
    EXPECT_EQ(grandchild->path(), "parent/child/leaf");
    EXPECT_EQ(engine.findObject("parent/child/leaf"), grandchild);
    // A cycle is refused.
    parent->setParent(grandchild);
    EXPECT_EQ(parent->parent(), nullptr);
    // A NaN never enters the hierarchy.
    child->setLocalPosition(Vec3(std::nanf(""), 0, 0));
    EXPECT_FALSE(std::isnan(grandchild->position().x));
}

}  // namespace
