/*
 * Plays a controller's state machines on one scene object and writes the resulting pose to the
 * objects its curves address. Each evaluate() binds if the controller changed, advances every
 * layer, clears the triggers that transitions used, then computes and writes the pose unless it is
 * known to be unchanged. Binding turns curve targets and parameters into indexes, so bind() must
 * run before anything that reads run_.layers or run_.bindings. Parameter setters may come earlier,
 * and a play() before binding is held until then. The tail of the code reads, writes and checks
 * the component's stored form.
 */
#include "platform/animation/animator.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/animation/animation_system.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"

namespace fr {
namespace {

// The record is trimmed in batches: when it reaches 512 lines the oldest 256 are dropped at once,
// so the cost of shifting the vector is paid once in 256 notes rather than on each one.
constexpr std::size_t kRecordKept = 256;

// Pose values keep a rotation as x, y, z, w, the order that AnimationCurve::poseAt gives. Every
// conversion goes through this pair, because the Quat constructor takes w first.
Vec4 fromQuat(Quat q) {
    return Vec4(q.x, q.y, q.z, q.w);
}
Quat toQuat(const Vec4& v) {
    return Quat(v.w, v.x, v.y, v.z);
}

// The value a share `t` of the way from a to b: rotations by the normalised blend, shown or
// hidden by whichever side holds the larger share.
Vec4 mixValue(AnimatedProperty property, const Vec4& a, const Vec4& b, float t) {
    // At t = 0 the result is a, at t = 1 it is b. A flag has no halfway value, so it switches at t
    // = 0.5, with the tie going to b.
    switch (property) {
        case AnimatedProperty::Rotation:
            return fromQuat(blend(toQuat(a), toQuat(b), t));
        case AnimatedProperty::Active:
            return t >= 0.5f ? b : a;
        default:
            return a + (b - a) * t;
    }
}

// An additive layer adds its difference from the rest pose, scaled by its weight.
Vec4 addValue(AnimatedProperty property, const Vec4& base, const Vec4& value, const Vec4& rest, float weight) {
    switch (property) {
        case AnimatedProperty::Rotation: {
            // The delta is the turn from rest to value in the rest pose's own frame, hence the
            // inverse on the left and the product on the right of base. With rest at 10 degrees
            // and value at 30 about one axis, weight 1 turns base by 20 more; weight 0 blends to
            // the identity and leaves base as it is.
            const Quat delta = glm::inverse(toQuat(rest)) * toQuat(value);
            return fromQuat(normalized(toQuat(base) * blend(identityQuat(), delta, weight)));
        }
        case AnimatedProperty::Active:
            return weight >= 0.5f ? value : base;
        default:
            // With rest 1, value 3 and weight 0.5, a base of 10 becomes 11. A value equal to rest
            // adds nothing, which is why bindings that a state does not animate are preset to
            // rest.
            return base + (value - rest) * weight;
    }
}

// Time in units of the clip's length, not wrapped: 3 seconds into a 2-second clip gives 1.5, also
// for a loop. A clip of zero length counts as played through from the start, so 0 seconds gives 1
// and an exit time of 1 is met at once.
float normalizedTimeOf(const AnimatorController& ctl, const AnimatorState& state, float time) {
    if (state.clip < 0) return time;  // a state without a clip counts its time in seconds
    const float length = ctl.clips[static_cast<std::size_t>(state.clip)].length;
    return length > 0 ? time / length : 1 + time;
}

}  // namespace

// Parameters ---------------------------------------------------------------------------------

void Animator::note(std::string line) {
    // The trace gets the line before it is moved into the record below; after the move its text
    // could no longer be relied on.
    if (engine().trace().detailed()) engine().traceDetail("animator", &object(), this, "", line);
    if (record_.size() >= 2 * kRecordKept)
        record_.erase(record_.begin(), record_.begin() + static_cast<std::ptrdiff_t>(kRecordKept));
    record_.push_back(std::move(line));
}

// Name and type together identify a parameter, so an Int and a Float of the same name are two
// separate entries and a lookup with the other type finds nothing.
Animator::Parameter* Animator::findParameter(std::string_view name, ParameterType type) {
    for (Parameter& p : parameters_)
        if (p.type == type && p.name == name) return &p;
    return nullptr;
}

const Animator::Parameter* Animator::findParameter(std::string_view name, ParameterType type) const {
    for (const Parameter& p : parameters_)
        if (p.type == type && p.name == name) return &p;
    return nullptr;
}

// Finds or creates. A new entry takes the controller's default only when the controller declares
// that name with the same type, otherwise 0. The push_back may move the whole list, so the
// returned reference holds only until the next creation; the binding therefore stores indexes,
// which stay valid because entries are only appended here.
Animator::Parameter& Animator::parameter(std::string_view name, ParameterType type) {
    if (Parameter* p = findParameter(name, type)) return *p;
    double value = 0;
    if (const AnimatorController* ctl = controller.controller.get())
        if (int i = ctl->findParameter(name); i >= 0 && ctl->parameters[static_cast<std::size_t>(i)].type == type)
            value = ctl->parameters[static_cast<std::size_t>(i)].defaultValue;
    parameters_.push_back(Parameter{std::string(name), type, value});
    return parameters_.back();
}

// The trigger stays set until a transition uses it in evaluate(), or until resetTrigger() or
// consumeTrigger() clears it. Setting it twice before a step is the same as setting it once.
void Animator::setTrigger(const std::string& name) {
    parameter(name, ParameterType::Trigger).value = 1;
    note("trigger " + name);
}

// Unlike the setters, this creates no entry for an unknown name, since an absent trigger already
// reads as not set. The call is still recorded.
void Animator::resetTrigger(const std::string& name) {
    if (Parameter* p = findParameter(name, ParameterType::Trigger)) p->value = 0;
    note("reset " + name);
}

bool Animator::isTriggerSet(const std::string& name) const {
    const Parameter* p = findParameter(name, ParameterType::Trigger);
    return p && p->value != 0;
}

// Reads and clears in one go, so of several callers only the first gets true for one setTrigger().
// Nothing is added to the record.
bool Animator::consumeTrigger(const std::string& name) {
    Parameter* p = findParameter(name, ParameterType::Trigger);
    if (!p || p->value == 0) return false;
    p->value = 0;
    return true;
}

void Animator::setBool(const std::string& name, bool value) {
    parameter(name, ParameterType::Bool).value = value ? 1 : 0;
    note("bool " + name + (value ? " true" : " false"));
}

bool Animator::getBool(const std::string& name) const {
    const Parameter* p = findParameter(name, ParameterType::Bool);
    return p && p->value != 0;
}

void Animator::setInteger(const std::string& name, std::int32_t value) {
    // Values of every type are held as double, which represents each 32-bit integer and each float
    // exactly, so the getter's cast gives back what was set.
    parameter(name, ParameterType::Int).value = value;
    note("int " + name + " " + toText(value));
}

std::int32_t Animator::getInteger(const std::string& name) const {
    const Parameter* p = findParameter(name, ParameterType::Int);
    return p ? static_cast<std::int32_t>(p->value) : 0;
}

void Animator::setFloat(const std::string& name, float value) {
    parameter(name, ParameterType::Float).value = value;
    note("float " + name + " " + toText(value));
}

// A name that is absent, or present only with another type, reads as 0.
float Animator::getFloat(const std::string& name) const {
    const Parameter* p = findParameter(name, ParameterType::Float);
    return p ? static_cast<float>(p->value) : 0.0f;
}

void Animator::setSpeed(float value) {
    speed = value;
    note("speed " + toText(value));
}

void Animator::setLayerWeight(std::int32_t layer, float weight) {
    // The bound also limits how far the resize below can grow the list. Layers skipped by the
    // growth get weight 0: setting layer 3 on an empty list leaves layers 0 to 2 at 0, and bind()
    // then keeps those zeros instead of the controller's weights.
    if (layer < 0 || layer > 31) return;
    if (static_cast<std::size_t>(layer) >= layerWeights.size())
        layerWeights.resize(static_cast<std::size_t>(layer) + 1, 0.0f);
    layerWeights[static_cast<std::size_t>(layer)] = clampLowerFirst(weight, 0.0f, 1.0f);
    note("layer " + toText(layer) + " " + toText(layerWeights[static_cast<std::size_t>(layer)]));
}

// A layer outside the list weighs 0, and computePose() relies on this when the list is shorter
// than the controller's layers.
float Animator::getLayerWeight(std::int32_t layer) const {
    if (layer < 0 || static_cast<std::size_t>(layer) >= layerWeights.size()) return 0;
    return layerWeights[static_cast<std::size_t>(layer)];
}

void Animator::play(const std::string& stateName) {
    note("play " + stateName);
    if (run_.boundTo)
        jumpTo(stateName);
    else
        run_.pendingPlay = stateName;  // carried out when the Animator binds
}

// Needs a bound controller. Layers are searched in order and only the first that has the state
// jumps, so a name used in two layers moves the lower one. An unknown name changes nothing.
void Animator::jumpTo(const std::string& stateName) {
    const AnimatorController& ctl = *run_.boundTo;
    for (std::size_t i = 0; i < ctl.layers.size(); ++i) {
        const int s = ctl.layers[i].findState(stateName);
        if (s < 0) continue;
        LayerRun& run = run_.layers[i];
        run.state = s;
        run.time = 0;
        // Drops any blend under way, so the jump is a hard cut.
        run.previous = -1;
        // Without this the next evaluate() could see no transition and unchanged weights, and skip
        // writing the new state's pose.
        run_.posed = false;
        if (i == 0) state = stateName;
        return;
    }
}

// During a blend this names the state being entered, since a transition sets it at once and keeps
// the old one in previous. Before binding the answer is empty.
std::string Animator::currentState(int layer) const {
    if (!run_.boundTo || layer < 0 || static_cast<std::size_t>(layer) >= run_.layers.size()) return "";
    const LayerRun& run = run_.layers[static_cast<std::size_t>(layer)];
    return run_.boundTo->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(run.state)].name;
}

