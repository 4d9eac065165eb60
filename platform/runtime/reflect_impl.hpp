/*
 * Turns the calls made by a `describe` function into tables of type-erased closures. TypeBuilder
 * appends one entry per call, and each closure casts an untyped or base target back to T before it
 * touches a member. For components, buildTypeInfo runs `describe` and adds what it can read from
 * the class itself: execution order, kind and overridden callbacks. Records take the shorter path
 * through recordFields, and the record helpers walk that table to visit references and bind hooks.
 * Both kinds of table sit in function-local statics, built on first use and const from then on, so
 * pointers to them stay valid.
 */
#pragma once
// The machinery behind the type tables: include it in the .cpp file that defines a
// component's table (FR_DEFINE_COMPONENT) or a record's (FR_DEFINE_RECORD).

#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/runtime/component.hpp"
#include "platform/runtime/reflect.hpp"
#include "platform/runtime/value_json.hpp"

namespace fr {

// Holds references to the caller's tables and owns nothing, so it must not outlive them. T is the
// class that declares `describe`, which may be a base of the component being registered.
template <class T>
class TypeBuilder {
public:
    // Record tables pass no `ops` or `checks`; op() and check() dereference those pointers, so
    // they belong to component tables only.
    explicit TypeBuilder(std::vector<FieldDesc>& fields, std::vector<OpDesc>* ops = nullptr,
                         std::vector<SetupCheck>* checks = nullptr)
        : fields_(fields), ops_(ops), checks_(checks) {}

    // A field: its name in scene files and its member.
    template <class V>
    TypeBuilder& field(std::string name, V T::*member) {
        FieldDesc d;
        d.name = std::move(name);
        d.kind = ValueTraits<V>::kind;
        d.typeName = ValueTraits<V>::typeName();
        // Left empty for a type without references, because buildTypeInfo works out `hasRefs` from
        // whether this function is set.
        if constexpr (ValueTraits<V>::hasRefs)
            d.visitRefs = [member](void* target, RefVisitor& v) {
                ValueTraits<V>::visitRefs(static_cast<T*>(target)->*member, v);
            };
        // The cast from void* makes no base-class adjustment: `target` must be the address of the
        // T part itself, here and in the other field closures.
        d.read = [member](void* target, const JsonValue& json, ReadContext& context) {
            return JsonCodec<V>::read(static_cast<T*>(target)->*member, json, context);
        };
        d.write = [member](const void* target) { return JsonCodec<V>::write(static_cast<const T*>(target)->*member); };
        // Two tests are needed: the first asks at compile time whether V can bind hooks, the
        // second asks at run time whether it really holds some. A set `bindHooks` therefore means
        // there is work to do.
        if constexpr (HasBindHooks<V>::value)
            if (ValueTraits<V>::holdsHooks())
                d.bindHooks = [member](void* target, Component& owner, const std::string& fieldName, int index) {
                    ValueTraits<V>::bindHooks(static_cast<T*>(target)->*member, owner, fieldName, index);
                };
        fields_.push_back(std::move(d));
        return *this;
    }

    // An operation the scene set-up may call, with int, float, bool, text or object arguments.
    template <class R, class... A>
    TypeBuilder& op(std::string name, R (T::*method)(A...)) {
        static_assert(std::is_base_of_v<Component, T>, "operations belong to components");
        OpDesc d;
        d.name = std::move(name);
        // Kinds come from the decayed parameter types, so `const std::string&` is listed as Text
        // just like `std::string`.
        d.args = {argKindOf<std::decay_t<A>>()...};
        // The downcast is unchecked: the caller must pair the operation with a component of type T
        // or derived from it.
        d.invoke = [method](Component& target, const std::vector<ArgValue>& args) {
            callWith(static_cast<T&>(target), method, args, std::index_sequence_for<A...>{});
        };
        ops_->push_back(std::move(d));
        return *this;
    }

