/*
 * Reads a JSON list of timed steps, plays them into a running engine and writes single steps back
 * as JSON. loadScript bounds the file and hands its text to parseScript, which checks each step,
 * gathers faults and leaves the steps sorted by time. ScriptPlayer::beforeFrame then walks that
 * list with next_, and run turns each due step into queued input, a field access or an operation
 * call. Arguments of a call are converted twice by the same convertArgs: once without an engine to
 * check their form, and again at play time, when object paths can be looked up. stepJson uses the
 * same key names as the parser, so the two must change together.
 */
#include "script.hpp"

#include <algorithm>

#include "automation.hpp"
#include "platform/runtime/reflect.hpp"
#include "platform/services/file_io.hpp"

namespace fr::app {
namespace {

// Leaves `out` untouched on failure, so a caller can try this first and then accept another form
// of the value, as the pointer steps do with a path.
bool readPoint(const nlohmann::json& j, Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = Vec2(j[0].get<float>(), j[1].get<float>());
    return true;
}

// Arguments as the operation's table expects them; object arguments by path (a text, or
// {"object": PATH}), found when the step runs (`engine`; at load only their form is checked).
bool convertArgs(const OpDesc& op, const nlohmann::json& args, std::vector<ArgValue>& out, std::string& fault,
                 Engine* engine = nullptr) {
    // Null counts as an empty list, so an operation without arguments passes with either. The
    // comma expressions here set the fault text and still return false.
    if (!args.is_array() && !args.is_null()) return fault = "args must be a list", false;
    std::size_t n = args.is_array() ? args.size() : 0;
    if (n != op.args.size())
        return fault = op.name + " takes " + std::to_string(op.args.size()) + " arguments, not " + std::to_string(n),
               false;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& a = args[i];
        switch (op.args[i]) {
            case ArgKind::Int:
                if (!a.is_number_integer())
                    return fault = "argument " + std::to_string(i) + " must be an integer", false;
                out.emplace_back(static_cast<std::int32_t>(a.get<std::int64_t>()));
                break;
            case ArgKind::Float:
                if (!a.is_number()) return fault = "argument " + std::to_string(i) + " must be a number", false;
                out.emplace_back(a.get<float>());
                break;
            case ArgKind::Bool:
                if (!a.is_boolean()) return fault = "argument " + std::to_string(i) + " must be true or false", false;
                out.emplace_back(a.get<bool>());
                break;
            case ArgKind::Text:
                if (!a.is_string()) return fault = "argument " + std::to_string(i) + " must be a text", false;
                out.emplace_back(a.get<std::string>());
                break;
            case ArgKind::Object: {
                const bool byPath =
                    a.is_null() || a.is_string() || (a.is_object() && a.contains("object") && a["object"].is_string());
                if (!byPath) return fault = "argument " + std::to_string(i) + " must be an object path or null", false;
                // Without an engine an object argument becomes an empty handle that only fills its
                // place, so the form check can go on to the later arguments. A null argument gives
                // the same empty handle at play time, where it means no object.
                if (!engine || a.is_null()) {
                    out.emplace_back(RawHandle{});
                    break;
                }
                std::string why;
                SceneObject* object = objectByPath(*engine, a, why);
                if (!object) return fault = "argument " + std::to_string(i) + ": " + why, false;
                out.emplace_back(object->handle());
                break;
            }
        }
    }
    return true;
}

// {"object": PATH, "component": TYPE, FIELDS...} with texts at those names.
bool targetOf(const nlohmann::json& v, std::initializer_list<const char*> names) {
    if (!v.is_object()) return false;
    for (const char* n : names)
        if (!v.contains(n) || !v[n].is_string()) return false;
    return true;
}

// Only "clock" is required. A wrong type for seed, scene, culture, settings or bot is passed over
// and leaves that member as it was, while a malformed "screen" or a negative clock entry rejects
// the header.
bool readRun(const nlohmann::json& v, RecordedRun& run, std::string& fault) {
    if (!v.is_object()) return fault = "\"recording\" must be an object", false;
    if (v.contains("seed") && v["seed"].is_number_unsigned()) run.seed = v["seed"].get<std::uint64_t>();
    if (v.contains("scene") && v["scene"].is_string()) run.scene = v["scene"].get<std::string>();
    if (v.contains("culture") && v["culture"].is_string()) run.culture = v["culture"].get<std::string>();
    if (v.contains("settings") && v["settings"].is_string()) run.settings = v["settings"].get<std::string>();
    if (v.contains("bot") && v["bot"].is_boolean()) run.bot = v["bot"].get<bool>();
    if (v.contains("screen") && !readPoint(v["screen"], run.screen)) return fault = "\"screen\" must be [w, h]", false;
    if (!v.contains("clock") || !v["clock"].is_array()) return fault = "\"clock\" must be a list of seconds", false;
    for (const auto& d : v["clock"]) {
        if (!d.is_number() || !(d.get<double>() >= 0)) return fault = "\"clock\" must be a list of seconds", false;
        run.clock.push_back(d.get<double>());
    }
    return true;
}

}  // namespace