float Animator::normalizedTime(int layer) const {
    if (!run_.boundTo || layer < 0 || static_cast<std::size_t>(layer) >= run_.layers.size()) return 0;
    const LayerRun& run = run_.layers[static_cast<std::size_t>(layer)];
    const AnimatorLayer& l = run_.boundTo->layers[static_cast<std::size_t>(layer)];
    return normalizedTimeOf(*run_.boundTo, l.states[static_cast<std::size_t>(run.state)], run.time);
}

bool Animator::isInTransition(int layer) const {
    if (!run_.boundTo || layer < 0 || static_cast<std::size_t>(layer) >= run_.layers.size()) return false;
    return run_.layers[static_cast<std::size_t>(layer)].previous >= 0;
}

// Life --------------------------------------------------------------------------------------

void Animator::awake() {
    // Declared parameters are created first with their defaults, then the component's own values
    // overwrite them. Values whose name the controller does not declare are passed over here and
    // reported by checkValues().
    const AnimatorController* ctl = controller.controller.get();
    if (!ctl) return;
    for (const AnimatorParameter& p : ctl->parameters) parameter(p.name, p.type);
    for (const auto& [name, value] : values.values) {
        const int i = ctl->findParameter(name);
        if (i >= 0) parameter(name, ctl->parameters[static_cast<std::size_t>(i)].type).value = value;
    }
}

