// The shipped race screen as a player meets it: the shop row, the bars and the panels laid
// out inside the screen without overlaps at the phone shapes, the drawn tile the pressed
// tile through the pointer path, and the win panel owning the screen.

#include <gtest/gtest.h>

#include <string>

#include "core/game_manager.hpp"
#include "core/shop.hpp"
#include "core/touch_manager.hpp"
#include "fixtures/shipped_game.hpp"
#include "platform/effects/feedback_player.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/ui_raycaster.hpp"
#include "platform/ui/ui_rect.hpp"

namespace fr::test {
namespace {

const char* const kTiles[] = {"Shop/Drawbar", "Shop/Speed", "Shop/Merge", "Shop/Income"};

UiBox boxOf(ShippedGame& game, const std::string& path) {
    const SceneObject* object = game.engine().findObject(path, true);
    EXPECT_NE(object, nullptr) << path;
    return object ? screenBoxOf(*object, game.engine().screenSize()) : UiBox{};
}

bool inside(const UiBox& inner, const UiBox& outer, float slack = 0.5f) {
    return inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack &&
           inner.max.x <= outer.max.x + slack && inner.max.y <= outer.max.y + slack;
}

bool within(const SceneObject* object, const SceneObject& ancestor) {
    for (; object; object = object->parent())
        if (object == &ancestor) return true;
    return false;
}

bool overlap(const UiBox& a, const UiBox& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

std::string text(const UiBox& b) {
    return "[" + std::to_string(b.min.x) + ", " + std::to_string(b.min.y) + " … " + std::to_string(b.max.x) + ", " +
           std::to_string(b.max.y) + "]";
}

class RaceScreen : public ::testing::TestWithParam<Vec2> {};

TEST_P(RaceScreen, TheShopRowAndTheBarsStayOnScreenWithoutOverlaps) {
    ShippedGame game(1, GetParam());
    ASSERT_TRUE(game.start());
    game.frames(2);
    const UiBox screen{Vec2(0), GetParam()};
    std::vector<UiBox> tiles, captions, prices;
    for (const char* tile : kTiles) {
        SCOPED_TRACE(tile);
        const UiBox button = boxOf(game, tile);
        // The images drawn for the tile are the tile that takes the press.
        for (const char* image : {"/Locked", "/Ready"}) {
            const UiBox drawn = boxOf(game, std::string(tile) + image);
            EXPECT_TRUE(inside(drawn, button) && inside(button, drawn))
                << image << " " << text(drawn) << " vs " << text(button);
        }
        EXPECT_TRUE(inside(button, screen)) << text(button);
        tiles.push_back(button);
        captions.push_back(boxOf(game, std::string(tile) + "/Caption"));
        prices.push_back(boxOf(game, std::string(tile) + "/Price"));
        EXPECT_TRUE(inside(captions.back(), screen)) << text(captions.back());
        EXPECT_TRUE(inside(prices.back(), screen)) << text(prices.back());
        EXPECT_FALSE(overlap(captions.back(), prices.back()));
        EXPECT_FALSE(overlap(captions.back(), button));
    }
    for (std::size_t i = 0; i < tiles.size(); ++i)
        for (std::size_t j = i + 1; j < tiles.size(); ++j) {
            EXPECT_FALSE(overlap(tiles[i], tiles[j])) << kTiles[i] << " and " << kTiles[j];
            EXPECT_FALSE(overlap(prices[i], prices[j])) << kTiles[i] << " and " << kTiles[j] << " prices";
        }
    // The bars' fills stay inside their tracks.
    EXPECT_TRUE(inside(boxOf(game, "Shop/NewHarvest/Bar"), boxOf(game, "Shop/NewHarvest")));
    const UiBox progress = boxOf(game, "Canvas/Progress");
    const UiBox fill = boxOf(game, "Canvas/Progress/Fill");
    EXPECT_TRUE(inside(fill, progress)) << text(fill) << " in " << text(progress);
    // The new-harvester bar sits above the row, the hint box inside the screen.
    EXPECT_GT(boxOf(game, "Shop/NewHarvest").min.y, tiles[0].max.y);
    EXPECT_TRUE(inside(boxOf(game, "Shop/Hints"), screen));
}

TEST_P(RaceScreen, EveryTileTakesThePressesOnItsCentreAndItsEdges) {
    ShippedGame game(1, GetParam());
    ASSERT_TRUE(game.start());
    game.frames(2);
    std::vector<Button*> buttons;
    for (const char* tile : kTiles) {
        Button* b = game.engine().findObject(tile)->getComponent<Button>();
        ASSERT_NE(b, nullptr) << tile;
        buttons.push_back(b);
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // The drawn image (locked or ready) is where the finger goes.
        const std::string path =
            std::string(kTiles[i]) +
            (game.engine().findObject(std::string(kTiles[i]) + "/Ready", true)->activeSelf() ? "/Ready" : "/Locked");
        const UiBox drawn = boxOf(game, path);
        const Vec2 c = drawn.center();
        const float in = 1.5f;
        for (const Vec2 p : {c, Vec2(drawn.min.x + in, c.y), Vec2(drawn.max.x - in, c.y), Vec2(c.x, drawn.min.y + in),
                             Vec2(c.x, drawn.max.y - in), drawn.min + Vec2(in), drawn.max - Vec2(in)}) {
            for (Button* b : buttons) b->setInteractable(true);  // whether it is affordable does not matter here
            game.driver().input(InputEvent{InputEvent::Type::PointerDown, Key::None, p, 0, ""});
            game.frames(1);
            for (std::size_t j = 0; j < buttons.size(); ++j)
                EXPECT_EQ(buttons[j]->isPressed(), i == j)
                    << kTiles[i] << " pressed at " << p.x << ", " << p.y << ": " << kTiles[j];
            for (Button* b : buttons) b->setInteractable(false);  // the release buys nothing
            game.driver().input(InputEvent{InputEvent::Type::PointerUp, Key::None, p, 0, ""});
            game.frames(1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, RaceScreen,
                         ::testing::Values(Vec2(540, 960), Vec2(1080, 1920), Vec2(540, 1260), Vec2(390, 844)));

TEST(RaceScreenWin, ThePanelOwnsTheScreenAndTheShopSellsNothingAfterTheWin) {
    ShippedGame game;
    ASSERT_TRUE(game.start());
    game.frames(2);
    GameManager* flow = nullptr;
    TouchManager* wallet = nullptr;
    {
        EngineScope scope(game.engine());
        flow = GameManager::Instance.get();
        wallet = TouchManager::Instance.get();
    }
    ASSERT_NE(flow, nullptr);
    ASSERT_NE(wallet, nullptr);
    wallet->Money = 1e6f;
    game.frames(1);
    {
        EngineScope scope(game.engine());
        flow->WinPhase();
    }
    game.frames(1);
    const std::int32_t pricesBefore = game.engine().settings().getInt("Prices0", 0);
    const float moneyBefore = wallet->Money;
    // The shop is gone from the screen and refuses a purchase that no finger makes.
    EXPECT_FALSE(game.engine().findObject("Shop", true)->activeInHierarchy());
    EXPECT_FALSE(game.engine().findObject("Canvas/StoreButton", true)->activeInHierarchy());
    {
        EngineScope scope(game.engine());
        Shop* shop = Shop::Instance.get();
        ASSERT_NE(shop, nullptr);
        shop->BuyButton(Shop::kDrawbarSlot);
        shop->BuyButton(Shop::kIncomeSlot);
    }
    EXPECT_EQ(wallet->Money, moneyBefore);
    EXPECT_EQ(game.engine().settings().getInt("Prices0", 0), pricesBefore);
    EXPECT_FALSE(game.engine().settings().hasKey("Income"));
    // Once the panel is up, a finger anywhere outside its button lands on the panel.
    game.seconds(flow->winDelay + 0.5);
    ASSERT_TRUE(game.engine().findObject("Canvas/WinPanel", true)->activeInHierarchy());
    const SceneObject* panel = game.engine().findObject("Canvas/WinPanel");
    const Vec2 screen = game.engine().screenSize();
    for (const Vec2 p : {Vec2(screen.x * 0.5f, screen.y * 0.05f), Vec2(screen.x * 0.1f, screen.y * 0.5f),
                         Vec2(screen.x * 0.9f, screen.y * 0.5f), Vec2(screen.x * 0.5f, screen.y * 0.95f)}) {
        const SceneObject* hit = raycastUi(game.engine(), p, screen);
        ASSERT_NE(hit, nullptr) << p.x << ", " << p.y;
        EXPECT_TRUE(within(hit, *panel)) << hit->path() << " at " << p.x << ", " << p.y;
    }
}

}  // namespace
}  // namespace fr::test

namespace fr::test {
namespace {

// A scene started with the last model shows "Top harvester!" in place of a bar that would
// never fill; the HUD shows the gain per kilometre once the train pays.
TEST(RaceScreenHud, TheLastModelSaysSoAtLoadAndTheEstimateIsShown) {
    for (const bool last : {false, true}) {
        SCOPED_TRACE(last ? "the last model" : "the first model");
        ShippedGame game;
        if (last) game.engine().settings().setInt("indexNewHarvest", 2);
        ASSERT_TRUE(game.start());
        game.seconds(4);
        EXPECT_EQ(game.engine().findObject("Shop/NewHarvest", true)->activeInHierarchy(), !last);
        EXPECT_EQ(game.engine().findObject("Shop/TopModel", true)->activeInHierarchy(), last);
        const SceneObject* estimate = game.engine().findObject("Canvas/Estimate");
        ASSERT_NE(estimate, nullptr);
        const std::string shown = estimate->getComponent<Label>()->text();
        EXPECT_TRUE(shown.size() > 4 && shown.rfind("/Km") == shown.size() - 3) << shown;
    }
}

}  // namespace
}  // namespace fr::test

namespace fr::test {
namespace {

// Taking a new harvester has a moment of its own: the next model replaces the old one and
// its body drops in, and "New harvester! Income up" shows.
TEST(RaceScreenUnlock, TheNewModelDropsInAndTheIncomeGainShows) {
    ShippedGame game;
    ASSERT_TRUE(game.start());
    game.frames(60);
    SceneObject* take = game.engine().findObject("Shop/NewHarvest/Take", true);
    ASSERT_NE(take, nullptr);
    take->setActive(true);  // as when the bar is full
    game.frames(1);
    ASSERT_TRUE(game.tapAt("Shop/NewHarvest/Take"));
    EXPECT_EQ(game.engine().settings().getInt("indexNewHarvest", 0), 1);
    const SceneObject* shown = game.engine().findObject("Shop/Unlocked");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getComponent<Label>()->text(), "New harvester! Income up");
    const SceneObject* drop = game.engine().findObject("Harvester_B(Clone)/Chassis/Drop");
    ASSERT_NE(drop, nullptr);
    EXPECT_TRUE(drop->getComponent<FeedbackPlayer>()->isPlaying());
    EXPECT_GT(drop->localPosition().y, 0.5f) << "the body is still above its wheels";
    game.seconds(1);
    EXPECT_NEAR(drop->localPosition().y, 0, 1e-4f);
}

}  // namespace
}  // namespace fr::test
