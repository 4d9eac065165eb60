#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/services/log.hpp"
#include "platform/services/settings.hpp"

namespace fr {
namespace {

// Records what the store hands to storage.
struct RecordingBackend : SettingsBackend {
    std::vector<std::string>* saves;
    SettingsMap initial;
    int polls = 0;
    explicit RecordingBackend(std::vector<std::string>* out, SettingsMap start = {})
        : saves(out), initial(std::move(start)) {}
    SettingsMap load(Log&) override { return initial; }
    void save(std::string document) override { saves->push_back(std::move(document)); }
    bool waitIdle() override { return true; }
    void poll() override { ++polls; }
};

TEST(SettingsStore, TypedReadsWithDefaults) {
    SettingsStore store;
    EXPECT_EQ(store.getInt("Golden"), 0);
    EXPECT_EQ(store.getInt("harvestPosRnd", 100), 100);
    EXPECT_EQ(store.getFloat("Money"), 0.0f);
    EXPECT_EQ(store.getString("harvestID", "Harvester_A"), "Harvester_A");

    store.setInt("Golden", -7);
    store.setFloat("Money", 12.5f);
    store.setString("harvestID", "Harvester_B");
    EXPECT_EQ(store.getInt("Golden", 3), -7);
    EXPECT_EQ(store.getFloat("Money", 3.0f), 12.5f);
    EXPECT_EQ(store.getString("harvestID"), "Harvester_B");

    // Another type's read gives the default; it neither converts nor removes the value.
    EXPECT_EQ(store.getFloat("Golden", 4.0f), 4.0f);
    EXPECT_EQ(store.getString("Golden", "x"), "x");
    EXPECT_EQ(store.getInt("Money", 9), 9);
    EXPECT_EQ(store.getInt("harvestID", 9), 9);
    EXPECT_EQ(store.getInt("Golden"), -7);

    // A write with another type replaces the value.
    store.setFloat("Golden", 1.5f);
    EXPECT_EQ(store.getInt("Golden", 2), 2);
    EXPECT_EQ(store.getFloat("Golden"), 1.5f);
    store.setInt("harvestID", 4);
    EXPECT_EQ(store.getString("harvestID", "none"), "none");
    EXPECT_EQ(store.getInt("harvestID"), 4);
}

TEST(SettingsStore, HasDeleteAndNonFiniteFloats) {
    Log log;
    log.setEcho(nullptr);
    SettingsStore store(nullptr, &log);
    EXPECT_FALSE(store.hasKey("TutStart"));
    store.setInt("TutStart", 1);
    store.setString("Empty", "");
    EXPECT_TRUE(store.hasKey("TutStart"));
    EXPECT_TRUE(store.hasKey("Empty"));
    store.deleteKey("TutStart");
    store.deleteKey("NeverThere");
    EXPECT_FALSE(store.hasKey("TutStart"));
    EXPECT_EQ(store.getInt("TutStart", 5), 5);

    // A value that could not be read back is refused, and what the key holds stays.
    store.setFloat("Money", 3.0f);
    store.persist();
    store.setFloat("Money", std::numeric_limits<float>::quiet_NaN());
    store.setFloat("Money", std::numeric_limits<float>::infinity());
    store.setFloat("Money", -std::numeric_limits<float>::infinity());
    store.setFloat("Fresh", std::numeric_limits<float>::infinity());
    EXPECT_EQ(store.getFloat("Money"), 3.0f);
    EXPECT_FALSE(store.hasKey("Fresh"));
    EXPECT_FALSE(store.dirty());
    EXPECT_TRUE(log.contains("settings: write of key \"Money\" refused: NaN is not stored"));
    EXPECT_TRUE(log.contains("settings: write of key \"Fresh\" refused: an infinite value is not stored"));

    store.deleteAll();
    EXPECT_FALSE(store.hasKey("Empty"));
}

TEST(SettingsStore, RefusesKeysAndTextsThatCouldNotBeReadBack) {
    Log log;
    log.setEcho(nullptr);
    SettingsStore store(nullptr, &log);
    store.setInt(std::string(SettingsLimits::maxKeyBytes + 1, 'k'), 1);
    EXPECT_TRUE(store.values().empty());
    EXPECT_TRUE(log.contains("key longer than 1024 bytes"));
    store.setInt("bad\xff", 1);
    EXPECT_TRUE(store.values().empty());
    EXPECT_TRUE(log.contains("not UTF-8"));
    store.setString("t", std::string(SettingsLimits::maxTextBytes + 1, 'x'));
    EXPECT_FALSE(store.hasKey("t"));
    // Invalid bytes in a text are replaced, so what is kept is what the file gives back.
    store.setString("t",
                    "a\xff"
                    "b");
    EXPECT_EQ(store.getString("t"),
              "a\xEF\xBF\xBD"
              "b");
    store.setInt(std::string(SettingsLimits::maxKeyBytes, 'k'), 1);
    EXPECT_EQ(store.values().size(), 2u);
}

TEST(SettingsStore, WriteBehindPersistsAfterTheDelay) {
    std::vector<std::string> saves;
    auto backend = std::make_unique<RecordingBackend>(&saves, SettingsMap{{"Golden", std::int32_t{5}}});
    RecordingBackend* raw = backend.get();
    {
        SettingsStore store(std::move(backend));
        store.setWriteBehindSeconds(0.25);
        EXPECT_EQ(store.getInt("Golden"), 5);
        store.tick(10.0);
        EXPECT_TRUE(saves.empty());  // nothing written yet

        store.setInt("Golden", 6);
        EXPECT_TRUE(store.dirty());
        store.tick(10.1);  // first frame after the write dates it
        store.setInt("Golden", 7);
        store.tick(10.3);
        EXPECT_TRUE(saves.empty());
        store.tick(10.36);
        ASSERT_EQ(saves.size(), 1u);
        EXPECT_NE(saves[0].find("\"Golden\": 7"), std::string::npos);
        EXPECT_FALSE(store.dirty());
        store.tick(20.0);
        EXPECT_EQ(saves.size(), 1u);  // nothing new, nothing written
        EXPECT_EQ(raw->polls, 5);

        // A write after a quiet spell waits its own delay, not the time since the last save.
        store.setFloat("Money", 1.0f);
        store.tick(30.0);
        EXPECT_EQ(saves.size(), 1u);
        store.tick(30.25);
        EXPECT_EQ(saves.size(), 2u);

        store.persist();
        EXPECT_EQ(saves.size(), 2u);  // clean: persist is free
        store.deleteKey("Money");
        store.persist();
        EXPECT_EQ(saves.size(), 3u);
        store.setInt("Golden", 8);
    }
    // Leaving persists what is pending.
    ASSERT_EQ(saves.size(), 4u);
    EXPECT_NE(saves[3].find("\"Golden\": 8"), std::string::npos);
}

}  // namespace
}  // namespace fr