void Animator::onEnable() {
    engine().animation().add(*this);
    // At the first enable nothing is bound yet, and the first evaluate() does the starting.
    // Parameters are not reset here, so a trigger set while hidden still counts.
    if (run_.boundTo) restart();  // shown again: the layers start over from their default states
}

void Animator::onDisable() {
    engine().animation().remove(*this);
}

// Binding -----------------------------------------------------------------------------------

int Animator::bindingFor(const AnimationCurve& curve) {
    // One binding stands for one property of one target, shared by all clips that animate it. That
    // shared index is what lets two states, or two layers, blend the same property against each
    // other.
    for (std::size_t i = 0; i < run_.bindings.size(); ++i) {
        const Binding& b = run_.bindings[i];
        if (b.property == curve.property && b.path == curve.path && b.name == curve.name &&
            b.material == curve.material)
            return static_cast<int>(i);
    }
    Binding b{curve.property, curve.path, curve.name, curve.material, {}, {}, Vec4(0)};
    // The path is resolved once, here. If nothing is found the binding is still added, with no
    // object, so that the indexes stay aligned with the curves; writePose() passes it by.
    SceneObject* target = curve.path.empty() ? &object() : object().find(curve.path);
    if (target) {
        b.object = ObjectRef(target);
        switch (curve.property) {
            // The rest value is what the target holds at the moment of binding. It is the starting
            // point of every pose, the fallback for properties a state does not animate, and the
            // zero point of additive layers.
            case AnimatedProperty::Position:
                b.rest = Vec4(target->localPosition(), 0);
                break;
            case AnimatedProperty::Rotation:
                b.rest = fromQuat(target->localRotation());
                break;
            case AnimatedProperty::Scale:
                b.rest = Vec4(target->localScale(), 0);
                break;
            case AnimatedProperty::Color:
            case AnimatedProperty::Offset:
                if (MeshRenderer* r = target->getComponent<MeshRenderer>()) {
                    b.renderer = r;
                    const auto m = static_cast<std::size_t>(curve.material);
                    if (curve.property == AnimatedProperty::Color) {
                        const Color c = r->getColor(curve.name, m);
                        b.rest = Vec4(c.r, c.g, c.b, c.a);
                    } else if (m < r->materials.size()) {
                        b.rest = Vec4(r->materials[m].getTextureOffset(curve.name), 0, 0);
                    }
                }
                break;
            case AnimatedProperty::Active:
                b.rest = Vec4(target->activeSelf() ? 1.0f : 0.0f, 0, 0, 0);
                break;
        }
    }
    run_.bindings.push_back(std::move(b));
    return static_cast<int>(run_.bindings.size()) - 1;
}