bool loadScript(const std::string& path, std::vector<ScriptStep>& steps, std::vector<std::string>& faults,
                std::optional<RecordedRun>* run) {
    // A regular file, checked before it is read: at most kMaxScriptBytes, or
    // kMaxRecordingBytes for a recording (its first step says so).
    std::string text, why;
    if (!readBoundedFile(path, kMaxRecordingBytes, text, why))
        return faults.push_back("cannot read the script " + why), false;
    // The text has been read under the larger recording limit, so the smaller one is applied here.
    // In a file that begins [{"at":0,"recording": the key is found at offset 9 and the file
    // passes. When the key is absent, find returns npos, which is also greater than 64, so an
    // ordinary script over the limit is refused.
    if (text.size() > kMaxScriptBytes && text.find("\"recording\"") > 64)
        return faults.push_back("cannot read the script " + path + ": larger than " + std::to_string(kMaxScriptBytes) +
                                " bytes (" + std::to_string(text.size()) + ")"),
               false;
    return parseScript(text, path, steps, faults, run);
}

bool parseScript(const std::string& text, const std::string& path, std::vector<ScriptStep>& steps,
                 std::vector<std::string>& faults, std::optional<RecordedRun>* run) {
    // Exceptions are off, so bad input comes back as a discarded value, and the last argument lets
    // scripts contain comments.
    auto doc = nlohmann::json::parse(text, nullptr, false, true);
    if (doc.is_discarded()) return faults.push_back(path + ": not JSON"), false;
    if (!doc.is_array()) return faults.push_back(path + ": a script is a list of steps"), false;
    // The caller's list may already hold faults from elsewhere; comparing with this count at the
    // end makes the result speak for this text alone.
    std::size_t before = faults.size();
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const auto& j = doc[i];
        std::string where = path + ": step " + std::to_string(i) + ": ";
        if (!j.is_object()) {
            faults.push_back(where + "expected an object");
            // Parsing goes on after a bad step, so one pass reports the faults of the whole
            // script.
            continue;
        }
        ScriptStep step;
        if (!j.contains("at") || !j["at"].is_number() || !(j["at"].get<double>() >= 0)) {
            faults.push_back(where + "\"at\" must be a time in seconds, 0 or more");
            continue;
        }
        step.at = j["at"].get<double>();
        // Counts the action keys of the step; "at", "frame" and "pointer" leave the loop body
        // before the increment. {"at": 1, "tap": [5, 6], "pointer": 1} counts 1, and adding a
        // "press" makes it 2, which is a fault. An unknown key counts too.
        int kinds = 0;
        bool header = false;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const auto& v = it.value();
            if (k == "at") continue;
            // Modifiers: the frame a step runs before, the pointer button of a pointer step.
            if (k == "frame") {
                if (v.is_number_unsigned())
                    step.frame = v.get<std::int64_t>();
                else
                    faults.push_back(where + "\"frame\" must be a frame number");
                continue;
            }
            if (k == "pointer") {
                if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() < kPointerButtons)
                    step.pointer = v.get<int>();
                else
                    faults.push_back(where + "\"pointer\" must be a button from 0 to 7");
                continue;
            }
            ++kinds;
            if (k == "press" && v.is_string())
                step.kind = ScriptStep::Kind::Press, step.path = v.get<std::string>();
            else if ((k == "key" || k == "keyDown" || k == "keyUp") && v.is_string()) {
                step.kind = k == "key"       ? ScriptStep::Kind::Key
                            : k == "keyDown" ? ScriptStep::Kind::KeyDown
                                             : ScriptStep::Kind::KeyUp;
                step.key = keyFromName(v.get<std::string>());
                // The fault is recorded but the step stays in the list with Key::None, so a caller
                // must go by the returned result and not by the steps it received.
                if (step.key == Key::None) faults.push_back(where + "unknown key \"" + v.get<std::string>() + "\"");
            } else if ((k == "button" || k == "buttonDown" || k == "buttonUp") && v.is_string()) {
                step.kind = k == "button"       ? ScriptStep::Kind::Button
                            : k == "buttonDown" ? ScriptStep::Kind::ButtonDown
                                                : ScriptStep::Kind::ButtonUp;
                step.name = v.get<std::string>();
            } else if ((k == "tap" || k == "down" || k == "drag" || k == "up") &&
                       (readPoint(v, step.point) || (v.is_string() && !v.get<std::string>().empty()))) {
                // readPoint has already filled step.point when the value was a pair. A text is
                // kept as a path instead, and its position is worked out only when the step runs.
                if (v.is_string()) step.path = v.get<std::string>();
                step.kind = k == "tap"    ? ScriptStep::Kind::Tap
                            : k == "down" ? ScriptStep::Kind::Down
                            : k == "drag" ? ScriptStep::Kind::Drag
                                          : ScriptStep::Kind::Up;
            } else if (k == "pause" && v.is_number() && v.get<double>() > 0 && v.get<double>() <= 3600)
                step.kind = ScriptStep::Kind::Pause, step.seconds = v.get<double>();
            else if (k == "quit" && v.is_boolean())
                step.kind = ScriptStep::Kind::Quit;
            else if (k == "pause" && v.is_boolean())
                step.kind = ScriptStep::Kind::Pause, step.flag = v.get<bool>();
            else if (k == "hostPause" && v.is_boolean())
                step.kind = ScriptStep::Kind::HostPause, step.flag = v.get<bool>();
            else if (k == "screen" && readPoint(v, step.point) && step.point.x >= 1 && step.point.y >= 1)
                step.kind = ScriptStep::Kind::Screen;
            else if (k == "recording") {
                RecordedRun recorded;
                std::string fault;
                // The header is checked even when the caller passed no `run`; the result is then
                // dropped. It needs a valid "at" like other steps, since that test comes before
                // the keys are read.
                if (i != 0)
                    faults.push_back(where + "\"recording\" must be the first step");
                else if (!readRun(v, recorded, fault))
                    faults.push_back(where + fault);
                else if (run)
                    *run = std::move(recorded);
                // Set for a faulty header as well, so a header is never added to the steps to be
                // played.
                header = true;
            } else if ((k == "get" && targetOf(v, {"object", "component", "field"})) ||
                       (k == "set" && targetOf(v, {"object", "component", "field"}) && v.contains("value"))) {
                step.kind = k == "get" ? ScriptStep::Kind::Get : ScriptStep::Kind::Set;
                step.path = v["object"].get<std::string>();
                step.component = v["component"].get<std::string>();
                step.op = v["field"].get<std::string>();
                if (k == "set") step.args = v["value"];
                // Type and field names are checked against the registry while loading, so a
                // misspelt name is reported before anything plays. The object path cannot be
                // checked yet, and the value of a "set" is first tried when the step runs.
                const TypeInfo* type = TypeRegistry::global().find(step.component);
                if (!type)
                    faults.push_back(where + "unknown component type \"" + step.component + "\"");
                else if (!type->findField(step.op))
                    faults.push_back(where + step.component + " has no field \"" + step.op + "\"");
            } else if (k == "call" && targetOf(v, {"object", "component", "op"})) {
                step.kind = ScriptStep::Kind::Call;
                step.path = v["object"].get<std::string>();
                step.component = v["component"].get<std::string>();
                step.op = v["op"].get<std::string>();
                step.args = v.value("args", nlohmann::json::array());
                const TypeInfo* type = TypeRegistry::global().find(step.component);
                const OpDesc* op = type ? type->findOp(step.op) : nullptr;
                // This conversion is a trial and its result is thrown away. The step keeps the raw
                // JSON, because object arguments have to be found in the scene that is running
                // when the call is made.
                std::vector<ArgValue> converted;
                std::string fault;
                if (!type)
                    faults.push_back(where + "unknown component type \"" + step.component + "\"");
                else if (!op)
                    faults.push_back(where + step.component + " has no operation \"" + step.op + "\"");
                else if (!convertArgs(*op, step.args, converted, fault))
                    faults.push_back(where + fault);
            } else {
                faults.push_back(where + "unknown or malformed step \"" + k + "\"");
            }
        }
        if (kinds != 1) faults.push_back(where + "each step has \"at\" and exactly one action");
        if (!header) steps.push_back(std::move(step));
    }
    // Steps with equal times keep their order in the file, which matters for a "down" and an "up"
    // written at the same time. Steps at 2, 1 and 1 become 1, 1 and 2 with the two at 1 in written
    // order. "frame" takes no part in the sort, and steps already in the vector are sorted along.
    std::stable_sort(steps.begin(), steps.end(), [](const ScriptStep& a, const ScriptStep& b) { return a.at < b.at; });
    return faults.size() == before;
}

