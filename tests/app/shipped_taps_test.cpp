// The shipped race through a finger's path: a tap lands on a shop button or on the field as
// a press and a release of the pointer, found under it by the engine once. Two games side
// by side keep to their own objects.

#include <gtest/gtest.h>

#include <set>

#include "core/touch_manager.hpp"
#include "fixtures/shipped_game.hpp"
#include "fixtures/waits.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/ui/label.hpp"
#include "race/harvester_game_manager.hpp"
#include "race/harvester_movement.hpp"

namespace fr::test {
namespace {

std::size_t trainOf(ShippedGame& game) {
    EngineScope scope(game.engine());
    const Harvester_GameManager* driver = Harvester_GameManager::Instance.get();
    return driver && driver->harvesterMovement ? driver->harvesterMovement->loaders.size() : 0;
}

TouchManager* walletOf(ShippedGame& game) {
    EngineScope scope(game.engine());
    return TouchManager::Instance.get();
}

TEST(ShippedTaps, ATapOnTheDrawbarBuysALoaderAndATapOnTheFieldIsTheBoost) {
    const ShippedShop shop = shippedShop();
    ASSERT_FALSE(shop.prices.empty());
    ShippedGame game;
    ASSERT_TRUE(game.start());
    game.frames(2);
    TouchManager* wallet = walletOf(game);
    ASSERT_NE(wallet, nullptr);
    ASSERT_TRUE(waitUntil(
        game, [&] { return wallet->Money >= static_cast<float>(shop.prices[0]); }, 30, "the money for the drawbar"));
    const std::size_t train = trainOf(game);
    ASSERT_TRUE(game.tapAt("Shop/Drawbar"));
    EXPECT_EQ(trainOf(game), train + 1);
    EXPECT_FALSE(game.tapAt("Shop/NoSuchButton"));

    // The field: the press is the virtual button "Tap" at once, its click the wallet's boost,
    // also where the main camera's ray finds a collider under the finger.
    Vec2 field(270, 600);
    SceneObject* under = nullptr;
    for (float y = 300; y <= 900 && !under; y += 25) {
        EngineScope scope(game.engine());
        field = Vec2(270, y);
        under = PhysicsSystem::of(game.engine()).pick(field);
    }
    ASSERT_NE(under, nullptr) << "no collider under the field";
    game.driver().input(InputEvent{InputEvent::Type::PointerDown, Key::None, field, 0, ""});
    game.frames(1);
    EXPECT_TRUE(game.engine().input().getButtonDown("Tap"));
    game.driver().input(InputEvent{InputEvent::Type::PointerUp, Key::None, field, 0, ""});
    game.frames(1);
    EXPECT_FALSE(game.engine().input().getButton("Tap"));
    EXPECT_GT(wallet->timeBoosted, 0);
}

TEST(ShippedTaps, TheDetailedTraceNamesWhoPaysAndWhoSpends) {
    ShippedGame game;
    game.engine().trace().setDetailed(true);
    ASSERT_TRUE(game.start());
    game.frames(2);
    TouchManager* wallet = walletOf(game);
    ASSERT_NE(wallet, nullptr);
    const ShippedShop shop = shippedShop();
    ASSERT_TRUE(waitUntil(
        game, [&] { return wallet->Money >= static_cast<float>(shop.prices[0]); }, 30, "the money for the drawbar"));
    ASSERT_TRUE(game.tapAt("Shop/Drawbar"));
    std::set<std::string> gains, spendings;
    bool shown = false;
    for (const TraceEvent& e : game.engine().trace().events()) {
        if (e.kind == "money" && e.field == "AddMoney") gains.insert(e.component);
        if (e.kind == "money" && e.field == "RemoveMoney")
            spendings.insert(e.component + " " + e.object + " " + e.value);
        if (e.kind == "active") shown = true;
    }
    EXPECT_TRUE(gains.count("Loader")) << "the loaders pay the harvest";
    EXPECT_EQ(spendings, (std::set<std::string>{"Button Shop/Drawbar " + std::to_string(shop.prices[0])}));
    EXPECT_TRUE(shown);
}

TEST(ShippedTaps, TwoGamesSideBySideKeepToTheirOwnObjects) {
    const ShippedShop shop = shippedShop();
    ASSERT_FALSE(shop.prices.empty());
    ShippedGame first, second;
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());
    second.frames(2);  // its starts: the harvester and its train are built
    TouchManager* firstWallet = walletOf(first);
    TouchManager* secondWallet = walletOf(second);
    ASSERT_NE(firstWallet, nullptr);
    ASSERT_NE(firstWallet, secondWallet);
    ASSERT_TRUE(waitUntil(
        first, [&] { return firstWallet->Money >= static_cast<float>(shop.prices[0]); }, 30,
        "the money for the drawbar in the first game"));
    const float secondMoney = secondWallet->Money;
    const std::size_t firstTrain = trainOf(first), secondTrain = trainOf(second);
    ASSERT_TRUE(first.tapAt("Shop/Drawbar"));
    // While only the first game ran, nothing paid the second (its own frames may harvest).
    EXPECT_EQ(secondWallet->Money, secondMoney) << "the first game's harvest paid the second wallet";
    second.frames(2);
    EXPECT_EQ(trainOf(first), firstTrain + 1);
    EXPECT_EQ(trainOf(second), secondTrain);
    EXPECT_EQ(first.engine().settings().getInt("Prices0", 0), shop.priceAfter(0, 1));
    EXPECT_FALSE(second.engine().settings().hasKey("Prices0"));
}

TEST(ShippedTaps, TheSettingsPanelOpensOverTheRaceAndItsTogglesAreStored) {
    ShippedGame game;
    ASSERT_TRUE(game.start());
    game.frames(2);
    TouchManager* wallet = walletOf(game);
    ASSERT_NE(wallet, nullptr);
    SceneObject* settings = game.engine().findObject("Settings");  // the copy of the template, not the template
    ASSERT_NE(settings, nullptr);
    const auto panelShown = [&] { return settings->find("Panel") && settings->find("Panel")->activeInHierarchy(); };
    EXPECT_FALSE(panelShown());
    ASSERT_TRUE(game.tapAt("Settings/Gear"));
    EXPECT_TRUE(panelShown());
    ASSERT_TRUE(game.tapAt("Settings/Panel/Window/Music"));
    EXPECT_EQ(game.engine().settings().getInt("MusicOn", -1), 0);
    EXPECT_EQ(game.engine().findObject("Settings/Panel/Window/Music/Label")->getComponent<Label>()->text(),
              "Music: OFF");
    // The panel is over the field: a tap on its window is not the boost.
    const float boosted = wallet->timeBoosted;
    ASSERT_TRUE(game.tapAt("Settings/Panel/Window"));
    EXPECT_EQ(wallet->timeBoosted, boosted);
    EXPECT_TRUE(panelShown());
    ASSERT_TRUE(game.tapAt("Settings/Panel/Window/Close"));
    EXPECT_FALSE(panelShown());
}

}  // namespace
}  // namespace fr::test
