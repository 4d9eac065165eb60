/*
 * Sets up the engine from the options, plays one run and reports how it ended. A script is read
 * before the engine is made, because a recording in it decides the seed, the start and the clock.
 * The data folder and its services follow, then the scene lists, the window, the sound and the
 * pointer handling, and only then the first scene. The recorder, bot, script and picker act before
 * each frame of a FrameDriver, whose Host says when frames come. Many listeners hold locals of
 * run() by reference, so the order of declarations and steps matters.
 */
#include "runner.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <variant>

#include <nlohmann/json.hpp>

#include "automation.hpp"
#include "bot.hpp"
#include "core/sound_settings.hpp"
#include "core/stored_keys.hpp"
#include "demo.hpp"
#include "game_types.hpp"
#include "platform/audio/audio_service.hpp"
#include "platform/audio/wav_writer.hpp"
#include "platform/desktop/file_analytics.hpp"
#include "platform/desktop/file_settings.hpp"
#include "platform/desktop/system_culture.hpp"
#include "platform/desktop/window.hpp"
#include "platform/haptics/haptics.hpp"
#include "platform/headless/app_signals.hpp"
#include "platform/headless/loopback_audio.hpp"
#include "platform/headless/screenshot_host.hpp"
#include "platform/openal/openal_backend.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/render/frame_capture.hpp"
#include "platform/render/renderer.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/runtime/frame_driver.hpp"
#include "platform/scene_file/build_list.hpp"
#include "platform/scene_file/scene_loader.hpp"
#include "platform/services/file_io.hpp"
#include "platform/services/text.hpp"
#include "platform/ui/field_tap.hpp"
#include "platform/ui/ui_raycaster.hpp"
#include "recording.hpp"
#include "scene_picker.hpp"
#include "script.hpp"