// Has to be called once before each frame, since a call is what ends the presses of the one before
// it. Releases are queued ahead of new steps, so a key pressed in two successive frames gives up
// and then down, and the second press counts as a new one.
void ScriptPlayer::beforeFrame(Engine& engine) {
    Input& input = engine.input();
    // Releases of last frame's presses, so that each press lasts one frame.
    for (Key k : releaseKeys_) input.queue({InputEvent::Type::KeyUp, k, {}, 0, {}});
    for (auto& b : releaseButtons_) input.queue({InputEvent::Type::VirtualUp, Key::None, {}, 0, b});
    if (releasePointer_) input.queue({InputEvent::Type::PointerUp, Key::None, releaseAt_, releaseButton_, {}});
    releaseKeys_.clear();
    releaseButtons_.clear();
    releasePointer_ = false;

    const double now = engine.time().time;
    const auto frame = static_cast<std::int64_t>(engine.time().frameCount);
    // A frame number, when given, replaces the time test; the comparison is <=, so a step whose
    // frame has passed still runs. The slack absorbs rounding: ten additions of 0.1 in double give
    // 0.9999999999999999, and a step at 1 should run then and not a frame later.
    const auto due = [&](const ScriptStep& s) { return s.frame >= 0 ? s.frame <= frame : s.at <= now + 1e-9; };
    // Stops at the first step that is not due, so later steps wait behind it and order is kept.
    // Several due steps run in the same frame.
    while (next_ < steps_.size() && due(steps_[next_])) {
        // The index moves on before the step runs, so a step that fails is logged once and not
        // tried again. The listener hears of the step before its effects.
        const ScriptStep& s = steps_[next_++];
        if (listener_) listener_(s);
        run(engine, s);
    }
}

