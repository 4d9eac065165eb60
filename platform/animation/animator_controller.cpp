/*
 * Turns animator controllers into JSON and back, and checks their curves against a live object
 * tree. The reader goes through parameters, then clips, then layers, because conditions and states
 * refer to the first two by name and are stored as indices into those lists; the writer turns the
 * indices back into names. Faults go to the shared ReadContext, whose path is pushed and popped
 * around each member, and reading goes on past most faults so that one pass reports many. Only a
 * controller read without a fault replaces the old one. Whether the objects and materials named by
 * the curves exist is a separate check, since it needs an owner object.
 */
#include "platform/animation/animator_controller.hpp"

#include <algorithm>
#include <initializer_list>

#include "platform/graphics/mesh_renderer.hpp"
#include "platform/runtime/scene_object.hpp"
#include "platform/runtime/value_json.hpp"
#include "platform/services/text.hpp"

namespace fr {
namespace {

// One row of a table that pairs an enum value with its spelling in files. The reader and the
// writer use the same tables, so a spelling changed here changes for both, and files with the old
// one no longer read.
template <class E>
struct Names {
    E value;
    const char* name;
};
constexpr Names<ParameterType> kParameterTypes[] = {{ParameterType::Trigger, "Trigger"},
                                                    {ParameterType::Bool, "Bool"},
                                                    {ParameterType::Int, "Int"},
                                                    {ParameterType::Float, "Float"}};
constexpr Names<AnimatedProperty> kProperties[] = {
    {AnimatedProperty::Position, "Position"}, {AnimatedProperty::Rotation, "Rotation"},
    {AnimatedProperty::Scale, "Scale"},       {AnimatedProperty::Color, "Color"},
    {AnimatedProperty::Offset, "Offset"},     {AnimatedProperty::Active, "Active"}};
constexpr Names<Interpolation> kInterpolations[] = {
    {Interpolation::Linear, "Linear"}, {Interpolation::Smooth, "Smooth"}, {Interpolation::Step, "Step"}};
constexpr Names<LayerBlending> kBlendings[] = {{LayerBlending::Override, "Override"},
                                               {LayerBlending::Additive, "Additive"}};
using Test = AnimatorCondition::Test;
// `Test::Set` has no row because a trigger condition is written without a test. Code that looks up
// a test's name has to rule out `Set` first, or it gets "?".
constexpr Names<Test> kTests[] = {{Test::Is, "is"},
                                  {Test::Equals, "equals"},
                                  {Test::NotEquals, "notEquals"},
                                  {Test::Greater, "greater"},
                                  {Test::Less, "less"}};
// Stands in a transition's "from" for `AnimatorTransition::kAnyState`. It is compared before the
// state names, so in "from" it means any state even if a state of the layer is called "*".
constexpr const char* kAnyState = "*";

// Searches the table from the front and returns a pointer to a string literal, so the result never
// needs freeing. "?" comes back only for a value without a row.
template <class E, std::size_t N>
const char* nameOf(const Names<E> (&table)[N], E value) {
    for (const Names<E>& n : table)
        if (n.value == value) return n.name;
    return "?";
}

std::string indexPart(std::size_t i) {
    std::string part = "[";
    part += std::to_string(i);
    part += ']';
    return part;
}

// Formats a name the way found values are formatted in the other messages, by wrapping it as a
// JSON string first.
std::string inQuotes(std::string_view text) {
    return describeJson(JsonValue(std::string(text)));
}

// Reads one controller, reporting at the path of each member.
class Reader {
public:
    explicit Reader(ReadContext& c) : c_(c) {}

