// Frames rendered offscreen by the runner (--screenshot), checked by pixel probes where the
// scene puts sky, ground, objects and text rather than against a whole stored image.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <nlohmann/json.hpp>

#include "options.hpp"
#include "runner.hpp"

namespace fs = std::filesystem;

namespace {

struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // Origin top left.
    const unsigned char* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    // Pixels inside [x0, x1) × [y0, y1) that pass the test.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(const unsigned char*)>& test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(at(x, y)) ? 1 : 0;
        return n;
    }
};

struct ScreenshotTest : ::testing::Test {
    fs::path dir =
        fs::temp_directory_path() / ("fieldrace-shot-" + std::to_string(::getpid()) + "-" +
                                     std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    ScreenshotTest() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~ScreenshotTest() override { fs::remove_all(dir); }

    // Runs the runner on `args` plus a data folder; the PNG it wrote.
    Png shoot(std::vector<std::string> args) {
        const std::string file = (dir / "shot.png").string();
        args.insert(args.end(), {"--data-dir", (dir / "data").string(), "--screenshot", file});
        std::string error;
        auto options = fr::app::parseOptions(args, error);
        EXPECT_TRUE(options) << error;
        Png png;
        if (!options) return png;
        EXPECT_EQ(fr::app::run(*options), 0);
        int channels = 0;
        unsigned char* data = stbi_load(file.c_str(), &png.width, &png.height, &channels, 4);
        EXPECT_NE(data, nullptr) << "no PNG at " << file;
        if (data) {
            png.rgba.assign(data, data + static_cast<std::size_t>(png.width) * png.height * 4);
            stbi_image_free(data);
        }
        return png;
    }
};

std::string probeScene() {
    return fr::app::defaultAssetsRoot() + "/../tests/app/scenes/render_probe.json";
}

bool sky(const unsigned char* p) {
    return p[2] > 200 && p[2] > p[0] + 15 && p[1] > p[0];
}
bool ground(const unsigned char* p) {
    return p[0] > 90 && p[0] < 170 && p[0] > p[1] + 25 && p[1] > p[2] + 20;
}
bool red(const unsigned char* p) {
    return p[0] > 140 && p[1] < 70 && p[2] < 90;
}
bool white(const unsigned char* p) {
    return p[0] > 225 && p[1] > 225 && p[2] > 225;
}
bool dark(const unsigned char* p) {
    return p[0] < 60 && p[1] < 60 && p[2] < 60;
}

TEST_F(ScreenshotTest, ProbeSceneShowsSkyGroundObjectAndText) {
    const Png png = shoot({"--scene-file", probeScene(), "--at", "0.5"});
    ASSERT_EQ(png.width, 540);
    ASSERT_EQ(png.height, 960);
    // The camera looks 15 degrees down: the horizon lies a quarter down the screen.
    EXPECT_TRUE(sky(png.at(400, 20)));
    EXPECT_TRUE(sky(png.at(270, 150)));
    EXPECT_TRUE(ground(png.at(100, 700)));
    EXPECT_TRUE(ground(png.at(500, 940)));
    // The box straight ahead, at the middle of the screen.
    EXPECT_TRUE(red(png.at(270, 470)));
    // The money label (40, 40 … 540, 180 reference units at the top left: half that in
    // pixels): bold white figures with a dark outline; nothing of the sort beside it.
    EXPECT_GT(png.count(20, 20, 270, 90, white), 400);
    EXPECT_GT(png.count(20, 20, 270, 90, dark), 200);
    EXPECT_EQ(png.count(300, 20, 540, 90, white), 0);
    // The world label over the box, and the disabled button's grey #9AA0A6.
    EXPECT_GT(png.count(170, 230, 370, 330, white), 300);
    const unsigned char* grey = png.at(270, 870);
    EXPECT_NEAR(grey[0], 0x9A, 3);
    EXPECT_NEAR(grey[1], 0xA0, 3);
    EXPECT_NEAR(grey[2], 0xA6, 3);
}

TEST_F(ScreenshotTest, LayoutFollowsTheWindowShape) {
    // A 9:21 phone: the same width, a taller canvas; the top label stays at the top.
    const Png tall = shoot({"--scene-file", probeScene(), "--at", "0.5", "--window-size", "540x1260"});
    ASSERT_EQ(tall.height, 1260);
    EXPECT_GT(tall.count(20, 20, 270, 90, white), 400);
    const unsigned char* grey = tall.at(270, 1170);
    EXPECT_NEAR(grey[0], 0x9A, 3);
    // A desktop window, wider than high: the canvas scales by the height (720 / 1920), so the
    // money label keeps to the top left at its phone size and the button to the bottom.
    const Png wide = shoot({"--scene-file", probeScene(), "--at", "0.5", "--window-size", "1280x720"});
    ASSERT_EQ(wide.width, 1280);
    EXPECT_TRUE(sky(wide.at(640, 10)));
    EXPECT_TRUE(red(wide.at(640, 360)));
    EXPECT_GT(wide.count(15, 15, 202, 67, white), 200);
    EXPECT_EQ(wide.count(300, 15, 600, 67, white), 0);
    EXPECT_NEAR(wide.at(640, 680)[0], 0x9A, 3);
}

bool crop(const unsigned char* p) {
    return p[1] > 100 && p[1] > p[2] + 50 && p[0] > p[2] + 20;
}

TEST_F(ScreenshotTest, RaceSceneShowsSkyFieldCropsAndMoney) {
    // The first level three seconds in: the harvester drives into the maize.
    const Png png = shoot({"--at", "3"});
    ASSERT_EQ(png.width, 540);
    ASSERT_EQ(png.height, 960);
    // Sky between the HUD's top row and the horizon.
    EXPECT_GT(png.count(440, 76, 540, 92, sky), 100);
    // Tilled ground between the rows, in the middle of the screen.
    EXPECT_GT(png.count(0, 200, 540, 650, ground), 5000);
    // Maize on the screen ahead of the harvester.
    EXPECT_GT(png.count(140, 160, 400, 380, crop), 3000);
    // The money label at the top left (reference 150 … 500 × 40 … 150): "$0" in white with
    // its dark outline.
    EXPECT_GT(png.count(75, 20, 250, 75, white), 60);
    EXPECT_GT(png.count(75, 20, 250, 75, dark), 60);
}

TEST_F(ScreenshotTest, AnimatedPosesDifferFromTheRestPoseWhereTheyShould) {
    // The animation probe as it plays, and as it stands with the people's controllers taken
    // away (the template's rest pose).
    const std::string probe = fr::app::defaultAssetsRoot() + "/../tests/app/scenes/animation_probe.json";
    std::ifstream in(probe);
    nlohmann::json scene = nlohmann::json::parse(in, nullptr, true, true);
    for (nlohmann::json& object : scene["objects"])
        if (object.contains("instance")) object["override"][""] = {{"Animator", {{"controller", nullptr}}}};
    const std::string rest = (dir / "rest.json").string();
    std::ofstream(rest) << scene.dump();
    const Png played = shoot({"--scene-file", probe, "--at", "0.6"});
    const Png still = shoot({"--scene-file", rest, "--at", "0.6"});
    ASSERT_EQ(played.width, 540);
    ASSERT_EQ(still.width, 540);
    auto box = [](const unsigned char* p) { return p[0] > 150 && p[0] - p[2] > 60 && p[1] > 100 && p[1] < p[0] - 25; };
    auto pink = [](const unsigned char* p) { return p[0] > 150 && p[1] < 110 && p[2] > 80; };
    // The carrier holds its box out in both hands; at rest it has none.
    EXPECT_GT(played.count(380, 360, 540, 500, box), 1000);
    EXPECT_EQ(still.count(380, 360, 540, 500, box), 0);
    // The walker's pink trousers swing out to both sides of where its legs hang at rest.
    EXPECT_GT(played.count(180, 430, 250, 560, pink), 500);
    EXPECT_GT(played.count(290, 430, 370, 560, pink), 500);
    EXPECT_EQ(still.count(180, 430, 250, 560, pink), 0);
    EXPECT_EQ(still.count(290, 430, 370, 560, pink), 0);
    // The street in front of them is the same in both.
    int changed = 0;
    for (int y = 700; y < 960; ++y)
        for (int x = 0; x < 540; ++x) changed += std::memcmp(played.at(x, y), still.at(x, y), 3) != 0;
    EXPECT_EQ(changed, 0);
}

// The shop row as drawn: four grey tiles of their own size with clear gaps between them
// and margins at the screen edges (a tile stretched past its rectangle closes both), and
// the new-harvester bar's fill no taller than its track.
TEST_F(ScreenshotTest, TheShopTilesStandApartInsideTheScreen) {
    const Png png = shoot({"--at", "3"});
    ASSERT_EQ(png.width, 540);
    const auto grey = [](const unsigned char* p) {
        return std::abs(p[0] - 154) < 14 && std::abs(p[1] - 160) < 14 && std::abs(p[2] - 166) < 14;
    };
    // Tiles: 115 px wide from x = 20 in steps of 128.3, 75 px above the bottom edge.
    const int top = 960 - 75 - 115 + 10, bottom = 960 - 75 - 10;
    for (int i = 0; i < 4; ++i) {
        const int x0 = 20 + static_cast<int>(static_cast<float>(i) * 128.33f);
        SCOPED_TRACE("tile " + std::to_string(i));
        // The tile's left band (clear of its icon) is grey.
        EXPECT_GT(png.count(x0 + 4, top, x0 + 14, bottom, grey), 9 * (bottom - top));
        // The gap after it (and the margin before the first) has no grey.
        const int gap = i == 0 ? 2 : x0 - 11;
        EXPECT_EQ(png.count(gap, top, gap + 8, bottom, grey), 0);
    }
    EXPECT_EQ(png.count(532, top, 538, bottom, grey), 0) << "the right margin";
    // The bar's track is 22 px tall at y = 960 - 215 - 22; nothing red above or below it.
    EXPECT_EQ(png.count(40, 960 - 215 - 22 - 40, 150, 960 - 215 - 22 - 4, red), 0) << "above the bar";
    EXPECT_EQ(png.count(40, 960 - 215 + 4, 150, 960 - 215 + 30, red), 0) << "below the bar";
}

// What a purchase looks like: five drawbars bought by their shortcut give a train of loaders
// in the camera's view ahead of the harvester, green wagons with their level number; before
// any overtaking no Golden gain hangs over the harvester.
TEST_F(ScreenshotTest, TheTrainIsInViewWithItsLevelsAndNoGoldenGainWaits) {
    const Png before = shoot({"--at", "3"});
    ASSERT_EQ(before.width, 540);
    const auto gold = [](const unsigned char* p) { return p[0] > 230 && p[1] > 190 && p[1] < 225 && p[2] < 110; };
    EXPECT_LT(before.count(150, 200, 400, 330, gold), 20) << "a Golden gain before any pass";
    const std::string script = (dir / "train.json").string();
    std::ofstream(script) << R"([{"at": 0.3, "key": "1"}, {"at": 0.5, "key": "1"}, {"at": 0.7, "key": "Keypad1"},
                                {"at": 0.9, "key": "1"}, {"at": 1.1, "key": "1"}])";
    const Png png = shoot({"--at", "4", "--script", script});
    // Level-1 wagons (#3BB273) left of the harvester's hull, where the cab used to hide them.
    const auto wagon = [](const unsigned char* p) {
        return std::abs(p[0] - 59) < 30 && std::abs(p[1] - 178) < 35 && std::abs(p[2] - 115) < 35;
    };
    EXPECT_GT(png.count(30, 470, 200, 600, wagon), 2000);
    // Their white level numbers with the dark outline, over them.
    EXPECT_GT(png.count(40, 500, 200, 580, white), 150);
}

