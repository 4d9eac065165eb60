/*
 * Reads, fires and writes effect hooks: lists of actions that show objects, drive animators, play
 * sounds, call operations and so on. Reading goes from the JsonCodec through readAction, which
 * takes the kind from the JSON key, to readBody, which fills the HookAction fields that kind uses.
 * Firing passes each action to run, which switches on the same kind, and writing rebuilds the JSON
 * through kindName and writeBody. A new kind therefore needs an entry in kKinds and a case in run,
 * readBody and writeBody. Read faults are reported to the ReadContext, whose path is pushed and
 * popped around each nested value.
 */
#include "platform/effects/effect_hook.hpp"

#include <initializer_list>

#include "platform/animation/animator.hpp"
#include "platform/audio/audio_service.hpp"
#include "platform/effects/feedback_player.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/graphics/particle_system.hpp"
#include "platform/graphics/trail_renderer.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/runtime/value_json.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/fill_image.hpp"
#include "platform/ui/label.hpp"

namespace fr {

using Kind = HookAction::Kind;

namespace {

struct KindName {
    Kind kind;
    const char* name;
};
// Maps kinds to JSON keys in both directions. Renaming an entry makes hooks saved under the old
// key unreadable, and a kind left out would be written as "?", which readAction rejects.
constexpr KindName kKinds[] = {
    {Kind::Show, "show"},       {Kind::Hide, "hide"},      {Kind::Enable, "enable"}, {Kind::Disable, "disable"},
    {Kind::Text, "text"},       {Kind::SetColor, "color"}, {Kind::Play, "play"},     {Kind::Stop, "stop"},
    {Kind::Trigger, "trigger"}, {Kind::Bool, "bool"},      {Kind::Int, "int"},       {Kind::Float, "float"},
    {Kind::Call, "call"},       {Kind::Log, "log"},        {Kind::Sound, "sound"},   {Kind::Haptic, "haptic"},
};

const char* kindName(Kind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind) return k.name;
    return "?";
}

const char* argKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::Int:
            return "int";
        case ArgKind::Float:
            return "float";
        case ArgKind::Bool:
            return "bool";
        case ArgKind::Text:
            return "text";
        case ArgKind::Object:
            return "object";
    }
    return "?";
}

// An int32 also passes for a Float parameter, but nothing converts it here: the operation receives
// the int32 as it is. The reverse fails, so 3.0f does not fit an Int parameter. For Object,
// monostate counts as an empty reference.
bool argMatches(const ArgValue& value, ArgKind kind) {
    switch (kind) {
        case ArgKind::Int:
            return std::holds_alternative<std::int32_t>(value);
        case ArgKind::Float:
            return std::holds_alternative<float>(value) || std::holds_alternative<std::int32_t>(value);
        case ArgKind::Bool:
            return std::holds_alternative<bool>(value);
        case ArgKind::Text:
            return std::holds_alternative<std::string>(value);
        case ArgKind::Object:
            return std::holds_alternative<RawHandle>(value) || std::holds_alternative<std::monostate>(value);
    }
    return false;
}

// The count is compared first, which keeps op.args[i] in range in the loop.
bool argsMatch(const OpDesc& op, const std::vector<ArgValue>& args) {
    if (args.size() != op.args.size()) return false;
    for (std::size_t i = 0; i < args.size(); ++i)
        if (!argMatches(args[i], op.args[i])) return false;
    return true;
}

// The first matching type wins, and any other component is left unchanged. Just MeshRenderer uses
// a.name and a.material; the cast to size_t needs a material of 0 or more, which readBody
// enforces. Keep the types in step with acceptsColor.
void setColor(Component& target, const HookAction& a) {
    if (auto* r = dynamic_cast<MeshRenderer*>(&target))
        r->setColor(a.name, a.color, static_cast<std::size_t>(a.material));
    else if (auto* l = dynamic_cast<Label*>(&target))
        l->color = a.color;
    else if (auto* i = dynamic_cast<FillImage*>(&target))
        i->color = a.color;
    else if (auto* b = dynamic_cast<Button*>(&target))
        b->normalColor = a.color;
    else if (auto* p = dynamic_cast<ParticleSystem*>(&target))
        p->color = a.color;
    else if (auto* t = dynamic_cast<TrailRenderer*>(&target))
        t->color = a.color;
}

