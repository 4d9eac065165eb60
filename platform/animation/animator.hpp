#pragma once
// An animation controller on an object: named triggers, flags, ints and floats, playback
// speed and layer weights, and the controller (platform/animation/animator_controller.hpp)
// that they drive. Once a frame, after the timers and sequences and before the after-frame
// callbacks, the engine's animation step moves every live Animator's states by the frame
// time × `speed`, consumes the triggers its transitions use, blends its layers and writes the
// pose: local positions, rotations and scales, material colours and texture offsets, shown or
// hidden. `record()` lists every write of a parameter in order ("trigger Accell",
// "speed 1.5"). docs/COMPONENTS.md ("Animator") gives the rules.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/animation/animator_controller.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class MeshRenderer;

// Parameter values an Animator starts with, by name: {"Walk": 3, "Walking": true}.
struct AnimatorValues {
    std::map<std::string, double, std::less<>> values;  // a flag or a trigger as 1 or 0
};
template <>
struct ValueTraits<AnimatorValues> {
    static constexpr ValueKind kind = ValueKind::Other;
    static constexpr bool hasRefs = false;
    static std::string typeName() { return "map of parameter names to values"; }
};
template <>
struct JsonCodec<AnimatorValues> {
    static bool read(AnimatorValues& out, const JsonValue& j, ReadContext& c);
    static JsonValue write(const AnimatorValues& v);
};

class Animator : public Component {
    FR_COMPONENT(Animator)
public:
    float speed = 1;
    std::vector<float> layerWeights{1};  // layer 0 first; layers past the list start at the controller's weight
    std::string state;                   // the base layer's current state (a file may name the first one)
    AnimatorControllerRef controller;    // shared by the copies
    AnimatorValues values;               // set when the Animator wakes

    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool isTriggerSet(const std::string& name) const;
    // Takes a set trigger (a transition consumes it the same way); false when it was not set.
    bool consumeTrigger(const std::string& name);
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    void setInteger(const std::string& name, std::int32_t value);
    std::int32_t getInteger(const std::string& name) const;
    void setFloat(const std::string& name, float value);
    float getFloat(const std::string& name) const;
    void setSpeed(float value);
    // Grows the list of layers as needed; weights are clamped to 0 … 1.
    void setLayerWeight(std::int32_t layer, float weight);
    float getLayerWeight(std::int32_t layer) const;
    // Jumps to the state of that name (in the first layer that has one), from its start and
    // without a blend.
    void play(const std::string& stateName);

    // The state layer `layer` plays ("" before the first animation step or without a
    // controller), its time in units of its clip's length, and whether it is blending into
    // it from another state.
    std::string currentState(int layer = 0) const;
    float normalizedTime(int layer = 0) const;
    bool isInTransition(int layer = 0) const;

    // Every write in order: "trigger N", "reset N", "bool N true", "int N 3", "float N 0.5",
    // "speed 1.5", "layer 1 0.5", "play N". Only the latest writes are kept (at least 256).
    const std::vector<std::string>& record() const { return record_; }
    void clearRecord() { record_.clear(); }

    // One animation step of `seconds` of frame time (the engine's animation step).
    void evaluate(float seconds);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    static void describe(TypeBuilder<Animator>& t);

private:
    friend class AnimationSystem;

    struct Parameter {
        std::string name;
        ParameterType type;
        double value;  // holds every int32 and float exactly
    };
    struct Binding {
        AnimatedProperty property;
        std::string path;
        std::string name;  // material property
        std::int32_t material;
        ObjectRef object;
        Handle<MeshRenderer> renderer;
        Vec4 rest;  // rotations as quaternions (x, y, z, w)
    };
    struct LayerRun {
        int state = 0;
        float time = 0;
        int previous = -1;  // the state blended from, -1 when not blending
        float previousTime = 0;
        float blendElapsed = 0, blendDuration = 0;
        std::vector<int> mask;  // the bindings its clips animate
    };
    // The pose bindings and the layers' progress. A copy of an Animator takes the set-up and
    // the parameter values and starts unbound: it binds the objects below its own.
    struct Runtime {
        std::shared_ptr<const AnimatorController> boundTo;
        std::vector<Binding> bindings;
        std::vector<std::vector<int>> curveBindings;  // by clip, then curve
        std::vector<int> parameterSlots;              // controller parameter → index in parameters_
        std::vector<LayerRun> layers;
        std::vector<Vec4> pose, sampled, blended;
        std::vector<float> poseWeights;  // the weights of the last pose written
        std::vector<int> usedTriggers;   // parameter slots consumed in this step
        std::string pendingPlay;
        bool posed = false;   // the pose written last still holds
        int systemSlot = -1;  // place in the engine's list of live Animators
        Runtime() = default;
        Runtime(const Runtime&) {}
        Runtime& operator=(const Runtime&) = delete;
    };

    void note(std::string line);
    Parameter* findParameter(std::string_view name, ParameterType type);
    const Parameter* findParameter(std::string_view name, ParameterType type) const;
    Parameter& parameter(std::string_view name, ParameterType type);
    void bind();
    void restart();
    void jumpTo(const std::string& stateName);
    int bindingFor(const AnimationCurve& curve);
    bool holds(const AnimatorCondition& condition) const;
    bool advance(LayerRun& run, const AnimatorLayer& layer, float dt, std::vector<int>& usedTriggers);
    bool stateMoves(const AnimatorLayer& layer, const LayerRun& run) const;
    void sampleState(const AnimatorLayer& layer, int stateIndex, float time, std::vector<Vec4>& into) const;
    void computePose();
    void writePose();

    std::vector<Parameter> parameters_;
    std::vector<std::string> record_;
    Runtime run_;
};

}  // namespace fr
