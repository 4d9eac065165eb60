#include <gtest/gtest.h>

#include "platform/animation/animator.hpp"

namespace fr {
namespace {

TEST(AnimatorTest, RecordsEveryWriteInOrderAndKeepsTheValues) {
    Engine engine;
    auto* animator = engine.createObject("Harvester")->addComponent<Animator>();
    animator->setTrigger("Accell");
    animator->setSpeed(1.5f);
    animator->setBool("Walk", true);
    animator->setInteger("Level", 3);
    animator->setFloat("Blend", 0.25f);
    animator->setLayerWeight(2, 1.5f);
    animator->resetTrigger("Accell");
    animator->play("Idle");
    EXPECT_EQ(animator->record(),
              (std::vector<std::string>{"trigger Accell", "speed 1.5", "bool Walk true", "int Level 3",
                                        "float Blend 0.25", "layer 2 1", "reset Accell", "play Idle"}));
    EXPECT_FALSE(animator->isTriggerSet("Accell"));
    EXPECT_TRUE(animator->getBool("Walk"));
    EXPECT_FALSE(animator->getBool("Run"));
    EXPECT_EQ(animator->getInteger("Level"), 3);
    EXPECT_EQ(animator->getFloat("Blend"), 0.25f);
    EXPECT_EQ(animator->layerWeights, (std::vector<float>{1, 0, 1}));
    // Scene set-up calls go through the same operations.
    animator->type().findOp("setTrigger")->invoke(*animator, {std::string("Pop")});
    EXPECT_TRUE(animator->consumeTrigger("Pop"));
    EXPECT_FALSE(animator->consumeTrigger("Pop"));
}

}  // namespace
}  // namespace fr