    // Each item is appended before it is read, so the list already ends with it when its name is
    // checked for duplicates. The reference from `back()` stays valid because nothing is appended
    // to that same list while the item is being read.
    bool controller(const JsonValue& j, AnimatorController& out) {
        if (!members(j, {"layers"}, {"parameters", "clips"})) return false;
        bool ok = list(j, "parameters", [&](const JsonValue& p) {
            out.parameters.emplace_back();
            return parameter(p, out.parameters.back(), out);
        });
        // `list` stands left of `&& ok` so that it runs even after an earlier list failed. With
        // `ok &&` in front, a bad parameter would hide all faults in the clips.
        ok = list(j, "clips",
                  [&](const JsonValue& p) {
                      out.clips.emplace_back();
                      return clip(p, out.clips.back(), out);
                  }) &&
             ok;
        ok = list(j, "layers",
                  [&](const JsonValue& p) {
                      out.layers.emplace_back();
                      return layer(p, out.layers.back(), out);
                  }) &&
             ok;
        // Tested only when all went well: a "layers" that is not a list is also empty here, but
        // has already been reported.
        if (ok && out.layers.empty()) return fault("layers", "expected at least one layer");
        return ok;
    }

private:
    bool fault(const std::string& message) {
        c_.fault(message);
        return false;
    }
    // Reports one level deeper than the current path and restores it, so callers can go on reading
    // siblings afterwards.
    bool fault(const char* member, const std::string& message) {
        c_.pushPath(member);
        c_.fault(message);
        c_.popPath();
        return false;
    }

    // Checks the shape of an object before its members are read: every required name is there and
    // no other name than the listed ones. It reports each missing and each unknown member rather
    // than stopping at the first. Since `value`, `named` and `list` accept absent members
    // silently, this is the only place where a missing required member is noticed.
    bool members(const JsonValue& j, std::initializer_list<const char*> required,
                 std::initializer_list<const char*> optional) {
        if (!j.is_object()) {
            std::string expected;
            for (const char* r : required) expected += std::string(expected.empty() ? "" : ", ") + "\"" + r + "\"";
            return fault("expected an object with " + expected + ", found " + describeJson(j));
        }
        bool ok = true;
        for (const char* r : required)
            if (!j.contains(r)) ok = fault(std::string("missing \"") + r + "\"");
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            std::string all;
            // The loops have no early exit, as the message needs the complete list of known names
            // even when the key matched one of them.
            for (auto names : {required, optional})
                for (const char* n : names) {
                    known = known || it.key() == n;
                    all += (all.empty() ? "" : ", ") + std::string(n);
                }
            if (!known) ok = fault("unknown member " + inQuotes(it.key()) + " (known: " + all + ")");
        }
        return ok;
    }

    // Reads `j[member]` with the member on the fault path; absent members are skipped.
    template <class T>
    bool value(const JsonValue& j, const char* member, T& out) {
        // True here means "no fault", not "was read": `out` keeps the value it had, which is how
        // defaults work. Callers that must tell the two apart ask `j.contains` themselves.
        if (!j.contains(member)) return true;
        c_.pushPath(member);
        const bool ok = JsonCodec<T>::read(out, j.at(member), c_);
        c_.popPath();
        return ok;
    }

    // Matches the exact spelling, case included. A value that is not a string skips the loop and
    // gets the same message as an unknown name; `out` changes only on a match.
    template <class E, std::size_t N>
    bool named(const JsonValue& j, const char* member, const Names<E> (&table)[N], E& out) {
        if (!j.contains(member)) return true;
        const JsonValue& v = j.at(member);
        if (v.is_string())
            for (const Names<E>& n : table)
                if (v.get<std::string>() == n.name) {
                    out = n.value;
                    return true;
                }
        std::string expected;
        for (const Names<E>& n : table) expected += std::string(expected.empty() ? "" : ", ") + n.name;
        return fault(member, "expected one of " + expected + ", found " + describeJson(v));
    }

    // Calls `each` for every element with "[i]" on the path, so nested lists give paths built from
    // parts such as "clips", "[2]", "curves", "[0]". An absent list counts as read, and the call
    // to `each` precedes `&& ok` so that elements after a faulty one are still checked.
    template <class F>
    bool list(const JsonValue& j, const char* member, F&& each) {
        if (!j.contains(member)) return true;
        const JsonValue& items = j.at(member);
        c_.pushPath(member);
        bool ok = true;
        if (!items.is_array()) {
            ok = fault("expected a list, found " + describeJson(items));
        } else {
            for (std::size_t i = 0; i < items.size(); ++i) {
                c_.pushPath(indexPart(i));
                ok = each(items[i]) && ok;
                c_.popPath();
            }
        }
        c_.popPath();
        return ok;
    }

    // Expects `members` to have confirmed that "name" exists. An empty name is refused because
    // states, clips and parameters are found by name.
    bool nonEmptyName(const JsonValue& j, std::string& out) {
        if (!value(j, "name", out)) return false;
        if (out.empty()) return fault("name", "expected a name, found \"\"");
        return true;
    }

