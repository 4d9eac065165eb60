/*
 * Checks that registerPlatformComponents registers exactly the expected names, and that each type
 * can be created by name, attached to one object and run for a frame.
 */
#include <gtest/gtest.h>

#include "platform/runtime/components.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {
namespace {

TEST(ComponentsTest, EveryRegisteredTypeIsMadeByNameAndAttaches) {
    TypeRegistry registry;
    registerPlatformComponents(registry);
    const std::vector<std::string> expected = {"Animator",       "Button",        "Camera",         "Canvas",
                                               "FeedbackPlayer", "FillImage",     "FollowCamera",   "Label",
                                               "MeshFilter",     "MeshRenderer",  "ParticleSystem", "Slider",
                                               "Tint",           "TrailRenderer", "UIRect"};
    // Order counts as well: the list is alphabetical, so a new type goes in at its sorted place.
    EXPECT_EQ(registry.names(), expected);
    Engine engine;
    SceneObject* o = engine.createObject("o");
    for (const std::string& name : expected) {
        const TypeInfo* type = registry.find(name);
        ASSERT_TRUE(type && type->create) << name;
        Component* c = o->addComponentPtr(type->create());
        // Compares addresses, so a component must report the registry's own TypeInfo, not an equal
        // copy.
        EXPECT_EQ(&c->type(), type) << name;
    }
    EXPECT_TRUE(registry.find("Button")->hasHooks);
    EXPECT_TRUE(registry.find("FeedbackPlayer")->findOp("play"));
    engine.frame(1.0 / 60);
}

}  // namespace
}  // namespace fr
