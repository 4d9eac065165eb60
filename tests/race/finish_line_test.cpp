/*
 * Moves a plant tagged Maize and an untagged rock into the finish line's trigger box and checks
 * that the plant is switched off while the rock stays active.
 */
#include "race/finish_line.hpp"

#include <gtest/gtest.h>

#include "platform/physics/components/box_collider.hpp"
#include "platform/runtime/engine.hpp"

namespace fr::test {
namespace {

TEST(FinishLineTest, HidesCropPlantsOnly) {
    Engine engine;
    engine.log().setEcho(nullptr);
    SceneObject* line = engine.createObject("FinishLine");
    line->addComponent<BoxCollider>()->isTrigger = true;
    line->addComponent<FinishLine>();
    SceneObject* plant = engine.createObject("Maize(Clone)");
    plant->setTag("Maize");
    plant->setPosition(Vec3(5, 0, 0));
    plant->addComponent<BoxCollider>()->isTrigger = true;
    SceneObject* rock = engine.createObject("Rock");
    rock->setPosition(Vec3(-5, 0, 0));
    rock->addComponent<BoxCollider>()->isTrigger = true;
    // A frame with both objects 5 units from the line shows that the plant is still active before
    // contact.
    engine.frame(0.02);
    EXPECT_TRUE(plant->activeSelf());
    plant->setPosition(Vec3(0.5f, 0, 0));
    rock->setPosition(Vec3(-0.5f, 0, 0));
    engine.frame(0.02);
    EXPECT_FALSE(plant->activeSelf());
    EXPECT_TRUE(rock->activeSelf());
}

}  // namespace
}  // namespace fr::test
