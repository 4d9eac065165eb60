#pragma once
// What the reflection tables need to know about each kind of field value: its name for
// messages, whether it holds references, and how to visit them. Reading and writing JSON
// lives in value_json.hpp, which only the files that define type tables include.

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/runtime/handle.hpp"
#include "platform/runtime/math.hpp"

namespace fr {

using JsonValue = nlohmann::json;
class ReadContext;  // scene-file loading: reference resolution and fault reports

enum class ValueKind : std::uint8_t {
    Bool,
    Int,
    Float,
    Text,
    Vector2,
    Vector3,
    Colour,
    Enum,
    Object,
    Component,
    List,
    Record,
    Hook,
    Other
};

// Visits every reference inside a value; a visitor may rewrite it (template copies).
class RefVisitor {
public:
    virtual ~RefVisitor() = default;
    virtual void object(RawHandle& handle) = 0;
    virtual void component(RawHandle& handle) = 0;
};

// Argument kinds of operations callable from the scene set-up.
enum class ArgKind : std::uint8_t { Int, Float, Bool, Text, Object };
using ArgValue = std::variant<std::monostate, std::int32_t, float, bool, std::string, RawHandle>;

template <class T, class = void>
struct ValueTraits;  // specialised below and by engine types (effect hooks, ...)
// JSON reading and writing of field values (value_json.hpp); declared here so that engine
// types (effect hooks) can declare their codec beside their class.
template <class T, class = void>
struct JsonCodec;

template <class T, class = void>
struct HasDescribe : std::false_type {};
template <class T>
struct HasDescribe<T, std::void_t<decltype(&T::describe)>> : std::true_type {};

// Values that may hold effect hooks have ValueTraits<T>::bindHooks(value, owner, field,
// index) and ValueTraits<T>::holdsHooks(), which says whether they do (a record, by its fields).
template <class T, class = void>
struct HasBindHooks : std::false_type {};
template <class T>
struct HasBindHooks<T, std::void_t<decltype(&ValueTraits<T>::bindHooks)>> : std::true_type {};

template <>
struct ValueTraits<bool> {
    static constexpr ValueKind kind = ValueKind::Bool;
    static constexpr bool hasRefs = false;
    static std::string typeName() { return "bool"; }
};
template <>
struct ValueTraits<std::int32_t> {
    static constexpr ValueKind kind = ValueKind::Int;
    static constexpr bool hasRefs = false;
    static std::string typeName() { return "int"; }
};
template <>
struct ValueTraits<float> {
    static constexpr ValueKind kind = ValueKind::Float;
    static constexpr bool hasRefs = false;
    static std::string typeName() { return "float"; }
};
template <>
struct ValueTraits<std::string> {
    static constexpr ValueKind kind = ValueKind::Text;
    static constexpr bool hasRefs = false;
    static std::string typeName() { return "text"; }
};
template <>
struct ValueTraits<Vec2> {
    static constexpr ValueKind kind = ValueKind::Vector2;
    static constexpr bool hasRefs = false;
    static std::string typeName() { return "vector2"; }
};
template <>
struct ValueTraits<Vec3> {
    static constexpr ValueKind kind = ValueKind::Vector3;
    static constexpr bool hasRefs = false;
    static std::string typeName() { return "vector3"; }
};
template <>
struct ValueTraits<Color> {
    static constexpr ValueKind kind = ValueKind::Colour;
    static constexpr bool hasRefs = false;
    static std::string typeName() { return "colour"; }
};

// Enums are declared with a name table: `template <> struct EnumNames<ButtonF> {...}`.
template <class E>
struct EnumNames;  // static constexpr const char* names[]; values are 0, 1, 2, ...
template <class E>
struct ValueTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr ValueKind kind = ValueKind::Enum;
    static constexpr bool hasRefs = false;
    static std::string typeName() { return std::string("enum ") + EnumNames<E>::typeName; }
};

template <>
struct ValueTraits<ObjectRef> {
    static constexpr ValueKind kind = ValueKind::Object;
    static constexpr bool hasRefs = true;
    static std::string typeName() { return "object reference"; }
    static void visitRefs(ObjectRef& value, RefVisitor& visitor) { visitor.object(value.raw()); }
};

template <class T>
struct ValueTraits<Handle<T>, std::enable_if_t<!std::is_same_v<T, SceneObject>>> {
    static constexpr ValueKind kind = ValueKind::Component;
    static constexpr bool hasRefs = true;
    static std::string typeName() { return std::string("reference to ") + std::string(T::kTypeName); }
    static void visitRefs(Handle<T>& value, RefVisitor& visitor) { visitor.component(value.raw()); }
};

// Lists: references visited item by item; lists of hooks bind each entry with its index.
template <class T>
struct ListTraits {
    static constexpr ValueKind kind = ValueKind::List;
    static constexpr bool hasRefs = ValueTraits<T>::hasRefs;
    static std::string typeName() { return "list of " + ValueTraits<T>::typeName(); }
    static void visitRefs(std::vector<T>& value, RefVisitor& visitor) {
        if constexpr (ValueTraits<T>::hasRefs)
            for (T& item : value) ValueTraits<T>::visitRefs(item, visitor);
    }
};
template <class T>
struct ValueTraits<std::vector<T>, std::enable_if_t<!HasBindHooks<T>::value>> : ListTraits<T> {};
template <class T>
struct ValueTraits<std::vector<T>, std::enable_if_t<HasBindHooks<T>::value>> : ListTraits<T> {
    static bool holdsHooks() { return ValueTraits<T>::holdsHooks(); }
    static void bindHooks(std::vector<T>& value, Component& owner, const std::string& field, int) {
        for (std::size_t i = 0; i < value.size(); ++i)
            ValueTraits<T>::bindHooks(value[i], owner, field, static_cast<int>(i));
    }
};

// reflect_impl.hpp
template <class T>
void visitRecordRefs(T& record, RefVisitor& visitor);
template <class T>
bool recordHoldsHooks();
template <class T>
void bindRecordHooks(T& record, Component& owner, const std::string& field, int index);

// Plain records with a describe table.
template <class T>
struct ValueTraits<T, std::enable_if_t<HasDescribe<T>::value && !std::is_enum_v<T> && !std::is_polymorphic_v<T>>> {
    static constexpr ValueKind kind = ValueKind::Record;
    static constexpr bool hasRefs = true;  // conservatively: records are visited field by field
    static std::string typeName() { return std::string(T::kTypeName); }
    static void visitRefs(T& value, RefVisitor& visitor) { visitRecordRefs(value, visitor); }
    static bool holdsHooks() { return recordHoldsHooks<T>(); }
    static void bindHooks(T& value, Component& owner, const std::string& field, int index) {
        bindRecordHooks(value, owner, field, index);
    }
};

}  // namespace fr
