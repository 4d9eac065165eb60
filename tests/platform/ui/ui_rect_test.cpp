/*
 * Checks where anchored UI rectangles land on screens of different shapes, how a slider moves its
 * two child rectangles, and how an element is put at a given screen point. The tests build
 * elements under one HUD canvas, then ask for boxes with the screen size as an argument, so one
 * layout can be measured on several screens without being rebuilt. Expected boxes are in canvas
 * units with y growing upwards, and screen boxes are the same numbers times the canvas scale.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/ui/canvas.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/ui_rect.hpp"

namespace fr {
namespace {

// Members initialise in declaration order, so engine must stay above hud, whose initialiser
// already calls it.
struct UiRectTest : ::testing::Test {
    Engine engine;
    SceneObject* hud = engine.createObject("HUD");
    UiRectTest() { hud->addComponent<Canvas>(); }
    // The position is the pivot's offset from the anchors, and the size is added to the span
    // between them. With equal anchors the size is therefore the element's own size; with spread
    // anchors it is a margin, negative to shrink.
    UIRect* element(const char* name, SceneObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position,
                    Vec2 size) {
        auto* r = engine.createObject(name, parent)->addComponent<UIRect>();
        r->anchorMin = anchorMin;
        r->anchorMax = anchorMax;
        r->pivot = pivot;
        r->anchoredPosition = position;
        r->sizeDelta = size;
        return r;
    }
};

void expectBox(const UiBox& box, Vec2 min, Vec2 max, const std::string& what) {
    EXPECT_NEAR(box.min.x, min.x, 1e-3f) << what;
    EXPECT_NEAR(box.min.y, min.y, 1e-3f) << what;
    EXPECT_NEAR(box.max.x, max.x, 1e-3f) << what;
    EXPECT_NEAR(box.max.y, max.y, 1e-3f) << what;
}

TEST_F(UiRectTest, AnchorsHoldTheirEdgesOnTallerAndSmallerScreens) {
    // Money at the top left, the shop row along the bottom, a panel stretched with margins,
    // and a price label at the centre of the bottom row's right half.
    UIRect* money = element("Money", hud, {0, 1}, {0, 1}, {0, 1}, {20, -20}, {300, 100});
    // The anchor is at 0.5 × 1080 = 540 and half of the 1000 width lies left of the pivot, so the
    // row runs from 40 to 1040.
    UIRect* shop = element("Shop", hud, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {1000, 200});
    // A size of -40 on a full stretch leaves 1080 - 40 = 1040 units of width, which the centred
    // pivot splits into 20 at each side.
    UIRect* panel = element("Panel", hud, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
    // The anchors are fractions of the parent, not of the canvas: the left edge is 40 + 0.5 × 1000
    // = 540 and the right edge is the shop's own, 1040.
    UIRect* price = element("Price", &shop->object(), {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    struct Row {
        Vec2 screen;
        const char* name;
    };
    // The scales are 1, 1 and 2/3, and the canvas heights 1920, 2520 and 2520: the last two rows
    // must give equal canvas boxes and differ in pixels alone.
    const Row rows[] = {{{1080, 1920}, "9:16"}, {{1080, 2520}, "9:21"}, {{720, 1680}, "9:21 at 2/3"}};
    for (const Row& row : rows) {
        const float s = row.screen.x / 1080;  // the canvas matches the width
        const float top = row.screen.y / s;   // canvas height in reference units
        const std::string name = row.name;
        expectBox(money->canvasRect(row.screen), {20, top - 120}, {320, top - 20}, name + " money");
        expectBox(shop->canvasRect(row.screen), {40, 40}, {1040, 240}, name + " shop");
        expectBox(panel->canvasRect(row.screen), {20, 20}, {1060, top - 20}, name + " panel");
        expectBox(price->canvasRect(row.screen), {540, 40}, {1040, 240}, name + " price");
        expectBox(money->screenRect(row.screen), Vec2(20, top - 120) * s, Vec2(320, top - 20) * s,
                  name + " money on screen");
    }
}

TEST_F(UiRectTest, ADesktopWindowScalesByItsHeight) {
    // 1280 × 720 is wider than 9:16: the scale is 720 / 1920 and the canvas widens, so the
    // top-left money and the bottom row stay on screen at their phone sizes.
    UIRect* money = element("Money", hud, {0, 1}, {0, 1}, {0, 1}, {20, -20}, {300, 100});
    UIRect* shop = element("Shop", hud, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {1000, 200});
    const Vec2 screen(1280, 720);
    // The scale is 0.375, so the canvas is 1920 high and about 3413 wide. The shop's anchor moves
    // to about 1707, while the money keeps its 20 units from the left edge.
    const float s = 720.0f / 1920, width = 1280 / s;
    expectBox(money->canvasRect(screen), {20, 1800}, {320, 1900}, "money");
    expectBox(shop->canvasRect(screen), {width / 2 - 500, 40}, {width / 2 + 500, 240}, "shop");
    EXPECT_NEAR(money->screenRect(screen).max.y, 1900 * s, 1e-2f);
}

TEST_F(UiRectTest, MatchingTheHeightKeepsTheVerticalLayout) {
    // At 1 the height sets the scale, so the canvas stays 1920 high on this tall screen and the
    // money's top is 1920 - 20 = 1900. Matching the width would give a height of 2520 and a top of
    // 2500.
    hud->getComponent<Canvas>()->matchWidthOrHeight = 1;
    UIRect* money = element("Money", hud, {0, 1}, {0, 1}, {0, 1}, {20, -20}, {300, 100});
    const Vec2 screen(1080, 2520);  // scale 2520 / 1920 = 1.3125
    expectBox(money->canvasRect(screen), {20, 1800}, {320, 1900}, "canvas");
    EXPECT_NEAR(money->screenRect(screen).max.y, 1900 * 1.3125f, 1e-2f);
}

TEST_F(UiRectTest, SliderClampsAndPlacesItsFillAndHandle) {
    auto* bar = engine.createObject("Progress", hud)->addComponent<Slider>();
    UIRect* fill = element("Fill", &bar->object(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    UIRect* handle = element("Handle", &bar->object(), {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {40, 0});
    bar->fillRect = ObjectRef(&fill->object());
    bar->handle = ObjectRef(&handle->object());
    bar->maxValue = 200;
    // 50 of 200 is 0.25, which becomes the fill's right anchor and the handle's anchor. A quarter
    // is exact in binary, so plain equality holds.
    bar->setValue(50);
    EXPECT_EQ(fill->anchorMax.x, 0.25f);
    EXPECT_EQ(handle->anchorMin.x, 0.25f);
    // Values past either end are clamped before they are stored: 500 reads back as 200 with a full
    // bar, and -3 reads back as 0.
    bar->setValue(500);
    EXPECT_EQ(bar->value(), 200);
    EXPECT_EQ(fill->anchorMax.x, 1);
    bar->setValue(-3);
    EXPECT_EQ(bar->value(), 0);
}

}  // namespace
}  // namespace fr

namespace fr {
namespace {

TEST_F(UiRectTest, PlacingAtAScreenPointPutsThePivotThereWhateverTheAnchorsAndTheScreen) {
    // A joystick knob anchored at the bottom centre inside a stretched panel, a background
    // anchored at the top left of the canvas: each lands with its pivot on the pixel asked for.
    UIRect* panel = element("Panel", hud, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, -80});
    UIRect* knob = element("Knob", &panel->object(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 300}, {120, 120});
    UIRect* back = element("Back", hud, {0, 1}, {0, 1}, {0, 1}, {30, -30}, {300, 300});
    // The scales are 1, 0.5, 1 and 0.375. The elements are not reset between screens, so each
    // placement starts from where the previous one left the element.
    for (Vec2 screen : {Vec2(1080, 1920), Vec2(540, 960), Vec2(1080, 2520), Vec2(1280, 720)}) {
        for (UIRect* r : {knob, back}) {
            const Vec2 at(screen.x * 0.3f, screen.y * 0.2f);
            ASSERT_TRUE(placeAtScreenPoint(r->object(), at, screen));
            const Vec2 pivot = screenPivotOf(r->object(), screen);
            EXPECT_NEAR(pivot.x, at.x, 1e-2f) << r->object().name() << " on " << screen.x << "x" << screen.y;
            EXPECT_NEAR(pivot.y, at.y, 1e-2f) << r->object().name() << " on " << screen.x << "x" << screen.y;
            // Both elements are square, so a ratio of 1 shows that placing did not stretch one
            // side.
            const UiBox box = r->screenRect(screen);
            EXPECT_NEAR(box.size().x / box.size().y, 1.0f, 1e-3f) << "the size stays";
        }
    }
    EXPECT_EQ(knob->anchorMin, Vec2(0.5f, 0)) << "anchors stay";
}

TEST_F(UiRectTest, PlacingRefusesAnElementWithoutARectAndAPointThatIsNotFinite) {
    SceneObject* bare = engine.createObject("Bare", hud);
    EXPECT_FALSE(placeAtScreenPoint(*bare, {10, 10}, {1080, 1920}));
    UIRect* r = element("R", hud, {0, 0}, {0, 0}, {0.5f, 0.5f}, {40, 50}, {10, 10});
    EXPECT_FALSE(placeAtScreenPoint(r->object(), {NAN, 10}, {1080, 1920}));
    // A refused placement must leave the old position untouched, because a NaN stored here would
    // spread into each box computed from it.
    EXPECT_EQ(r->anchoredPosition, Vec2(40, 50));
}

}  // namespace
}  // namespace fr
