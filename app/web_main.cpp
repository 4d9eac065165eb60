// The browser's entry point: the game of assets/build_list.json on the web backends
// (localStorage settings, console analytics, the browser's language as culture), one engine
// frame per animation frame, from the first scene of the list. `index.html?demo` runs the
// runtime demo instead. The page is web/index.html; docs/WEB.md describes the build.

#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "automation.hpp"
#include "core/sound_settings.hpp"
#include "demo.hpp"
#include "game_types.hpp"
#include "platform/audio/audio_service.hpp"
#include "platform/openal/openal_backend.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/render/renderer.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/scene_file/asset_files.hpp"
#include "platform/scene_file/build_list.hpp"
#include "platform/services/text.hpp"
#include "platform/ui/field_tap.hpp"
#include "platform/ui/ui_raycaster.hpp"
#include "platform/web/web_analytics.hpp"
#include "platform/web/web_canvas.hpp"
#include "platform/web/web_culture.hpp"
#include "platform/web/web_haptics.hpp"
#include "platform/web/web_runner.hpp"
#include "platform/web/web_settings.hpp"
#include "recording.hpp"
#include "scene_picker.hpp"
#include "web_input.hpp"
#include "web_state.hpp"

namespace {

// Bytes of a file of the preloaded data, -1 if it is missing.
long fileSize(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return -1;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    return size;
}

// The page's address asks for the demo (`?demo`); never where there is no page.
// (JavaScript, left as written: clang-format would split "===" into "== =".)
// clang-format off
EM_JS(int, fr_page_asks_for_demo, (), {
    if (typeof location === "undefined") return 0;
    return new URLSearchParams(location.search).has("demo") ? 1 : 0;
});
// The scene the page's address names (`?scene=NAME`), empty where there is none.
EM_JS(void, fr_page_scene, (char* out, int capacity), {
    var name = "";
    if (typeof location !== "undefined") name = new URLSearchParams(location.search).get("scene") || "";
    stringToUTF8(String(name), out, capacity);
});
// clang-format on

// The page's recording: every input since the start, for fieldrace_save_recording().
std::unique_ptr<fr::app::Recorder> recording;

// The state of the page's audio: the web toolchain's OpenAL plays through a Web Audio
// context that the browser keeps suspended until the first touch, click or key.
// clang-format off
EM_JS(int, fr_audio_context_state, (), {
    if (typeof AL === "undefined" || !AL.currentCtx || !AL.currentCtx.audioCtx) return 0;
    var state = AL.currentCtx.audioCtx.state;
    return state === "running" ? 2 : state === "suspended" ? 1 : 3;
});
// clang-format on

}  // namespace