    // `ctl` already holds `out` as its last parameter. The type has to be known before "default"
    // can be read, so a fault in the name or the type ends the reading here.
    bool parameter(const JsonValue& j, AnimatorParameter& out, const AnimatorController& ctl) {
        if (!members(j, {"name", "type"}, {"default"})) return false;
        bool ok = nonEmptyName(j, out.name) && named(j, "type", kParameterTypes, out.type);
        if (!ok) return false;
        // The search returns the first match, so a new name is found at the last index and a
        // repeated one earlier. With Walk, Run, Walk the size is 3 and the last index 2, but the
        // search gives 0, which is a fault.
        if (ctl.findParameter(out.name) != static_cast<int>(ctl.parameters.size()) - 1)
            return fault("name", "two parameters are named " + inQuotes(out.name));
        if (!j.contains("default")) return true;
        switch (out.type) {
            case ParameterType::Trigger:
                return fault("default", "a trigger has no default (it starts unset)");
            case ParameterType::Bool: {
                bool b = false;
                ok = value(j, "default", b);
                out.defaultValue = b ? 1.0f : 0.0f;
                return ok;
            }
            case ParameterType::Int: {
                std::int32_t i = 0;
                ok = value(j, "default", i);
                out.defaultValue = i;
                return ok;
            }
            case ParameterType::Float: {
                float f = 0;
                ok = value(j, "default", f);
                out.defaultValue = f;
                return ok;
            }
        }
        return ok;
    }

    // Reads a pair [time, value], with the property deciding the form of the value. Each kind is
    // packed into a Vec4 with unused components at 0: a Position [1, 2, 3] becomes (1, 2, 3, 0)
    // and an Active true becomes (1, 0, 0, 0). `writeValue` must unpack the same layout. Faults
    // are reported under "time" and "value" although the file has only positions 0 and 1.
    bool key(const JsonValue& j, AnimatedProperty property, Keyframe& out) {
        if (!j.is_array() || j.size() != 2) return fault("expected a key [time, value], found " + describeJson(j));
        float time = 0;
        c_.pushPath("time");
        bool ok = JsonCodec<float>::read(time, j[0], c_);
        // The sign is checked only if the number could be read, so a malformed time gives one
        // fault, not two.
        if (ok && time < 0) ok = fault("expected a time of 0 or more, found " + describeJson(j[0]));
        c_.popPath();
        out.time = time;
        c_.pushPath("value");
        switch (property) {
            case AnimatedProperty::Position:
            case AnimatedProperty::Rotation:
            case AnimatedProperty::Scale: {
                Vec3 v(0);
                // The codec runs before `&& ok`, here and in the other cases, so a bad value is
                // reported even when the time was bad too.
                ok = JsonCodec<Vec3>::read(v, j[1], c_) && ok;
                out.value = Vec4(v, 0);
                break;
            }
            case AnimatedProperty::Color: {
                Color v;
                ok = JsonCodec<Color>::read(v, j[1], c_) && ok;
                out.value = Vec4(v.r, v.g, v.b, v.a);
                break;
            }
            case AnimatedProperty::Offset: {
                Vec2 v(0);
                ok = JsonCodec<Vec2>::read(v, j[1], c_) && ok;
                out.value = Vec4(v, 0, 0);
                break;
            }
            case AnimatedProperty::Active: {
                bool v = false;
                ok = JsonCodec<bool>::read(v, j[1], c_) && ok;
                out.value = Vec4(v ? 1.0f : 0.0f, 0, 0, 0);
                break;
            }
        }
        c_.popPath();
        return ok;
    }