    // A check of the set-up, run once when a scene is loaded.
    TypeBuilder& check(std::function<void(const T&, std::vector<std::string>&)> fn) {
        checks_->push_back(
            [fn](const Component& c, std::vector<std::string>& faults) { fn(static_cast<const T&>(c), faults); });
        return *this;
    }

private:
    template <class A>
    static constexpr ArgKind argKindOf() {
        // bool comes first because it also counts as an integral type and would otherwise be
        // listed as Int.
        if constexpr (std::is_same_v<A, bool>)
            return ArgKind::Bool;
        else if constexpr (std::is_integral_v<A>)
            return ArgKind::Int;
        else if constexpr (std::is_floating_point_v<A>)
            return ArgKind::Float;
        else if constexpr (std::is_same_v<A, std::string> || std::is_same_v<A, std::string_view>)
            return ArgKind::Text;
        else {
            static_assert(std::is_same_v<A, SceneObject*>, "unsupported operation argument");
            return ArgKind::Object;
        }
    }
    // Converts one stored argument to the parameter type. A value of the wrong kind gives false,
    // zero, empty text or null instead of an error. The one conversion across kinds is int to
    // float: 3 reaches a float parameter as 3.0, but 2.5 reaches an int parameter as 0. A
    // string_view result points into the stored argument, so the operation must not keep it after
    // the call.
    template <class A>
    static A argAs(const ArgValue& v) {
        if constexpr (std::is_same_v<A, bool>)
            return std::holds_alternative<bool>(v) ? std::get<bool>(v) : false;
        else if constexpr (std::is_integral_v<A>)
            return std::holds_alternative<std::int32_t>(v) ? static_cast<A>(std::get<std::int32_t>(v)) : A{};
        else if constexpr (std::is_floating_point_v<A>)
            return std::holds_alternative<float>(v)          ? static_cast<A>(std::get<float>(v))
                   : std::holds_alternative<std::int32_t>(v) ? static_cast<A>(std::get<std::int32_t>(v))
                                                             : A{};
        else if constexpr (std::is_same_v<A, std::string> || std::is_same_v<A, std::string_view>)
            return std::holds_alternative<std::string>(v) ? A(std::get<std::string>(v)) : A{};
        else
            return std::holds_alternative<RawHandle>(v) ? detail::lookupObject(std::get<RawHandle>(v)) : nullptr;
    }
    // Expands the argument list by position and drops the method's return value. Missing arguments
    // are read from `none` and extra ones are ignored: a method taking (int, float) and invoked
    // with just {3} is called with (3, 0).
    template <class R, class... A, std::size_t... I>
    static void callWith(T& target, R (T::*method)(A...), const std::vector<ArgValue>& args,
                         std::index_sequence<I...>) {
        static const ArgValue none;
        (target.*method)(argAs<std::decay_t<A>>(I < args.size() ? args[I] : none)...);
    }

    std::vector<FieldDesc>& fields_;
    std::vector<OpDesc>* ops_;
    std::vector<SetupCheck>* checks_;
};

namespace detail {
// The primary template supplies 0; the specialization is chosen when T::kExecutionOrder exists,
// inherited constants included. KindOf works the same way.
template <class T, class = void>
struct ExecutionOrderOf : std::integral_constant<int, 0> {};
template <class T>
struct ExecutionOrderOf<T, std::void_t<decltype(T::kExecutionOrder)>>
    : std::integral_constant<int, T::kExecutionOrder> {};
template <class T, class = void>
struct KindOf : std::integral_constant<std::uint8_t, 0> {};
template <class T>
struct KindOf<T, std::void_t<decltype(T::kKind)>> : std::integral_constant<std::uint8_t, T::kKind> {};

// Which callbacks a type overrides: a member declared by T (or a base between T and
// Component) has a pointer type other than Component's.
template <class T>
constexpr std::uint32_t callbacksOf() {
    // Taking `&T::update` needs one accessible member of that name: an overload, or a private
    // override, in a component stops this from compiling.
    std::uint32_t bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) bits |= kCbFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) bits |= kCbUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) bits |= kCbLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(Collider&)> ||
                  !std::is_same_v<decltype(&T::onTriggerStay), void (Component::*)(Collider&)> ||
                  !std::is_same_v<decltype(&T::onTriggerExit), void (Component::*)(Collider&)>)
        bits |= kCbTrigger;
    // Stay has a bit of its own on top of the general one: a type that overrides only
    // onTriggerStay gets 8 + 256 = 264.
    if constexpr (!std::is_same_v<decltype(&T::onTriggerStay), void (Component::*)(Collider&)>) bits |= kCbTriggerStay;
    if constexpr (!std::is_same_v<decltype(&T::onCollisionEnter), void (Component::*)(const Collision&)>)
        bits |= kCbCollision;
    if constexpr (!std::is_same_v<decltype(&T::onApplicationPause), void (Component::*)(bool)>) bits |= kCbPause;
    if constexpr (!std::is_same_v<decltype(&T::onApplicationQuit), void (Component::*)()>) bits |= kCbQuit;
    if constexpr (!std::is_same_v<decltype(&T::onPointerDown), void (Component::*)(const PointerEvent&)> ||
                  !std::is_same_v<decltype(&T::onPointerUp), void (Component::*)(const PointerEvent&)> ||
                  !std::is_same_v<decltype(&T::onDrag), void (Component::*)(const PointerEvent&)>)
        bits |= kCbPointer;
    return bits;
}