namespace fr::app {
namespace {

// Analytics that also land in the trace.
class TracedAnalytics final : public Analytics {
public:
    TracedAnalytics(std::unique_ptr<Analytics> sink, Trace& trace) : sink_(std::move(sink)), trace_(trace) {}
    void initialize() override {
        trace_.record(TraceEvent{"analytics", "", "", "", -1, "initialize"});
        sink_->initialize();
    }
    // The event is traced before the wrapped sink gets it. The status goes into the field slot,
    // and the index −1 stands for none, which traceLine() leaves out.
    void progressionEvent(ProgressionStatus status, std::string_view text) override {
        trace_.record(TraceEvent{"analytics", "", "", std::string(statusName(status)), -1, std::string(text)});
        sink_->progressionEvent(status, text);
    }

private:
    std::unique_ptr<Analytics> sink_;
    Trace& trace_;
};

// Empty texts and a negative index are left out, so a line holds what its event set. The value is
// JSON text already and is parsed to land as a number or string of its own; with exceptions off, a
// text that does not parse does not throw.
nlohmann::json traceLine(const TraceEvent& e) {
    nlohmann::json j{{"time", e.time}, {"frame", e.frame}, {"kind", e.kind}};
    if (!e.object.empty()) j["object"] = e.object;
    if (!e.component.empty()) j["component"] = e.component;
    if (!e.field.empty()) j["field"] = e.field;
    if (e.index >= 0) j["index"] = e.index;
    if (!e.text.empty()) j["text"] = e.text;
    if (!e.value.empty()) j["value"] = nlohmann::json::parse(e.value, nullptr, false);
    return j;
}

// The clock of a recording: its frames' seconds, one by one, then the end; and the pauses
// and resumes that came between frames, played before the frame they came before.
class RecordedClock final : public Host {
public:
    // Keeps only the host's pauses, each with its frame; the other steps are the script player's.
    // The steps are read here and not held, so the caller may move them away afterwards.
    RecordedClock(std::vector<double> seconds, const std::vector<ScriptStep>& steps) : seconds_(std::move(seconds)) {
        for (const ScriptStep& s : steps)
            if (s.kind == ScriptStep::Kind::HostPause) pauses_.emplace_back(s.frame, s.flag);
    }
    std::optional<double> nextFrame(FrameDriver& driver) override {
        // Plays every pause whose frame has been reached, in order. With (10, on) and (10, off),
        // the call at frame count 10 plays both before it gives a length. This comes ahead of the
        // end test, so pauses due after the last frame are played too.
        const auto frame = static_cast<std::int64_t>(driver.engine().time().frameCount);
        while (pause_ < pauses_.size() && pauses_[pause_].first <= frame) driver.setPaused(pauses_[pause_++].second);
        if (next_ >= seconds_.size()) return std::nullopt;
        return seconds_[next_++];
    }

private:
    std::vector<double> seconds_;
    std::size_t next_ = 0;
    std::vector<std::pair<std::int64_t, bool>> pauses_;
    std::size_t pause_ = 0;
};

// The stored settings become those of a document (a recording's start).
void replaceSettings(SettingsStore& store, const std::string& document, Log& log) {
    std::string error;
    auto values = parseSettings(document, &error);
    // Returns before the store is emptied, so a document that cannot be read leaves the settings
    // as they were.
    if (!values) return log.write("runner: the recording's stored settings cannot be read (" + error + ")");
    // Without this, a key that the recording lacks would keep its old value and the replay would
    // start from another state.
    store.deleteAll();
    for (const auto& [key, value] : *values) {
        if (const auto* i = std::get_if<std::int32_t>(&value))
            store.setInt(key, *i);
        else if (const auto* f = std::get_if<float>(&value))
            store.setFloat(key, *f);
        else
            store.setString(key, std::get<std::string>(value));
    }
}

// Gives JSON text, because traceLine() parses it again: a string is dumped with its quotes and
// escapes, and bytes that are not valid UTF-8 are replaced instead of raising an exception.
std::string settingsValueText(const SettingsValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&value)) return shortestFloatForm(*f);
    return nlohmann::json(std::get<std::string>(value)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string assetsRoot(const RunOptions& options) {
    return options.assets.empty() ? defaultAssetsRoot() : options.assets;
}

// A scene file given on the command line: read as it is (a regular file within the scene
// files' size limit, checked before it is read), its templates from the assets.
bool sceneFileBuildList(const std::string& path, const AssetFiles& assets, std::vector<SceneDef>& out,
                        std::string& fault) {
    std::string text, why;
    if (!readBoundedFile(path, AssetFiles::kMaxFileBytes, text, why))
        return fault = "cannot read the scene file " + why, false;
    std::string name = std::filesystem::path(path).stem().string();
    // The lambda holds copies of the assets, the path and the text, because it runs after this
    // function has returned. Every load of the scene uses the text read above, even if the file
    // has changed since.
    out.push_back(SceneDef{name, [assets, path, text](Engine& engine) {
                               std::vector<std::string> faults;
                               bool ok = loadSceneText(engine, assets, path, text, faults);
                               for (const auto& f : faults) engine.log().write("scene: " + f);
                               return ok;
                           }});
    return true;
}

constexpr const char* kCatalogueFile = "scene_catalogue.txt";

// The headless clock: a frame of 1/fps each pass, for the frames of game time asked. A
// script's pause step (or the returning player) pauses the application for a number of the
// clock's frames, as switching away from a window does; those frames come on top of the
// game time, and the sound goes on being mixed meanwhile (silence: every voice holds).
class HeadlessHost final : public Host {
public:
    // No number of frames: until the game or the script quits.
    HeadlessHost(Engine& engine, double frameSeconds, std::optional<std::int64_t> frames)
        : engine_(engine), frameSeconds_(frameSeconds), frames_(frames) {}
    // The pause is counted in frames, at least one, so that nextFrame() has a frame in which to
    // end it: 1800 s at 60 frames a second are 108000. A limited run gets the same number on top.
    void pauseFor(FrameDriver& driver, double seconds) {
        pausedFrames_ = std::max<std::int64_t>(1, std::llround(seconds / frameSeconds_));
        if (frames_) *frames_ += pausedFrames_;
        driver.setPaused(true);
    }
    std::optional<double> nextFrame(FrameDriver& driver) override {
        if (frames_ && given_ >= *frames_) return std::nullopt;
        // Paused frames count as given too, which is why pauseFor() raises the limit.
        ++given_;
        // With three paused frames left, two calls leave the driver paused and the third resumes
        // it before returning its own frame. The sound is moved on by one frame's length in each
        // of them.
        if (pausedFrames_ > 0) {
            if (AudioService* audio = engine_.audio()) audio->update(frameSeconds_);
            if (--pausedFrames_ == 0) driver.setPaused(false);
        }
        return frameSeconds_;
    }

private:
    Engine& engine_;
    double frameSeconds_;
    std::optional<std::int64_t> frames_;
    std::int64_t given_ = 0;
    std::int64_t pausedFrames_ = 0;
};

}  // namespace

// Builds the closing line from the stored settings, which hold whatever scene the run ended in.
// Negative purchases mean that no bot played. levelBefore is the stored level from before the run:
// 2 before and 4 after give "2 race(s) won".
std::string runSummary(Engine& engine, std::int64_t purchases, std::int32_t levelBefore) {
    const SettingsStore& store = engine.settings();
    const std::int32_t position = keys::read(store, keys::harvestPosRnd);
    const std::int32_t loaders = keys::read(store, keys::harvestLoadersCount);
    std::string levels;
    // Levels are stored from 0 and shown from 1. The list stops after 64 loaders however large the
    // stored count is; the count itself is printed in full below.
    for (std::int32_t i = 0; i < loaders && i < 64; ++i)
        levels += (i ? ", " : "") + std::to_string(keys::read(store, keys::harvestLoaderLevel_, i) + 1);
    const std::int32_t levelAfter = keys::read(store, keys::MaxLevelAlready);
    const std::string& scene = engine.activeSceneName();
    std::string out = "fieldrace: after " + std::to_string(static_cast<long long>(std::llround(engine.time().time))) +
                      " s in " + (scene.empty() ? std::string("no scene") : scene) + " (level " +
                      std::to_string(keys::read(store, keys::CurrentLevelSaved) + 1) + " next): ";
    out += position >= 100 ? std::string("no race position yet") : "race position " + std::to_string(position) + "th";
    out += ", Money " + std::to_string(static_cast<long long>(keys::read(store, keys::Money))) + ", Golden " +
           std::to_string(keys::read(store, keys::Golden)) + ", a train of " + std::to_string(loaders) + " loaders" +
           (levels.empty() ? std::string() : " (levels " + levels + ")") + ", speed step " +
           std::to_string(keys::read(store, keys::SpeedUpIndex) + 1) + ", income level " +
           std::to_string(keys::read(store, keys::Income));
    if (purchases >= 0) out += ", " + std::to_string(purchases) + " purchases by the bot";
    out +=
        levelAfter > levelBefore ? ", " + std::to_string(levelAfter - levelBefore) + " race(s) won." : ", no race won.";
    return out;
}

std::string catalogueHelp(const RunOptions& options) {
    // run() is not called for --help, so the types are registered here as well.
    registerAllTypes();
    std::vector<std::string> faults;
    const auto catalogue = loadSceneCatalogue(AssetFiles(assetsRoot(options)), kCatalogueFile, faults, true);
    std::string out = "extra scenes (--scene NAME; assets/" + std::string(kCatalogueFile) + "):\n";
    for (const SceneDef& scene : catalogue) {
        std::string name = "  " + scene.name;
        // Pads to a column of 24 characters, but leaves at least two spaces: a name that fills 30
        // with its indent is widened to 32.
        name.resize(std::max<std::size_t>(name.size() + 2, 24), ' ');
        out += name + (scene.title.empty() ? scene.name : scene.title) + "\n";
    }
    // An empty list with faults prints the faults alone, so that a catalogue that failed to load
    // does not pass for an empty one.
    if (catalogue.empty() && faults.empty()) out += "  (none)\n";
    for (const auto& f : faults) out += "  " + f + "\n";
    return out;
}

// Returns the exit code: 0 for a completed run, 1 or 2 for a failed one. The options must be as
// parseOptions() leaves them; in particular a player name must be a known one, because its model
// is taken below without a test.
int run(const RunOptions& given) {
    registerAllTypes();
    if (!given.record.empty() && !given.player.empty()) {
        // A player model's pauses and its time away are its own clock's: they do not replay.
        std::fprintf(stderr, "fieldrace: --record cannot record a --player run\n");
        return 2;
    }
    // The script first: a recording decides the seed, the start and the clock.
    std::vector<ScriptStep> steps;
    std::optional<RecordedRun> recorded;
    if (!given.script.empty()) {
        std::vector<std::string> faults;
        if (!loadScript(given.script, steps, faults, &recorded)) {
            for (const auto& f : faults) std::fprintf(stderr, "fieldrace: %s\n", f.c_str());
            return 2;
        }
    }
    // A copy, because a recording overrides parts of what was given.
    RunOptions options = given;
    if (recorded) {
        // A replay: headless, on the recorded clock, from the recorded start.
        options.seed = recorded->seed;
        options.headless = true;
        options.bot = options.bot || recorded->bot;
        // A scene or culture named on the command line wins over the recorded one; the seed and
        // the screen size are taken from the recording regardless.
        if (options.scene.empty()) options.scene = recorded->scene;
        if (options.culture.empty()) options.culture = recorded->culture;
        options.windowWidth = static_cast<int>(recorded->screen.x);
        options.windowHeight = static_cast<int>(recorded->screen.y);
    }
    Engine engine(EngineConfig{.seed = options.seed});
    // The engine plays at most a third of a second a frame: a lower --fps runs at that rate,
    // so that --seconds and --at count the game time played.
    const double fps = std::max(options.fps, 1.0 / EngineConfig{}.maxDeltaSeconds);
    Log& log = engine.log();

    // A screenshot without a named folder starts from a fresh progress in a scratch folder,
    // never from the player's own save.
    std::string scratch;
    if (options.dataDir.empty() && !options.screenshot.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "fieldrace-shot-XXXXXX").string();
        if (mkdtemp(pattern.data())) scratch = pattern;
    }
    // Removes the scratch folder on every return from here on. It refers to the string declared
    // before it, which therefore outlives it, and the error code keeps a failed removal from
    // throwing in a destructor.
    struct RemoveScratch {
        const std::string& folder;
        ~RemoveScratch() {
            std::error_code ignored;
            if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
        }
    } removeScratch{scratch};
    // The scratch folder comes first, but it is made only when no folder was named, so a named one
    // is never passed over.
    std::string dataDir = !scratch.empty() ? scratch : options.dataDir.empty() ? defaultDataDir(&log) : options.dataDir;
    std::string fault;
    if (!makeFolders(dataDir, &fault)) {
        std::fprintf(stderr, "fieldrace: cannot use the data folder %s: %s\n", dataDir.c_str(), fault.c_str());
        return 2;
    }
    // Opened before the settings and analytics are made, since both are given this log.
    log.openFile((std::filesystem::path(dataDir) / "fieldrace.log").string());  // bounded: 4 MiB, then rotated
    engine.setSettings(std::make_unique<SettingsStore>(std::make_unique<FileSettingsBackend>(dataDir, &log), &log));
    engine.setAnalytics(std::make_unique<TracedAnalytics>(
        std::make_unique<FileAnalytics>(dataDir, log, [&engine] { return engine.time().time; }), engine.trace()));
    engine.setSocial(std::make_unique<LocalSocialSdk>(log));
    engine.setCulture(resolveCulture(options.culture, log, systemCulture));
    // Replaces what the store of the data folder in use holds. It comes before the write listener
    // is set, so these writes do not appear in the trace as the game's, and before the first
    // scene, which starts from them.
    if (recorded) replaceSettings(engine.settings(), recorded->settings, log);
    engine.trace().setDetailed(options.traceDetails);
    if (options.traceDetails)
        engine.settings().setWriteListener([&engine](std::string_view key, const SettingsValue& value) {
            const char* type = std::holds_alternative<std::int32_t>(value) ? "int"
                               : std::holds_alternative<float>(value)      ? "float"
                                                                           : "text";
            TraceEvent e{"setting", "", "", std::string(key), -1, type};
            e.value = settingsValueText(value);
            engine.trace().record(std::move(e));
        });

