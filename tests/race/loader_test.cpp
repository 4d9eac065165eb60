/*
 * Checks that a SetLevel call raises the level by one and leaves active only the model at the new
 * index.
 */
#include "race/loader.hpp"

#include <gtest/gtest.h>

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
    // Level 2 becomes 3, while three models have indices 0 to 2, so no index matches.
    loader->SetLevel();  // past the models: all hidden, nothing else
    EXPECT_EQ(loader->level, 3);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(loader->loadersPrefabs[i]->activeSelf()) << i;
}

}  // namespace
}  // namespace fr::test
