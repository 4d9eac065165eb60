/*
 * Drives buttons through queued pointer events and engine frames, and asks the UI raycaster
 * directly which object a screen point hits. The fixture supplies an engine, a HUD canvas and the
 * raycaster; the tests add their own elements. Positions of elements are canvas units while
 * pointer positions are screen pixels, here half as large.
 */
#include <gtest/gtest.h>

#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/fill_image.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/ui_raycaster.hpp"
#include "platform/ui/ui_rect.hpp"

namespace fr {
namespace {

using Type = InputEvent::Type;

struct ButtonTest : ::testing::Test {
    Engine engine;
    SceneObject* hud = engine.createObject("HUD");
    ButtonTest() {
        engine.setScreenSize(Vec2(540, 960));  // half the reference: a canvas unit is half a pixel
        hud->addComponent<Canvas>();
        addUiRaycaster(engine);
    }
    // A 200 × 100 button centred at (cx, cy) canvas units.
    Button* button(const char* name, SceneObject* parent, Vec2 centre) {
        // The anchor at 0 is the canvas's lower left corner, so the position counts from there.
        SceneObject* o = engine.createObject(name, parent);
        o->addComponent<UIRect>()->set(Vec2(0), centre, Vec2(200, 100));
        return o->addComponent<Button>();
    }
    // Press and release go into separate frames, so the press is handled before the release
    // arrives. Both positions are screen pixels.
    void tap(Vec2 down, Vec2 up) {
        engine.input().queue(InputEvent{Type::PointerDown, Key::None, down, 0, ""});
        engine.frame(1.0 / 60);
        engine.input().queue(InputEvent{Type::PointerUp, Key::None, up, 0, ""});
        engine.frame(1.0 / 60);
    }
};

TEST_F(ButtonTest, APressThenAReleaseInsideCallsTheListenersOnce) {
    Button* buy = button("Buy", hud, Vec2(540, 200));  // screen pixels 220 … 320 × 75 … 125
    int clicks = 0;
    buy->addListener([&] { ++clicks; });
    struct Row {
        Vec2 down, up;
        bool interactable;
        int clicks;
        const char* what;
    };
    const Row rows[] = {
        {{270, 100}, {300, 110}, true, 1, "press and release inside"},
        {{270, 100}, {400, 100}, true, 0, "released outside"},
        {{100, 500}, {270, 100}, true, 0, "pressed outside"},
        {{270, 100}, {270, 100}, false, 0, "not interactable"},
    };
    // Counter, flag and trace are set anew for each row, so a row sees only its own tap.
    for (const Row& row : rows) {
        clicks = 0;
        buy->interactable = row.interactable;
        engine.trace().clear();
        tap(row.down, row.up);
        EXPECT_EQ(clicks, row.clicks) << row.what;
        // The trace is checked beside the listener: a tap that counts leaves one onClick hook for
        // the button, and a rejected tap leaves none.
        int hooks = 0;
        for (const TraceEvent& e : engine.trace().events())
            hooks += e.kind == "hook" && e.object == "HUD/Buy" && e.field == "onClick";
        EXPECT_EQ(hooks, row.clicks) << row.what;
    }
    buy->interactable = false;
    // Calls press directly, without a pointer, so interactable must be honoured there too. clicks
    // is still 0 from the last row.
    buy->press();
    EXPECT_EQ(clicks, 0) << "a disabled button never calls";
}

TEST_F(ButtonTest, HitsGoToTheTopmostElementAndBubbleToItsButton) {
    SceneObject* over = engine.createObject("Popup");
    auto* popupCanvas = over->addComponent<Canvas>();
    popupCanvas->sortOrder = 1;
    Button* under = button("Under", hud, Vec2(540, 960));
    Button* top = button("Top", over, Vec2(540, 960));
    SceneObject* caption = engine.createObject("caption", &top->object());
    caption->addComponent<Label>()->raycastTarget = true;
    // Both buttons are centred at (540, 960) canvas units, which is (270, 480) in pixels, so they
    // overlap fully and only the drawing order decides the hit.
    const Vec2 centre(270, 480);
    EXPECT_EQ(raycastUi(engine, centre, engine.screenSize()), &top->object()) << "the label bubbles to its button";
    popupCanvas->sortOrder = -1;
    EXPECT_EQ(raycastUi(engine, centre, engine.screenSize()), &under->object()) << "sort order first";
    popupCanvas->sortOrder = 0;
    EXPECT_EQ(raycastUi(engine, centre, engine.screenSize()), &top->object())
        << "equal orders: the later canvas is on top";
    popupCanvas->setEnabled(false);
    EXPECT_EQ(raycastUi(engine, centre, engine.screenSize()), &under->object()) << "a disabled canvas takes no hits";
    // An image blocks what lies under it, even without a handler.
    SceneObject* panel = engine.createObject("Panel", hud);
    panel->addComponent<UIRect>()->set(Vec2(0.5f), Vec2(0), Vec2(400, 400));
    panel->addComponent<FillImage>();
    // The panel is a later child of the same canvas as the lower button, so it is drawn above it,
    // and its 400 × 400 units cover the point.
    EXPECT_EQ(raycastUi(engine, centre, engine.screenSize()), panel);
    // No element reaches the screen corner, and a bare canvas is no hit, so the result is null.
    EXPECT_EQ(raycastUi(engine, Vec2(5, 5), engine.screenSize()), nullptr);
    // The list runs from back to front, with the parent before its children. The popup canvas is
    // still disabled here, so neither it nor its button appears.
    std::vector<SceneObject*> order = uiDrawOrder(engine);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], hud);
    EXPECT_EQ(order[1], &under->object());
    EXPECT_EQ(order[2], panel);
}

}  // namespace
}  // namespace fr