    std::ofstream traceFile;
    if (!options.trace.empty()) {
        traceFile.open(options.trace, std::ios::binary | std::ios::trunc);
        if (!traceFile) {
            std::fprintf(stderr, "fieldrace: cannot write the trace file %s\n", options.trace.c_str());
            return 2;
        }
        // This listener must not write to the log: a log line becomes a trace event just below,
        // and the two would call each other without end.
        engine.trace().setListener([&traceFile](const TraceEvent& e) {
            traceFile << traceLine(e).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        });
        log.setListener([&engine](std::string_view line) {
            engine.trace().record(TraceEvent{"log", "", "", "", -1, std::string(line)});
        });
    }

    // Built before the script player, which takes the steps over by move on the next line. Without
    // a recording it has no frames and is not used.
    RecordedClock recordedClock(recorded ? recorded->clock : std::vector<double>{}, steps);
    ScriptPlayer script(std::move(steps));
    // Made in every run, but it acts only when play() adds it. It gets the run's seed, so the same
    // seed gives it the same random numbers.
    Bot bot(options.player.empty() ? PlayerModel::Bot : *playerModelNamed(options.player), options.seed);
    ScenePicker picker;  // Tab: the extra scenes

    const AssetFiles assets(assetsRoot(options));
    // The demo goes before a scene file, and a scene file before the game's build list; a source
    // that is passed over is not read.
    if (options.demo) {
        engine.setBuildList(demoBuildList());
    } else if (!options.sceneFile.empty()) {
        std::vector<SceneDef> list;
        std::string why;
        if (!sceneFileBuildList(options.sceneFile, assets, list, why)) {
            std::fprintf(stderr, "fieldrace: %s\n", why.c_str());
            return 2;
        }
        engine.setBuildList(std::move(list));
    } else {
        std::vector<std::string> faults;
        auto list = loadBuildList(assets, "build_list.json", faults);
        // An empty list is a failure even without faults, because a run without --scene starts at
        // index 0.
        if (!faults.empty() || list.empty()) {
            for (const auto& f : faults) std::fprintf(stderr, "fieldrace: %s\n", f.c_str());
            if (faults.empty()) std::fprintf(stderr, "fieldrace: the build list holds no scene\n");
            return 1;
        }
        engine.setBuildList(std::move(list));
    }
    {
        // The extra scenes, whatever the build list: `--scene NAME` and the picker reach them.
        std::vector<std::string> faults;
        // Loaded for every run, so a fault in the catalogue ends even a run that would start in
        // the build list or the demo.
        auto catalogue = loadSceneCatalogue(assets, kCatalogueFile, faults, true);
        if (!faults.empty()) {
            for (const auto& f : faults) std::fprintf(stderr, "fieldrace: %s\n", f.c_str());
            return 1;
        }
        engine.setCatalogue(std::move(catalogue));
    }
    int start = 0;
    std::string startName;  // a scene of the catalogue
    if (!options.scene.empty()) {
        // A name in the build list comes first, then a number as an index, then a name in the
        // catalogue. A scene named "2" is therefore found by its name before the text is read as
        // index 2, and "2x" is no index because the number does not end the text.
        start = engine.sceneIndex(options.scene);
        if (start < 0) {
            char* end = nullptr;
            long index = std::strtol(options.scene.c_str(), &end, 10);
            if (end && *end == '\0' && index >= 0 && index < engine.sceneCount()) start = static_cast<int>(index);
        }
        const auto& extra = engine.catalogue();
        // For a scene of the catalogue start stays negative, so the code below may use it as an
        // index only while startName is empty.
        if (start < 0 &&
            std::any_of(extra.begin(), extra.end(), [&](const SceneDef& d) { return d.name == options.scene; }))
            startName = options.scene;
        if (start < 0 && startName.empty()) {
            std::fprintf(stderr, "fieldrace: no scene \"%s\" in the build list or the catalogue\n",
                         options.scene.c_str());
            return 2;
        }
    }
    const bool offscreen = !options.screenshot.empty();
    engine.setScreenSize(Vec2(options.windowWidth, options.windowHeight));
    // The window opens before the scene loads, so that the scene sees the real screen size.
    Window window(engine);
    bool windowed = false;
    if (!options.headless && !offscreen) {
        std::string why;
        // If no window opens, windowed stays false and the sound, the clock and the report below
        // are those of a headless run.
        windowed = window.open(WindowConfig{options.windowWidth, options.windowHeight, "Fieldrace"}, why);
        if (!windowed) std::fprintf(stderr, "fieldrace: %s; running headless instead\n", why.c_str());
    }
    // Sound: the system's output in a window; headless, the loopback device's mix of every
    // frame into --audio-out; none for a screenshot. The player's switches apply to both.
    WavWriter wav;
    int wavRate = 0;
    // Tests whether the window really opened, not the option: a run that fell back to headless can
    // still write --audio-out, while with a window that option has no effect.
    if (windowed) {
        engine.setAudio(std::make_unique<AudioService>(openAudioBackend(kAudioVoices, log), &log));
    } else if (!options.audioOut.empty() && !offscreen) {
        std::string why;
        auto loopback = LoopbackAudio::open(LoopbackConfig{}, why);
        if (!loopback) {
            std::fprintf(stderr, "fieldrace: no sound for --audio-out: %s\n", why.c_str());
            return 2;
        }
        if (!wav.open(options.audioOut, loopback->sampleRate(), 2, why)) {
            std::fprintf(stderr, "fieldrace: cannot write the sound file %s: %s\n", options.audioOut.c_str(),
                         why.c_str());
            return 2;
        }
        // Read before the loopback is moved into the audio service; the report at the end divides
        // by it.
        wavRate = loopback->sampleRate();
        loopback->setSink([&wav](std::span<const float> samples) { wav.write(samples); });
        engine.setAudio(std::make_unique<AudioService>(std::move(loopback), &log));
    }
    // A run may have no audio service, hence the test here and before the music.
    if (AudioService* audio = engine.audio()) audio->addGameSounds();
    engine.setHaptics(std::make_unique<NullHaptics>());
    applySoundSettings(engine);
    if (AudioService* audio = engine.audio()) audio->playMusic("music");