// Order matters: curves need their bindings before the layer masks can be gathered, and the layers
// must exist before restart() and jumpTo() set their states.
void Animator::bind() {
    run_.boundTo = controller.controller;
    const AnimatorController& ctl = *run_.boundTo;
    run_.bindings.clear();
    run_.curveBindings.assign(ctl.clips.size(), {});
    // curveBindings[c][k] is the binding of curve k of clip c; sampleState() walks both lists in
    // step.
    for (std::size_t c = 0; c < ctl.clips.size(); ++c)
        for (const AnimationCurve& curve : ctl.clips[c].curves) run_.curveBindings[c].push_back(bindingFor(curve));
    run_.parameterSlots.clear();
    for (const AnimatorParameter& p : ctl.parameters) {
        const Parameter& slot = parameter(p.name, p.type);
        // The index is taken straight after parameter() returns, while slot still points into the
        // current buffer. A later iteration may move the list, but not the index.
        run_.parameterSlots.push_back(static_cast<int>(&slot - parameters_.data()));
    }
    run_.layers.assign(ctl.layers.size(), {});
    for (std::size_t i = 0; i < ctl.layers.size(); ++i) {
        // The mask is the union of the bindings that the layer's states animate. A state without a
        // curve for one of them shows the rest value there, rather than leaving behind what the
        // previous state wrote.
        std::vector<int>& mask = run_.layers[i].mask;
        for (const AnimatorState& s : ctl.layers[i].states) {
            if (s.clip < 0) continue;
            for (int b : run_.curveBindings[static_cast<std::size_t>(s.clip)])
                if (std::find(mask.begin(), mask.end(), b) == mask.end()) mask.push_back(b);
        }
        std::sort(mask.begin(), mask.end());
        // Only missing weights are filled in, so those from the file or from setLayerWeight() win.
        // As i rises by one each time, the push_back lands exactly at index i.
        if (layerWeights.size() <= i) layerWeights.push_back(ctl.layers[i].weight);
    }
    run_.pose.assign(run_.bindings.size(), Vec4(0));
    run_.sampled.assign(run_.bindings.size(), Vec4(0));
    run_.blended.assign(run_.bindings.size(), Vec4(0));
    // A state named in the file starts the base layer; a play() before the first step is
    // carried out now.
    const std::string named = state;
    // restart() overwrites state with the default state's name, which is why the name was copied
    // first.
    restart();
    // The check against layer 0 keeps a name that exists only in a higher layer from moving that
    // layer.
    if (ctl.layers[0].findState(named) >= 0) jumpTo(named);
    if (!run_.pendingPlay.empty()) jumpTo(std::exchange(run_.pendingPlay, {}));
}

