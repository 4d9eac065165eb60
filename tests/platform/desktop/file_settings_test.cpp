/*
 * Runs SettingsStore over FileSettingsBackend in a real temporary folder and checks what is on
 * disk and in the log after good saves, damaged files, odd file types, failed system calls and
 * killed processes. The store hands documents to a writer that works behind the caller: persist()
 * returns at once, persistAndWait() gives the outcome, and tick() delivers faults found later.
 * Tests that need a fault or a stalled writer pass in FaultyFiles, shared between the test and the
 * backend, and one passes its own clock. The files in play are settings.json, its .tmp, the last
 * good copy and numbered .unreadable files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/file_analytics.hpp"
#include "platform/desktop/file_settings.hpp"
#include "platform/services/log.hpp"
#include "platform/services/settings.hpp"

namespace fr {
namespace {

namespace fs = std::filesystem;

// Sizes the string from the file first. A file that does not exist makes file_size throw, which
// fails the test instead of passing for an empty file.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text(fs::file_size(path), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
}

// Takes the length from the view, not from a terminator, so text with zero bytes inside is written
// whole.
void writeAll(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

class FileSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/fr-settings-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        log.setEcho(nullptr);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path file(const char* name) const { return dir / name; }
    // Reads the file without going through a store, so it neither sets files aside nor refreshes
    // the last good copy. A document that does not parse fails the test and gives an empty map.
    SettingsMap onDisk() const {
        std::string error;
        auto values = parseSettings(readAll(file("settings.json")), &error);
        EXPECT_TRUE(values) << error;
        return values ? *values : SettingsMap{};
    }

    fs::path dir;
    Log log;
};

TEST_F(FileSettingsTest, SavesAtomicallyAndLoadsBack) {
    {
        SettingsStore store(std::make_unique<FileSettingsBackend>(dir.string(), &log), &log);
        EXPECT_TRUE(log.contains("no " + file("settings.json").string() + " yet; starting from defaults"));
        store.setFloat("Money", 0.1f);
        store.setInt("Golden", 5);
        store.setString("harvestID", "Harvester \"B\"");
        EXPECT_TRUE(store.persistAndWait());
        EXPECT_EQ(onDisk(), store.values());
        // The temporary file has been renamed into place. No last good copy exists yet either,
        // since this store started without a file and so had no clean load to keep.
        EXPECT_FALSE(fs::exists(file("settings.json.tmp")));
        EXPECT_FALSE(fs::exists(file("settings.last-good.json")));
        store.setInt("Golden", 6);
    }  // leaving saves the last write
    // Cleared so that the single line expected below can only come from the second store's load.
    log.clear();
    SettingsStore store(std::make_unique<FileSettingsBackend>(dir.string(), &log), &log);
    EXPECT_EQ(store.getInt("Golden"), 6);
    EXPECT_EQ(store.getFloat("Money"), 0.1f);
    EXPECT_EQ(store.getString("harvestID"), "Harvester \"B\"");
    ASSERT_EQ(log.recent().size(), 1u);
    EXPECT_TRUE(log.contains("loaded 3 keys from " + file("settings.json").string()));
    // A clean load refreshes the last good copy.
    EXPECT_TRUE(store.persistAndWait());
    // Both files now hold Golden = 6, the value the first store saved as it was destroyed.
    EXPECT_EQ(readAll(file("settings.last-good.json")), readAll(file("settings.json")));
}

TEST_F(FileSettingsTest, DamagedFilesAreSetAsideAndTheGameStartsFromTheLastGoodCopy) {
    const std::string lastGood = serializeSettings({{"Golden", std::int32_t{3}}});
    // The loop runs up to and including maxKeys, so it writes k0 to k100000: 100001 keys, one more
    // than allowed.
    const std::string manyKeys = [] {
        std::string text = "{\"ints\": {";
        for (std::size_t i = 0; i <= SettingsLimits::maxKeys; ++i)
            text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
        return text + "}}";
    }();
    // 100 << 20 is 104857600 letters, far past the 8388608 bytes allowed, so the file is refused
    // for its size.
    const std::string hugeText = "{\"texts\": {\"a\": \"" + std::string(100u << 20, 'x') + "\"}}";
    struct Case {
        const char* name;
        const std::string* settings;  // null: no settings.json
        bool withLastGood;
        const char* fault;  // in the log line
        const char* start;  // in the log line
    };
    // Each text breaks one rule of the format: 3000000000 is above the 32-bit maximum of
    // 2147483647, and `twice` uses one key under two types. `binary` is given its length of 4,
    // because its first byte is zero and would otherwise end the string at once.
    const std::string empty,
        truncated = lastGood.substr(0, lastGood.size() / 2), notJson = "Golden = 5\n", array = "[1, 2]",
        intsText = "{\"ints\": {\"Golden\": \"5\"}}", outOfRange = "{\"ints\": {\"Golden\": 3000000000}}",
        textNumber = "{\"texts\": {\"harvestID\": 7}}", unknown = "{\"money\": {}}",
        twice = "{\"ints\": {\"a\": 1}, \"floats\": {\"a\": 1.5}}", binary = std::string("\0\x01\xff{", 4);
    // `fault` and `start` are pieces of the same log line: why settings.json was not used, and
    // what the store began with instead. The last good copy holds one key, hence "(1 keys)".
    const Case cases[] = {
        {"missing", nullptr, false, "yet", "starting from defaults"},
        {"missing, last good kept", nullptr, true, "yet",
         "starting from the last good copy settings.last-good.json (1 keys)"},
        {"empty", &empty, true, "the document is empty", "last good copy"},
        {"empty, no last good", &empty, false, "the document is empty", "starting from defaults"},
        {"truncated", &truncated, true, "not JSON", "last good copy"},
        {"not JSON", &notJson, true, "not JSON", "last good copy"},
        {"binary", &binary, false, "not JSON", "starting from defaults"},
        {"array", &array, true, "top level is not an object", "last good copy"},
        {"int as text", &intsText, true, "ints \"Golden\" is a text", "last good copy"},
        {"int out of range", &outOfRange, true, "32-bit range", "last good copy"},
        {"text as number", &textNumber, true, "texts \"harvestID\" is a number", "last good copy"},
        {"unknown member", &unknown, true, "unknown member \"money\"", "last good copy"},
        {"key twice", &twice, true, "key \"a\" appears twice", "last good copy"},
        {"too many keys", &manyKeys, true, "more than 100000 keys", "last good copy"},
        {"100 MB text", &hugeText, true, "bytes, more than the 8388608 allowed", "last good copy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row begins with an empty folder, so the numbers on set-aside files do not depend
        // on the rows before it.
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (c.settings) writeAll(file("settings.json"), *c.settings);
        if (c.withLastGood) writeAll(file("settings.last-good.json"), lastGood);
        // An earlier set-aside file is never overwritten: the new one takes the next number.
        writeAll(file("settings.json.unreadable-1"), "earlier");
        log.clear();
        {
            SettingsStore store(std::make_unique<FileSettingsBackend>(dir.string(), &log), &log);
            // The fallback of -1 differs from the 3 in the last good copy, so the result shows
            // which start was taken.
            EXPECT_EQ(store.getInt("Golden", -1), c.withLastGood ? 3 : -1);
            // The fault, the new name of the file and the fallback are told together in one line.
            ASSERT_EQ(log.recent().size(), 1u);
            const std::string& line = log.recent().front();
            EXPECT_NE(line.find(file("settings.json").string()), std::string::npos) << line;
            EXPECT_NE(line.find(c.fault), std::string::npos) << line;
            EXPECT_NE(line.find(c.start), std::string::npos) << line;
            if (c.settings) {
                EXPECT_NE(line.find("set aside as settings.json.unreadable-2"), std::string::npos) << line;
                // Compared inside EXPECT_TRUE so that a mismatch does not print a text of 100 MB.
                EXPECT_TRUE(readAll(file("settings.json.unreadable-2")) == *c.settings);
            }
            // The damaged file was moved away, not copied, so nothing stands at settings.json
            // until the save below.
            EXPECT_FALSE(fs::exists(file("settings.json")));
            store.setInt("Golden", 4);
            EXPECT_TRUE(store.persistAndWait());
        }
        EXPECT_EQ(std::get<std::int32_t>(onDisk().at("Golden")), 4);
        EXPECT_EQ(readAll(file("settings.json.unreadable-1")), "earlier");
        if (c.settings) {
            EXPECT_TRUE(readAll(file("settings.json.unreadable-2")) == *c.settings);
        }
        if (c.withLastGood) {
            // A run that began from the last good copy must leave it as it was: the file it loaded
            // was damaged, so there is no newer clean document to replace the copy with.
            EXPECT_EQ(readAll(file("settings.last-good.json")), lastGood);
        }
    }
}

TEST_F(FileSettingsTest, DamagedLastGoodCopyAlsoSetAside) {
    // Both documents are damaged in different ways, so the one log line must carry both faults and
    // both new names, and the store starts empty.
    writeAll(file("settings.json"), "{");
    writeAll(file("settings.last-good.json"), "{\"ints\": 1}");
    SettingsStore store(std::make_unique<FileSettingsBackend>(dir.string(), &log), &log);
    EXPECT_TRUE(store.values().empty());
    ASSERT_EQ(log.recent().size(), 1u);
    const std::string& line = log.recent().front();
    EXPECT_NE(line.find("set aside as settings.json.unreadable-1"), std::string::npos) << line;
    EXPECT_NE(line.find("the last good copy settings.last-good.json is unreadable too (\"ints\" is not an object)"
                        " and set aside as settings.last-good.json.unreadable-1; starting from defaults"),
              std::string::npos)
        << line;
}

// Whatever stands in the data folder, nothing is followed out of it, nothing hangs, and the
// progress of the run is kept.
TEST_F(FileSettingsTest, HostileFilesInTheDataFolderAreNeverFollowed) {
    // The two folders are siblings under the test's own folder, so the files that links point to
    // are removed with it afterwards.
    const fs::path data = dir / "data", outside = dir / "outside";
    const std::string good = serializeSettings({{"Golden", std::int32_t{3}}});
    // A valid document with a value of its own. If a link were followed when reading, the store
    // would load it and show 99 instead of 3.
    const std::string victim = serializeSettings({{"Golden", std::int32_t{99}}});
    // In place of what stands there.
    auto link = [&](const char* name, const fs::path& target) {
        // remove() takes away the link or file itself, not what a link points to. The name has to
        // be free, because create_symlink fails on one that exists.
        fs::remove(data / name);
        fs::create_symlink(target, data / name);
    };
    // Opening a FIFO the ordinary way waits for the other end, which nobody opens here, so code
    // that did so would hang the test.
    auto fifo = [&](const char* name) {
        fs::remove(data / name);
        ASSERT_EQ(::mkfifo((data / name).c_str(), 0644), 0);
    };
    struct Row {
        const char* what;
        std::function<void()> plant;
        const char* line;  // a log line holds this ("": no line asked for)
    };
    // The rows cover each name the run opens in the data folder: the settings, their temporaries,
    // the last good copy, the log and the analytics. The oversized file is 9 << 20 = 9437184
    // bytes, made by extending the good one, so it is refused for its size.
    const Row rows[] = {
        {"FIFO at settings.json", [&] { fifo("settings.json"); },
         "settings.json is unreadable (it is a FIFO, not a regular file); set aside as settings.json.unreadable-1; "
         "starting from the last good copy settings.last-good.json (1 keys)"},
        {"link at settings.json", [&] { link("settings.json", outside / "victim.json"); },
         "settings.json is unreadable (it is a symbolic link, not a regular file); set aside as "
         "settings.json.unreadable-1; starting from the last good copy"},
        {"link at settings.json to /dev/zero", [&] { link("settings.json", "/dev/zero"); },
         "(it is a symbolic link, not a regular file)"},
        {"folder at settings.json",
         [&] {
             fs::remove(data / "settings.json");
             fs::create_directory(data / "settings.json");
         },
         "(it is a folder, not a regular file); set aside as settings.json.unreadable-1"},
        {"9 MiB settings.json (sparse)", [&] { fs::resize_file(data / "settings.json", 9u << 20); },
         "(it is 9437184 bytes, more than the 8388608 allowed)"},
        {"FIFO at the last good copy",
         [&] {
             // With no settings.json the store has to turn to the last good copy, which is where
             // the FIFO stands.
             fs::remove(data / "settings.json");
             fifo("settings.last-good.json");
         },
         "the last good copy settings.last-good.json is unreadable too (it is a FIFO, not a regular file) and set "
         "aside as settings.last-good.json.unreadable-1; starting from defaults"},
        {"link at settings.json.tmp", [&] { link("settings.json.tmp", outside / "victim.json"); }, ""},
        {"dangling link at settings.json.tmp", [&] { link("settings.json.tmp", outside / "made.json"); }, ""},
        {"dangling link at the last good copy's temporary",
         [&] { link("settings.last-good.json.tmp", outside / "made.json"); }, ""},
        {"stale temporary", [&] { writeAll(data / "settings.json.tmp", "half a docu"); }, ""},
        {"link at fieldrace.log", [&] { link("fieldrace.log", outside / "victim.json"); },
         "log: cannot open log file "},
        {"FIFO at fieldrace.log", [&] { fifo("fieldrace.log"); }, "fieldrace.log: not a regular file"},
        {"link at analytics.jsonl", [&] { link("analytics.jsonl", outside / "victim.json"); },
         "analytics.jsonl: it is a symbolic link, which is not followed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(dir);
        fs::create_directories(data);
        fs::create_directories(outside);
        writeAll(outside / "victim.json", victim);
        writeAll(data / "settings.json", good);
        writeAll(data / "settings.last-good.json", good);
        // Planted after both good files are written, so each row changes a folder that would
        // otherwise load cleanly.
        row.plant();
        log.clear();
        {
            // Declared before the store and the analytics, so it is destroyed after them and is
            // still there for whatever they log as they end.
            Log runLog;  // as the runner opens it, in the data folder
            runLog.setEcho(nullptr);
            runLog.openFile((data / "fieldrace.log").string());
            SettingsStore store(std::make_unique<FileSettingsBackend>(data.string(), &runLog), &runLog);
            EXPECT_NE(store.getInt("Golden"), 99);  // never read through a link
            FileAnalytics analytics(data.string(), runLog, [] { return 1.0; });
            analytics.progressionEvent(ProgressionStatus::Start, "Starting Level0");
            // Puts at least one line in the log. Rows with an empty `line` match any line, and the
            // failure message below reads the first one.
            runLog.write("a line for the log");
            store.setInt("Golden", 4);
            EXPECT_TRUE(store.persistAndWait());
            bool found = false;
            for (const auto& line : runLog.recent()) found = found || line.find(row.line) != std::string::npos;
            EXPECT_TRUE(found) << "wanted: " << row.line << "\n got: " << runLog.recent().front();
        }
        // Checked after the block, when the run's log, store and analytics are destroyed and have
        // nothing left to write.
        EXPECT_EQ(readAll(outside / "victim.json"), victim);
        // A dangling link followed while creating a file would have made its target.
        EXPECT_FALSE(fs::exists(outside / "made.json"));
        // symlink_status looks at the name itself. Plain is_regular_file would follow a link and
        // accept a good file behind it.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / "settings.json")));
        // Asked through symlink_status, because exists() on the path alone reports a dangling link
        // as absent.
        EXPECT_FALSE(fs::exists(fs::symlink_status(data / "settings.json.tmp")));
        SettingsStore again(std::make_unique<FileSettingsBackend>(data.string(), &log), &log);
        EXPECT_EQ(again.getInt("Golden"), 4);  // the run's progress is kept
    }
}

// Fails a chosen step of the file layer, or holds the writer inside a save.
class FaultyFiles : public SettingsFiles {
public:
    // The steps of a save in the order they run. `failing` names the one that goes wrong until the
    // test sets it back to `none`.
    enum class Step { none, create, write, sync, close, rename, syncFolder };
    // These three are atomic because the test changes or reads them while the backend's writer is
    // at work.
    std::atomic<Step> failing{Step::none};
    std::atomic<int> creates{0};
    std::atomic<bool> hold{false};

    // Counts the call before it waits, so a test can see from `creates` that the writer has
    // arrived and is being held. An injected fault is returned as an errno value, which the
    // backend puts into words: EACCES becomes "Permission denied".
    int create(const std::string& path, int& fd) override {
        ++creates;
        // Held at most ten seconds, so that a test that fails before it lets go cannot hang.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (hold && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return failing == Step::create ? EACCES : SettingsFiles::create(path, fd);
    }
    int write(int fd, const char* data, std::size_t size) override {
        if (failing == Step::write) {
            SettingsFiles::write(fd, data, size / 2);  // a torn write, then the disk is full
            return ENOSPC;
        }
        return SettingsFiles::write(fd, data, size);
    }
    int sync(int fd) override { return failing == Step::sync ? EIO : SettingsFiles::sync(fd); }
    // Closes the descriptor first and only then reports the fault, so that failed closes do not
    // use up descriptors over the test.
    int close(int fd) override {
        const int result = SettingsFiles::close(fd);
        return failing == Step::close ? EIO : result;
    }
    // On a fault nothing is moved, so the temporary file is still there for the backend to clear
    // away.
    int rename(const std::string& from, const std::string& to) override {
        return failing == Step::rename ? EXDEV : SettingsFiles::rename(from, to);
    }
    int syncFolder(const std::string& folder) override {
        return failing == Step::syncFolder ? EIO : SettingsFiles::syncFolder(folder);
    }
};

TEST_F(FileSettingsTest, FailedWriteKeepsEarlierProgress) {
    using Step = FaultyFiles::Step;
    // In all five the fault comes before the new file is in place, so the stored document must
    // survive. Each row fails at another step, and a new kind of fault is reported at once, so no
    // message is held back by the limit on repeats.
    const std::pair<Step, const char*> cases[] = {
        {Step::create, "cannot create settings.json.tmp: Permission denied; the stored copy is unchanged"},
        {Step::write, "writing settings.json.tmp failed: No space left on device; the stored copy is unchanged"},
        {Step::sync, "flushing settings.json.tmp failed: Input/output error"},
        {Step::close, "closing settings.json.tmp failed: Input/output error"},
        {Step::rename, "renaming settings.json.tmp failed: Invalid cross-device link"},
    };
    auto files = std::make_shared<FaultyFiles>();
    SettingsStore store(std::make_unique<FileSettingsBackend>(dir.string(), &log, files), &log);
    int golden = 0;
    for (const auto& [step, message] : cases) {
        SCOPED_TRACE(message);
        // Saves a known good value first: 1 in the first row, 2 in the second. It also shows that
        // the store recovered from the row before.
        store.setInt("Golden", ++golden);
        ASSERT_TRUE(store.persistAndWait());
        files->failing = step;
        store.setInt("Golden", 1000);
        // Drops anything the good save logged, such as a recovery after the previous row, so that
        // only this row's fault is counted.
        log.clear();
        EXPECT_FALSE(store.persistAndWait());
        ASSERT_EQ(log.recent().size(), 1u);
        EXPECT_TRUE(log.contains("could not save " + file("settings.json").string() + ": " + message))
            << log.recent().front();
        // Still the value of the good save and not the 1000 that failed. In the write row half the
        // document had already gone to the temporary file, which must be gone too.
        EXPECT_EQ(std::get<std::int32_t>(onDisk().at("Golden")), golden);
        EXPECT_FALSE(fs::exists(file("settings.json.tmp")));
        files->failing = Step::none;
    }
    // The folder flush comes after the rename: the new file is in place, the fault is told.
    files->failing = Step::syncFolder;
    store.setInt("Golden", 77);
    // Reported as a failure although the file was replaced, because without the folder flush the
    // rename might not outlast a power cut.
    EXPECT_FALSE(store.persistAndWait());
    EXPECT_TRUE(log.contains("replaced, but flushing the folder failed"));
    files->failing = Step::none;
    store.setInt("Golden", 78);
    EXPECT_TRUE(store.persistAndWait());
    EXPECT_EQ(std::get<std::int32_t>(onDisk().at("Golden")), 78);
}

TEST_F(FileSettingsTest, FailureFoundBehindTheFrameIsLoggedOnTheNextFrame) {
    auto files = std::make_shared<FaultyFiles>();
    SettingsStore store(std::make_unique<FileSettingsBackend>(dir.string(), &log, files), &log);
    files->failing = FaultyFiles::Step::sync;
    store.setInt("Golden", 1);
    log.clear();  // before the save: a fast writer's fault may already be delivered by it
    store.persist();
    // Nothing waits for the writer here: tick() has to bring its fault to the log. The loop gives
    // up after 5000 rounds of at least a millisecond each.
    for (int i = 0; i < 5000 && !log.contains("flushing settings.json.tmp failed"); ++i) {
        store.tick(0.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(log.contains("flushing settings.json.tmp failed"));
    // Lets any save made while the store is destroyed go through.
    files->failing = FaultyFiles::Step::none;
}

TEST_F(FileSettingsTest, AFullDiskIsToldOnceAMinuteWithACount) {
    auto files = std::make_shared<FaultyFiles>();
    // The backend reads this clock from its callback, so it is atomic, and it is declared before
    // the store so that it outlives it.
    std::atomic<double> now{0};
    SettingsStore store(std::make_unique<FileSettingsBackend>(dir.string(), &log, files, [&now] { return now.load(); }),
                        &log);
    // Moves the clock before saving, so that a fault is stamped with time `t`, and sets a value
    // not used before so that there is something to save.
    auto saveAt = [&](double t, int golden) {
        now = t;
        store.setInt("Golden", golden);
        return store.persistAndWait();
    };
    auto lines = [&](const std::string& text) {
        return std::count_if(log.recent().begin(), log.recent().end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    ASSERT_TRUE(saveAt(0, 1));
    files->failing = FaultyFiles::Step::write;
    log.clear();
    // The times run from 1 to 60.75 seconds in quarter steps. The fault at 1 is logged and the
    // other 239 fall within a minute of it, so they are only counted.
    for (int i = 0; i < 240; ++i) EXPECT_FALSE(saveAt(1 + i * 0.25, 2 + i));  // a minute of write-behind
    EXPECT_EQ(log.recent().size(), 1u);
    EXPECT_EQ(lines("writing settings.json.tmp failed: No space left on device"), 1);
    // 61.5 is 60.5 seconds after the first report, so the fault is told again, with the 239 that
    // went untold.
    EXPECT_FALSE(saveAt(61.5, 300));
    EXPECT_EQ(lines("No space left on device; the stored copy is unchanged (239 more failed saves since the last "
                    "report)"),
              1);
    // Another fault is told at once; so is the end of the trouble.
    files->failing = FaultyFiles::Step::sync;
    // Only half a second after the last report, but a flush fault is not a write fault, so it is
    // not held back.
    EXPECT_FALSE(saveAt(62, 301));
    EXPECT_EQ(lines("flushing settings.json.tmp failed"), 1);
    files->failing = FaultyFiles::Step::none;
    EXPECT_TRUE(saveAt(62.25, 302));
    // The count covers the whole trouble whatever its kind: 240 failed writes, the one at 61.5 and
    // the flush at 62 make 242.
    EXPECT_EQ(lines("settings: saved " + file("settings.json").string() + " again after 242 failed saves"), 1);
    EXPECT_EQ(std::get<std::int32_t>(onDisk().at("Golden")), 302);
}

TEST_F(FileSettingsTest, NewerDocumentSupersedesAnUnwrittenOne) {
    auto files = std::make_shared<FaultyFiles>();
    SettingsStore store(std::make_unique<FileSettingsBackend>(dir.string(), &log, files), &log);
    // Set before persist(), so the writer cannot slip through create() before the test is ready.
    files->hold = true;  // the writer stops inside the first save
    store.setInt("Golden", 1);
    store.persist();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // persist() does not say when the writer starts. Without this wait, later documents could
    // replace the first before it was picked up, and the count of saves below would vary.
    while (files->creates == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // If this fails, `hold` is still set; the ten-second limit in create() then lets the writer go
    // on.
    ASSERT_EQ(files->creates, 1) << "the writer never started the first save";
    // The frame goes on while the disk is busy.
    for (int i = 2; i <= 10; ++i) {
        store.setInt("Golden", i);
        store.persist();
    }
    // The first save now finishes with Golden = 1, and the writer goes on to the newest document
    // waiting, the one with 10.
    files->hold = false;
    EXPECT_TRUE(store.persistAndWait());
    EXPECT_EQ(files->creates, 2);  // the first save and the last; 2 to 9 were never written
    EXPECT_EQ(std::get<std::int32_t>(onDisk().at("Golden")), 10);
}

TEST_F(FileSettingsTest, KilledWriterLeavesACompleteState) {
    constexpr int keys = 40;
    std::vector<std::string> names;
    for (int k = 0; k < keys; ++k) names.push_back(std::string(1, 'k') + std::to_string(k));
    // A fixed seed repeats the same delays in every test run, though where each kill lands still
    // depends on scheduling.
    std::mt19937 random(12345);
    int lastBurst = 0;
    for (int run = 0; run < 100; ++run) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        // The store is built in the child after the fork, because only the calling thread carries
        // over: a writer thread started earlier would not exist there.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            Log quiet;
            quiet.setEcho(nullptr);
            SettingsStore store(std::make_unique<FileSettingsBackend>(dir.string(), &quiet), &quiet);
            // Each burst sets every key to the burst number, then hands the state over.
            int burst = store.getInt("k0");
            for (bool first = true;; first = false) {
                ++burst;
                // All 40 keys carry the same number, so a document mixing two bursts would give
                // itself away.
                for (const auto& name : names) store.setInt(name, burst);
                // The first burst is waited for and then announced through the pipe, so the parent
                // kills only once this run has a complete document on disk. Later bursts are
                // handed over without waiting, so the kill can fall anywhere in the writer's work.
                if (first) {
                    store.persistAndWait();
                    (void)!::write(ready[1], "r", 1);
                } else {
                    store.persist();
                }
                ::usleep(50);
            }
        }
        ::close(ready[1]);
        char byte;
        // Blocks until the child reports. The parent has closed its own write end, so a child that
        // dies early gives end of file, a result of 0, and the test fails instead of hanging.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // After the wait the child is gone and can write no more, so the file stays still while it
        // is checked.
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        SettingsMap values = onDisk();
        ASSERT_EQ(values.size(), static_cast<std::size_t>(keys)) << "run " << run;
        const int burst = std::get<std::int32_t>(values.at("k0"));
        for (const auto& [key, value] : values) ASSERT_EQ(std::get<std::int32_t>(value), burst) << key;
        // Each child counts on from the stored number and finishes at least one burst before it is
        // killed: after a stored 7 it first saves 8, so the number must grow from run to run.
        EXPECT_GT(burst, lastBurst);
        lastBurst = burst;
    }
    // A partly written settings.json would have been set aside by the next child as unreadable, so
    // no such name may exist after the 100 runs.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find("unreadable"), std::string::npos) << entry.path();
}

TEST_F(FileSettingsTest, DefaultDataFolder) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied now, because the setenv and unsetenv calls below may change or free the text that
    // getenv pointed to.
    const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    EXPECT_EQ(defaultDataDir(&log), (dir / "xdg/fieldrace").string());
    EXPECT_TRUE(fs::is_directory(dir / "xdg/fieldrace"));

    ::setenv("XDG_DATA_HOME", "relative/xdg", 1);  // not absolute: ignored
    ::setenv("HOME", (dir / "home").c_str(), 1);
    // Takes the second choice, under HOME, and the check after it shows that the whole chain of
    // parent folders was created.
    EXPECT_EQ(defaultDataDir(&log), (dir / "home/.local/share/fieldrace").string());
    EXPECT_TRUE(fs::is_directory(dir / "home/.local/share/fieldrace"));

    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    log.clear();
    // With neither variable set there is nowhere to put the data, which is told by an empty path
    // and a log line.
    EXPECT_EQ(defaultDataDir(&log), "");
    EXPECT_TRUE(log.contains("no data folder"));

    // The last case left both variables unset, so one that was unset at the start needs nothing
    // more.
    if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace fr
