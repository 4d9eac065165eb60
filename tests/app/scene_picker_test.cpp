// The scene picker over a running scene: Tab opens the list of the first level and the
// extra scenes, an entry loads its scene, Close and Tab close the list.

#include "scene_picker.hpp"

#include <gtest/gtest.h>

#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"

namespace fr::app {
namespace {

TEST(ScenePicker, TabListsTheExtraScenesAndAnEntryLoadsOne) {
    Engine engine;
    engine.log().setEcho(nullptr);
    engine.setScreenSize(Vec2(540, 960));
    engine.setBuildList({{"Level0", [](Engine& e) { return e.createObject("Race") != nullptr; }}, {"Store", nullptr}});
    engine.setCatalogue({{"board", [](Engine& e) { return e.createObject("Board") != nullptr; }, "The cable board"},
                         {"arena", nullptr}});
    ASSERT_TRUE(engine.loadSceneNow(0));
    ScenePicker picker;
    const auto frame = [&] {
        picker.beforeFrame(engine);
        engine.frame(1.0 / 60);
    };
    const auto tab = [&] {
        engine.input().queue({InputEvent::Type::KeyDown, Key::Tab, {}, 0, {}});
        frame();
        engine.input().queue({InputEvent::Type::KeyUp, Key::Tab, {}, 0, {}});
        frame();
    };
    const auto text = [&](int entry) {
        SceneObject* o = engine.findObject("ScenePicker/Window/Entry" + std::to_string(entry) + "/Text");
        return o ? o->getComponent<Label>()->text() : std::string("(none)");
    };
    tab();
    ASSERT_TRUE(picker.isOpen());
    EXPECT_EQ(text(0), "The race (Level0)");
    EXPECT_EQ(text(1), "The cable board");
    EXPECT_EQ(text(2), "arena");
    EXPECT_EQ(text(3), "Close");
    tab();
    frame();
    EXPECT_FALSE(picker.isOpen());
    EXPECT_FALSE(engine.findObject("ScenePicker"));

    tab();
    engine.findObject("ScenePicker/Window/Entry3")->getComponent<Button>()->press();  // Close
    frame();
    EXPECT_FALSE(picker.isOpen());
    tab();
    engine.findObject("ScenePicker/Window/Entry1")->getComponent<Button>()->press();
    frame();
    EXPECT_EQ(engine.activeSceneName(), "board");
    EXPECT_EQ(engine.activeSceneIndex(), -1);
    EXPECT_TRUE(engine.findObject("Board"));
    EXPECT_FALSE(picker.isOpen());  // it went with the scene
}

}  // namespace
}  // namespace fr::app