void Animator::restart() {
    const AnimatorController& ctl = *run_.boundTo;
    for (std::size_t i = 0; i < run_.layers.size(); ++i) {
        LayerRun& run = run_.layers[i];
        run.state = ctl.layers[i].defaultState;
        run.time = 0;
        run.previous = -1;
    }
    run_.posed = false;
    state = currentState(0);
}

// The step ----------------------------------------------------------------------------------

bool Animator::holds(const AnimatorCondition& condition) const {
    // A condition holds the parameter's place in the controller's list; parameterSlots maps it to
    // the place in parameters_, which can differ when code created parameters earlier.
    const double v =
        parameters_[static_cast<std::size_t>(run_.parameterSlots[static_cast<std::size_t>(condition.parameter)])].value;
    switch (condition.test) {
        case AnimatorCondition::Test::Set:
            return v != 0;
        case AnimatorCondition::Test::Is:
            return (v != 0) == (condition.value != 0);
        case AnimatorCondition::Test::Equals:
            return v == condition.value;
        case AnimatorCondition::Test::NotEquals:
            return v != condition.value;
        case AnimatorCondition::Test::Greater:
            return v > condition.value;
        case AnimatorCondition::Test::Less:
            return v < condition.value;
    }
    return false;
}

// Moves one layer by `dt` and takes the first transition that holds (any-state transitions
// first, then those of the current state; none while the layer blends). True when its state
// or blend changed.
bool Animator::advance(LayerRun& run, const AnimatorLayer& layer, float dt, std::vector<int>& usedTriggers) {
    const AnimatorController& ctl = *run_.boundTo;
    // dt already includes the Animator's speed, so state speed multiplies it: a 0.1-second step at
    // speed 2 in a state of speed 0.5 moves the state by 0.1 seconds.
    run.time += dt * layer.states[static_cast<std::size_t>(run.state)].speed;
    if (run.previous >= 0) {
        run.previousTime += dt * layer.states[static_cast<std::size_t>(run.previous)].speed;
        // The absolute value lets a blend finish when playing backwards; at speed 0 it stands
        // still.
        run.blendElapsed += std::fabs(dt);
        if (run.blendElapsed < run.blendDuration) return false;
        run.previous = -1;
        // The step that ends a blend reports a change, so the pose is computed once from the new
        // state alone. Transitions are looked at again from the next step on.
        return true;
    }
    for (int pass = 0; pass < 2; ++pass)
        for (const AnimatorTransition& t : layer.transitions) {
            if (pass == 0 ? t.from != AnimatorTransition::kAnyState : t.from != run.state) continue;
            // Without this an any-state transition whose condition stays true would restart its
            // own target on every step.
            if (t.from == AnimatorTransition::kAnyState && t.to == run.state && !t.toSelf) continue;
            // The time is not wrapped, so once passed the exit time stays passed until the state
            // changes. With a 2-second clip and an exit time of 0.75, the transition opens at 1.5
            // seconds.
            if (t.hasExitTime &&
                normalizedTimeOf(ctl, layer.states[static_cast<std::size_t>(run.state)], run.time) < t.exitTime)
                continue;
            // An empty condition list holds, so such a transition depends on its exit time alone,
            // or is taken at once if it has none.
            if (!std::all_of(t.when.begin(), t.when.end(), [this](const AnimatorCondition& c) { return holds(c); }))
                continue;
            // Triggers are only noted here. Clearing them now would hide them from the layers that
            // advance after this one in the same step.
            for (const AnimatorCondition& c : t.when)
                if (c.test == AnimatorCondition::Test::Set)
                    usedTriggers.push_back(run_.parameterSlots[static_cast<std::size_t>(c.parameter)]);
            // Without a blend time the change is a cut: previous is already -1 at this point. It
            // also means that a layer with a previous state has a duration above 0, which
            // computePose() divides by.
            if (t.blend > 0) {
                run.previous = run.state;
                run.previousTime = run.time;
                run.blendElapsed = 0;
                run.blendDuration = t.blend;
            }
            run.state = t.to;
            run.time = 0;
            return true;
        }
    return false;
}

