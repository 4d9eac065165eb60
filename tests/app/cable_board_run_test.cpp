// The cable board played through the runner: a script drags the starter cable's connector,
// found by its object path, onto the first plug, and the trace shows the plug paying.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "game_types.hpp"
#include "options.hpp"
#include "platform/graphics/camera.hpp"
#include "platform/scene_file/scene_loader.hpp"
#include "runner.hpp"

namespace fs = std::filesystem;

namespace {

// Both tests judge a run of the board only by the trace it leaves. The scripted one first loads
// the same scene into an engine of its own, just to turn object paths into screen points, and
// writes those points into the script for a separate run, so the two must lay the board out alike.
// The bot's run needs no points and is judged by counting phrases in its log lines. Each test
// empties its folder first and removes it only if it reaches its end.
const char* const kBoard = "scenes/cables.json";

// A folder of this run's own: runs of the suite in other checkouts share the temporary folder.
fs::path runFolder(const char* name) {
    return fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
}

// Screen points (540 × 960) of objects of the board at its first frames, by object path.
struct BoardPoints {
    fr::Engine engine;
    BoardPoints() {
        fr::app::registerAllTypes();
        engine.log().setEcho(nullptr);
        // The points come out in pixels of this size, and the options passed to the runner name no
        // window size, so its default has to match.
        engine.setScreenSize(fr::Vec2(540, 960));
        std::vector<std::string> faults;
        EXPECT_TRUE(fr::loadSceneFile(engine, fr::AssetFiles(fr::app::defaultAssetsRoot()), kBoard, faults))
            << (faults.empty() ? "" : faults[0]);
        // 0.05 s of play passes before any lookup, so that objects made while the board starts,
        // such as Cable0(Clone), can be found.
        for (int i = 0; i < 3; ++i) engine.frame(1.0 / 60);
    }
    fr::Vec2 at(std::string_view path) {
        // The engine finds the root by the first segment and the root finds the rest: "Plug0/Pad"
        // is looked up as "Plug0", then "Pad". Without a slash, substr takes the whole path.
        fr::SceneObject* root = engine.findObject(path.substr(0, path.find('/')));
        EXPECT_TRUE(root) << path;
        fr::SceneObject* o =
            path.find('/') == std::string_view::npos ? root : root->find(path.substr(path.find('/') + 1));
        EXPECT_TRUE(o) << path;
        const fr::Vec3 p = fr::Camera::main(engine)->worldToScreenPoint(o->position(), engine.screenSize());
        return fr::Vec2(p.x, p.y);
    }
};

// Writes a point as the JSON array the script expects, (270, 160) as "[270, 160]"; the stream
// keeps six significant digits.
std::string point(fr::Vec2 p) {
    std::ostringstream s;
    s << "[" << p.x << ", " << p.y << "]";
    return s.str();
}

TEST(CableBoardRun, AScriptedDragPlugsTheStarterCableAndThePlugPays) {
    const fs::path dir = runFolder("fieldrace-cable-board-run");
    fs::remove_all(dir);
    fs::create_directories(dir);
    BoardPoints board;
    const fr::Vec2 from = board.at("Cable0(Clone)/Base/Connector");
    const fr::Vec2 to = board.at("Plug0/Pad");
    {
        // The unnamed stream closes at the end of this statement, so the script is complete on
        // disk before the runner opens it.
        std::ofstream(dir / "drag.json") << "[{\"at\": 0.5, \"down\": " << point(from)
                                         << "}, {\"at\": 0.6, \"drag\": " << point(to)
                                         << "}, {\"at\": 1.5, \"up\": " << point(to) << "}]";
    }
    std::string error;
    auto options =
        fr::app::parseOptions({"--headless", "--seconds", "6", "--data-dir", (dir / "data").string(), "--trace",
                               (dir / "trace.jsonl").string(), "--script", (dir / "drag.json").string(), "--scene-file",
                               fr::app::defaultAssetsRoot() + "/" + kBoard},
                              error);
    ASSERT_TRUE(options) << error;
    ASSERT_EQ(fr::app::run(*options), 0);
    std::vector<std::string> snaps, labels;
    int payouts = 0;
    std::string balance;
    std::ifstream in(dir / "trace.jsonl");
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json e = nlohmann::json::parse(line);
        // Each trace line must have a kind; object and field may be missing and then read as
        // empty, which matches none of the names below.
        const std::string kind = e["kind"], object = e.value("object", ""), field = e.value("field", "");
        if (kind == "hook" && field == "onDropPlugFeel") snaps.push_back(object);
        if (kind == "hook" && object == "Plug0" && field == "genMoneyFeel") ++payouts;
        if (kind == "label" && object == "MoneyLabel(Clone)/Panel/label") labels.push_back(e.value("text", ""));
        // Overwritten by each new text, so the last balance shown remains.
        if (kind == "label" && object == "Canvas/MoneyPanel/Money") balance = e.value("text", "");
    }
    // Comparing the whole list also rejects a second snap or another cable's.
    EXPECT_EQ(snaps, std::vector<std::string>{"Cable0(Clone)/Base/Connector"});
    // Plugged about a second in: a payout each second of the five left.
    EXPECT_GE(payouts, 4);
    EXPECT_LE(payouts, 5);
    ASSERT_EQ(static_cast<int>(labels.size()), payouts);
    EXPECT_EQ(labels[0], "$2");
    // Holds only from a zero balance, hence the emptied data folder: five payouts of $2 give
    // "$10".
    EXPECT_EQ(balance, "$" + std::to_string(2 * payouts));
    fs::remove_all(dir);
}

}  // namespace

namespace {

TEST(CableBoardRun, TheBotPlugsBuysAndMerges) {
    const fs::path dir = runFolder("fieldrace-cable-board-bot");
    // The test itself writes nothing here, so creating the folder is left to the runner.
    fs::remove_all(dir);
    std::string error;
    auto options = fr::app::parseOptions(
        {"--headless", "--bot", "--seconds", "60", "--data-dir", (dir / "data").string(), "--trace",
         (dir / "trace.jsonl").string(), "--scene-file", fr::app::defaultAssetsRoot() + "/" + kBoard},
        error);
    ASSERT_TRUE(options) << error;
    ASSERT_EQ(fr::app::run(*options), 0);
    std::map<std::string, int> moves;
    std::ifstream in(dir / "trace.jsonl");
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json e = nlohmann::json::parse(line);
        const std::string text = e.value("text", "");
        // rfind from position 0 matches only at the start, so this keeps just the log lines that
        // begin with "bot: ".
        if (e["kind"] != "log" || text.rfind("bot: ", 0) != 0) continue;
        for (const char* move : {"plugs a level-", "merges two", "buys a cable", "buys a plug"})
            if (text.find(move) != std::string::npos) ++moves[move];
    }
    // The phrase stops before the level number, so plugs of all levels count together; a move
    // never seen reads as 0 and fails its check.
    EXPECT_GE(moves["plugs a level-"], 5);
    EXPECT_GE(moves["merges two"], 3);
    EXPECT_GE(moves["buys a cable"], 4);
    EXPECT_GE(moves["buys a plug"], 1);
    fs::remove_all(dir);
}

}  // namespace
