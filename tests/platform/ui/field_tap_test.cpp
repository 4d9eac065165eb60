/*
 * Drives a whole engine with queued pointer events to check when a press counts as the virtual
 * button "Tap". Events go into the input queue and take effect when a frame runs, so each check
 * follows a call to frame. The same engine and shop button serve the whole test, which makes the
 * order of presses, releases and listener set-up matter.
 */
#include "platform/ui/field_tap.hpp"

#include <gtest/gtest.h>

#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_raycaster.hpp"
#include "platform/ui/ui_rect.hpp"

namespace {

using fr::InputEvent;
using Type = InputEvent::Type;

TEST(FieldTap, APressOnTheFieldIsTheTapButtonAndAButtonPressIsNot) {
    fr::Engine engine;
    engine.setScreenSize(fr::Vec2(540, 960));
    fr::addUiRaycaster(engine);
    fr::SceneObject* hud = engine.createObject("HUD");
    hud->addComponent<fr::Canvas>();
    fr::SceneObject* shop = engine.createObject("Shop", hud);
    // Canvas units come out as half as many pixels on this screen: the centre (540, 200) lands at
    // (270, 100), the point pressed below, and 200 × 100 becomes 100 × 50.
    shop->addComponent<fr::UIRect>()->set(fr::Vec2(0), fr::Vec2(540, 200),
                                          fr::Vec2(200, 100));  // pixels 220 … 320 × 75 … 125
    shop->addComponent<fr::Button>();
    fr::addFieldTap(engine, "Tap");
    const auto tap = [&engine](InputEvent e) { engine.input().queue(std::move(e)); };
    struct Row {
        fr::Vec2 at;
        bool tap;
        const char* what;
    };
    const Row rows[] = {{{270, 600}, true, "the open field"}, {{270, 100}, false, "the shop button"}};
    for (const Row& row : rows) {
        tap(InputEvent{Type::PointerDown, fr::Key::None, row.at, 0, ""});
        engine.frame(1.0 / 60);
        EXPECT_EQ(engine.input().getButtonDown("Tap"), row.tap) << row.what;
        // The raw mouse button goes down in both rows; what lies under the pointer decides only
        // about "Tap".
        EXPECT_TRUE(engine.input().getMouseButtonDown(0)) << row.what;
        // Releasing here lets the next row start from an unpressed state, so its press is a fresh
        // one.
        tap(InputEvent{Type::PointerUp, fr::Key::None, row.at, 0, ""});
        engine.frame(1.0 / 60);
        EXPECT_FALSE(engine.input().getButton("Tap")) << row.what;
    }
    // The secondary button neither boosts nor presses a button.
    int clicks = 0;
    // Added after the loop above, so the primary press and release on the shop there are not
    // counted.
    shop->getComponent<fr::Button>()->addListener([&clicks] { ++clicks; });
    for (const fr::Vec2 at : {fr::Vec2(270, 600), fr::Vec2(270, 100)}) {
        tap(InputEvent{Type::PointerDown, fr::Key::None, at, 1, ""});
        engine.frame(1.0 / 60);
        EXPECT_FALSE(engine.input().getButtonDown("Tap"));
        EXPECT_TRUE(engine.input().getMouseButtonDown(1));
        tap(InputEvent{Type::PointerUp, fr::Key::None, at, 1, ""});
        engine.frame(1.0 / 60);
    }
    EXPECT_EQ(clicks, 0);
    // A press and release within one frame must still make one click, which also proves that the
    // listener works and the zero above means something.
    tap(InputEvent{Type::PointerDown, fr::Key::None, fr::Vec2(270, 100), 0, ""});
    tap(InputEvent{Type::PointerUp, fr::Key::None, fr::Vec2(270, 100), 0, ""});
    engine.frame(1.0 / 60);
    EXPECT_EQ(clicks, 1);

    // A field-wide tap area (a full-screen button) is the field too.
    fr::SceneObject* area = engine.createObject("TapArea", hud);
    auto* rect = area->addComponent<fr::UIRect>();
    // Anchors from 0 to 1 with no extra size stretch the area over its whole parent, so it covers
    // (270, 600), the open-field point used before.
    rect->anchorMin = fr::Vec2(0);
    rect->anchorMax = fr::Vec2(1);
    rect->sizeDelta = fr::Vec2(0);
    area->addComponent<fr::Button>();
    tap(InputEvent{Type::PointerDown, fr::Key::None, fr::Vec2(270, 600), 0, ""});
    engine.frame(1.0 / 60);
    EXPECT_TRUE(engine.input().getButtonDown("Tap"));
}

}  // namespace