    const std::string fontFolder = assets.root() + "/fonts";
    // Screen elements are asked before the colliders under the pointer, so that a click or
    // a script's tap on a button reaches the button; a press on the field is the boost too.
    addUiRaycaster(engine);
    addCameraPointer(engine);
    addFieldTap(engine, "Tap");
    // A recording starts before the scene loads, with the stored settings the scene wakes on.
    std::unique_ptr<Recorder> recorder;
    if (!options.record.empty() && !offscreen) {
        // Made after the settings, culture and screen size are in place, because the constructor
        // copies them as the start of the run. The scene is recorded by name even if it was chosen
        // by index.
        recorder = std::make_unique<Recorder>(engine, options.seed, options.bot,
                                              startName.empty() ? engine.sceneAt(start)->name : startName);
        // Holds the pointer by reference: finish() empties it only after the frame loop has ended,
        // when no more script steps are played.
        script.setListener([&recorder](const ScriptStep& step) { recorder->scriptStep(step); });
    }
    if (!(startName.empty() ? engine.loadSceneNow(start) : engine.loadSceneNow(startName))) {
        // The faults are in the log, one per line.
        std::fprintf(stderr, "fieldrace: the scene \"%s\" could not be loaded\n",
                     startName.empty() ? engine.sceneAt(start)->name.c_str() : startName.c_str());
        return 1;
    }

