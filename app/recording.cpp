/*
 * Collects what a replay needs: the starting state, the lengths of the frames and the inputs in
 * the order they came. The constructor copies the start and listens to the input queue, and
 * attach() listens to the driver's frames and pauses. Their steps go through add(), which stamps
 * them with the engine's current time and frame. beforeFrame() has to run ahead of the script,
 * since its flag tells a script's pause from the host's. script() puts everything into one JSON
 * list.
 */
#include "recording.hpp"

namespace fr::app {

Recorder::Recorder(Engine& engine, std::uint64_t seed, bool bot, std::string scene) : engine_(engine) {
    run_.seed = seed;
    run_.scene = std::move(scene);
    run_.screen = screen_ = engine.screenSize();
    run_.culture = engine.culture().name;
    run_.settings = engine.settings().document();
    run_.bot = bot;
    engine.input().setQueueListener([this](const InputEvent& e) {
        if (!capturing_) return;
        ScriptStep s;
        using T = InputEvent::Type;
        using K = ScriptStep::Kind;
        switch (e.type) {
            case T::KeyDown:
                s.kind = K::KeyDown, s.key = e.key;
                break;
            case T::KeyUp:
                s.kind = K::KeyUp, s.key = e.key;
                break;
            case T::PointerDown:
                s.kind = K::Down;
                break;
            case T::PointerMove:
                s.kind = K::Drag;
                break;
            case T::PointerUp:
                s.kind = K::Up;
                break;
            case T::VirtualDown:
                s.kind = K::ButtonDown, s.name = e.name;
                break;
            case T::VirtualUp:
                s.kind = K::ButtonUp, s.name = e.name;
                break;
        }
        s.point = e.position;
        s.pointer = e.button;
        add(std::move(s));
    });
}

void Recorder::attach(FrameDriver& driver) {
    driver_ = &driver;
    driver.setFrameListener([this](double seconds) {
        // The before-frame calls are over: a pause from here to the next beforeFrame() counts as
        // the host's.
        beforeFrame_ = false;
        if (run_.clock.size() < kMaxFrames)
            run_.clock.push_back(seconds);
        else
            full_ = true;
    });
    driver.setPauseListener([this](bool paused) {
        if (!capturing_) return;
        // Before the frame (a script's pause) the replay's script plays it; between frames
        // (the window, the page, the headless clock) the replay's clock does.
        ScriptStep s;
        s.kind = beforeFrame_ ? ScriptStep::Kind::Pause : ScriptStep::Kind::HostPause;
        s.flag = paused;
        add(std::move(s));
    });
}

// The listeners hold this recorder, so they are taken off before it goes. The engine and an
// attached driver must still exist here.
Recorder::~Recorder() {
    engine_.input().setQueueListener(nullptr);
    if (driver_) {
        driver_->setFrameListener(nullptr);
        driver_->setPauseListener(nullptr);
    }
}

void Recorder::add(ScriptStep step) {
    // Once kMaxFrames lengths are stored, steps are dropped too, as the replay's clock would have
    // no frame for them.
    if (full_) return;
    const Engine& engine = engine_;
    step.at = engine.time().time;
    step.frame = static_cast<std::int64_t>(engine.time().frameCount);
    steps_.push_back(std::move(step));
}

void Recorder::beforeFrame() {
    beforeFrame_ = true;
    const Vec2 screen = engine_.screenSize();
    // The constructor's size is the first to compare with, so a run that keeps its size adds no
    // step.
    if (screen == screen_) return;
    screen_ = screen;
    ScriptStep s;
    s.kind = ScriptStep::Kind::Screen;
    s.point = screen;
    add(std::move(s));
}

void Recorder::scriptStep(const ScriptStep& step) {
    using K = ScriptStep::Kind;
    switch (step.kind) {
        case K::Pause:
            // A pause for a time is the host's: its pause and resume reach the recording
            // through the driver.
            if (step.seconds > 0) break;
            // A pause without a time is the script's own switch and is recorded like the steps
            // below.
            [[fallthrough]];
        case K::Press:
        case K::Call:
        case K::Set:
        case K::Quit:
        case K::Screen: {
            ScriptStep s = step;
            s.pointer = 0;
            add(std::move(s));
            break;
        }
        default:  // inputs: recorded as they are queued; gets change nothing
            break;
    }
}

nlohmann::json Recorder::script() const {
    nlohmann::json header{
        {"seed", run_.seed},       {"scene", run_.scene},       {"screen", {run_.screen.x, run_.screen.y}},
        {"culture", run_.culture}, {"settings", run_.settings}, {"bot", run_.bot},
        {"clock", run_.clock}};
    nlohmann::json out = nlohmann::json::array();
    out.push_back({{"at", 0}, {"recording", std::move(header)}});
    for (const ScriptStep& s : steps_) out.push_back(stepJson(s));
    return out;
}

}  // namespace fr::app
