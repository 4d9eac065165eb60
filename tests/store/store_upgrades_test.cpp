#include "store/store_upgrades.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/shop_fixture.hpp"
#include "platform/physics/components/box_collider.hpp"

namespace fr::test {
namespace {

// A camera at the origin looking along +z at three buildings 20 ahead (x −6, 0, 6), each a
// box collider with three level models and an arrow (hidden by the set-up), a wall (no
// StoreItem) further left, and the selector with maxLevel 2.
struct StreetWorld {
    Engine engine;
    std::vector<std::string> lines;
    Camera* cam = nullptr;
    StoreUpgradeManager* selector = nullptr;
    std::vector<StoreItem*> buildings;
    SceneObject* wall = nullptr;

    StreetWorld() {
        engine.log().setEcho(nullptr);
        engine.log().setListener([this](std::string_view l) { lines.emplace_back(l); });
        SceneObject* camObject = engine.createObject("Camera");
        camObject->setTag("MainCamera");
        cam = camObject->addComponent<Camera>();
        selector = engine.createObject("Selector")->addComponent<StoreUpgradeManager>();
        for (int i = 0; i < 3; ++i) {
            SceneObject* b = engine.createObject("Building" + std::to_string(i));
            b->setPosition(Vec3(-6.0f + 6.0f * static_cast<float>(i), 0, 20));
            b->addComponent<BoxCollider>()->size = Vec3(4, 4, 4);
            auto* item = b->addComponent<StoreItem>();
            item->indexStore = i;
            for (int level = 0; level < 3; ++level) {
                SceneObject* model = engine.createObject("Level" + std::to_string(level), b);
                model->setActive(level == 0);
                item->levelsPrefabs.push_back(model);
            }
            SceneObject* arrow = engine.createObject("Arrow", b);
            arrow->setActive(false);
            item->canvas_Arrow = arrow;
            selector->stores.push_back(item);
            buildings.push_back(item);
        }
        wall = engine.createObject("Wall");
        wall->setPosition(Vec3(-14, 0, 20));
        wall->addComponent<BoxCollider>()->size = Vec3(4, 4, 4);
        engine.frame(1.0 / 60);
        lines.clear();
    }
    // A press and release of pointer button `button` (0 primary, 1 secondary) over `world`.
    void pressOver(Vec3 world, int button = 0) {
        const Vec3 p = cam->worldToScreenPoint(world, engine.screenSize());
        const Vec2 at(p.x, p.y);
        engine.input().queue(InputEvent{InputEvent::Type::PointerDown, Key::None, at, button, {}});
        engine.frame(1.0 / 60);
        engine.input().queue(InputEvent{InputEvent::Type::PointerUp, Key::None, at, button, {}});
        engine.frame(1.0 / 60);
    }
    std::vector<int> arrows() const {
        std::vector<int> on;
        for (const StoreItem* b : buildings) on.push_back(b->canvas_Arrow.get()->activeSelf() ? 1 : 0);
        return on;
    }
    static int shownLevel(const StoreItem& b) {
        int shown = -1, count = 0;
        for (std::size_t i = 0; i < b.levelsPrefabs.size(); ++i)
            if (b.levelsPrefabs[i].get()->activeSelf()) shown = static_cast<int>(i), ++count;
        return count == 1 ? shown : -1;
    }
};

TEST(StoreUpgrades, APressOnABuildingSelectsItAndPutsTheOnlyArrowOverIt) {
    StreetWorld w;
    w.pressOver(Vec3(6, 0, 20));
    EXPECT_EQ(w.selector->indexStore, 2);
    EXPECT_EQ(w.arrows(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(w.lines, std::vector<std::string>{"Building2"});
    w.pressOver(Vec3(-6, 0, 20));
    EXPECT_EQ(w.arrows(), (std::vector<int>{1, 0, 0}));
    // A hit on the wall logs its name and keeps the selection; a miss changes nothing, silently.
    w.lines.clear();
    w.pressOver(Vec3(-14, 0, 20));
    w.pressOver(Vec3(30, 0, 20));
    EXPECT_EQ(w.selector->indexStore, 0);
    EXPECT_EQ(w.arrows(), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(w.lines, std::vector<std::string>{"Wall"});
}

TEST(StoreUpgrades, UpgradesStopAtMaxLevelWhicheverWayTheyCome) {
    StreetWorld w;
    // Before any selection the secondary button upgrades building 0, wherever it is pressed.
    w.pressOver(Vec3(6, 0, 20), 1);
    EXPECT_EQ(w.buildings[0]->level, 1);
    EXPECT_EQ(w.buildings[2]->level, 0);
    EXPECT_EQ(StreetWorld::shownLevel(*w.buildings[0]), 1);
    w.selector->UpgradeSelected();
    w.selector->UpgradeSelected();
    EXPECT_EQ(w.buildings[0]->level, 2);
    EXPECT_EQ(StreetWorld::shownLevel(*w.buildings[0]), 2);

    // A bound button upgrades its own building, whatever is selected, up to maxLevel.
    auto* button = w.engine.createObject("UpgradeButton")->addComponent<StoreUpgradeBehaviour>();
    button->myStore = w.buildings[1];
    for (int i = 0; i < 4; ++i) button->UpgradeStore();
    EXPECT_EQ(w.buildings[1]->level, 2);
    w.buildings[2]->UpgradeStore();
    EXPECT_EQ(w.buildings[2]->level, 1);

    // A selected index outside stores does nothing.
    for (const int index : {-1, 3}) {
        w.selector->indexStore = index;
        w.selector->UpgradeSelected();
    }
    EXPECT_EQ(w.buildings[2]->level, 1);
}

TEST(StoreUpgrades, TheSetUpCheckWantsEachIndexAtItsPositionAndMaxLevelPlusOneModels) {
    StreetWorld w;
    EXPECT_TRUE(setupFaults(*w.selector).empty());
    w.buildings[1]->indexStore = 2;
    w.buildings[2]->levelsPrefabs.pop_back();
    const std::vector<std::string> faults = setupFaults(*w.selector);
    EXPECT_TRUE(mentions(faults, "stores[1] has indexStore 2"));
    EXPECT_TRUE(mentions(faults, "stores[2] has 2 level models: maxLevel 2 needs 3"));
    EXPECT_EQ(faults.size(), 2u);
}

}  // namespace
}  // namespace fr::test
