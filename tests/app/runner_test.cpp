/*
 * Runs the game's runner inside the test process and judges it from outside: by its exit status,
 * its trace file, its captured output and the files it leaves. A test writes its scripts or scenes
 * into a folder of its own, turns an argument list into options, calls the runner, then reads the
 * results back. The exit statuses tested are 0 for a played run, 1 for a scene that fails to load,
 * and 2 for refused input or a script step whose object is never found. Settings live in the data
 * folder and carry over from run to run, so runs that must not affect each other need separate or
 * emptied folders.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "automation.hpp"
#include "options.hpp"
#include "platform/audio/synth.hpp"
#include "runner.hpp"

namespace fs = std::filesystem;
using fr::app::parseOptions;
using fr::app::RunOptions;

namespace {

struct RunnerTest : ::testing::Test {
    // The process id and the test's name make the folder unique among tests running at once. This
    // initializer runs before the constructor body, which relies on the finished path.
    fs::path dir = fs::temp_directory_path() / ("fieldrace-runner-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    RunnerTest() {
        // Process ids are reused, so a folder left by a killed run may have the same name; old
        // settings in it would change what a run starts from.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~RunnerTest() override { fs::remove_all(dir); }
    std::string write(const std::string& name, const std::string& text) {
        // The stream is a temporary, destroyed at the end of this statement, so the text is
        // flushed and the file closed before the path is handed to a run.
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    std::vector<nlohmann::json> readTrace(const fs::path& path) {
        std::vector<nlohmann::json> lines;
        std::ifstream in(path);
        // Each line must be a complete JSON value. A half-written or blank line makes the parser
        // throw, which fails the calling test.
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    RunOptions options(std::vector<std::string> args) {
        std::string error;
        auto o = parseOptions(args, error);
        // ASSERT cannot be used in a function that returns a value, so a parse error is recorded
        // here and the test goes on with default options.
        EXPECT_TRUE(o) << error;
        return o.value_or(RunOptions{});
    }
};

TEST_F(RunnerTest, DemoRunIsTracedAndItsSettingsPersist) {
    std::string trace = (dir / "trace.jsonl").string();
    RunOptions o =
        options({"--headless", "--demo", "--seconds", "4", "--data-dir", (dir / "data").string(), "--trace", trace});
    EXPECT_EQ(fr::app::run(o), 0);
    std::vector<std::string> scenes;
    bool ticked = false;
    for (const auto& e : readTrace(trace)) {
        ASSERT_TRUE(e.contains("time") && e.contains("frame") && e.contains("kind"));
        if (e["kind"] == "scene") scenes.push_back(e["text"]);
        // The whole text is compared, time included, so the headless clock has to reach the same
        // figure on every run.
        if (e["kind"] == "log" && e["text"] == "demo: tick 1 at 1.016687 s") ticked = true;
    }
    // Comparing the complete list checks the order too, and that no scene is loaded twice.
    EXPECT_EQ(scenes, (std::vector<std::string>{"DemoField", "DemoStore"}));
    EXPECT_TRUE(ticked);
    std::ifstream settings(dir / "data" / "settings.json");
    std::stringstream text;
    text << settings.rdbuf();
    // The folder started out empty, so both counts come from this one run. The search depends on
    // the file's layout, with one space after the colon.
    EXPECT_NE(text.str().find("\"demoRuns\": 2"), std::string::npos) << text.str();
}

TEST_F(RunnerTest, DemoSceneFileRunsAScriptedButtonAndTracesIt) {
    std::string trace = (dir / "trace.jsonl").string();
    // The two steps take different routes to the wallet: the press goes through the button's
    // onClick hook and brings the money to $25, and the call adds 5 directly for $30.
    std::string script = write("press.json", R"([{"at": 0.5, "press": "Canvas/AddButton"},
        {"at": 1.0, "call": {"object": "Wallet", "component": "DemoWallet", "op": "Add", "args": [5]}}])");
    const std::string demo = fr::app::defaultAssetsRoot() + "/scenes/demo.json";
    RunOptions o = options({"--headless", "--seconds", "2", "--data-dir", (dir / "data").string(), "--trace", trace,
                            "--script", script, "--scene-file", demo});
    ASSERT_EQ(fr::app::run(o), 0);
    std::vector<std::string> seen;
    for (const auto& e : readTrace(trace)) {
        std::string kind = e["kind"];
        if (kind == "log") continue;
        // An absent key becomes an empty string but keeps its separator. A scene event has neither
        // object nor field, so it reads "scene", three spaces, "demo"; the expected lines rely on
        // that spacing.
        std::string line = kind + " " + e.value("object", "") + " " + e.value("field", "") + " " + e.value("text", "");
        seen.push_back(line);
    }
    // The order is part of the check: the click hook comes before the label it changes, and each
    // gain then gives its hook, its feedback and its sound. The first label line comes from
    // loading the scene, before any step.
    const std::vector<std::string> expected = {
        "scene   demo",
        "label Field/CrateB/label  $25",  // the copy's reference points into the copy
        "hook Canvas/AddButton onClick ",
        "label Canvas/Money  $25",
        "hook Wallet gainFeel ",
        "feedback Canvas/Money  play",
        "sound Wallet gainFeel coin",
        "label Canvas/Money  $30",
        "hook Wallet gainFeel ",
        "feedback Canvas/Money  play",
        "sound Wallet gainFeel coin",
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(RunnerTest, AScriptTapsACrateByPathAndReadsBackWhatChanged) {
    // The crate's collider takes the tap through the main camera; get, set and a call with
    // an object argument work by path; the detailed trace has the stored setting's write.
    const std::string trace = (dir / "trace.jsonl").string();
    const std::string script = write("tap.json", R"([
        {"at": 0.2, "tap": "Field/CrateA"},
        {"at": 0.3, "get": {"object": "Field/CrateA", "component": "Crate", "field": "taps"}},
        {"at": 0.3, "get": {"object": "Field/CrateB", "component": "Crate", "field": "taps"}},
        {"at": 0.4, "set": {"object": "Wallet", "component": "DemoWallet", "field": "moneyLabel",
                            "value": {"object": "Field/CrateB/label", "component": "Label"}}},
        {"at": 0.5, "call": {"object": "Wallet", "component": "DemoWallet", "op": "Add", "args": [7]}},
        {"at": 0.6, "call": {"object": "Clock", "component": "DemoClock", "op": "CopyCrateOnto", "args": ["Ball"]}},
        {"at": 0.7, "get": {"object": "Crate(Clone)/label", "component": "Label", "field": "text"}},
        {"at": 0.8, "set": {"object": "Wallet", "component": "DemoWallet", "field": "money", "value": "lots"}},
        {"at": 0.9, "tap": "NoSuchThing"}])");
    RunOptions o = options({"--headless", "--scene", "demo", "--seconds", "1", "--data-dir", (dir / "data").string(),
                            "--trace", trace, "--trace-details", "--script", script});
    ASSERT_EQ(fr::app::run(o), 2);  // a step named an object that never exists
    std::vector<std::string> seen;
    for (const auto& e : readTrace(trace)) {
        const std::string kind = e["kind"];
        // Values are written with dump(), so strings keep their quotes and numbers do not: the
        // text reads "$10" in quotes, while the tap count is a bare 1.
        if (kind == "get" || kind == "set")
            seen.push_back(kind + " " + e["object"].get<std::string>() + " " + e["field"].get<std::string>() + " " +
                           e["value"].dump());
        else if (kind == "setting")
            seen.push_back("setting " + e["field"].get<std::string>() + " " + e["text"].get<std::string>() + " " +
                           e["value"].dump());
        else if (kind == "label" && e["object"] == "Field/CrateB/label")
            seen.push_back("label " + e["text"].get<std::string>());
        else if (kind == "log" && e["text"].get<std::string>().rfind("script:", 0) == 0)
            seen.push_back(e["text"]);
    }
    // CrateB's count of 0 shows that the tap reached CrateA alone. The money starts at 0, so
    // adding 7 gives $7. The wrong type at 0.8 does not stop the script, since the tap at 0.9 is
    // still reported.
    const std::vector<std::string> expected = {
        "label $25",
        "setting demoRuns int 1",
        "get Field/CrateA taps 1",
        "get Field/CrateB taps 0",
        R"(set Wallet moneyLabel {"component":"Label","object":"Field/CrateB/label"})",
        "label $7",  // the wallet now writes to the crate's label
        R"(get Crate(Clone)/label text "$10")",
        "script: money: expected an integer, found \"lots\"",
        "script: no active object on screen at \"NoSuchThing\"",
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(RunnerTest, TheStateDumpOfTheDemoHoldsEveryActiveObjectWithItsFields) {
    const std::string script = write("taps.json", R"([{"at": 0.2, "tap": "Field/CrateB"}])");
    RunOptions o = options({"--headless", "--scene", "demo", "--seconds", "0.5", "--data-dir", (dir / "data").string(),
                            "--dump-state", "--script", script});
    ::testing::internal::CaptureStdout();
    const int status = fr::app::run(o);
    // The capture ends before the first ASSERT. An early return with stdout still captured would
    // break the next test that starts a capture.
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0);
    // After the run's summary line.
    const auto dump = nlohmann::json::parse(out.substr(std::min(out.find('{'), out.size())), nullptr, false);
    // If the output has no brace, find gives npos, the clamp makes the substring empty, and the
    // parser, told not to throw, returns a discarded value. That ends here with the start of the
    // output shown.
    ASSERT_TRUE(dump.is_object()) << out.substr(0, 400);
    EXPECT_EQ(dump["scene"], "demo");
    // Half a second at 60 frames a second is 30 frames.
    EXPECT_EQ(dump["frame"], 30);
    EXPECT_FALSE(dump.contains("truncated"));
    std::map<std::string, nlohmann::json> byPath;
    for (const auto& object : dump["objects"]) byPath[object["path"]] = object;
    for (const char* path :
         {"Canvas", "Canvas/Money", "Wallet", "Clock", "Main Camera", "Field/CrateA", "Field/CrateB/label"})
        EXPECT_TRUE(byPath.count(path)) << path;
    EXPECT_FALSE(byPath.count("Crate")) << "templates are not in the dump";
    const auto& crate = byPath["Field/CrateB"];
    EXPECT_EQ(crate["layer"], 3);
    EXPECT_EQ(crate["tag"], "Maize");
    // The size must hold before the lines below index the array, because indexing a const JSON
    // array has no bounds check.
    ASSERT_EQ(crate["components"].size(), 2u);
    EXPECT_EQ(crate["components"][0]["type"], "Crate");
    EXPECT_EQ(crate["components"][0]["fields"]["price"], 25);
    EXPECT_EQ(crate["components"][0]["fields"]["taps"], 1);
    EXPECT_EQ(crate["components"][0]["fields"]["label"],
              (nlohmann::json{{"object", "Field/CrateB/label"}, {"component", "Label"}}));
    EXPECT_EQ(crate["components"][1]["type"], "BoxCollider");
    EXPECT_EQ(byPath["Canvas/Money"]["components"][1]["fields"]["text"], "$0");

    // The dump stays within its bound: what does not fit is counted.
    fr::Engine engine;
    engine.log().setEcho(nullptr);
    // Fifty objects cannot fit a bound of 200, so the dump has to leave some out. Those kept and
    // those counted as truncated must still add up to 50, so none is lost silently.
    for (int i = 0; i < 50; ++i) engine.createObject("o" + std::to_string(i));
    const auto small = fr::app::dumpState(engine, 200);
    EXPECT_LT(small["objects"].size(), 50u);
    EXPECT_EQ(small["objects"].size() + small["truncated"].get<std::size_t>(), 50u);
}

TEST_F(RunnerTest, ARecordedRunWithAPauseReplaysFromTheRecordingAlone) {
    // A pause of the headless clock resumes between frames; the script's inputs, a right
    // click and a call are recorded with their frames; the replay ends in the same state.
    const std::string script = write("play.json", R"([
        {"at": 0.2, "tap": "Field/CrateA"}, {"at": 0.3, "pause": 0.25},
        {"at": 0.5, "tap": [270, 400], "pointer": 1},
        {"at": 0.6, "call": {"object": "Wallet", "component": "DemoWallet", "op": "Add", "args": [3]}}])");
    const std::string recording = (dir / "recording.json").string();
    // Returns everything the run printed, so two runs can be compared as whole texts, summary
    // included.
    const auto dumpOf = [&](std::vector<std::string> args) {
        ::testing::internal::CaptureStdout();
        const int status = fr::app::run(options(std::move(args)));
        std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 0);
        return out;
    };
    const std::string played =
        dumpOf({"--headless", "--scene", "demo", "--seconds", "1", "--seed", "7", "--data-dir", (dir / "a").string(),
                "--script", script, "--record", recording, "--dump-state", "--dump-settings"});
    // Scene, length, seed and headless mode are left out on purpose: they have to come from the
    // recording. The fresh folder b keeps settings saved by the first run out of the replay.
    const std::string replayed =
        dumpOf({"--data-dir", (dir / "b").string(), "--script", recording, "--dump-state", "--dump-settings"});
    EXPECT_EQ(played, replayed);
    // Two runs that both did nothing would also be equal, so this makes sure the tap counted.
    EXPECT_NE(played.find("\"taps\": 1"), std::string::npos);
    std::ifstream in(recording);
    std::stringstream text;
    text << in.rdbuf();
    // The recording is searched as compact JSON, without spaces after the colons; a change of its
    // formatting would fail these checks.
    for (const char* step :
         {"\"seed\":7", "\"scene\":\"demo\"", "\"pause\":true", "\"hostPause\":false", "\"pointer\":1", "\"call\":"})
        EXPECT_NE(text.str().find(step), std::string::npos) << step;
}

TEST_F(RunnerTest, BrokenSceneFileIsAMessageAndAFailure) {
    std::string bad =
        write("bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Label", "fields": {"text": 12}}]}]})");
    RunOptions o =
        options({"--headless", "--seconds", "1", "--data-dir", (dir / "data").string(), "--scene-file", bad});
    // A number in a text field fails while the scene is being built, which gives 1; a file refused
    // before it is read gives 2.
    EXPECT_EQ(fr::app::run(o), 1);
}

// Files given on the command line that are not what they should be are refused before they
// are read, each named as it was given; planted files in the data folder do not stop a run.
TEST_F(RunnerTest, HostileFilesAreRefusedUnreadAndNamedAsGiven) {
    const std::string data = (dir / "data").string();
    const std::string fifo = (dir / "fifo.json").string();
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here. A
    // runner that opened the file before checking its type would hang this test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string big = (dir / "big.json").string();
    // 5 << 20 is 5242880 bytes, above the limit of 4194304 (4 << 20). The file is grown by
    // resizing, so nothing that large is written out.
    fs::resize_file(write("big.json", "[]"), 5u << 20);
    // Six templates of ten copies of the one before: a million objects from 1.7 KB.
    std::string templates = R"({"name": "T1", "id": "t1"})";
    // Each level adds one object to ten copies of the level below: 1, 11, 111, 1111, 11111 and,
    // for T6, 111111. That passes the limit of 100000, although the file itself is small enough to
    // be read.
    for (int level = 2; level <= 6; ++level) {
        std::string children;
        for (int i = 0; i < 10; ++i)
            children += (i ? ", " : "") + ("{\"instance\": \"#t" + std::to_string(level - 1) + "\"}");
        templates += ", {\"name\": \"T" + std::to_string(level) + "\", \"id\": \"t" + std::to_string(level) +
                     "\", \"children\": [" + children + "]}";
    }
    const std::string chain =
        write("chain.json", "{\"templates\": [" + templates + "], \"objects\": [{\"instance\": \"#t6\"}]}");
    // The message is looked for as a part of stderr, so a row may give just the piece that
    // matters, such as the path exactly as it was passed.
    const struct {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string message;
    } rows[] = {
        {"FIFO as the scene", {"--scene-file", fifo}, 2, fifo + ": not a regular file (a FIFO)"},
        {"a device as the scene",
         {"--scene-file", "/dev/zero"},
         2,
         "/dev/zero: not a regular file (a character device)"},
        {"5 MB scene", {"--scene-file", big}, 2, big + ": larger than 4194304 bytes (5242880)"},
        {"missing scene", {"--scene-file", "no/such.json"}, 2, "no/such.json"},
        {"template chain", {"--scene-file", chain}, 1, "could not be loaded"},
        {"FIFO as the script", {"--demo", "--script", fifo}, 2, fifo + ": not a regular file (a FIFO)"},
        {"a device as the script", {"--demo", "--script", "/dev/zero"}, 2, "/dev/zero: not a regular file"},
        {"5 MB script", {"--demo", "--script", big}, 2, big + ": larger than 4194304 bytes (5242880)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<std::string> args{"--headless", "--seconds", "0.5", "--data-dir", data};
        args.insert(args.end(), row.args.begin(), row.args.end());
        ::testing::internal::CaptureStderr();
        const int status = fr::app::run(options(args));
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, row.status) << err;
        EXPECT_NE(err.find(row.message), std::string::npos) << err;
    }
    // On stderr the template chain says just that the scene could not be loaded; the reason is in
    // the log. The rows share one data folder, and the log must still hold that reason after the
    // three rows that follow.
    std::ifstream log(dir / "data" / "fieldrace.log");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("the scene would build more than 100000 objects and components"), std::string::npos);

    // A FIFO as the settings and links at the temporary and the log: the run starts from
    // defaults, saves, and no link's target is written.
    const fs::path planted = dir / "planted";
    fs::remove_all(planted);
    fs::create_directories(planted);
    ASSERT_EQ(::mkfifo((planted / "settings.json").c_str(), 0644), 0);
    const std::string target = write("target.txt", "keep");
    // The links stand at names the runner may write to while saving and logging. Writing through
    // one would replace the word in target.txt, which is read back below.
    fs::create_symlink(target, planted / "settings.json.tmp");
    fs::create_symlink(target, planted / "settings.last-good.json.tmp");
    fs::create_symlink(target, planted / "fieldrace.log");
    EXPECT_EQ(fr::app::run(options({"--headless", "--demo", "--seconds", "1", "--data-dir", planted.string()})), 0);
    std::ifstream kept(target);
    std::stringstream keptText;
    keptText << kept.rdbuf();
    EXPECT_EQ(keptText.str(), "keep");
    // A regular file must now stand where the FIFO was, which shows that the settings were saved
    // in spite of it.
    EXPECT_TRUE(fs::is_regular_file(planted / "settings.json"));
    EXPECT_TRUE(fs::exists(planted / "settings.json.unreadable-1"));
}

// The engine plays at most a third of a second a frame: a lower rate plays the time asked.
TEST_F(RunnerTest, ALowFrameRatePlaysTheSecondsAsked) {
    const std::string trace = (dir / "trace.jsonl").string();
    ASSERT_EQ(fr::app::run(options({"--headless", "--demo", "--fps", "1", "--seconds", "10", "--data-dir",
                                    (dir / "data").string(), "--trace", trace})),
              0);
    const auto lines = readTrace(trace);
    ASSERT_FALSE(lines.empty());
    // Ten frames of at most a third of a second would end near 3.3 s. Passing 9 s takes about
    // thirty frames, so the length must be counted in played time, not in frames of 1/fps.
    EXPECT_GT(lines.back()["time"].get<double>(), 9.0);
}

TEST_F(RunnerTest, BadArgumentsAndScriptsAreRefused) {
    std::string error;
    EXPECT_FALSE(parseOptions({"--seconds", "soon"}, error));
    // The message has to name the option at fault, not just report a failure.
    EXPECT_NE(error.find("--seconds"), std::string::npos);
    EXPECT_FALSE(parseOptions({"--frobnicate"}, error));
    EXPECT_FALSE(parseOptions({"--seed"}, error));
    // Each script breaks one rule: not JSON, not an array, a negative time, an unknown key, a
    // point with one coordinate, an unknown component type, two actions in one step, and pauses of
    // zero or far too long.
    const char* scripts[] = {
        "not json",
        "{\"at\": 1}",
        "[{\"at\": -1, \"quit\": true}]",
        "[{\"at\": 1, \"key\": \"NoSuchKey\"}]",
        "[{\"at\": 1, \"tap\": [1]}]",
        "[{\"at\": 1, \"call\": {\"object\": \"x\", \"component\": \"NoSuchType\", \"op\": \"Go\"}}]",
        "[{\"at\": 1, \"quit\": true, \"key\": \"A\"}]",
        "[{\"at\": 1, \"pause\": 0}]",
        "[{\"at\": 1, \"pause\": 1e9}]",
    };
    // The same file is overwritten for each script. The one-second limit means a script accepted
    // by mistake ends with a wrong status instead of a long run.
    for (const char* s : scripts) {
        RunOptions o = options({"--headless", "--demo", "--seconds", "1", "--data-dir", (dir / "data").string(),
                                "--script", write("script.json", s)});
        EXPECT_EQ(fr::app::run(o), 2) << s;
    }
}

TEST_F(RunnerTest, ScriptedQuitEndsTheRunEarly) {
    std::string trace = (dir / "trace.jsonl").string();
    RunOptions o = options({"--headless", "--demo", "--seconds", "30", "--data-dir", (dir / "data").string(), "--trace",
                            trace, "--script", write("quit.json", "[{\"at\": 0.5, \"quit\": true}]")});
    EXPECT_EQ(fr::app::run(o), 0);
    auto lines = readTrace(trace);
    ASSERT_FALSE(lines.empty());
    // The quit comes at 0.5 s of a 30 s run, so a last event before 1 s shows that the script, not
    // the limit, ended it.
    EXPECT_LT(lines.back()["time"].get<double>(), 1.0);
}

// Without --seconds a headless run lasts until the script quits, past any fixed default; a
// script that names an object the scene never holds fails the run (exit 2), one that names
// a real one does not.
TEST_F(RunnerTest, AHeadlessRunLastsUntilTheQuitAndAScriptNamingNoObjectFails) {
    struct Row {
        const char* path;
        int status;
    };
    for (const Row& row : {Row{"Shop/Drawbar", 0}, Row{"Canvas/Shop/Drawbar", 2}}) {
        SCOPED_TRACE(row.path);
        const std::string trace = (dir / "trace.jsonl").string();
        const std::string script =
            write("s.json", std::string("[{\"at\": 1, \"press\": \"") + row.path + "\"}, {\"at\": 9, \"quit\": true}]");
        RunOptions o =
            options({"--headless", "--data-dir", (dir / "data").string(), "--trace", trace, "--script", script});
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(fr::app::run(o), row.status);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        // Compares two truths: the path appears on stderr exactly when the run fails, so the good
        // path must not be mentioned there.
        EXPECT_EQ(err.find(row.path) != std::string::npos, row.status == 2) << err;
        // The paragraph that ends the run.
        EXPECT_NE(out.find("fieldrace: after 9 s in Level0"), std::string::npos) << out;
        EXPECT_NE(out.find("a train of 2 loaders"), std::string::npos) << out;
        const auto lines = readTrace(trace);
        ASSERT_FALSE(lines.empty());
        EXPECT_GT(lines.back()["time"].get<double>(), 8.9);
        // Both rows expect the same closing summary, so the second must not start from data saved
        // by the first.
        fs::remove_all(dir / "data");
    }
}

// A 16-bit stereo WAV as the runner writes it (the canonical 44-byte header), as floats.
std::vector<float> readWav(const fs::path& path, int& sampleRate) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples;
    // The size is tested first because the checks and the reads below index into the header. On a
    // bad file the result is empty and sampleRate is left alone, so callers set it to 0
    // beforehand.
    if (bytes.size() < 44 || std::string(bytes.data(), 4) != "RIFF" || std::string(bytes.data() + 8, 4) != "WAVE")
        return samples;
    const auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        // Little-endian, built from the highest byte down: the bytes 80 BB 00 00 give 0xBB80,
        // which is 48000. Without the unsigned cast, bytes of 0x80 and above would be
        // sign-extended and spoil the sum.
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    sampleRate = static_cast<int>(u32(24));
    // The size stated in the header is cut to the bytes really there, so a truncated file is not
    // read past its end.
    const std::size_t data = std::min<std::size_t>(u32(40), bytes.size() - 44);
    for (std::size_t i = 44; i + 1 < 44 + data; i += 2) {
        const auto v = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 (static_cast<unsigned char>(bytes[i + 1]) << 8));
        // Dividing by 32768 maps -32768 to -1 exactly, while the largest sample, 32767, stays just
        // under 1.
        samples.push_back(static_cast<float>(v) / 32768.0f);
    }
    return samples;
}

TEST_F(RunnerTest, AudioOutWritesTheRaceMixWithSilenceWhilePaused) {
    // The bot plays the first level; at 8 s the application pauses for 2 s of the clock.
    const fs::path wav = dir / "race.wav";
    RunOptions o =
        options({"--headless", "--bot", "--seconds", "20", "--seed", "7", "--data-dir", (dir / "data").string(),
                 "--audio-out", wav.string(), "--script", write("pause.json", "[{\"at\": 8, \"pause\": 2}]")});
    ASSERT_EQ(fr::app::run(o), 0);
    int rate = 0;
    const std::vector<float> samples = readWav(wav, rate);
    ASSERT_EQ(rate, 48000);
    // Every frame of the clock is mixed, the paused ones too: 20 s of game and 2 s away.
    ASSERT_NEAR(static_cast<double>(samples.size()) / 2 / rate, 22.0, 0.05);
    const auto levels = [&](double from, double to) {
        // Samples alternate left and right. Truncating to a whole frame before doubling keeps the
        // start on a left sample: 1 s is frame 48000, index 96000.
        const auto first = static_cast<std::size_t>(from * rate) * 2;
        const auto last = std::min(samples.size(), static_cast<std::size_t>(to * rate) * 2);
        return fr::measure(samples.data() + first, (last - first) / 2, rate);
    };
    const fr::Levels whole = levels(0, 22);
    const fr::Levels before = levels(1, 8);
    // The pause lasts from 8 to 10 s; the window stays 0.1 s inside both ends so that a frame at
    // the edge cannot bring in sound.
    const fr::Levels paused = levels(8.1, 9.9);
    const fr::Levels after = levels(10.5, 22);
    // Sound while the race runs (the music under the effects), below full scale: nothing
    // reached the clamp.
    EXPECT_GT(before.rms, fr::fromDbfs(-40));
    EXPECT_GT(after.rms, fr::fromDbfs(-40));
    // 32767/32768 is the highest value a 16-bit sample can give here, so a clipped positive peak
    // would equal it and fail.
    EXPECT_LT(whole.peak, 32767.0f / 32768.0f);
    EXPECT_LT(std::abs(whole.dc), 0.01f);
    // Silence while paused: every voice holds.
    EXPECT_EQ(paused.peak, 0.0f);
}

TEST_F(RunnerTest, TheStoredSwitchesSilenceTheMix) {
    const fs::path data = dir / "data";
    fs::create_directories(data);
    // The switches must be on disk before the run starts, since they are given to it through the
    // settings file alone.
    std::ofstream(data / "settings.json") << R"({"ints": {"SoundOn": 0, "MusicOn": 0}})";
    const fs::path wav = dir / "muted.wav";
    RunOptions o =
        options({"--headless", "--bot", "--seconds", "6", "--data-dir", data.string(), "--audio-out", wav.string()});
    ASSERT_EQ(fr::app::run(o), 0);
    int rate = 0;
    const std::vector<float> samples = readWav(wav, rate);
    // Without this, a missing or unreadable file could pass for silence.
    ASSERT_FALSE(samples.empty());
    // The peak must be exactly zero: the switches have to remove the sound, not just turn it down.
    EXPECT_EQ(fr::measure(samples.data(), samples.size() / 2, rate).peak, 0.0f);
}

}  // namespace
