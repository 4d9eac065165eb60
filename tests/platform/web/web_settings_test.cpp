/*
 * Runs the settings store against a fake localStorage and checks both what is loaded and which
 * keys are left behind. Opening a store reads "fr.settings" first; a readable document is also
 * copied to "fr.settings.last-good", an unreadable one is moved to a numbered "unreadable" key and
 * the last good copy takes over, and defaults apply when neither can be read. Saves go back to
 * "fr.settings". The tests of damage write the raw keys first, open a store, then compare values,
 * log text and storage.
 */
#include "platform/web/web_settings.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/services/log.hpp"
#include "platform/web/fake_storage.hpp"
#include "platform/web/web_storage.hpp"

namespace {

using fr::web::storageRead;
using fr::web::storageWrite;

class WebSettings : public ::testing::Test {
protected:
    // A new storage for each test keeps the numbered keys predictable: the first copy set aside is
    // number 1.
    void SetUp() override {
        fr::test::installFakeStorage();
        log_.setEcho(nullptr);
    }
    std::unique_ptr<fr::SettingsStore> open() {
        return std::make_unique<fr::SettingsStore>(std::make_unique<fr::WebSettingsBackend>("fr", &log_), &log_);
    }
    fr::Log log_;
};

constexpr const char* kGood = "{\"ints\": {\"Golden\": 5}, \"texts\": {\"harvestID\": \"Harvester_A\"}}";

TEST_F(WebSettings, WritesTheDocumentAndReadsItBack) {
    {
        // The inner block ends the first store before the second opens, so the values below can
        // come from storage alone.
        auto store = open();
        EXPECT_TRUE(log_.contains("settings: no localStorage \"fr.settings\" yet; starting from defaults"));
        store->setInt("demoRuns", 3);
        store->setFloat("Money", 12.5f);
        store->setString("harvestID", "Harvester_\xC3\xA9");
        EXPECT_TRUE(store->persistAndWait());
        EXPECT_EQ(storageRead("fr.settings"), store->document());
    }
    log_.clear();
    auto store = open();
    EXPECT_EQ(store->getInt("demoRuns"), 3);
    // 12.5 is exact in binary, so the round trip through text can be compared with ==.
    EXPECT_EQ(store->getFloat("Money"), 12.5f);
    EXPECT_EQ(store->getString("harvestID"), "Harvester_\xC3\xA9");
    EXPECT_TRUE(log_.contains("settings: loaded 3 keys from localStorage \"fr.settings\""));
    // A clean load becomes the last good copy.
    EXPECT_EQ(storageRead("fr.settings.last-good"), storageRead("fr.settings"));
}

TEST_F(WebSettings, DamagedDocumentIsSetAsideAndTheLastGoodCopyUsed) {
    // Each entry fails in its own way: empty text, a cut-off document, no JSON at all, a string
    // where an integer belongs, one key under two types, and an unknown section.
    const char* damaged[] = {"",
                             "{\"ints\": {\"Golden\": 5",
                             "not json",
                             "{\"ints\": {\"Golden\": \"five\"}}",
                             "{\"ints\": {\"a\": 1}, \"floats\": {\"a\": 2}}",
                             "{\"extra\": {}}"};
    int n = 0;
    for (const char* document : damaged) {
        ++n;
        // Both keys are rewritten each round, because the previous open moved the damaged document
        // away; the unreadable copies stay, so the number grows from 1 to 6.
        ASSERT_TRUE(storageWrite("fr.settings.last-good", kGood, nullptr));
        ASSERT_TRUE(storageWrite("fr.settings", document, nullptr));
        log_.clear();
        auto store = open();
        EXPECT_EQ(store->getInt("Golden"), 5) << document;
        EXPECT_EQ(store->getString("harvestID"), "Harvester_A") << document;
        ASSERT_EQ(log_.recent().size(), 1u) << document;
        EXPECT_TRUE(log_.contains("settings: localStorage \"fr.settings\" is unreadable (")) << log_.recent().front();
        EXPECT_TRUE(log_.contains("; set aside as \"fr.settings.unreadable-" + std::to_string(n) +
                                  "\"; starting from the last good copy \"fr.settings.last-good\" (2 keys)"))
            << log_.recent().front();
        // Every damaged copy is kept under its own name, none overwritten.
        EXPECT_EQ(storageRead("fr.settings.unreadable-" + std::to_string(n)), std::string(document));
        // Nothing has been saved yet, so the main key stays absent until the next write.
        EXPECT_FALSE(storageRead("fr.settings"));
    }
}

TEST_F(WebSettings, WithoutAGoodCopyStartsFromDefaults) {
    ASSERT_TRUE(storageWrite("fr.settings", "{\"ints\": 3}", nullptr));
    // 1.5 is valid JSON but not an integer, so the fallback copy is rejected as well.
    ASSERT_TRUE(storageWrite("fr.settings.last-good", "{\"ints\": {\"Golden\": 1.5}}", nullptr));
    auto store = open();
    EXPECT_TRUE(store->values().empty());
    ASSERT_EQ(log_.recent().size(), 1u);
    EXPECT_TRUE(log_.contains("the last good copy \"fr.settings.last-good\" is unreadable too ("));
    EXPECT_TRUE(log_.contains("and set aside as \"fr.settings.last-good.unreadable-1\"; starting from defaults"));

    // Missing settings with a good copy: the copy.
    ASSERT_TRUE(storageWrite("fr.settings.last-good", kGood, nullptr));
    fr::web::storageRemove("fr.settings");
    log_.clear();
    EXPECT_EQ(open()->getInt("Golden"), 5);
    EXPECT_TRUE(log_.contains("settings: no localStorage \"fr.settings\" yet; starting from the last good copy"));
}

TEST_F(WebSettings, ADamagedItemTooLargeToCopyNeverBlocksSaving) {
    // The text is 300009 characters long: with 350000 allowed, a second full copy does not fit but
    // 16384 bytes do; with 10000, not even the excerpt fits.
    const std::string damaged = "{\"ints\": " + std::string(300000, 'x');
    struct Row {
        double budget;          // characters the storage holds
        std::size_t keptBytes;  // of the damaged text, as fr.settings.unreadable-1 (0: none)
        const char* line;
    } rows[] = {
        {350000, fr::WebSettingsBackend::kExcerptBytes,
         "; set aside as \"fr.settings.unreadable-1\" (its first 16384 bytes only: the storage cannot hold a copy: "
         "The quota has been exceeded.); starting from the last good copy \"fr.settings.last-good\" (2 keys)"},
        {10000, 0,
         "; it could not be set aside (The quota has been exceeded.) and is dropped; starting from the last good copy"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.budget);
        fr::test::installFakeStorage();
        ASSERT_TRUE(storageWrite("fr.settings.last-good", kGood, nullptr));
        ASSERT_TRUE(storageWrite("fr.settings", damaged, nullptr));
        // The limit comes after the writes, since the damaged text alone exceeds the smaller
        // budget and could not be stored under it.
        fr::test::setStorageBudget(row.budget);
        log_.clear();
        {
            auto store = open();
            EXPECT_EQ(store->getInt("Golden"), 5);
            EXPECT_TRUE(log_.contains(row.line)) << log_.recent().front();
            store->setInt("Golden", 6);
            EXPECT_TRUE(store->persistAndWait());
        }
        const auto kept = storageRead("fr.settings.unreadable-1");
        // In the second row the key is missing, and the empty default equals substr(0, 0).
        EXPECT_EQ(kept.value_or(""), damaged.substr(0, row.keptBytes));
        EXPECT_EQ(open()->getInt("Golden"), 6);  // the progress of the visit is kept
    }
}

TEST_F(WebSettings, FullOrMissingStorageLogsAndKeepsTheStoredCopy) {
    ASSERT_TRUE(storageWrite("fr.settings", kGood, nullptr));
    // Opened while the storage still works, so the store holds Golden = 5 before the failure is
    // switched on.
    auto store = open();
    fr::test::setStorageFull(true);
    store->setInt("Golden", 6);
    log_.clear();
    EXPECT_FALSE(store->persistAndWait());
    EXPECT_TRUE(
        log_.contains("settings: could not save localStorage \"fr.settings\": The quota has been exceeded.; "
                      "the stored copy is unchanged"));
    EXPECT_EQ(storageRead("fr.settings"), std::string(kGood));
    EXPECT_EQ(store->getInt("Golden"), 6);  // the run goes on with what it has

    fr::test::removeStorage();
    log_.clear();
    auto unstored = open();
    EXPECT_TRUE(log_.contains("starting from defaults"));
    unstored->setInt("Golden", 1);
    EXPECT_FALSE(unstored->persistAndWait());
    EXPECT_TRUE(log_.contains("this page has no localStorage"));
}

}  // namespace