// The class that declares `describe` (a derived type may inherit its base's table).
template <class B>
B describeOwner(void (*)(TypeBuilder<B>&));

template <class T>
TypeInfo buildTypeInfo(std::string_view name) {
    TypeInfo info;
    info.name = std::string(name);
    info.executionOrder = ExecutionOrderOf<T>::value;
    info.callbacks = callbacksOf<T>();
    info.kind = KindOf<T>::value;
    // `create` stays empty for a type that is abstract or has no public default constructor, so
    // test it before calling.
    if constexpr (std::is_default_constructible_v<T>) info.create = [] { return std::unique_ptr<Component>(new T()); };
    if constexpr (HasDescribe<T>::value) {
        using Owner = decltype(describeOwner(&T::describe));
        // When a type inherits `describe`, Owner is the base that declares it, and the closures
        // cast to that base rather than to T.
        TypeBuilder<Owner> builder(info.fields, &info.ops, &info.checks);
        T::describe(builder);
    }
    // Summarises the finished table, so this must run after `describe` has added its fields.
    for (const FieldDesc& f : info.fields) {
        if (f.visitRefs) info.hasRefs = true;
        if (f.bindHooks) info.hasHooks = true;
    }
    return info;
}
}  // namespace detail

template <class T>
void TypeRegistry::add() {
    // The registry stores only the address; the TypeInfo is a static inside staticType(). Adding a
    // second type under the same name replaces the first entry.
    const TypeInfo& info = T::staticType();
    types_[info.name] = &info;
}

template <class T>
const std::vector<FieldDesc>& recordFields() {
    // The lambda runs on the first call only, and the language makes that initialisation
    // thread-safe.
    static const std::vector<FieldDesc> fields = [] {
        std::vector<FieldDesc> out;
        TypeBuilder<T> builder(out);
        T::describe(builder);
        return out;
    }();
    return fields;
}

template <class T>
void visitRecordRefs(T& record, RefVisitor& visitor) {
    for (const FieldDesc& f : recordFields<T>())
        if (f.visitRefs) f.visitRefs(&record, visitor);
}

template <class T>
bool recordHoldsHooks() {
    for (const FieldDesc& f : recordFields<T>())
        if (f.bindHooks) return true;
    return false;
}

// A record's hooks are named after the record's field and their own ("steps.onStart"), with
// the index of the record in its list.
template <class T>
void bindRecordHooks(T& record, Component& owner, const std::string& field, int index) {
    // `index` is passed on unchanged, while the name grows by one part for the record's own field.
    for (const FieldDesc& f : recordFields<T>())
        if (f.bindHooks) f.bindHooks(&record, owner, field + "." + f.name, index);
}

}  // namespace fr

// In the component's .cpp file: defines T::staticType() from T::describe (if any).
#define FR_DEFINE_COMPONENT(T)                                                 \
    const ::fr::TypeInfo& T::staticType() {                                    \
        static const ::fr::TypeInfo info = ::fr::detail::buildTypeInfo<T>(#T); \
        return info;                                                           \
    }
