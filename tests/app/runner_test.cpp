#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "options.hpp"
#include "runner.hpp"

namespace fs = std::filesystem;
using fr::app::parseOptions;
using fr::app::RunOptions;

namespace {

struct RunnerTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() /
                   ("fieldrace-runner-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    RunnerTest() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~RunnerTest() override { fs::remove_all(dir); }
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    std::vector<nlohmann::json> readTrace(const fs::path& path) {
        std::vector<nlohmann::json> lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    RunOptions options(std::vector<std::string> args) {
        std::string error;
        auto o = parseOptions(args, error);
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
        if (e["kind"] == "log" && e["text"] == "demo: tick 1 at 1.016687 s") ticked = true;
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"DemoField", "DemoStore"}));
    EXPECT_TRUE(ticked);
    std::ifstream settings(dir / "data" / "settings.json");
    std::stringstream text;
    text << settings.rdbuf();
    EXPECT_NE(text.str().find("\"demoRuns\": 2"), std::string::npos) << text.str();
}

TEST_F(RunnerTest, DemoSceneFileRunsAScriptedButtonAndTracesIt) {
    std::string trace = (dir / "trace.jsonl").string();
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
        std::string line = kind + " " + e.value("object", "") + " " + e.value("field", "") + " " + e.value("text", "");
        seen.push_back(line);
    }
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

TEST_F(RunnerTest, BrokenSceneFileIsAMessageAndAFailure) {
    std::string bad =
        write("bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Label", "fields": {"text": 12}}]}]})");
    RunOptions o =
        options({"--headless", "--seconds", "1", "--data-dir", (dir / "data").string(), "--scene-file", bad});
    EXPECT_EQ(fr::app::run(o), 1);
}

TEST_F(RunnerTest, BadArgumentsAndScriptsAreRefused) {
    std::string error;
    EXPECT_FALSE(parseOptions({"--seconds", "soon"}, error));
    EXPECT_NE(error.find("--seconds"), std::string::npos);
    EXPECT_FALSE(parseOptions({"--frobnicate"}, error));
    EXPECT_FALSE(parseOptions({"--seed"}, error));
    const char* scripts[] = {
        "not json",
        "{\"at\": 1}",
        "[{\"at\": -1, \"quit\": true}]",
        "[{\"at\": 1, \"key\": \"NoSuchKey\"}]",
        "[{\"at\": 1, \"tap\": [1]}]",
        "[{\"at\": 1, \"call\": {\"object\": \"x\", \"component\": \"NoSuchType\", \"op\": \"Go\"}}]",
        "[{\"at\": 1, \"quit\": true, \"key\": \"A\"}]",
    };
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
        EXPECT_EQ(err.find(row.path) != std::string::npos, row.status == 2) << err;
        // The paragraph that ends the run.
        EXPECT_NE(out.find("fieldrace: after 9 s in Level0"), std::string::npos) << out;
        EXPECT_NE(out.find("a train of 2 loaders"), std::string::npos) << out;
        const auto lines = readTrace(trace);
        ASSERT_FALSE(lines.empty());
        EXPECT_GT(lines.back()["time"].get<double>(), 8.9);
        fs::remove_all(dir / "data");
    }
}

}  // namespace