// Whether the layer's pose keeps changing with time: a blend, or a clip that is not a single
// pose and has not come to its end.
bool Animator::stateMoves(const AnimatorLayer& layer, const LayerRun& run) const {
    // evaluate() asks this after computing the pose, so a clip that has just ended has had its
    // last pose taken before the layer counts as still.
    if (run.previous >= 0) return true;
    const int clip = layer.states[static_cast<std::size_t>(run.state)].clip;
    if (clip < 0) return false;
    const AnimationClip& c = run_.boundTo->clips[static_cast<std::size_t>(clip)];
    return !c.constant() && !c.finishedAt(run.time);
}

// Writes only the bindings the clip has curves for, and nothing for a state without a clip. The
// caller must first set the layer's mask to the rest values, or entries from another layer would
// show through.
void Animator::sampleState(const AnimatorLayer& layer, int stateIndex, float time, std::vector<Vec4>& into) const {
    const int clipIndex = layer.states[static_cast<std::size_t>(stateIndex)].clip;
    if (clipIndex < 0) return;
    const AnimationClip& clip = run_.boundTo->clips[static_cast<std::size_t>(clipIndex)];
    const std::vector<int>& bindings = run_.curveBindings[static_cast<std::size_t>(clipIndex)];
    const float t = clip.localTime(time);
    for (std::size_t k = 0; k < clip.curves.size(); ++k) {
        const Vec4 v = clip.curves[k].poseAt(t);
        into[static_cast<std::size_t>(bindings[k])] = v;
    }
}

void Animator::computePose() {
    const AnimatorController& ctl = *run_.boundTo;
    // Each pose starts from rest, not from the last pose, so additive layers do not pile up from
    // step to step.
    for (std::size_t b = 0; b < run_.bindings.size(); ++b) run_.pose[b] = run_.bindings[b].rest;
    for (std::size_t li = 0; li < ctl.layers.size(); ++li) {
        const float weight = getLayerWeight(static_cast<std::int32_t>(li));  // 0 past a list code shortened
        // Written as a negation so that a NaN weight skips the layer too.
        if (!(weight > 0)) continue;
        const AnimatorLayer& layer = ctl.layers[li];
        const LayerRun& run = run_.layers[li];
        for (int b : run.mask)
            run_.sampled[static_cast<std::size_t>(b)] = run_.bindings[static_cast<std::size_t>(b)].rest;
        sampleState(layer, run.state, run.time, run_.sampled);
        if (run.previous >= 0) {
            for (int b : run.mask)
                run_.blended[static_cast<std::size_t>(b)] = run_.bindings[static_cast<std::size_t>(b)].rest;
            sampleState(layer, run.previous, run.previousTime, run_.blended);
            // The share of the new state: 0.1 seconds into a 0.4-second blend gives 0.25, so a
            // quarter comes from the new state and three quarters from the old. On the step that
            // takes the transition the share is 0 and the old state's pose still shows.
            const float f = clampLowerFirst(run.blendElapsed / run.blendDuration, 0.0f, 1.0f);
            for (int b : run.mask) {
                const auto i = static_cast<std::size_t>(b);
                run_.sampled[i] = mixValue(run_.bindings[i].property, run_.blended[i], run_.sampled[i], f);
            }
        }
        for (int b : run.mask) {
            const auto i = static_cast<std::size_t>(b);
            const Binding& binding = run_.bindings[i];
            if (layer.blending == LayerBlending::Additive)
                run_.pose[i] = addValue(binding.property, run_.pose[i], run_.sampled[i], binding.rest, weight);
            else
                run_.pose[i] =
                    weight >= 1 ? run_.sampled[i] : mixValue(binding.property, run_.pose[i], run_.sampled[i], weight);
        }
    }
}

