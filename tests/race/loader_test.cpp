#include "race/loader.hpp"

#include <gtest/gtest.h>

#include "platform/physics/components/box_collider.hpp"
#include "race/finish_line.hpp"
#include "race/race_fixture.hpp"

namespace fr::test {
namespace {

TEST(LoaderTest, SetLevelShowsOnlyTheModelOfTheNewLevel) {
    Engine engine;
    auto* loader = engine.createObject("Loader")->addComponent<Loader>();
    for (int i = 0; i < 3; ++i) loader->loadersPrefabs.push_back(engine.createObject("M", &loader->object()));
    loader->level = 1 - 1;  // give level 1
    loader->SetLevel();
    EXPECT_EQ(loader->level, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(loader->loadersPrefabs[i]->activeSelf(), i == 1) << i;
    loader->level = 2;
    loader->SetLevel();  // past the models: all hidden, nothing else
    EXPECT_EQ(loader->level, 3);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(loader->loadersPrefabs[i]->activeSelf()) << i;
}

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