// A target that is unset or gone gives a null c. dynamic_cast of null is null, so the cases that
// cast need no check of their own and simply do nothing. Log, Sound and Haptic reach the engine
// through the owner instead, and are skipped without one.
void run(const HookAction& a, Component* owner, const EffectHook& hook) {
    Component* c = a.component.get();
    switch (a.kind) {
        case Kind::Show:
        case Kind::Hide:
            if (SceneObject* o = a.object.get()) o->setActive(a.kind == Kind::Show);
            break;
        case Kind::Enable:
        case Kind::Disable:
            // Button is tested before the general case because it is switched through
            // interactable; its enabled state as a component is not touched here.
            if (auto* button = dynamic_cast<Button*>(c))
                button->interactable = a.kind == Kind::Enable;
            else if (c)
                c->setEnabled(a.kind == Kind::Enable);
            break;
        case Kind::Text:
            if (auto* label = dynamic_cast<Label*>(c)) label->setText(a.text);
            break;
        case Kind::SetColor:
            if (c) setColor(*c, a);
            break;
        case Kind::Play:
        case Kind::Stop:
            if (auto* feedback = dynamic_cast<FeedbackPlayer*>(c))
                a.kind == Kind::Play ? feedback->play() : feedback->stop();
            else if (auto* particles = dynamic_cast<ParticleSystem*>(c))
                a.kind == Kind::Play ? particles->play() : particles->stop();
            break;
        case Kind::Trigger:
            if (auto* animator = dynamic_cast<Animator*>(c)) animator->setTrigger(a.name);
            break;
        case Kind::Bool:
            if (auto* animator = dynamic_cast<Animator*>(c)) animator->setBool(a.name, a.flag);
            break;
        case Kind::Int:
            if (auto* animator = dynamic_cast<Animator*>(c)) animator->setInteger(a.name, a.intValue);
            break;
        case Kind::Float:
            if (auto* animator = dynamic_cast<Animator*>(c)) animator->setFloat(a.name, a.floatValue);
            break;
        case Kind::Call:
            if (c) {
                // The operation found by name is kept in the action and looked up again when the
                // target's type differs. A failed lookup is kept too, as a null op. The name is
                // not part of the comparison, so changing a.name alone does not cause a new
                // lookup.
                if (a.opType != &c->type()) {
                    a.opType = &c->type();
                    a.op = c->type().findOp(a.name);
                }
                const OpDesc* op = a.op;
                // Arguments are checked at each firing, not just on reading, and a mismatch costs
                // a log line instead of a call. Keep invoke the last use of a in this case: the
                // operation may assign the hook's actions anew, after which a can refer to a
                // destroyed element.
                if (op && argsMatch(*op, a.args))
                    op->invoke(*c, a.args);
                else
                    c->engine().log().write("Effect hook " + hook.field() + ": " + c->type().name + " cannot call \"" +
                                            a.name + "\" with these arguments; skipped");
            }
            break;
        case Kind::Log:
            if (owner) owner->engine().log().write(a.text);
            break;
        case Kind::Sound:
            if (owner) {
                // The trace entry comes first and does not depend on an audio service, so a run
                // without audio still records which sounds were asked for. Haptic follows the same
                // pattern.
                owner->engine().trace().record(TraceEvent{"sound", owner->object().path(), owner->type().name,
                                                          hook.field(), hook.index(), a.name});
                if (AudioService* audio = owner->engine().audio()) audio->play(a.name);
            }
            break;
        case Kind::Haptic:
            if (owner) {
                owner->engine().trace().record(TraceEvent{"haptic", owner->object().path(), owner->type().name,
                                                          hook.field(), hook.index(), hapticStrengthName(a.haptic)});
                if (Haptics* haptics = owner->engine().haptics()) haptics->pulse(a.haptic);
            }
            break;
    }
}

// Reading ---------------------------------------------------------------------------------

// "[i]" for fault paths, appended (GCC 12 at -O2 reports a false -Wrestrict on "[" + …).
std::string indexPart(std::size_t i) {
    std::string part = "[";
    part += std::to_string(i);
    part += ']';
    return part;
}