TEST_F(ScreenshotTest, DemoSceneRenders) {
    const Png png = shoot({"--scene-file", fr::app::defaultAssetsRoot() + "/scenes/demo.json", "--at", "1"});
    ASSERT_EQ(png.width, 540);
    EXPECT_TRUE(ground(png.at(270, 700)));
}

TEST(WindowOptions, SizesAndSecondsAreCheckedBeforeTheRun) {
    struct Row {
        std::vector<std::string> args;
        bool ok;
        int width, height;
    };
    const Row rows[] = {
        {{"--window-size", "720x1280"}, true, 720, 1280},
        {{"--window-size",
          "720\xC3\x97"
          "1280"},
         true,
         720,
         1280},  // 720×1280
        {{"--window-size", "1280X720"}, true, 1280, 720},
        {{}, true, 540, 960},
        {{"--window-size", "720"}, false, 0, 0},
        {{"--window-size", "8x8"}, false, 0, 0},
        {{"--window-size", "wide"}, false, 0, 0},
        {{"--window-size", "720x1280px"}, false, 0, 0},
        {{"--at", "-1"}, false, 0, 0},
        {{"--at", "later"}, false, 0, 0},
    };
    for (const Row& row : rows) {
        std::string error;
        auto o = fr::app::parseOptions(row.args, error);
        EXPECT_EQ(o.has_value(), row.ok) << (row.args.empty() ? "" : row.args.back()) << ": " << error;
        if (o && row.ok) {
            EXPECT_EQ(o->windowWidth, row.width);
            EXPECT_EQ(o->windowHeight, row.height);
        }
    }
}

TEST_F(ScreenshotTest, NoDisplayFallsBackToTheHeadlessRun) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    std::string error;
    auto options = fr::app::parseOptions(
        {"--scene-file", probeScene(), "--seconds", "0.5", "--data-dir", (dir / "data").string()}, error);
    ASSERT_TRUE(options) << error;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(fr::app::run(*options), 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    if (display) setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_NE(err.find("; running headless instead"), std::string::npos) << err;
}

TEST_F(ScreenshotTest, MissingFontIsAMessageNotACrash) {
    // An assets folder without fonts: the scene loads, the renderer refuses to start.
    const fs::path assets = dir / "assets";
    fs::create_directories(assets / "scenes");
    fs::copy_file(probeScene(), assets / "scenes" / "probe.json");
    std::string error;
    auto options =
        fr::app::parseOptions({"--assets", assets.string(), "--scene-file", (assets / "scenes" / "probe.json").string(),
                               "--data-dir", (dir / "data").string(), "--screenshot", (dir / "x.png").string()},
                              error);
    ASSERT_TRUE(options) << error;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(fr::app::run(*options), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot read the font file"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir / "x.png"));
}

}  // namespace
