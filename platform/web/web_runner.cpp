/*
 * Connects the browser's callbacks to one WebRunner. Each animation frame enters through
 * browserFrame, and frame stores its timestamp before stepping the driver, for which the runner as
 * host supplies the delta and the first-frame notice. Page events arrive through exported C
 * functions, which find the runner by a file-level pointer, and both pause sources meet in
 * applyPause.
 */
#include "platform/web/web_runner.hpp"

#include <emscripten/emscripten.h>

#include "platform/runtime/engine.hpp"

namespace {

// The exported functions carry no context argument, so they reach the runner through this; while
// it is null they do nothing or return a default.
fr::WebRunner* running = nullptr;
constexpr double kFrameSeconds = 1.0 / 60;

// The page's visibility reaches fr_web_page_hidden; nothing to do where there is no page.
// (JavaScript, left as written: clang-format would split "===" into "== =".)
// clang-format off
EM_JS(void, fr_listen_to_page, (), {
    if (typeof document === "undefined" || typeof window === "undefined") return;
    var tell = function(hidden) {
        // Emscripten exports C functions with a leading underscore; the quoted key keeps a
        // minifier from renaming it.
        Module["_fr_web_page_hidden"](hidden ? 1 : 0);
    };
    document.addEventListener(
        "visibilitychange", function() { tell(document.visibilityState === "hidden"); });
    window.addEventListener(
        "pagehide", function() { tell(true); });
    window.addEventListener(
        "pageshow", function() { tell(document.visibilityState === "hidden"); });
});
// clang-format on

// Tells the page that the first frame is done (Module.onFirstFrame, if the page set one).
// (JavaScript, left as written: clang-format would split "===" into "== =".)
// clang-format off
EM_JS(void, fr_first_frame_done, (), {
    Module["firstFrameAt"] = (typeof performance !== "undefined") ? performance.now() : Date.now();
    if (typeof Module["onFirstFrame"] === "function") Module["onFirstFrame"]();
});
// clang-format on

void browserFrame(void* runner) {
    static_cast<fr::WebRunner*>(runner)->frame(emscripten_get_now());
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void fr_web_page_hidden(int hidden) {
    if (running) running->pageHidden(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void fr_web_page_turned(int turned) {
    if (running) running->pageTurned(turned != 0);
}

EMSCRIPTEN_KEEPALIVE int fieldrace_race_running() {
    return running && running->raceRunning() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* fieldrace_state_json() {
    // Static because the returned pointer must outlive the call.
    static std::string text;
    text = running ? running->stateJson() : "{}";
    return text.c_str();
}

}  // extern "C"

namespace fr {

WebRunner::WebRunner(Engine& engine) : engine_(engine), driver_(engine, *this) {
    running = this;
}

WebRunner::~WebRunner() {
    // A runner built later may have taken over the pointer, and destroying an older one must not
    // clear it.
    if (running == this) running = nullptr;
}

WebRunner* WebRunner::current() {
    return running;
}

void WebRunner::run() {
    // Must come before the loop call, after which nothing in this function runs.
    fr_listen_to_page();
    // 0 frames a second: the browser's animation frames; 1: main unwinds and never returns.
    emscripten_set_main_loop_arg(browserFrame, this, 0, 1);
}

void WebRunner::addStateProvider(std::string name, StateProvider provider) {
    for (auto& [existing, current] : providers_) {
        if (existing == name) {
            // Replacing in place keeps the part's position in the JSON.
            current = std::move(provider);
            return;
        }
    }
    providers_.emplace_back(std::move(name), std::move(provider));
}

std::string WebRunner::stateJson() const {
    nlohmann::ordered_json state;
    state["scene"] = {{"name", engine_.activeSceneName()}, {"index", engine_.activeSceneIndex()}};
    state["frame"] = engine_.time().frameCount;
    state["time"] = engine_.time().time;
    state["paused"] = engine_.paused();
    state["turned"] = turned_;
    state["settings"] = nlohmann::ordered_json::parse(engine_.settings().document(), nullptr, false);
    state["cpu"] = {{"frames", framesTimed_}, {"frameMs", frameMsTotal_}};
    for (const auto& [name, provider] : providers_) state[name] = provider();
    // Invalid UTF-8 is replaced, where the default handler would throw.
    return state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void WebRunner::frame(double nowMs) {
    nowMs_ = nowMs;
    const double started = emscripten_get_now();
    const bool stepped = driver_.step();
    frameMsTotal_ += emscripten_get_now() - started;
    ++framesTimed_;
    // A step that did not run is not enough to stop the loop; the driver must also have ended.
    if (!stepped && driver_.ended()) emscripten_cancel_main_loop();
}

std::optional<double> WebRunner::nextFrame(FrameDriver& /*driver*/) {
    if (engine_.paused()) return 0.0;  // a frame that arrives while hidden runs nothing
    // With no previous timestamp the delta is 1/60 s; after that, 1000 ms followed by 1020 ms
    // gives 0.02 s. A clock that steps back gives 0.
    const double delta = lastMs_ < 0 ? kFrameSeconds : (nowMs_ - lastMs_) / 1000.0;
    lastMs_ = nowMs_;
    return delta > 0 ? delta : 0;
}

void WebRunner::present(FrameDriver& /*driver*/) {
    // Paused frames do not count as the first, so a page that loads hidden gets the notice only
    // after it resumes.
    if (engine_.paused() || firstFrameShown_) return;
    firstFrameShown_ = true;
    fr_first_frame_done();
}

void WebRunner::pageHidden(bool hidden) {
    hidden_ = hidden;
    applyPause(hidden ? "web: page hidden; pausing and saving" : "web: page visible again; resuming");
}

void WebRunner::pageTurned(bool turned) {
    turned_ = turned;
    applyPause(turned ? "web: the phone is held sideways; pausing and saving" : "web: the phone is upright; resuming");
}

void WebRunner::applyPause(const char* why) {
    // Either cause holds the pause: a page shown again while the phone is still sideways stays
    // paused.
    const bool paused = hidden_ || turned_;
    // Several page events can report the same change; repeats end here without a second log line
    // or driver call.
    if (paused == engine_.paused()) return;
    engine_.log().write(why);
    driver_.setPaused(paused);
    // Without this reset, a page hidden for five seconds would resume with a five-second delta.
    lastMs_ = -1;  // paused time is not played
}

bool WebRunner::raceRunning() const {
    const int index = engine_.activeSceneIndex();
    // With four scenes, indices 0 to 2 count as races; a negative index, meaning no listed scene,
    // does not.
    return !engine_.paused() && index >= 0 && index < engine_.sceneCount() - 1;
}

}  // namespace fr