// Reports missing and unknown members in one pass, so several mistakes show up in a single read.
// Callers return at once on false, because the body.at calls that follow need the required members
// to be present.
bool checkMembers(const JsonValue& body, std::initializer_list<const char*> required,
                  std::initializer_list<const char*> optional, ReadContext& c) {
    if (!body.is_object()) {
        std::string expected;
        for (const char* r : required) expected += std::string(expected.empty() ? "" : ", ") + "\"" + r + "\"";
        c.fault("expected an object with " + expected + ", found " + describeJson(body));
        return false;
    }
    bool ok = true;
    for (const char* r : required)
        if (!body.contains(r)) {
            c.fault(std::string("missing \"") + r + "\"");
            ok = false;
        }
    for (auto it = body.begin(); it != body.end(); ++it) {
        bool known = false;
        for (const char* r : required) known = known || it.key() == r;
        for (const char* o : optional) known = known || it.key() == o;
        if (!known) {
            c.fault("unknown member \"" + it.key() + "\"");
            ok = false;
        }
    }
    return ok;
}

// The member has to exist, through checkMembers or contains. The result is held in ok so that the
// path is popped on failure as well as on success.
template <class T>
bool readMember(T& out, const JsonValue& body, const char* name, ReadContext& c) {
    c.pushPath(name);
    bool ok = JsonCodec<T>::read(out, body.at(name), c);
    c.popPath();
    return ok;
}

// A null reference is valid and clears out. If resolving fails, out keeps its former value.
bool readComponent(Handle<Component>& out, const JsonValue& ref, const std::function<bool(const Component*)>& accepts,
                   std::string_view typeName, ReadContext& c) {
    if (ref.is_null()) {
        out.reset();
        return true;
    }
    RawHandle h = c.resolveComponent(ref, accepts, typeName);
    if (!h) return false;
    out = Handle<Component>::fromRaw(h);
    return true;
}

bool readComponentMember(Handle<Component>& out, const JsonValue& body, const char* name,
                         const std::function<bool(const Component*)>& accepts, std::string_view typeName,
                         ReadContext& c) {
    c.pushPath(name);
    bool ok = readComponent(out, body.at(name), accepts, typeName, c);
    c.popPath();
    return ok;
}

// Null gives false. The instantiations also serve as the accepts filters handed to readComponent.
template <class T>
bool isA(const Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
}

// The operation's declared kind picks the codec, so the stored alternative is one that argMatches
// accepts for that kind. Out is assigned after a successful read, never before. An Object argument
// may be null, which becomes an empty RawHandle.
bool readArg(ArgValue& out, ArgKind kind, const JsonValue& j, ReadContext& c) {
    switch (kind) {
        case ArgKind::Int: {
            std::int32_t v = 0;
            if (!JsonCodec<std::int32_t>::read(v, j, c)) return false;
            out = v;
            return true;
        }
        case ArgKind::Float: {
            float v = 0;
            if (!JsonCodec<float>::read(v, j, c)) return false;
            out = v;
            return true;
        }
        case ArgKind::Bool: {
            bool v = false;
            if (!JsonCodec<bool>::read(v, j, c)) return false;
            out = v;
            return true;
        }
        case ArgKind::Text: {
            std::string v;
            if (!JsonCodec<std::string>::read(v, j, c)) return false;
            out = std::move(v);
            return true;
        }
        case ArgKind::Object: {
            if (j.is_null()) {
                out = RawHandle{};
                return true;
            }
            RawHandle h = c.resolveObject(j);
            if (!h) return false;
            out = h;
            return true;
        }
    }
    return false;
}

std::string opList(const TypeInfo& type) {
    std::string out;
    for (const OpDesc& op : type.ops) out += (out.empty() ? "" : ", ") + op.name;
    return out.empty() ? "none" : out;
}

// Used in fault texts: parameters Int and Text give "(int, text)", and an operation without
// parameters gives "()".
std::string signature(const OpDesc& op) {
    std::string out;
    for (ArgKind k : op.args) out += std::string(out.empty() ? "" : ", ") + argKindName(k);
    return "(" + out + ")";
}

