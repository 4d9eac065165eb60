#pragma once
// An animation controller: declared parameters, layers of states with a clip each, and the
// transitions between them (on triggers, flags, int and float conditions, or at an exit
// time, with a blend time), as scene and template files write them (docs/SCENE_FILES.md,
// "Animation"). The controller is data only and shared by every copy of an Animator; the
// Animator runs it (platform/animation/animator.hpp).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.hpp"
#include "platform/runtime/value_traits.hpp"

namespace fr {

class SceneObject;

enum class ParameterType : std::uint8_t { Trigger, Bool, Int, Float };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    double defaultValue = 0;  // a flag as 0 or 1
};

struct AnimatorCondition {
    enum class Test : std::uint8_t { Set, Is, Equals, NotEquals, Greater, Less };
    int parameter = 0;  // index into the controller's parameters
    Test test = Test::Set;
    double value = 0;  // Is: 1 or 0
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;  // a state of the layer, or any state
    int to = 0;
    std::vector<AnimatorCondition> when;  // all must hold
    float blend = 0;                      // seconds of cross-fade
    bool hasExitTime = false;
    float exitTime = 0;   // the source state's normalised time (1 = the end of its clip)
    bool toSelf = false;  // an any-state transition may restart the state it leads to
};

struct AnimatorState {
    std::string name;
    int clip = -1;  // index into the controller's clips; -1: no clip (the rest pose)
    float speed = 1;
};

enum class LayerBlending : std::uint8_t { Override, Additive };

struct AnimatorLayer {
    std::string name;
    LayerBlending blending = LayerBlending::Override;
    float weight = 1;  // the weight a new Animator starts with
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // in the order they are tried

    int findState(std::string_view stateName) const;
};

struct AnimatorController {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    std::vector<AnimationClip> clips;

    int findParameter(std::string_view name) const;
    int findClip(std::string_view name) const;
    // Faults of the curves against the objects below `owner` (paths that lead nowhere,
    // colours on an object without a MeshRenderer, material indices past its list), each
    // "clips[i].curves[j].<member>: what was expected".
    void checkTargets(const SceneObject& owner, std::vector<std::string>& faults) const;
};

// The Animator's field: the shared controller, or none.
struct AnimatorControllerRef {
    std::shared_ptr<const AnimatorController> controller;
};

template <>
struct ValueTraits<AnimatorControllerRef> {
    static constexpr ValueKind kind = ValueKind::Other;
    static constexpr bool hasRefs = false;
    static std::string typeName() { return "animator controller"; }
};

template <>
struct JsonCodec<AnimatorControllerRef> {
    // {"parameters": [...], "layers": [...], "clips": [...]}; null: none.
    static bool read(AnimatorControllerRef& out, const JsonValue& j, ReadContext& c);
    static JsonValue write(const AnimatorControllerRef& ref);
};

const char* parameterTypeName(ParameterType type);

}  // namespace fr