// The page's test functions (docs/WEB.md): the run so far as a runner script that replays it
// headless (`fieldrace --script FILE`), and the state dump; C strings valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* fieldrace_save_recording() {
    static std::string text;
    text = recording ? recording->script().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) : "[]";
    return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* fieldrace_dump_state() {
    static std::string text;
    fr::WebRunner* runner = fr::WebRunner::current();
    text = runner ? fr::app::dumpState(runner->engine()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                  : "{}";
    return text.c_str();
}

int main() {
    fr::app::registerAllTypes();
    // main unwinds when the frame loop starts: everything the frames use lives on.
    static fr::Engine engine(fr::EngineConfig{.seed = 1});
    fr::Log& log = engine.log();
    engine.setSettings(
        std::make_unique<fr::SettingsStore>(std::make_unique<fr::WebSettingsBackend>("fieldrace", &log), &log));
    engine.setAnalytics(std::make_unique<fr::WebAnalytics>([] { return engine.time().time; }));
    engine.setSocial(std::make_unique<fr::LocalSocialSdk>(log));
    engine.setCulture(fr::resolveCulture("", log, fr::systemCulture));
    // Sound through the web toolchain's OpenAL (Web Audio), the vibration motor where there
    // is one, both as the player's stored switches say.
    engine.setAudio(std::make_unique<fr::AudioService>(fr::openAudioBackend(fr::kAudioVoices, log), &log));
    engine.audio()->addGameSounds();
    engine.setHaptics(std::make_unique<fr::WebHaptics>());
    fr::applySoundSettings(engine);
    engine.audio()->playMusic("music");

    // The preloaded data is the assets folder at the root of the virtual file system.
    static const char* const kFont = "/fonts/DejaVuSans.ttf";
    const long fontBytes = fileSize(kFont);
    log.write(fontBytes < 0 ? std::string("web: the data has no ") + kFont
                            : "web: data loaded (" + std::string(kFont) + ", " +
                                  fr::toText(static_cast<std::int64_t>(fontBytes)) + " bytes)");

    static fr::WebCanvas canvas("#canvas");
    canvas.fitToCssSize();
    // The scene sees the real screen size from its first frame.
    engine.setScreenSize(fr::Vec2(canvas.width(), canvas.height()));
    // The renderer draws over the page's WebGL 2 context; without fonts it says so and the
    // game runs on, unseen.
    static fr::Renderer renderer(engine);
    if (canvas.createContext(log) && renderer.initialize("/fonts")) engine.addModule(&renderer);
    // Screen elements take presses before the colliders under the pointer (the main camera's
    // ray); a press on the field is the boost button "Tap" too.
    fr::addUiRaycaster(engine);
    fr::addCameraPointer(engine);
    addFieldTap(engine, "Tap");
    static fr::WebRunner runner(engine);
    fr::app::listenToWebInput("#canvas", canvas, runner.driver());

    if (fr_page_asks_for_demo()) {
        log.write("web: running the runtime demo");
        engine.setBuildList(fr::app::demoBuildList());
    } else {
        std::vector<std::string> faults;
        auto list = fr::loadBuildList(fr::AssetFiles("/"), "build_list.json", faults);
        for (const auto& fault : faults) log.write("web: " + fault);
        if (!faults.empty() || list.empty()) {
            if (faults.empty()) log.write("web: the build list holds no scene");
            return 1;
        }
        engine.setBuildList(std::move(list));
    }
    {
        std::vector<std::string> faults;
        auto catalogue = fr::loadSceneCatalogue(fr::AssetFiles("/"), "scene_catalogue.txt", faults, true);
        for (const auto& fault : faults) log.write("web: " + fault);
        engine.setCatalogue(std::move(catalogue));
    }
    char scene[128] = {};
    fr_page_scene(scene, static_cast<int>(sizeof scene));
    const std::string sceneName = scene;
    if (!sceneName.empty()) log.write("web: the page asks for the scene \"" + sceneName + "\"");
    // Recorded from before the first scene wakes, with the stored settings it wakes on.
    const fr::SceneDef* first = engine.sceneAt(0);
    recording =
        std::make_unique<fr::app::Recorder>(engine, 1, false, sceneName.empty() && first ? first->name : sceneName);
    recording->attach(runner.driver());
    if (!(sceneName.empty() ? engine.loadSceneNow(0) : engine.loadSceneNow(sceneName))) {
        // The faults are in the log, one per line.
        log.write("web: the first scene could not be loaded");
        return 1;
    }

    runner.setBeforeFrame([] {
        canvas.fitToCssSize();
        engine.setScreenSize(fr::Vec2(canvas.width(), canvas.height()));
        recording->beforeFrame();
        static fr::app::ScenePicker picker;  // Tab: the extra scenes
        picker.beforeFrame(engine);
    });
    runner.addStateProvider("canvas", [] {
        return nlohmann::json{{"width", canvas.width()},           {"height", canvas.height()},
                              {"cssWidth", canvas.cssWidth()},     {"cssHeight", canvas.cssHeight()},
                              {"pixelRatio", canvas.pixelRatio()}, {"webgl2", canvas.hasContext()}};
    });
    runner.addStateProvider("culture", [] { return engine.culture().name; });
    runner.addStateProvider("audio", [] {
        static const char* const kContext[] = {"none", "suspended", "running", "closed"};
        const fr::SoundSwitches on = fr::readSoundSwitches(engine.settings());
        return nlohmann::json{{"context", kContext[fr_audio_context_state()]},
                              {"music", engine.audio()->musicPlaying()},
                              {"soundOn", on.sound},
                              {"musicOn", on.music},
                              {"vibrationOn", on.vibration},
                              {"vibration", engine.haptics()->available()}};
    });
    runner.addStateProvider("fontBytes", [fontBytes] { return fontBytes; });
    runner.addStateProvider("render", [] {
        return nlohmann::json{{"drawCalls", renderer.stats().drawCalls},
                              {"meshInstances", renderer.stats().meshInstances},
                              {"frames", renderer.stats().frames},
                              {"prepareMs", renderer.stats().prepareMicrosTotal / 1000},
                              {"submitMs", renderer.stats().submitMicrosTotal / 1000}};
    });
    fr::app::addGameState(runner, engine, canvas);
    runner.run();
    return 0;
}