    // `clip` is the clip being read and already contains `out`. Property and path come first,
    // since the property decides which other members are allowed and how the keys are read.
    bool curve(const JsonValue& j, AnimationCurve& out, const AnimationClip& clip) {
        if (!members(j, {"property", "keys"}, {"path", "interpolation", "name", "material"})) return false;
        bool ok = value(j, "path", out.path) && named(j, "property", kProperties, out.property);
        if (!ok) return false;
        const bool material = out.property == AnimatedProperty::Color || out.property == AnimatedProperty::Offset;
        if (material) {
            // The default has to be set before "name" is read, because an absent member leaves it
            // in place. It depends on the property, so it cannot be an initial value of the type.
            out.name = out.property == AnimatedProperty::Color ? "_BaseColor" : "_BaseMap";
            ok = value(j, "name", out.name) && value(j, "material", out.material);
            if (ok && out.material < 0)
                ok = fault("material", "expected a material index of 0 or more, found " + std::to_string(out.material));
        } else {
            if (j.contains("name")) ok = fault("name", std::string("only a Color or an Offset names a property"));
            if (j.contains("material"))
                ok = fault("material", std::string("only a Color or an Offset names a material"));
        }
        // A shown or hidden flag has nothing in between, so its interpolation is fixed to Step. A
        // file may say "Step" but nothing else; the writer leaves the member out.
        if (out.property == AnimatedProperty::Active) {
            out.interpolation = Interpolation::Step;
            if (j.contains("interpolation") && j.at("interpolation") != "Step")
                ok = fault("interpolation", "shown or hidden takes no interpolation (or \"Step\"), found " +
                                                describeJson(j.at("interpolation")));
        } else {
            ok = named(j, "interpolation", kInterpolations, out.interpolation) && ok;
        }
        // Two curves clash only if path, property, name and material all agree. Two Color curves
        // on the same object are fine with materials 0 and 1. For the other properties name and
        // material are not read, so path and property decide. `out` is in the list itself and is
        // skipped by address.
        for (const AnimationCurve& other : clip.curves)
            if (&other != &out && other.path == out.path && other.property == out.property && other.name == out.name &&
                other.material == out.material)
                ok = fault("property", "a second " + std::string(nameOf(kProperties, out.property)) + " curve on " +
                                           inQuotes(out.path) + " in this clip");
        // Times may repeat but not go back: 0, 0.5, 0.5 passes, while 0, 0.5, 0.4 is a fault at
        // the third key. The clip's length relies on this order, as it takes each curve's last key
        // for its latest.
        const bool keysOk = list(j, "keys", [&](const JsonValue& k) {
            out.keys.emplace_back();
            if (!key(k, out.property, out.keys.back())) return false;
            if (out.keys.size() > 1 && out.keys.back().time < out.keys[out.keys.size() - 2].time)
                return fault("time", "keys go by time: " + toText(out.keys.back().time) + " comes after " +
                                         toText(out.keys[out.keys.size() - 2].time));
            return true;
        });
        if (keysOk && out.keys.empty()) return fault("keys", "expected at least one key");
        // Called once the keys are in, also for a curve with faults. If "keys" was not a list
        // there are none at this point, so `finish` has to cope with an empty list.
        out.finish();
        return ok && keysOk;
    }

    // The curves are read before the length, because the length defaults to the time of the latest
    // key.
    bool clip(const JsonValue& j, AnimationClip& out, const AnimatorController& ctl) {
        if (!members(j, {"name", "curves"}, {"length", "loop"})) return false;
        bool ok = nonEmptyName(j, out.name);
        if (ok && ctl.findClip(out.name) != static_cast<int>(ctl.clips.size()) - 1)
            ok = fault("name", "two clips are named " + inQuotes(out.name));
        ok = value(j, "loop", out.loop) && ok;
        ok = list(j, "curves",
                  [&](const JsonValue& k) {
                      out.curves.emplace_back();
                      return curve(k, out.curves.back(), out);
                  }) &&
             ok;
        float last = 0;
        for (const AnimationCurve& c : out.curves)
            if (!c.keys.empty()) last = std::max(last, c.keys.back().time);
        // Curves ending at 0.8 and 1.25 give a length of 1.25, and a clip without keys gives 0. A
        // "length" in the file replaces this and may be shorter or longer than the keys; only a
        // negative one is refused.
        out.length = last;
        if (j.contains("length")) {
            ok = value(j, "length", out.length) && ok;
            if (out.length < 0)
                ok = fault("length", "expected a length of 0 or more, found " + describeJson(j["length"]));
        }
        return ok;
    }

