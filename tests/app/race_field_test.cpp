// The shipped race scene, one minute from a first start: the field laid ahead block after
// block, the loaders harvesting it, the money that pays, and a constant object count beside
// the rivals' trains and the scattered props.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>

#include "core/stored_keys.hpp"
#include "core/touch_manager.hpp"
#include "fields/harvest_new.hpp"
#include "fields/object_pooler.hpp"
#include "fixtures/shipped_game.hpp"
#include "platform/runtime/engine.hpp"
#include "race/harvester_game_manager.hpp"
#include "race/harvester_movement.hpp"
#include "race/loader.hpp"
#include "rivals/ai_movement.hpp"
#include "scenery/paralax.hpp"
#include "scenery/procedural_cenary_manager.hpp"

namespace fr {
namespace {

// The balance as the money label writes it ("$43.174" in the default culture; whole
// figures below 100 000 only).
long long balanceOf(const std::string& text) {
    long long value = 0;
    for (char c : text)
        if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    return value;
}

// Objects outside the rivals and the scattered props: a rival's train is built afresh each
// time it comes into the race, props are made and cleared as the harvester goes (their count
// is bounded: tests/app/levels_played_test), and the start's generators remove themselves.
std::size_t objectsBesideRivals(const Engine& engine) {
    std::size_t n = 0;
    for (const auto& o : engine.objects()) {
        const SceneObject* root = o->root();
        const auto* props = o->getComponent<ProceduralCenaryManager>();
        n += root->getComponent<AIMovement>() || root->name() == "ParentObjects" || (props && props->isCenter) ? 0 : 1;
    }
    return n;
}

struct ShippedRace : ::testing::Test {
    test::ShippedGame game;
    Engine& engine = game.engine();
};

TEST_F(ShippedRace, OneMinuteFromAFirstStart) {
    std::vector<long long> amounts;  // every AddMoney, from the balances the label shows
    std::vector<std::uint64_t> paidFrames;
    long long last = 0;
    engine.trace().setListener([&](const TraceEvent& e) {
        if (e.kind != "label" || e.object != "Canvas/MoneyPanel/Money") return;
        const long long now = balanceOf(e.text);
        if (now == last) return;
        amounts.push_back(now - last);
        paidFrames.push_back(e.frame);
        last = now;
    });
    ASSERT_TRUE(game.start(0));
    engine.frame(1.0 / 60);
    engine.frame(1.0 / 60);
    auto* driver = Harvester_GameManager::Instance.get();
    ASSERT_NE(driver, nullptr);
    HarvestNew* grid = driver->createCulture.get();
    ASSERT_NE(grid, nullptr);
    ObjectPooler* pool = ObjectPooler::SharedInstance.get();
    ASSERT_NE(pool, nullptr);
    // Filled before the first block, with what the scene asks of each row.
    std::size_t asked = 0;
    for (const ObjectPoolItem& item : pool->itemsToPool) asked += static_cast<std::size_t>(item.amountToPool);
    EXPECT_EQ(pool->pooledObjects.size(), asked);
    const std::size_t objects = objectsBesideRivals(engine);

    std::set<float> pivots;
    std::size_t mostShown = 0;
    int fieldChecks = 0;
    int framesSinceJump = 0;
    float pivotZ = grid->culturePivot->position().z;
    for (int frame = 2; frame < 3600; ++frame) {
        engine.frame(1.0 / 60);
        HarvesterMovement& h = *driver->harvesterMovement;
        std::size_t shown = 0;
        for (const ObjectRef& o : pool->pooledObjects) shown += o->activeSelf() ? 1 : 0;
        mostShown = std::max(mostShown, shown);
        if (frame % 60 == 0) {
            EXPECT_EQ(objectsBesideRivals(engine), objects) << frame;
        }
        const float z = grid->culturePivot->position().z;
        framesSinceJump = z == pivotZ ? framesSinceJump + 1 : 0;
        pivotZ = z;
        pivots.insert(z);
        // The field runs ahead of the harvester: never less than a block from its front.
        EXPECT_GT(z + grid->blockLength() - h.object().position().z, grid->blockLength() - 2) << frame;
        // Between blocks, every place from just ahead of the loaders to the field's end holds
        // a standing plant.
        if (framesSinceJump == 40) {
            ++fieldChecks;
            std::set<std::tuple<long, long>> standing;
            for (const ObjectRef& o : pool->pooledObjects)
                if (o->activeSelf())
                    standing.insert({std::lround(o->position().x * 100), std::lround(o->position().z * 100)});
            const float front = h.object().position().z + 6;
            const float lineX = grid->cultureLine ? grid->cultureLine->position().x : grid->object().position().x;
            int missing = 0, places = 0;
            for (float rowZ = 3; rowZ < z + grid->blockLength(); rowZ += grid->spacement) {
                if (rowZ < front) continue;
                for (int c = 0; c < grid->width; ++c) {
                    ++places;
                    missing += standing.count({std::lround((lineX - grid->spacement * static_cast<float>(c)) * 100),
                                               std::lround(rowZ * 100)})
                                   ? 0
                                   : 1;
                }
            }
            EXPECT_EQ(missing, 0) << "at frame " << frame << " of " << places << " places";
        }
    }
    HarvesterMovement& h = *driver->harvesterMovement;
    EXPECT_EQ(grid->holes(), 0);
    EXPECT_GE(fieldChecks, 5);
    // One jump of a block length for each block after the first: a block every 7.5 s at 6
    // units a second.
    std::vector<float> jumps(pivots.begin(), pivots.end());
    for (std::size_t i = 1; i < jumps.size(); ++i) EXPECT_FLOAT_EQ(jumps[i] - jumps[i - 1], grid->blockLength()) << i;
    EXPECT_GE(jumps.size(), 8u);
    EXPECT_LT(mostShown, pool->pooledObjects.size());
    RecordProperty("mostPlantsShown", static_cast<int>(mostShown));

    // The loaders harvest: each crop contact pays earnedMoney (level 0, income 0), and every
    // 16 fixed steps the train of two is paid earnedMoney + 4^0 a loader.
    const long long cropPay = driver->earnedMoney;
    const long long trainPay = HarvesterMovement::harvestPayment(driver->earnedMoney, 0, 0);
    ASSERT_EQ(h.loaders.size(), 2u);
    EXPECT_TRUE(h.isHarvesting);
    for (const auto& l : h.loaders) EXPECT_TRUE(l->startedTrail());
    long long crops = 0, payments = 0;
    for (long long a : amounts) {
        EXPECT_TRUE(a == cropPay || a == trainPay) << a;
        crops += a == cropPay;
        payments += a == trainPay;
    }
    EXPECT_EQ(payments % 2, 0);
    const TouchManager& wallet = *TouchManager::Instance.get();
    EXPECT_EQ(static_cast<long long>(wallet.Money), cropPay * crops + trainPay * payments);
    // Each loader sweeps one column: a plant every spacement units at 6 units a second.
    const float travelled = h.object().position().z;
    EXPECT_NEAR(static_cast<double>(crops), 2 * travelled / grid->spacement, 6);
    // From the first contact on, a payment step every 16 fixed steps of 0.02 s.
    const double firstContact = static_cast<double>(paidFrames.front()) / 60;
    EXPECT_NEAR(static_cast<double>(payments) / 2, (60 - firstContact) / 0.32, 1.5);  // payments is even
    EXPECT_EQ(keys::read(engine.settings(), keys::Money), wallet.Money);
    RecordProperty("money", static_cast<int>(wallet.Money));
    RecordProperty("cropContacts", static_cast<int>(crops));
    RecordProperty("harvestPayments", static_cast<int>(payments));
    RecordProperty("blocks", static_cast<int>(jumps.size()));
    RecordProperty("fieldChecks", fieldChecks);

    // The scenery tiles have leapfrogged ahead with the harvester.
    int recycled = 0;
    for (Paralax* tile : engine.findComponents<Paralax>()) recycled += tile->object().position().z > 150 ? 1 : 0;
    EXPECT_GE(recycled, 4);
}

}  // namespace
}  // namespace fr