void ScriptPlayer::run(Engine& engine, const ScriptStep& s) {
    Input& input = engine.input();
    Log& log = engine.log();
    using T = InputEvent::Type;
    Vec2 point = s.point;
    const bool pointerStep = s.kind == ScriptStep::Kind::Tap || s.kind == ScriptStep::Kind::Down ||
                             s.kind == ScriptStep::Kind::Drag || s.kind == ScriptStep::Kind::Up;
    if (pointerStep && !s.path.empty()) {
        // An object by path: where the main camera (or the screen layout) shows it.
        SceneObject* target = engine.findObject(s.path);
        std::optional<Vec2> at = target ? screenPointOf(engine, *target) : std::nullopt;
        if (!at) {
            log.write("script: no active object on screen at \"" + s.path + "\"");
            // Failing to find a point on screen is only logged when the second, wider lookup still
            // finds the object. missing_ gets the path when that lookup fails too, which keeps
            // paths that match nothing apart from objects that cannot be pointed at just now.
            if (!engine.findObject(s.path, true)) missing_.push_back(s.path);
            return;
        }
        point = *at;
    }
    switch (s.kind) {
        case ScriptStep::Kind::Key:
            // The matching release is only remembered here and queued by the next beforeFrame.
            // Queued at once, down and up would fall into the same frame.
            input.queue({T::KeyDown, s.key, {}, 0, {}});
            releaseKeys_.push_back(s.key);
            break;
        case ScriptStep::Kind::KeyDown:
        // Nothing is remembered for these, so the key stays down until the script itself sends the
        // "keyUp".
        case ScriptStep::Kind::KeyUp:
            input.queue({s.kind == ScriptStep::Kind::KeyDown ? T::KeyDown : T::KeyUp, s.key, {}, 0, {}});
            break;
        case ScriptStep::Kind::Button:
            input.queue({T::VirtualDown, Key::None, {}, 0, s.name});
            releaseButtons_.push_back(s.name);
            break;
        case ScriptStep::Kind::ButtonDown:
        case ScriptStep::Kind::ButtonUp:
            input.queue(
                {s.kind == ScriptStep::Kind::ButtonDown ? T::VirtualDown : T::VirtualUp, Key::None, {}, 0, s.name});
            break;
        case ScriptStep::Kind::Tap:
            input.queue({T::PointerDown, Key::None, point, s.pointer, {}});
            releasePointer_ = true;
            // The resolved point is stored, not the path, so the release lands where the press did
            // even if the object moves or disappears in between.
            releaseAt_ = point;
            releaseButton_ = s.pointer;
            break;
        case ScriptStep::Kind::Down:
            input.queue({T::PointerDown, Key::None, point, s.pointer, {}});
            break;
        case ScriptStep::Kind::Drag:
            input.queue({T::PointerMove, Key::None, point, s.pointer, {}});
            break;
        case ScriptStep::Kind::Up:
            input.queue({T::PointerUp, Key::None, point, s.pointer, {}});
            break;
        case ScriptStep::Kind::Quit:
            engine.requestQuit();
            break;
        case ScriptStep::Kind::Pause:
            if (s.seconds <= 0)
                engine.setPaused(s.flag);  // recordings: paused or resumed before this frame
            else if (pause_)
                pause_(s.seconds);
            else
                log.write("script: a pause step is played by headless runs only");
            break;
        case ScriptStep::Kind::Screen:
            engine.setScreenSize(s.point);
            break;
        case ScriptStep::Kind::HostPause:
            break;  // the replay's clock plays these, between frames
        case ScriptStep::Kind::Get:
        case ScriptStep::Kind::Set: {
            std::string why;
            Component* c = componentAt(engine, s.path, s.component, why);
            // A missing component on an object that exists is logged below but does not count as a
            // missing path.
            if (!c && !engine.findObject(s.path, true)) missing_.push_back(s.path);
            nlohmann::json value;
            // A set reads the field back after writing, so the trace shows the value the field
            // really holds and not the one that was asked for. The && order matters: a failed
            // write skips the read and keeps its own reason in `why`.
            const bool ok = c && (s.kind == ScriptStep::Kind::Get
                                      ? readField(*c, s.op, value, why)
                                      : writeField(*c, s.op, s.args, why) && readField(*c, s.op, value, why));
            if (!ok) {
                log.write("script: " + why);
                break;
            }
            TraceEvent e{s.kind == ScriptStep::Kind::Get ? "get" : "set", s.path, s.component, s.op, -1, ""};
            // Dumps on one line, and replaces invalid UTF-8 in a text field, which would otherwise
            // make dump throw in the middle of a run.
            e.value = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            engine.trace().record(std::move(e));
            break;
        }
        case ScriptStep::Kind::Press:
        case ScriptStep::Kind::Call: {
            SceneObject* target = engine.findObject(s.path);
            if (!target) {
                log.write("script: no active object at \"" + s.path + "\"");
                if (!engine.findObject(s.path, true)) missing_.push_back(s.path);
                break;
            }
            Component* component = nullptr;
            const OpDesc* op = nullptr;
            // The first match wins, in component order. A press accepts whichever component offers
            // an operation called "press", so the script need not name the type; a call also
            // requires the type name to match, and passes over other components that have an
            // operation of the same name.
            for (const auto& c : target->components()) {
                if (s.kind == ScriptStep::Kind::Call && c->type().name != s.component) continue;
                if (const OpDesc* found = c->type().findOp(s.kind == ScriptStep::Kind::Press ? "press" : s.op)) {
                    component = c.get();
                    op = found;
                    break;
                }
            }
            if (!component) {
                log.write("script: \"" + s.path + "\" has no " +
                          (s.kind == ScriptStep::Kind::Press ? std::string("button") : s.component + "." + s.op));
                break;
            }
            std::vector<ArgValue> args;
            std::string fault;
            // This time the engine is passed, so paths become handles of live objects. If one
            // argument fails, the operation is not invoked at all. A press skips the conversion
            // and is invoked with an empty list.
            if (s.kind == ScriptStep::Kind::Call && !convertArgs(*op, s.args, args, fault, &engine)) {
                log.write("script: " + fault);
                break;
            }
            op->invoke(*component, args);
            break;
        }
    }
}