    // `layer` already holds `out` as its last state, so names are checked for duplicates within
    // this layer only; another layer may use the same name. An absent or null "clip" leaves
    // `out.clip` as constructed, and the writer takes a negative index for a state without a clip.
    bool state(const JsonValue& j, AnimatorState& out, const AnimatorLayer& layer, const AnimatorController& ctl) {
        if (!members(j, {"name"}, {"clip", "speed"})) return false;
        bool ok = nonEmptyName(j, out.name);
        if (ok && layer.findState(out.name) != static_cast<int>(layer.states.size()) - 1)
            ok = fault("name", "two states of this layer are named " + inQuotes(out.name));
        ok = value(j, "speed", out.speed) && ok;
        if (j.contains("clip") && !j.at("clip").is_null()) {
            std::string clip;
            if (!value(j, "clip", clip)) return false;
            // The name becomes an index into `ctl.clips`, so clips must not be removed or
            // reordered once states have been read.
            out.clip = ctl.findClip(clip);
            if (out.clip < 0) {
                std::string known;
                for (const AnimationClip& c : ctl.clips) known += (known.empty() ? "" : ", ") + c.name;
                ok = fault("clip", "no clip is named " + inQuotes(clip) +
                                       " (clips: " + (known.empty() ? std::string("none") : known) + ")");
            }
        }
        return ok;
    }

    // Resolves a state name to its index in this layer. The layer's states must all have been read
    // before, or a valid name would be reported as unknown. `anyState` is set only for "from": a
    // transition needs one definite state to lead to.
    bool stateIndex(const JsonValue& j, const char* member, const AnimatorLayer& layer, bool anyState, int& out) {
        std::string name;
        if (!value(j, member, name)) return false;
        if (anyState && name == kAnyState) {
            out = AnimatorTransition::kAnyState;
            return true;
        }
        out = layer.findState(name);
        if (out >= 0) return true;
        std::string known = anyState ? std::string("\"") + kAnyState + "\" (any state)" : std::string();
        for (const AnimatorState& s : layer.states) known += (known.empty() ? "" : ", ") + s.name;
        return fault(member, "no state of this layer is named " + inQuotes(name) + " (states: " + known + ")");
    }

