// Stored progress the game never writes (hand-edited, damaged, from a hostile tester): every
// key reads within what the game can write, the shipped race starts from it, and a minute
// of play with the bot never shows a balance that is NaN, infinite or out of its range.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bot.hpp"
#include "core/shop.hpp"
#include "core/stored_keys.hpp"
#include "core/touch_manager.hpp"
#include "fixtures/shipped_game.hpp"
#include "fixtures/waits.hpp"
#include "platform/services/log.hpp"
#include "platform/ui/label.hpp"
#include "race/harvester_game_manager.hpp"
#include "race/harvester_movement.hpp"

namespace {

using namespace fr;
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr float kFloatMax = std::numeric_limits<float>::max();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// A store whose stored copy is the given map (values a file could not even hold, NaN among
// them); it records every document handed over for saving.
class MapBackend final : public SettingsBackend {
public:
    MapBackend(SettingsMap values, std::vector<std::string>* saves) : values_(std::move(values)), saves_(saves) {}
    SettingsMap load(Log& /*log*/) override { return values_; }
    void save(std::string document) override {
        if (saves_) saves_->push_back(std::move(document));
    }
    bool waitIdle() override { return true; }

private:
    SettingsMap values_;
    std::vector<std::string>* saves_;
};

std::unique_ptr<SettingsStore> storeOf(SettingsMap values, std::vector<std::string>* saves = nullptr) {
    return std::make_unique<SettingsStore>(std::make_unique<MapBackend>(std::move(values), saves));
}

// An int key: what it reads as absent, and what a stored figure below and above its range
// reads as (docs/STORED_PROGRESS.md).
struct IntReading {
    std::string key;
    std::function<std::int32_t(const SettingsStore&)> read;
    std::int32_t absent, low, high;
};

std::vector<IntReading> intReadings() {
    using S = const SettingsStore&;
    return {
        {"Golden", [](S s) { return keys::read(s, keys::Golden); }, 0, 0, kMax},
        {"Income", [](S s) { return keys::read(s, keys::Income); }, 0, 0, kMax},
        {"Income (the overtaking's)", [](S s) { return keys::read(s, keys::Income, 1); }, 1, 0, kMax},
        {"Prices2", [](S s) { return keys::read(s, keys::Prices, 2); }, 0, 0, kMax},
        {"decreaseMultiples", [](S s) { return keys::read(s, keys::decreaseMultiples); }, 0, 0, kMax},
        {"SpeedUpIndex", [](S s) { return keys::read(s, keys::SpeedUpIndex); }, 0, 0, kMax},
        {"indexNewHarvest", [](S s) { return keys::read(s, keys::indexNewHarvest); }, 0, 0, kMax},
        {"harvestPlatformIndex", [](S s) { return keys::read(s, keys::harvestPlatformIndex); }, 1, 0, kMax},
        {"harvestLoadersCount", [](S s) { return keys::read(s, keys::harvestLoadersCount); }, 2, 0, kMax},
        {"harvestLoaderLevel_1", [](S s) { return keys::read(s, keys::harvestLoaderLevel_, 1); }, 0, 0, kMax},
        {"harvestPosRnd", [](S s) { return keys::read(s, keys::harvestPosRnd, 10); }, 10, 0, kMax},
        {"StorePassive", [](S s) { return keys::read(s, keys::StorePassive); }, 0, 0, kMax},
        {"IncomeStore", [](S s) { return keys::read(s, keys::IncomeStore); }, 1, 1, kMax},
        {"SilosCount", [](S s) { return keys::read(s, keys::SilosCount); }, 0, 0, keys::kSiloYardCapacity},
        {"SilosLevel_3", [](S s) { return keys::read(s, keys::SilosLevel_, 3); }, 0, 0, keys::kSiloTopLevel},
        {"MaxPessoas", [](S s) { return keys::read(s, keys::MaxPessoas); }, 2, 0, kMax},
        {"PricesStore1", [](S s) { return keys::read(s, keys::PricesStore, 1); }, 0, 0, kMax},
        {"StoreIsOpened_0", [](S s) { return keys::read(s, keys::StoreIsOpened_, 0); }, 0, 0, kMax},
        {"CurrentLevelSaved", [](S s) { return keys::read(s, keys::CurrentLevelSaved); }, 0, 0, kMax},
        {"MaxLevelAlready", [](S s) { return keys::read(s, keys::MaxLevelAlready); }, 0, 0, kMax},
        // Any figure: the level flow itself refuses what is no level scene (LevelRoutingTest).
        {"LastRandomLevel", [](S s) { return keys::read(s, keys::LastRandomLevel); }, 0, kMin, kMax},
        {"CurrentScene", [](S s) { return keys::read(s, keys::CurrentScene); }, 0, 0, kMax},
        {"curIndexTutorialLevel0", [](S s) { return keys::read(s, keys::curIndexTutorial, "Level0"); }, 0, 0, kMax},
        {"tutorialEndedLevel0", [](S s) { return keys::read(s, keys::tutorialEnded, "Level0"); }, 0, 0, kMax},
        {"CurrentPlug", [](S s) { return keys::read(s, keys::CurrentPlug); }, 0, 0, kMax},
        {"Pipes2", [](S s) { return keys::read(s, keys::Pipes, 2); }, 0, 0, kMax},
        // The player's switches: 0 is off, any other figure on.
        {"SoundOn", [](S s) { return keys::read(s, keys::SoundOn); }, 1, kMin, kMax},
        {"MusicOn", [](S s) { return keys::read(s, keys::MusicOn); }, 1, kMin, kMax},
        {"VibrationOn", [](S s) { return keys::read(s, keys::VibrationOn); }, 1, kMin, kMax},
    };
}

struct FloatReading {
    std::string key;
    std::function<float(const SettingsStore&)> read;
    float absent, low, high;
};

std::vector<FloatReading> floatReadings() {
    using S = const SettingsStore&;
    return {
        // A negative Money is stored for a moment after a spending; the wallet then holds 0.
        {"Money", [](S s) { return keys::read(s, keys::Money); }, 0, 0, kFloatMax},
        {"PricesMult1", [](S s) { return keys::read(s, keys::PricesMult, 1); }, 0, 0, kFloatMax},
        {"fillNewHarvestValue", [](S s) { return keys::read(s, keys::fillNewHarvestValue); }, 0, 0, kFloatMax},
        {"moneyGainStore", [](S s) { return keys::read(s, keys::moneyGainStore); }, 0, 0, kFloatMax},
    };
}

// The stored name of a row: "Income (the overtaking's)" is "Income".
std::string storedName(const std::string& key) {
    return key.substr(0, key.find(' '));
}

TEST(HostileProgress, EveryKeyReadsWithinWhatTheGameWrites) {
    for (const IntReading& r : intReadings()) {
        SCOPED_TRACE(r.key);
        const std::string name = storedName(r.key);
        const struct {
            SettingsValue stored;
            std::int32_t expected;
        } cases[] = {
            {kMin, r.low},    {-3, std::max(r.low, -3)},     {kMax, r.high}, {7, std::min(7, r.high)},
            {2.5f, r.absent}, {std::string("12"), r.absent},
        };
        for (const auto& c : cases) EXPECT_EQ(r.read(*storeOf({{name, c.stored}})), c.expected) << c.stored.index();
        EXPECT_EQ(r.read(*storeOf({})), r.absent);
    }
    for (const FloatReading& r : floatReadings()) {
        SCOPED_TRACE(r.key);
        const struct {
            SettingsValue stored;
            float expected;
        } cases[] = {
            {-kFloatMax, r.low},
            {-50.0f, r.low},
            {kFloatMax, r.high},
            {12.5f, 12.5f},
            {kNaN, r.absent},
            {kInf, r.absent},
            {-kInf, r.absent},
            {std::int32_t{5}, r.absent},
            {std::string("1"), r.absent},
        };
        for (const auto& c : cases) EXPECT_EQ(r.read(*storeOf({{r.key, c.stored}})), c.expected);
    }
    // Presence keys count whatever they hold.
    for (const char* key : {"TutStart", "Tut0", "Tut3", "TutComplete"})
        EXPECT_TRUE(storeOf({{key, SettingsValue{kMin}}})->hasKey(key)) << key;
}

// The shipped race started from a stored progress, played by the bot.
struct HostileRace {
    std::vector<std::string> saves;  // outlives the game, whose store saves on its way out
    test::ShippedGame game;
    app::Bot bot;

