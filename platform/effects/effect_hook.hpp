#pragma once
// Effect hooks: an ordered action list from the scene set-up (sounds, particles, feedback,
// animation, label texts, button states) that game code only fires. Firing runs the actions
// in order, skips targets that are absent, and records a "hook" trace event naming the
// owner's object path, the owner's type, the field and the index in a list of hooks. The
// scene-file form is a JSON list of one-key actions (docs/COMPONENTS.md).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/haptics/haptics.hpp"
#include "platform/runtime/handle.hpp"
#include "platform/runtime/math.hpp"
#include "platform/runtime/value_traits.hpp"

namespace fr {

class Component;
class Engine;
struct OpDesc;
struct TypeInfo;

struct HookAction {
    enum class Kind : std::uint8_t {
        Show,    // object: setActive(true)
        Hide,    // object: setActive(false)
        Enable,  // component: a Button's interactable, any other component's enabled
        Disable,
        Text,      // component (Label): text
        SetColor,  // component (MeshRenderer material property, Label, FillImage, Button): colour
        Play,      // component (FeedbackPlayer, ParticleSystem)
        Stop,
        Trigger,  // component (Animator): name
        Bool,     // component (Animator): name, flag
        Int,      // component (Animator): name, intValue
        Float,    // component (Animator): name, floatValue
        Call,     // component: operation `name` with `args`
        Log,      // text
        Sound,    // name: a "sound" trace event, and played by the engine's audio service if it has one
        Haptic,   // haptic: a "haptic" trace event, and a pulse of the engine's haptics if it has them
    };
    Kind kind = Kind::Log;
    ObjectRef object;
    Handle<Component> component;
    std::string name;  // parameter, colour property, operation or sound name
    std::string text;  // label text or log line
    Color color;
    int material = 0;  // SetColor on a MeshRenderer: the material index
    bool flag = false;
    std::int32_t intValue = 0;
    float floatValue = 0;
    HapticStrength haptic = HapticStrength::Light;
    std::vector<ArgValue> args;
    // Call: the operation `name` of the target's type, looked up at the first firing for that
    // type and kept (a hook fired every frame does not search the type's table by name).
    mutable const TypeInfo* opType = nullptr;
    mutable const OpDesc* op = nullptr;
};

class EffectHook {
public:
    EffectHook() = default;
    explicit EffectHook(std::vector<HookAction> actions) : actions_(std::move(actions)) {}

    // Runs the actions in order and records the firing in the owner's engine trace.
    void fire() const;
    bool empty() const { return actions_.empty(); }
    const std::vector<HookAction>& actions() const { return actions_; }
    std::vector<HookAction>& actions() { return actions_; }
    // Set by the engine when the owning component is attached or copied.
    void bind(Component& owner, std::string field, int index);
    const std::string& field() const { return field_; }
    int index() const { return index_; }

private:
    std::vector<HookAction> actions_;
    Handle<Component> owner_;
    std::string field_;
    int index_ = -1;
};

template <>
struct ValueTraits<EffectHook> {
    static constexpr ValueKind kind = ValueKind::Hook;
    static constexpr bool hasRefs = true;
    static std::string typeName() { return "effect hook"; }
    static void visitRefs(EffectHook& hook, RefVisitor& visitor);
    static bool holdsHooks() { return true; }
    static void bindHooks(EffectHook& hook, Component& owner, const std::string& field, int index) {
        hook.bind(owner, field, index);
    }
};

template <>
struct JsonCodec<EffectHook> {
    // A list of one-key actions; null reads as an empty hook. Faults name the action index.
    static bool read(EffectHook& out, const JsonValue& j, ReadContext& c);
    static JsonValue write(const EffectHook& hook);
};

}  // namespace fr