    // Does not use `members`, because the allowed members depend on the type of the parameter
    // named. {"parameter": "Walk", "greater": 2} on an Int stores the index of Walk, `Greater` and
    // 2. A trigger takes the parameter alone.
    bool condition(const JsonValue& j, AnimatorCondition& out, const AnimatorController& ctl) {
        if (!j.is_object() || !j.contains("parameter"))
            return fault("expected a condition {\"parameter\": name, ...}, found " + describeJson(j));
        std::string name;
        if (!value(j, "parameter", name)) return false;
        out.parameter = ctl.findParameter(name);
        if (out.parameter < 0) {
            std::string known;
            for (const AnimatorParameter& p : ctl.parameters) known += (known.empty() ? "" : ", ") + p.name;
            return fault("parameter", "no parameter is named " + inQuotes(name) +
                                          " (parameters: " + (known.empty() ? std::string("none") : known) + ")");
        }
        const ParameterType type = ctl.parameters[static_cast<std::size_t>(out.parameter)].type;
        // The tests each type accepts. A trigger's empty list doubles as the mark for "takes no
        // test" in the messages and the checks below.
        std::vector<Test> allowed;
        switch (type) {
            case ParameterType::Trigger:
                allowed = {};
                break;
            case ParameterType::Bool:
                allowed = {Test::Is};
                break;
            case ParameterType::Int:
                allowed = {Test::Equals, Test::NotEquals, Test::Greater, Test::Less};
                break;
            case ParameterType::Float:
                allowed = {Test::Greater, Test::Less};
                break;
        }
        std::string tests;
        for (Test t : allowed) tests += std::string(tests.empty() ? "" : ", ") + "\"" + nameOf(kTests, t) + "\"";
        const std::string what = std::string("a ") + parameterTypeName(type) + " parameter";
        const std::string takes = allowed.empty() ? " takes no test" : " takes one test of " + tests;
        std::size_t found = 0;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "parameter") continue;
            bool known = false;
            for (Test t : allowed)
                if (it.key() == nameOf(kTests, t)) {
                    known = true;
                    // With several tests the last one seen stays here, which does no harm because
                    // anything but exactly one is refused after the loop.
                    out.test = t;
                }
            if (!known)
                return fault(it.key().c_str(), "unknown member " + inQuotes(it.key()) + " (" + what + takes + ")");
            ++found;
        }
        if (allowed.empty()) {
            out.test = Test::Set;
            return true;
        }
        // Both none and several are faults: {"parameter": "Walk", "greater": 1, "less": 4} counts
        // 2 tests. Past this line `out.test` is the one test in the file, so its name leads back
        // to the member to read.
        if (found != 1) return fault(what + takes + ", found " + std::to_string(found) + " tests");
        const char* member = nameOf(kTests, out.test);
        if (type == ParameterType::Bool) {
            bool b = false;
            if (!value(j, member, b)) return false;
            out.value = b ? 1.0f : 0.0f;
        } else if (type == ParameterType::Int) {
            std::int32_t i = 0;
            if (!value(j, member, i)) return false;
            out.value = i;
        } else {
            float f = 0;
            if (!value(j, member, f)) return false;
            out.value = f;
        }
        return true;
    }

    // Needs the finished states of `layer` and the parameters of `ctl`, as both are looked up by
    // name.
    bool transition(const JsonValue& j, AnimatorTransition& out, const AnimatorLayer& layer,
                    const AnimatorController& ctl) {
        if (!members(j, {"from", "to"}, {"when", "blend", "exitTime", "toSelf"})) return false;
        bool ok = stateIndex(j, "from", layer, true, out.from);
        ok = stateIndex(j, "to", layer, false, out.to) && ok;
        ok = list(j, "when",
                  [&](const JsonValue& k) {
                      out.when.emplace_back();
                      return condition(k, out.when.back(), ctl);
                  }) &&
             ok;
        ok = value(j, "blend", out.blend) && ok;
        if (out.blend < 0)
            ok = fault("blend", "expected a blend time of 0 or more seconds, found " + describeJson(j["blend"]));
        if (j.contains("exitTime")) {
            // Kept apart from the number so that an exit time of 0 differs from having none.
            out.hasExitTime = true;
            ok = value(j, "exitTime", out.exitTime) && ok;
            if (out.exitTime < 0) ok = fault("exitTime", "expected 0 or more, found " + describeJson(j["exitTime"]));
            if (out.from == AnimatorTransition::kAnyState)
                ok = fault("exitTime", "a transition from any state has no exit time");
        }
        if (j.contains("toSelf")) {
            ok = value(j, "toSelf", out.toSelf) && ok;
            // The member itself is refused on a transition from a named state, even with the value
            // false.
            if (out.from != AnimatorTransition::kAnyState)
                ok = fault("toSelf", "only a transition from any state may lead to the state it leaves");
        }
        // An empty "when" list counts as no condition. The check waits for `ok` because after a
        // fault the list may be empty only because it could not be read.
        if (ok && out.when.empty() && !out.hasExitTime)
            ok = fault("a transition needs a condition (\"when\") or an \"exitTime\"");
        return ok;
    }

    // States come before "defaultState" and "transitions", which refer to them by name. If a state
    // is faulty the method stops, since its missing name would set off misleading "no state"
    // faults further on.
    bool layer(const JsonValue& j, AnimatorLayer& out, const AnimatorController& ctl) {
        if (!members(j, {"states"}, {"name", "blending", "weight", "defaultState", "transitions"})) return false;
        bool ok = value(j, "name", out.name) && named(j, "blending", kBlendings, out.blending);
        ok = value(j, "weight", out.weight) && ok;
        if (out.weight < 0 || out.weight > 1)
            ok = fault("weight", "expected a weight from 0 to 1, found " + describeJson(j["weight"]));
        const bool statesOk = list(j, "states", [&](const JsonValue& k) {
            out.states.emplace_back();
            return state(k, out.states.back(), out, ctl);
        });
        if (!statesOk) return false;
        if (out.states.empty()) return fault("states", "expected at least one state");
        // Without the member the index stays as constructed, and the writer then spells out that
        // state's name.
        if (j.contains("defaultState")) ok = stateIndex(j, "defaultState", out, false, out.defaultState) && ok;
        ok = list(j, "transitions",
                  [&](const JsonValue& k) {
                      out.transitions.emplace_back();
                      return transition(k, out.transitions.back(), out, ctl);
                  }) &&
             ok;
        return ok;
    }

    ReadContext& c_;
};

