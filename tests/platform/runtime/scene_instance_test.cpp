#include <gtest/gtest.h>

#include "engine_fixture.hpp"

using namespace fr;
using fr::test::EngineTest;
using fr::test::Lines;
using fr::test::Probe;

namespace {

TEST_F(EngineTest, SecondInstanceDestroysItsOwnObject) {
    static SceneInstance<Probe> instance;
    struct Single : Probe {
        void awake() override {
            if (instance.claimOrDestroy(this)) Probe::awake();
        }
    };
    engine.createObject("one")->addComponent<Single>();
    SceneObject* two = engine.createObject("two");
    two->addComponent<Single>();
    ObjectRef twoRef(two);
    frames(1);
    EXPECT_FALSE(twoRef);
    EXPECT_EQ(instance.get()->object().name(), "one");
    instance.reset();
}

}  // namespace