bool readCall(HookAction& a, const JsonValue& body, ReadContext& c) {
    if (!checkMembers(body, {"target", "op"}, {"args"}, c)) return false;
    // The operation name is read before the target, because the filter below accepts just
    // components that have an operation of that name.
    if (!readMember(a.name, body, "op", c)) return false;
    const std::string opName = a.name;
    if (!readComponentMember(
            a.component, body, "target", [opName](const Component* t) { return t && t->type().findOp(opName); },
            "component with an operation \"" + opName + "\"", c))
        return false;
    // Leaving out "args" means an empty list. The empty array is a named local because args is a
    // reference to either it or the body's member.
    const JsonValue none = JsonValue::array();
    const JsonValue& args = body.contains("args") ? body.at("args") : none;
    c.pushPath("args");
    bool ok = true;
    if (!args.is_array()) {
        c.fault("expected a list of arguments, found " + describeJson(args));
        ok = false;
    }
    // With a null target there is no type to check against, so op stays null and the steps below
    // that need it, including the reading of the arguments, are passed over.
    const Component* target = a.component.get();
    const OpDesc* op = target ? target->type().findOp(opName) : nullptr;
    if (ok && target && !op) {
        c.fault(target->type().name + " has no operation \"" + opName + "\" (operations: " + opList(target->type()) +
                ")");
        ok = false;
    }
    // Example: an operation taking (int, text) given one argument reports 2 expected and 1 found.
    // Passing this check also makes op->args[i] valid in the loop below.
    if (ok && op && args.size() != op->args.size()) {
        c.fault("operation \"" + opName + "\" takes " + std::to_string(op->args.size()) + " argument(s) " +
                signature(*op) + ", found " + std::to_string(args.size()));
        ok = false;
    }
    if (ok && op) {
        a.args.resize(args.size());
        for (std::size_t i = 0; i < args.size(); ++i) {
            c.pushPath(indexPart(i));
            // readArg stands left of && so that it runs even after an earlier argument failed;
            // each bad argument then gets its own fault, with "[1]" in the path for the second
            // one. Other readers here order their && the same way.
            ok = readArg(a.args[i], op->args[i], args[i], c) && ok;
            c.popPath();
        }
    }
    // Matches the push of "args" above. The code between them records failures in ok instead of
    // returning, which keeps the path balanced.
    c.popPath();
    return ok;
}

// Relies on a.kind being set already. A trigger has no value, so a "value" member there is
// reported as unknown; the other three kinds require it and store it in flag, intValue or
// floatValue.
bool readAnimatorValue(HookAction& a, const JsonValue& body, ReadContext& c) {
    const bool withValue = a.kind != Kind::Trigger;
    bool ok = withValue ? checkMembers(body, {"animator", "name", "value"}, {}, c)
                        : checkMembers(body, {"animator", "name"}, {}, c);
    if (!ok) return false;
    ok = readComponentMember(a.component, body, "animator", isA<Animator>, "Animator", c);
    ok = readMember(a.name, body, "name", c) && ok;
    if (a.kind == Kind::Bool) ok = readMember(a.flag, body, "value", c) && ok;
    if (a.kind == Kind::Int) ok = readMember(a.intValue, body, "value", c) && ok;
    if (a.kind == Kind::Float) ok = readMember(a.floatValue, body, "value", c) && ok;
    return ok;
}

// Has to list the same types as setColor: a type accepted here but not handled there would read
// without a fault and then do nothing when fired.
bool acceptsColor(const Component* t) {
    return isA<MeshRenderer>(t) || isA<Label>(t) || isA<FillImage>(t) || isA<Button>(t) || isA<ParticleSystem>(t) ||
           isA<TrailRenderer>(t);
}