// The counterpart of `Reader::key`: drops the padding components and returns the form the property
// has in files.
JsonValue writeValue(AnimatedProperty property, const Vec4& v) {
    switch (property) {
        case AnimatedProperty::Position:
        case AnimatedProperty::Rotation:
        case AnimatedProperty::Scale:
            return JsonCodec<Vec3>::write(Vec3(v));
        case AnimatedProperty::Color:
            return JsonCodec<Color>::write(Color{v.x, v.y, v.z, v.w});
        case AnimatedProperty::Offset:
            return JsonCodec<Vec2>::write(Vec2(v));
        case AnimatedProperty::Active:
            return v.x != 0;
    }
    return nullptr;
}

// Gives a stored number back the JSON type its parameter takes on reading, so a Bool is written as
// true rather than 1 and an Int as a whole number. An Int value must lie within the int32 range
// for the cast.
JsonValue writeNumber(ParameterType type, double value) {
    if (type == ParameterType::Bool) return value != 0;
    if (type == ParameterType::Int) return static_cast<std::int32_t>(value);
    return JsonCodec<float>::write(static_cast<float>(value));
}

}  // namespace

// Returns the first match or -1. The duplicate check of the reader depends on getting the first
// one, so the search must keep its direction.
int AnimatorLayer::findState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// The result is stored in each condition, which ties the conditions to the order of `parameters`.
int AnimatorController::findParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::findClip(std::string_view name) const {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

// Appends to `faults` without clearing it, with each entry starting like a reader path, for
// example "clips[0].curves[2].material: ". An empty path means the owner itself. It looks for
// objects, renderers and material slots, but not for the property name within a material.
void AnimatorController::checkTargets(const SceneObject& owner, std::vector<std::string>& faults) const {
    for (std::size_t c = 0; c < clips.size(); ++c)
        for (std::size_t k = 0; k < clips[c].curves.size(); ++k) {
            const AnimationCurve& curve = clips[c].curves[k];
            const std::string at = "clips" + indexPart(c) + ".curves" + indexPart(k) + ".";
            const SceneObject* target = curve.path.empty() ? &owner : owner.find(curve.path);
            if (!target) {
                faults.push_back(at + "path: no object at " + inQuotes(curve.path) + " below " + owner.path());
                // Without an object there is no renderer to look at, so the curve gets this one
                // fault.
                continue;
            }
            if (curve.property != AnimatedProperty::Color && curve.property != AnimatedProperty::Offset) continue;
            const MeshRenderer* renderer = target->getComponent<MeshRenderer>();
            if (!renderer) {
                faults.push_back(at + "property: " + target->path() + " has no MeshRenderer for a " +
                                 nameOf(kProperties, curve.property));
            } else if (static_cast<std::size_t>(curve.material) >= renderer->materials.size()) {
                // Slots count from 0, so with 2 materials index 2 ends up here. The cast turns a
                // negative index into a huge one, so that is reported as well.
                faults.push_back(at + "material: the MeshRenderer of " + target->path() + " has " +
                                 std::to_string(renderer->materials.size()) + " material(s), found index " +
                                 std::to_string(curve.material));
            }
        }
}

const char* parameterTypeName(ParameterType type) {
    return nameOf(kParameterTypes, type);
}

// Null means no controller. Otherwise a fresh one is built on the side: copies sharing the
// previous controller keep it unchanged, and `out` still holds its old one if reading fails.
bool JsonCodec<AnimatorControllerRef>::read(AnimatorControllerRef& out, const JsonValue& j, ReadContext& c) {
    if (j.is_null()) {
        out.controller.reset();
        return true;
    }
    auto controller = std::make_shared<AnimatorController>();
    if (!Reader(c).controller(j, *controller)) return false;
    out.controller = std::move(controller);
    return true;
}

// Writes most defaults out in full, so the result can be longer than the file it was read from.
// Indices are used unchecked: each layer needs at least one state, and clip, state and parameter
// indices must fit their lists, as they do after a successful read.
JsonValue JsonCodec<AnimatorControllerRef>::write(const AnimatorControllerRef& ref) {
    if (!ref.controller) return nullptr;
    const AnimatorController& ctl = *ref.controller;
    JsonValue out = JsonValue::object();
    JsonValue parameters = JsonValue::array();
    for (const AnimatorParameter& p : ctl.parameters) {
        JsonValue item{{"name", p.name}, {"type", nameOf(kParameterTypes, p.type)}};
        // The reader refuses a default on a trigger, so writing one would make the output
        // unreadable.
        if (p.type != ParameterType::Trigger) item["default"] = writeNumber(p.type, p.defaultValue);
        parameters.push_back(std::move(item));
    }
    out["parameters"] = std::move(parameters);
    // The layers may be written before the clips they name, because the reader picks members by
    // name in its own order.
    JsonValue layers = JsonValue::array();
    for (const AnimatorLayer& layer : ctl.layers) {
        JsonValue states = JsonValue::array();
        for (const AnimatorState& s : layer.states) {
            JsonValue item{{"name", s.name}, {"speed", JsonCodec<float>::write(s.speed)}};
            if (s.clip >= 0) item["clip"] = ctl.clips[static_cast<std::size_t>(s.clip)].name;
            states.push_back(std::move(item));
        }
        JsonValue transitions = JsonValue::array();
        for (const AnimatorTransition& t : layer.transitions) {
            JsonValue when = JsonValue::array();
            for (const AnimatorCondition& w : t.when) {
                const AnimatorParameter& p = ctl.parameters[static_cast<std::size_t>(w.parameter)];
                JsonValue item{{"parameter", p.name}};
                // `writeNumber` takes the type from the parameter, not from the test, since
                // Greater and Less serve both Int and Float.
                if (w.test != Test::Set) item[nameOf(kTests, w.test)] = writeNumber(p.type, w.value);
                when.push_back(std::move(item));
            }
            // The any-state mark is tested before indexing because it is not a position in
            // `states`.
            JsonValue item{
                {"from", t.from == AnimatorTransition::kAnyState ? std::string(kAnyState)
                                                                 : layer.states[static_cast<std::size_t>(t.from)].name},
                {"to", layer.states[static_cast<std::size_t>(t.to)].name},
                {"when", std::move(when)},
                {"blend", JsonCodec<float>::write(t.blend)}};
            if (t.hasExitTime) item["exitTime"] = JsonCodec<float>::write(t.exitTime);
            // Written only when true, because the reader refuses the member on a transition from a
            // named state.
            if (t.toSelf) item["toSelf"] = true;
            transitions.push_back(std::move(item));
        }
        layers.push_back(JsonValue{{"name", layer.name},
                                   {"blending", nameOf(kBlendings, layer.blending)},
                                   {"weight", JsonCodec<float>::write(layer.weight)},
                                   {"defaultState", layer.states[static_cast<std::size_t>(layer.defaultState)].name},
                                   {"states", std::move(states)},
                                   {"transitions", std::move(transitions)}});
    }
    out["layers"] = std::move(layers);
    JsonValue clips = JsonValue::array();
    for (const AnimationClip& clip : ctl.clips) {
        JsonValue curves = JsonValue::array();
        for (const AnimationCurve& curve : clip.curves) {
            JsonValue keys = JsonValue::array();
            for (const Keyframe& k : curve.keys)
                keys.push_back(
                    JsonValue::array({JsonCodec<float>::write(k.time), writeValue(curve.property, k.value)}));
            JsonValue item{{"path", curve.path}, {"property", nameOf(kProperties, curve.property)}};
            // Restricted to the two material properties, as the reader reports these members on
            // any other curve.
            if (curve.property == AnimatedProperty::Color || curve.property == AnimatedProperty::Offset) {
                item["name"] = curve.name;
                item["material"] = curve.material;
            }
            if (curve.property != AnimatedProperty::Active)
                item["interpolation"] = nameOf(kInterpolations, curve.interpolation);
            item["keys"] = std::move(keys);
            curves.push_back(std::move(item));
        }
        // The length is written even where it was derived from the keys, so someone who later
        // moves the last key in the written file has to adjust it as well.
        clips.push_back(JsonValue{{"name", clip.name},
                                  {"length", JsonCodec<float>::write(clip.length)},
                                  {"loop", clip.loop},
                                  {"curves", std::move(curves)}});
    }
    out["clips"] = std::move(clips);
    return out;
}

}  // namespace fr