void Animator::writePose() {
    for (std::size_t i = 0; i < run_.bindings.size(); ++i) {
        const Binding& b = run_.bindings[i];
        SceneObject* o = b.object.get();
        if (!o) continue;
        const Vec4& v = run_.pose[i];
        switch (b.property) {
            case AnimatedProperty::Position:
                // Transform setters are called only when the value differs, so a target that
                // stands still is not marked as moved by the write.
                if (o->localPosition() != Vec3(v)) o->setLocalPosition(Vec3(v));
                break;
            case AnimatedProperty::Rotation:
                // Sampled and blended rotations are unit already; setLocalRotation normalises.
                if (o->localRotation() != toQuat(v)) o->setLocalRotation(toQuat(v));
                break;
            case AnimatedProperty::Scale:
                if (o->localScale() != Vec3(v)) o->setLocalScale(Vec3(v));
                break;
            case AnimatedProperty::Color:
                if (MeshRenderer* r = b.renderer.get())
                    r->setColor(b.name, Color{v.x, v.y, v.z, v.w}, static_cast<std::size_t>(b.material));
                break;
            case AnimatedProperty::Offset:
                if (MeshRenderer* r = b.renderer.get())
                    r->setTextureOffset(b.name, Vec2(v), static_cast<std::size_t>(b.material));
                break;
            case AnimatedProperty::Active:
                // A weighted or blended flag may lie between 0 and 1, so anything from 0.5 up
                // counts as shown.
                o->setActive(v.x >= 0.5f);
                break;
        }
    }
}

void Animator::evaluate(float seconds) {
    if (!controller.controller) return;
    // Swapping the controller takes effect here, at the next step: everything is bound anew and
    // the layers start over, while the parameter list is kept.
    if (run_.boundTo != controller.controller) bind();
    const AnimatorController& ctl = *run_.boundTo;
    const float dt = seconds * speed;
    bool changed = false;
    run_.usedTriggers.clear();
    for (std::size_t li = 0; li < ctl.layers.size(); ++li)
        if (advance(run_.layers[li], ctl.layers[li], dt, run_.usedTriggers)) {
            changed = true;
            if (li == 0) state = currentState(0);
        }
    // Every layer saw the triggers as they were set; those a transition took are consumed.
    for (int slot : run_.usedTriggers) parameters_[static_cast<std::size_t>(slot)].value = 0;
    // The pose is skipped only if the last one was final, no layer changed state or blend, and the
    // weights are the same. Parameter changes need no test of their own, as they reach the pose
    // only through transitions.
    if (run_.posed && !changed && run_.poseWeights == layerWeights) return;
    computePose();
    run_.poseWeights = layerWeights;
    // Assumed final, then withdrawn if any layer still moves. This is settled before writePose(),
    // since showing or hiding objects there can call back into Animators.
    run_.posed = true;
    for (std::size_t li = 0; li < ctl.layers.size(); ++li)
        if (stateMoves(ctl.layers[li], run_.layers[li])) run_.posed = false;
    writePose();
}

// The type table ----------------------------------------------------------------------------