bool readBody(HookAction& a, const JsonValue& body, ReadContext& c) {
    switch (a.kind) {
        case Kind::Show:
        case Kind::Hide: {
            // Null is allowed and leaves the object reference as it was; run does nothing if that
            // reference is empty.
            if (body.is_null()) return true;
            RawHandle h = c.resolveObject(body);
            if (!h) return false;
            a.object = ObjectRef::fromRaw(h);
            return true;
        }
        case Kind::Enable:
        case Kind::Disable:
            return readComponent(
                a.component, body, [](const Component* t) { return t != nullptr; }, "component", c);
        case Kind::Text: {
            if (!checkMembers(body, {"label", "value"}, {}, c)) return false;
            bool ok = readComponentMember(a.component, body, "label", isA<Label>, "Label", c);
            return readMember(a.text, body, "value", c) && ok;
        }
        case Kind::SetColor: {
            if (!checkMembers(body, {"target", "value"}, {"property", "material"}, c)) return false;
            bool ok = readComponentMember(a.component, body, "target", acceptsColor,
                                          "MeshRenderer, Label, FillImage, Button, ParticleSystem or TrailRenderer", c);
            // The default goes in before the optional member is read, so a body without "property"
            // targets "_BaseColor". writeBody then writes that name out explicitly.
            a.name = "_BaseColor";
            if (body.contains("property")) ok = readMember(a.name, body, "property", c) && ok;
            if (body.contains("material")) {
                ok = readMember(a.material, body, "material", c) && ok;
                // A negative index must not get through, since setColor casts it to size_t and -1
                // would become the largest possible index. readMember has already popped
                // "material", so the path is pushed again for this fault.
                if (a.material < 0) {
                    c.pushPath("material");
                    c.fault("expected a material index of 0 or more, found " + std::to_string(a.material));
                    c.popPath();
                    ok = false;
                }
            }
            return readMember(a.color, body, "value", c) && ok;
        }
        case Kind::Play:
        case Kind::Stop:
            return readComponent(
                a.component, body, [](const Component* t) { return isA<FeedbackPlayer>(t) || isA<ParticleSystem>(t); },
                "FeedbackPlayer or ParticleSystem", c);
        case Kind::Trigger:
        case Kind::Bool:
        case Kind::Int:
        case Kind::Float:
            return readAnimatorValue(a, body, c);
        case Kind::Call:
            return readCall(a, body, c);
        case Kind::Log:
            return JsonCodec<std::string>::read(a.text, body, c);
        case Kind::Sound:
            return JsonCodec<std::string>::read(a.name, body, c);
        case Kind::Haptic: {
            std::string strength;
            if (!JsonCodec<std::string>::read(strength, body, c)) return false;
            if (parseHapticStrength(strength, a.haptic)) return true;
            c.fault("expected \"light\", \"medium\" or \"heavy\", found \"" + strength + "\"");
            return false;
        }
    }
    return false;
}

// The single key names the kind and its value is the body: {"play": …} gives Kind::Play and passes
// the value on. Two keys in one object are refused, so actions that belong together are written as
// separate list entries.
bool readAction(HookAction& a, const JsonValue& j, ReadContext& c) {
    if (!j.is_object() || j.size() != 1) {
        c.fault("expected an action with one key ({\"show\": …}, {\"play\": …}, …), found " + describeJson(j));
        return false;
    }
    const std::string& key = j.begin().key();
    const KindName* found = nullptr;
    for (const KindName& k : kKinds)
        if (key == k.name) found = &k;
    if (!found) {
        std::string known;
        for (const KindName& k : kKinds) known += std::string(known.empty() ? "" : ", ") + k.name;
        c.fault("unknown action \"" + key + "\" (known: " + known + ")");
        return false;
    }
    // Set before readBody, which switches on it, as does readAnimatorValue further down.
    a.kind = found->kind;
    c.pushPath(key);
    bool ok = readBody(a, j.begin().value(), c);
    c.popPath();
    return ok;
}

// Writing ---------------------------------------------------------------------------------

JsonValue writeArg(const ArgValue& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
    if (const auto* f = std::get_if<float>(&v)) return JsonCodec<float>::write(*f);
    if (const auto* b = std::get_if<bool>(&v)) return *b;
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* h = std::get_if<RawHandle>(&v)) return writeReference(*h, false);
    // Reached for monostate. Read back as an Object argument, the null becomes an empty RawHandle,
    // a different alternative that argMatches treats the same way.
    return nullptr;
}