    explicit HostileRace(SettingsMap stored) {
        game.engine().setSettings(storeOf(std::move(stored), &saves));
        game.driver().addBeforeFrame([this] { bot.beforeFrame(game.engine()); });
    }
    bool start() { return game.start(); }
    TouchManager& wallet() { return *TouchManager::Instance.get(); }
    Harvester_GameManager& driver() { return *Harvester_GameManager::Instance.get(); }
    HarvesterMovement& harvester() { return *driver().harvesterMovement.get(); }
};

// What a row of the scene's own readings checks once the race has started.
struct SceneReading {
    const char* what;
    SettingsMap stored;
    std::function<void(HostileRace&)> check;
};

TEST(HostileProgress, TheRaceStartsFromValuesItNeverWrites) {
    const std::int32_t setUpPrice = test::shippedShop().prices.at(0);
    // What a first start holds after its first two frames (the first crops may pay already).
    float freshMoney = 0;
    {
        HostileRace fresh({});
        ASSERT_TRUE(fresh.start());
        fresh.game.frames(2);
        freshMoney = fresh.wallet().Money;
    }
    const SceneReading rows[] = {
        {"a negative Money is held at 0, as after a spending",
         {{"Money", -13338.0f}},
         [freshMoney](HostileRace& r) { EXPECT_EQ(r.wallet().Money, freshMoney); }},
        {"a negative Golden reads as 0", {{"Golden", kMin}}, [](HostileRace& r) { EXPECT_EQ(r.wallet().Golden, 0); }},
        {"a negative Income reads as level 0",
         {{"Income", -3}},
         [](HostileRace& r) { EXPECT_EQ(r.harvester().currentIncome, 0); }},
        {"a race position behind the field reads as the race not begun",
         {{"harvestPosRnd", 5000}},
         [](HostileRace& r) { EXPECT_EQ(r.harvester().myPositionRace, r.driver().raceCarsEnemiesCounter); }},
        {"a race position below 1 reads as the race not begun",
         {{"harvestPosRnd", kMin}},
         [](HostileRace& r) { EXPECT_EQ(r.harvester().myPositionRace, r.driver().raceCarsEnemiesCounter); }},
        {"a loader count below 2 reads as 2",
         {{"harvestLoadersCount", kMin}},
         [](HostileRace& r) { EXPECT_EQ(r.harvester().loaders.size(), 2u); }},
        {"a loader count beyond the platforms reads as the longest train",
         {{"harvestLoadersCount", kMax}},
         [](HostileRace& r) { EXPECT_EQ(r.harvester().loaders.size(), r.harvester().platforms.size() + 1); }},
        {"a speed step beyond the last reads as the last",
         {{"SpeedUpIndex", kMax}},
         [](HostileRace& r) { EXPECT_EQ(r.harvester().speedUpIndex, count(r.harvester().speedUps) - 1); }},
        {"a negative platform reads as the first",
         {{"harvestPlatformIndex", -5}},
         [](HostileRace& r) { EXPECT_EQ(r.harvester().platformIndex, 0); }},
        {"a negative price keeps the set-up price",
         {{"Prices0", -7}},
         [setUpPrice](HostileRace&) { EXPECT_EQ(Shop::Instance.get()->prices[0], setUpPrice); }},
        {"store income below 1 reads as 1, a negative gain and silo level as 0",
         {{"IncomeStore", -4}, {"moneyGainStore", -1e30f}, {"SilosLevel_0", kMin}, {"SilosCount", 1}},
         [](HostileRace& r) {
             EXPECT_EQ(r.driver().incomeStore, 1);
             EXPECT_EQ(r.driver().moneyGainStore, 0.0f);
             EXPECT_EQ(r.driver().silosLevelTotal, 0);
         }},
        {"an unknown harvester name builds the unlocked model",
         {{"harvestID", std::string("NoSuchHarvester")}},
         [](HostileRace& r) { EXPECT_NE(r.harvester().object().name().find("Harvester_A"), std::string::npos); }},
    };
    for (const SceneReading& row : rows) {
        SCOPED_TRACE(row.what);
        HostileRace race(row.stored);
        ASSERT_TRUE(race.start());
        race.game.frames(2);
        row.check(race);
    }
}

// Both balances and the stored Money finite, Money within 0 … the largest float and Golden
// at least 0; no label shows "inf" or "nan". (The hostile figures the game has not written
// over stay in the store as they were: they read as absent.)
void expectSane(HostileRace& race, const std::string& when) {
    SCOPED_TRACE(when);
    const TouchManager& wallet = race.wallet();
    ASSERT_TRUE(std::isfinite(wallet.Money));
    EXPECT_GE(wallet.Money, 0.0f);
    EXPECT_GE(wallet.Golden, 0);
    EXPECT_TRUE(std::isfinite(race.game.engine().settings().getFloat("Money", 0)));
    for (const Label* label : {wallet.moneyUI.get(), wallet.goldenUI.get()}) {
        if (!label) continue;
        std::string text = label->text();
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(text.find("inf"), std::string::npos) << label->text();
        EXPECT_EQ(text.find("nan"), std::string::npos) << label->text();
    }
}

// Every key of the stored progress at once, with one hostile figure of each type.
SettingsMap everyKey(std::int32_t i, float f) {
    SettingsMap m;
    for (const IntReading& r : intReadings()) m[storedName(r.key)] = i;
    for (const FloatReading& r : floatReadings()) m[r.key] = f;
    for (int n = 0; n < 4; ++n) {
        m["Prices" + std::to_string(n)] = i;
        m["PricesMult" + std::to_string(n)] = f;
        m["harvestLoaderLevel_" + std::to_string(n)] = i;
    }
    for (int n = 0; n < keys::kSiloYardCapacity; ++n) m["SilosLevel_" + std::to_string(n)] = i;
    m["harvestID"] = std::string("\xff\xfe");
    return m;
}

TEST(HostileProgress, AMinuteOfPlayFromHostileValuesKeepsEveryBalanceFinite) {
    const struct {
        const char* what;
        SettingsMap stored;
    } rows[] = {
        {"every key too large", everyKey(kMax, kFloatMax)},
        {"every key too small", everyKey(kMin, -kFloatMax)},
        {"every float NaN, every int negative", everyKey(-3, kNaN)},
        {"every float infinite, every int zero", everyKey(0, kInf)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        HostileRace race(row.stored);
        ASSERT_TRUE(race.start());
        for (int second = 1; second <= 60 && !HasFatalFailure(); ++second) {
            race.game.seconds(1);
            expectSane(race, "after " + std::to_string(second) + " s");
        }
    }
}

TEST(HostileProgress, TheLargestStoreGainSaturatesTheBalanceInsteadOfRemovingIt) {
    // A gain the store scene could write, on a full silo yard: the first passive payment is
    // beyond every float.
    SettingsMap stored{{"StorePassive", 1},
                       {"moneyGainStore", 3e38f},
                       {"IncomeStore", 1000},
                       {"SilosCount", kMax},
                       {"Money", 1000.0f}};
    for (int n = 0; n < keys::kSiloYardCapacity; ++n) stored["SilosLevel_" + std::to_string(n)] = kMax;
    HostileRace race(stored);
    ASSERT_TRUE(race.start());
    race.game.seconds(5 + race.driver().timeGainProfitPassive + 0.5);  // the first payment comes after 5 s
    EXPECT_EQ(race.wallet().Money, kFloatMax);
    EXPECT_EQ(race.game.engine().settings().getFloat("Money", -1), kFloatMax);
    expectSane(race, "after the first passive payment");
    // Spending from the ceiling and gaining again stays finite.
    race.wallet().RemoveMoney(kMax);
    race.wallet().AddMoney(kFloatMax);
    EXPECT_EQ(race.wallet().Money, kFloatMax);
}

}  // namespace

// A store that tells, for each document handed to storage, which scene was playing.
class SceneSaves final : public SettingsBackend {
public:
    struct Save {
        std::string scene;
        SettingsMap values;
    };
    SceneSaves(const Engine& engine, std::vector<Save>& saves) : engine_(engine), saves_(saves) {}
    SettingsMap load(Log& /*log*/) override { return {}; }
    void save(std::string document) override {
        saves_.push_back(Save{engine_.activeSceneName(), parseSettings(document, nullptr).value_or(SettingsMap{})});
    }
    bool waitIdle() override { return true; }

private:
    const Engine& engine_;
    std::vector<Save>& saves_;
};

// A purchase, then the store button: what was bought is handed to storage before the store
// scene is built, without waiting for the write-behind.
TEST(SceneSwitch, APurchaseIsHandedToStorageBeforeTheStoreSceneLoads) {
    std::vector<SceneSaves::Save> saves;
    test::ShippedGame game;
    {
        auto store = std::make_unique<SettingsStore>(std::make_unique<SceneSaves>(game.engine(), saves));
        store->setWriteBehindSeconds(1e9);  // only the explicit saves
        game.engine().setSettings(std::move(store));
    }
    ASSERT_TRUE(game.start());
    const std::string race = game.engine().activeSceneName();
    TouchManager* wallet = TouchManager::Instance.get();
    Shop* shop = Shop::Instance.get();
    ASSERT_TRUE(wallet && shop);
    wallet->AddMoney(100000);
    game.frames(2);
    shop->BuyButton(Shop::kDrawbarSlot);
    const std::int32_t price = shop->prices[Shop::kDrawbarSlot];
    const float money = wallet->Money;
    ASSERT_TRUE(game.tapAt("Canvas/StoreButton"));
    ASSERT_TRUE(test::waitUntil(
        game.engine(), [&] { return game.engine().activeSceneName() != race; }, 5, "the store scene"));
    ASSERT_FALSE(saves.empty());
    const SceneSaves::Save& last = saves.back();
    EXPECT_EQ(last.scene, race);  // handed over while the race was still the scene
    const auto intOf = [&](const char* key) {
        const auto at = last.values.find(key);
        return at == last.values.end() ? -1 : std::get<std::int32_t>(at->second);
    };
    EXPECT_EQ(intOf("Prices0"), price);
    EXPECT_EQ(intOf("harvestToLoad"), 1);
    EXPECT_EQ(intOf("harvestLoadersCount"), 3);  // the drawbar's third loader
    ASSERT_TRUE(last.values.count("Money"));
    EXPECT_GE(std::get<float>(last.values.at("Money")), money);  // and what the field paid since
}
