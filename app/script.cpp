#include "script.hpp"

#include <algorithm>

#include "platform/runtime/reflect.hpp"
#include "platform/services/file_io.hpp"

namespace fr::app {
namespace {

bool readPoint(const nlohmann::json& j, Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = Vec2(j[0].get<float>(), j[1].get<float>());
    return true;
}

// Arguments as the operation's table expects them.
bool convertArgs(const OpDesc& op, const nlohmann::json& args, std::vector<ArgValue>& out, std::string& fault) {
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
            case ArgKind::Object:
                return fault = "object arguments cannot be given in a script", false;
        }
    }
    return true;
}

}  // namespace

bool loadScript(const std::string& path, std::vector<ScriptStep>& steps, std::vector<std::string>& faults) {
    // A regular file of at most 4 MiB, checked before it is read.
    std::string text, why;
    if (!readBoundedFile(path, kMaxScriptBytes, text, why))
        return faults.push_back("cannot read the script " + why), false;
    auto doc = nlohmann::json::parse(text, nullptr, false, true);
    if (doc.is_discarded()) return faults.push_back(path + ": not JSON"), false;
    if (!doc.is_array()) return faults.push_back(path + ": a script is a list of steps"), false;
    std::size_t before = faults.size();
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const auto& j = doc[i];
        std::string where = path + ": step " + std::to_string(i) + ": ";
        if (!j.is_object()) {
            faults.push_back(where + "expected an object");
            continue;
        }
        ScriptStep step;
        if (!j.contains("at") || !j["at"].is_number() || !(j["at"].get<double>() >= 0)) {
            faults.push_back(where + "\"at\" must be a time in seconds, 0 or more");
            continue;
        }
        step.at = j["at"].get<double>();
        int kinds = 0;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const auto& v = it.value();
            if (k == "at") continue;
            ++kinds;
            if (k == "press" && v.is_string())
                step.kind = ScriptStep::Kind::Press, step.path = v.get<std::string>();
            else if (k == "key" && v.is_string()) {
                step.kind = ScriptStep::Kind::Key;
                step.key = keyFromName(v.get<std::string>());
                if (step.key == Key::None) faults.push_back(where + "unknown key \"" + v.get<std::string>() + "\"");
            } else if (k == "button" && v.is_string())
                step.kind = ScriptStep::Kind::Button, step.name = v.get<std::string>();
            else if ((k == "tap" || k == "down" || k == "drag" || k == "up") && readPoint(v, step.point))
                step.kind = k == "tap"    ? ScriptStep::Kind::Tap
                            : k == "down" ? ScriptStep::Kind::Down
                            : k == "drag" ? ScriptStep::Kind::Drag
                                          : ScriptStep::Kind::Up;
            else if (k == "pause" && v.is_number() && v.get<double>() > 0 && v.get<double>() <= 3600)
                step.kind = ScriptStep::Kind::Pause, step.seconds = v.get<double>();
            else if (k == "quit" && v.is_boolean())
                step.kind = ScriptStep::Kind::Quit;
            else if (k == "call" && v.is_object() && v.contains("object") && v["object"].is_string() &&
                     v.contains("component") && v["component"].is_string() && v.contains("op") && v["op"].is_string()) {
                step.kind = ScriptStep::Kind::Call;
                step.path = v["object"].get<std::string>();
                step.component = v["component"].get<std::string>();
                step.op = v["op"].get<std::string>();
                step.args = v.value("args", nlohmann::json::array());
                const TypeInfo* type = TypeRegistry::global().find(step.component);
                const OpDesc* op = type ? type->findOp(step.op) : nullptr;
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
        steps.push_back(std::move(step));
    }
    std::stable_sort(steps.begin(), steps.end(), [](const ScriptStep& a, const ScriptStep& b) { return a.at < b.at; });
    return faults.size() == before;
}

void ScriptPlayer::beforeFrame(Engine& engine) {
    Input& input = engine.input();
    // Releases of last frame's presses, so that each press lasts one frame.
    for (Key k : releaseKeys_) input.queue({InputEvent::Type::KeyUp, k, {}, 0, {}});
    for (auto& b : releaseButtons_) input.queue({InputEvent::Type::VirtualUp, Key::None, {}, 0, b});
    if (releasePointer_) input.queue({InputEvent::Type::PointerUp, Key::None, releaseAt_, 0, {}});
    releaseKeys_.clear();
    releaseButtons_.clear();
    releasePointer_ = false;

    const double now = engine.time().time;
    while (next_ < steps_.size() && steps_[next_].at <= now + 1e-9) {
        const ScriptStep& s = steps_[next_++];
        Log& log = engine.log();
        switch (s.kind) {
            case ScriptStep::Kind::Key:
                input.queue({InputEvent::Type::KeyDown, s.key, {}, 0, {}});
                releaseKeys_.push_back(s.key);
                break;
            case ScriptStep::Kind::Button:
                input.queue({InputEvent::Type::VirtualDown, Key::None, {}, 0, s.name});
                releaseButtons_.push_back(s.name);
                break;
            case ScriptStep::Kind::Tap:
                input.queue({InputEvent::Type::PointerDown, Key::None, s.point, 0, {}});
                releasePointer_ = true;
                releaseAt_ = s.point;
                break;
            case ScriptStep::Kind::Down:
                input.queue({InputEvent::Type::PointerDown, Key::None, s.point, 0, {}});
                break;
            case ScriptStep::Kind::Drag:
                input.queue({InputEvent::Type::PointerMove, Key::None, s.point, 0, {}});
                break;
            case ScriptStep::Kind::Up:
                input.queue({InputEvent::Type::PointerUp, Key::None, s.point, 0, {}});
                break;
            case ScriptStep::Kind::Pause:
                if (pause_)
                    pause_(s.seconds);
                else
                    log.write("script: a pause step is played by headless runs only");
                break;
            case ScriptStep::Kind::Quit:
                engine.requestQuit();
                break;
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
                if (s.kind == ScriptStep::Kind::Call && !convertArgs(*op, s.args, args, fault)) {
                    log.write("script: " + fault);
                    break;
                }
                op->invoke(*component, args);
                break;
            }
        }
    }
}

}  // namespace fr::app