// Produces the shapes that readBody accepts, so a member renamed or added in one has to change in
// the other. The component reference is built up front because most kinds with a target share it.
JsonValue writeBody(const HookAction& a) {
    const JsonValue target = writeReference(a.component.raw(), true);
    switch (a.kind) {
        case Kind::Show:
        case Kind::Hide:
            return writeReference(a.object.raw(), false);
        case Kind::Enable:
        case Kind::Disable:
        case Kind::Play:
        case Kind::Stop:
            return target;
        case Kind::Text:
            return JsonValue{{"label", target}, {"value", a.text}};
        case Kind::SetColor: {
            JsonValue out{{"target", target}, {"property", a.name}, {"value", JsonCodec<Color>::write(a.color)}};
            // Material 0 is left out, which readBody permits because the member is optional.
            if (a.material != 0) out["material"] = a.material;
            return out;
        }
        case Kind::Trigger:
            return JsonValue{{"animator", target}, {"name", a.name}};
        case Kind::Bool:
            return JsonValue{{"animator", target}, {"name", a.name}, {"value", a.flag}};
        case Kind::Int:
            return JsonValue{{"animator", target}, {"name", a.name}, {"value", a.intValue}};
        case Kind::Float:
            return JsonValue{{"animator", target}, {"name", a.name}, {"value", JsonCodec<float>::write(a.floatValue)}};
        case Kind::Call: {
            // Written even when empty, as "args": [], although readCall also accepts a call
            // without it.
            JsonValue args = JsonValue::array();
            for (const ArgValue& v : a.args) args.push_back(writeArg(v));
            return JsonValue{{"target", target}, {"op", a.name}, {"args", args}};
        }
        case Kind::Log:
            return a.text;
        case Kind::Sound:
            return a.name;
        case Kind::Haptic:
            return hapticStrengthName(a.haptic);
    }
    return nullptr;
}

}  // namespace

// Needed before fire for the trace, log, sound and haptic parts, which work through the owner. The
// owner is kept as a handle and looked up at each firing. In this code field and index do no more
// than label trace and log entries.
void EffectHook::bind(Component& owner, std::string field, int index) {
    owner_ = Handle<Component>(&owner);
    field_ = std::move(field);
    index_ = index;
}

void EffectHook::fire() const {
    // Without an owner the loop still runs, and actions with their own target take effect. The
    // "hook" entry is recorded ahead of the loop, so it precedes the sound and haptic entries its
    // actions add.
    Component* owner = owner_.get();
    if (owner)
        owner->engine().trace().record(
            TraceEvent{"hook", owner->object().path(), owner->type().name, field_, index_, ""});
    // By index: a called operation may assign this hook anew; the loop then reads the new list.
    for (std::size_t i = 0; i < actions_.size(); ++i) run(actions_[i], owner, *this);
}

// Visits the target object, the target component and object arguments, passing over empty handles.
// A new HookAction field that holds a reference has to be added here, or visitors will not see it.
void ValueTraits<EffectHook>::visitRefs(EffectHook& hook, RefVisitor& visitor) {
    for (HookAction& a : hook.actions()) {
        if (a.object.raw()) visitor.object(a.object.raw());
        if (a.component.raw()) visitor.component(a.component.raw());
        for (ArgValue& v : a.args)
            if (auto* h = std::get_if<RawHandle>(&v); h && *h) visitor.object(*h);
    }
}

bool JsonCodec<EffectHook>::read(EffectHook& out, const JsonValue& j, ReadContext& c) {
    if (j.is_null()) {
        // Null is read as an empty hook, so it removes the actions already there.
        out.actions().clear();
        return true;
    }
    if (!j.is_array()) {
        c.fault("expected an effect hook (a list of actions), found " + describeJson(j));
        return false;
    }
    // Actions are read into a separate list that replaces the old one if all of them succeed.
    // Example: with an unknown key in the second of three, the fault carries "[1]", the third is
    // still read and checked, and out keeps its previous actions.
    std::vector<HookAction> actions(j.size());
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
        c.pushPath(indexPart(i));
        ok = readAction(actions[i], j[i], c) && ok;
        c.popPath();
    }
    if (ok) out.actions() = std::move(actions);
    return ok;
}

JsonValue JsonCodec<EffectHook>::write(const EffectHook& hook) {
    JsonValue out = JsonValue::array();
    // The nested braces build an object with one member, such as {"play": …}, which is the form
    // readAction requires.
    for (const HookAction& a : hook.actions()) out.push_back(JsonValue{{kindName(a.kind), writeBody(a)}});
    return out;
}

}  // namespace fr