// Gives the JSON form of one step, with exactly one action key beside the time, as parseScript
// demands.
nlohmann::json stepJson(const ScriptStep& s) {
    nlohmann::json j{{"at", s.at}};
    // A negative frame means that the step goes by its time, and the parser refuses negative
    // numbers, so the key is left out then.
    if (s.frame >= 0) j["frame"] = s.frame;
    const auto point = [&]() -> nlohmann::json {
        // The path goes first because a step that names an object has its position worked out at
        // play time; writing s.point would lose the name.
        if (!s.path.empty()) return s.path;
        return {s.point.x, s.point.y};
    };
    using K = ScriptStep::Kind;
    switch (s.kind) {
        case K::Press:
            j["press"] = s.path;
            break;
        case K::Key:
            j["key"] = keyName(s.key);
            break;
        case K::KeyDown:
            j["keyDown"] = keyName(s.key);
            break;
        case K::KeyUp:
            j["keyUp"] = keyName(s.key);
            break;
        case K::Tap:
            j["tap"] = point();
            break;
        case K::Down:
            j["down"] = point();
            break;
        case K::Drag:
            j["drag"] = point();
            break;
        case K::Up:
            j["up"] = point();
            break;
        case K::Button:
            j["button"] = s.name;
            break;
        case K::ButtonDown:
            j["buttonDown"] = s.name;
            break;
        case K::ButtonUp:
            j["buttonUp"] = s.name;
            break;
        case K::Call:
            // Each inner pair starts with a text, which makes the JSON library build an object
            // from the braces. The two plain numbers of a point or a screen size become a list
            // instead, the form readPoint expects.
            j["call"] = {{"object", s.path}, {"component", s.component}, {"op", s.op}, {"args", s.args}};
            break;
        case K::Get:
            j["get"] = {{"object", s.path}, {"component", s.component}, {"field", s.op}};
            break;
        case K::Set:
            j["set"] = {{"object", s.path}, {"component", s.component}, {"field", s.op}, {"value", s.args}};
            break;
        case K::Pause:
            j["pause"] = s.flag;
            break;
        case K::HostPause:
            j["hostPause"] = s.flag;
            break;
        case K::Screen:
            j["screen"] = {s.point.x, s.point.y};
            break;
        case K::Quit:
            j["quit"] = true;
            break;
    }
    if (s.pointer != 0) j["pointer"] = s.pointer;
    return j;
}

}  // namespace fr::app