bool JsonCodec<AnimatorValues>::read(AnimatorValues& out, const JsonValue& j, ReadContext& c) {
    // On a wrong shape or a bad entry, out keeps its old contents. The loop goes on after a bad
    // entry, so one reading reports them all, each under its own key.
    if (!j.is_object()) return c.fault("expected {\"parameter\": value, …}, found " + describeJson(j)), false;
    AnimatorValues read;
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        c.pushPath(it.key());
        const JsonValue& v = it.value();
        if (v.is_boolean())
            read.values[it.key()] = v.get<bool>() ? 1 : 0;
        else if (v.is_number() && std::isfinite(v.get<double>()) && std::isfinite(static_cast<float>(v.get<double>())))
            read.values[it.key()] = v.get<double>();
        else
            ok = (c.fault("expected a number, true or false, found " + describeJson(v)), false);
        c.popPath();
    }
    if (ok) out = std::move(read);
    return ok;
}

// Flags are written as the numbers 1 and 0, which read() accepts just as it does true and false.
JsonValue JsonCodec<AnimatorValues>::write(const AnimatorValues& v) {
    JsonValue out = JsonValue::object();
    for (const auto& [name, value] : v.values) out[name] = value;
    return out;
}

namespace {

void checkValues(const Animator& a, std::vector<std::string>& faults) {
    const AnimatorController* ctl = a.controller.controller.get();
    for (const auto& [name, value] : a.values.values) {
        const std::string at = "values." + name + ": ";
        // With no controller the index is -1, so every stored value is reported as undeclared.
        const int i = ctl ? ctl->findParameter(name) : -1;
        if (i < 0) {
            faults.push_back(at + "the controller declares no parameter of that name");
            continue;
        }
        const ParameterType type = ctl->parameters[static_cast<std::size_t>(i)].type;
        const bool flag = type == ParameterType::Bool || type == ParameterType::Trigger;
        if (flag && value != 0 && value != 1)
            faults.push_back(at + "expected true or false for a " + parameterTypeName(type) + ", found " +
                             toText(value));
        // 2.5 fails the whole-number test and 3000000000 the range test, so getInteger() can cast
        // a checked value without loss.
        if (type == ParameterType::Int && (std::floor(value) != value || std::fabs(value) > 2147483647.0))
            faults.push_back(at + "expected a 32-bit integer for an Int, found " + toText(value));
    }
    // A state the file names for the base layer to start in.
    if (!a.state.empty() && (!ctl || ctl->layers[0].findState(a.state) < 0)) {
        std::string known;
        if (ctl)
            for (const AnimatorState& s : ctl->layers[0].states) known += (known.empty() ? "" : ", ") + s.name;
        faults.push_back("state: the base layer has no state named \"" + a.state +
                         "\" (states: " + (known.empty() ? std::string("none") : known) + ")");
    }
}

}  // namespace

// The strings are the names under which the fields and operations are reached from outside the
// code, so renaming a member must leave them as they are.
void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("speed", &Animator::speed)
        .field("layerWeights", &Animator::layerWeights)
        .field("state", &Animator::state)
        .field("controller", &Animator::controller)
        .field("values", &Animator::values);
    t.op("setTrigger", &Animator::setTrigger)
        .op("resetTrigger", &Animator::resetTrigger)
        .op("setBool", &Animator::setBool)
        .op("setInteger", &Animator::setInteger)
        .op("setFloat", &Animator::setFloat)
        .op("setSpeed", &Animator::setSpeed)
        .op("setLayerWeight", &Animator::setLayerWeight)
        .op("play", &Animator::play);
    // Adds to the faults rather than stopping at the first. Target faults get the prefix
    // "controller." to show which field they come from, and the values are checked even when no
    // controller is set.
    t.check([](const Animator& a, std::vector<std::string>& faults) {
        if (const AnimatorController* ctl = a.controller.controller.get()) {
            std::vector<std::string> targets;
            ctl->checkTargets(a.object(), targets);
            for (const std::string& f : targets) faults.push_back("controller." + f);
        }
        checkValues(a, faults);
    });
}

FR_DEFINE_COMPONENT(Animator)

}  // namespace fr