    // One frame loop whatever the host: the bot and the script play before each frame.
    const auto play = [&](FrameDriver& driver) {
        // The recorder's call is added first: it marks that the frame has not begun, so that a
        // script's pause is recorded as the script's. The bot, the script and the picker follow in
        // that order.
        if (recorder) {
            recorder->attach(driver);
            driver.addBeforeFrame([&] { recorder->beforeFrame(); });
        }
        if (options.bot)
            driver.addBeforeFrame([&] {
                // The bot's inputs are its own: a replay's bot makes them again.
                if (recorder) recorder->setCapturing(false);
                bot.beforeFrame(engine);
                if (recorder) recorder->setCapturing(true);
            });
        driver.addBeforeFrame([&] { script.beforeFrame(engine); });
        driver.addBeforeFrame([&] { picker.beforeFrame(engine); });
    };
    // What a run leaves at its end: the recording, the dumps.
    const auto finish = [&]() -> int {
        if (recorder) {
            std::ofstream out(options.record, std::ios::binary | std::ios::trunc);
            // One step a line.
            const nlohmann::json recording = recorder->script();
            out << "[\n";
            for (std::size_t i = 0; i < recording.size(); ++i)
                out << recording[i].dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                    << (i + 1 < recording.size() ? ",\n" : "\n");
            out << "]\n";
            if (!out) {
                std::fprintf(stderr, "fieldrace: cannot write the recording %s\n", options.record.c_str());
                return 1;
            }
            // Released while the driver still lives, because the destructor takes its listeners
            // off the driver.
            recorder.reset();
        }
        if (options.dumpSettings) std::cout << engine.settings().document() << std::endl;
        if (options.dumpState)
            std::cout << dumpState(engine).dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
        return 0;
    };
    if (offscreen) {
        // A function of its own, so that the host and the driver are gone and engine.quit() still
        // runs whichever way it returns.
        const auto shoot = [&]() -> int {
            ScreenshotHost host(engine, options.at, fps, options.windowWidth, options.windowHeight);
            std::string why;
            if (!host.open(fontFolder, why)) {
                std::fprintf(stderr, "fieldrace: %s\n", why.c_str());
                return 1;
            }
            FrameDriver driver(engine, host);
            play(driver);
            driver.run();
            if (!writePng(options.screenshot, host.image())) {
                std::fprintf(stderr, "fieldrace: cannot write the screenshot %s\n", options.screenshot.c_str());
                return 1;
            }
            std::printf("fieldrace: wrote %s (%d x %d, %.3f s, %d draw calls, %lld mesh instances, %s)\n",
                        options.screenshot.c_str(), host.context().width(), host.context().height(), engine.time().time,
                        host.renderer().stats().drawCalls,
                        static_cast<long long>(host.renderer().stats().meshInstances),
                        host.context().rendererName().c_str());
            return 0;
        };
        const int status = shoot();
        engine.quit();
        // finish() is not called here: a screenshot run leaves the picture and prints no dumps.
        return status;
    }
    installTerminationHandler();
    const auto endOnSignal = [](FrameDriver& driver) {
        // The driver asks for the signal itself, so a terminated run leaves its loop in the
        // ordinary way and still reaches quit() and finish().
        driver.setEndRequest(terminationRequested, "runner: terminated; pausing and saving");
    };
    if (windowed) {
        Renderer renderer(engine);
        if (!renderer.initialize(fontFolder)) {
            std::fprintf(stderr, "fieldrace: the renderer cannot start (%s)\n",
                         engine.log().recent().empty() ? "" : engine.log().recent().back().c_str());
            return 1;
        }
        // The engine gets a pointer to a local, so the renderer is removed again after the loop,
        // before it goes out of scope.
        engine.addModule(&renderer);
        window.setTimeLimit(options.seconds);
        FrameDriver driver(engine, window);
        play(driver);
        endOnSignal(driver);
        const auto started = std::chrono::steady_clock::now();
        driver.run();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        engine.removeModule(&renderer);
        // Before finish(), so that the dumps show what the components stored when they were told
        // of the quit.
        engine.quit();
        const auto frames = static_cast<long>(driver.frames());
        std::printf("fieldrace: %ld frames in %.1f s (%.1f frames a second, %d draw calls a frame)\n", frames, wall,
                    wall > 0 ? static_cast<double>(frames) / wall : 0.0, renderer.stats().drawCalls);
        return finish();
    }
    // Headless: a virtual clock of 1/fps a frame for the seconds asked, or until the game or
    // the script quits (or a termination signal). A replay: the recorded clock instead.
    std::optional<std::int64_t> frames;
    // Rounded, so that a product just below a whole number does not lose a frame: 2.5 s at 60
    // frames a second are 150 frames.
    if (options.seconds) frames = static_cast<std::int64_t>(std::llround(*options.seconds * fps));
    HeadlessHost host(engine, 1.0 / fps, frames);
    // The casts give both choices the type Host&, which the conditional needs. The recorded clock
    // ends with its own frames, so --seconds does not limit a replay.
    FrameDriver driver(engine, recorded ? static_cast<Host&>(recordedClock) : static_cast<Host&>(host));
    // Pauses for a time go to the headless host, which counts them in its frames. In a window
    // neither callback is set.
    script.setPause([&](double pause) { host.pauseFor(driver, pause); });
    bot.setPause([&](double pause) { host.pauseFor(driver, pause); });
    // The returning player leaves after a third of the run: at 300 s with --seconds 900, and at
    // 200 s when no length is given.
    bot.setAway(options.seconds.value_or(600.0) / 3, options.away);
    play(driver);
    endOnSignal(driver);
    // Read before the first frame, so that the summary counts only the races won in this run.
    const std::int32_t levelBefore = keys::read(engine.settings(), keys::MaxLevelAlready);
    driver.run();
    engine.quit();
    // An open file implies that wavRate was set, so the division below is by a real rate.
    if (wav.isOpen()) {
        wav.close();
        std::printf("fieldrace: wrote %s (%.1f s of sound, %lld samples clipped)\n", options.audioOut.c_str(),
                    static_cast<double>(wav.framesWritten()) / wavRate, static_cast<long long>(wav.clippedSamples()));
    }
    std::printf("%s\n", runSummary(engine, options.bot ? bot.purchases() : -1, levelBefore).c_str());
    // Done before the script's missing names are reported, so the recording and the dumps are
    // written even when the run then ends with 2.
    const int status = finish();
    if (!script.missing().empty()) {
        for (const std::string& path : script.missing())
            std::fprintf(stderr, "fieldrace: the script names \"%s\", which never exists in the scene\n", path.c_str());
        return 2;
    }
    return status;
}

}  // namespace fr::app
