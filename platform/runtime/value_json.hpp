/*
 * Picks a JSON reader and writer for a field at compile time, through specialisations of
 * JsonCodec. Codecs nest: a list calls its item's codec, and a record goes through its field
 * table, which leads to further codecs. A ReadContext travels along to gather faults, track the
 * path and resolve references. A read returns false once a fault has been reported, so callers
 * pass the failure on without reporting it again.
 */
#pragma once
// Reading and writing field values as JSON, for scene files and dumps. Reads never throw:
// a value of the wrong kind is reported through the ReadContext and leaves the field as it
// was.

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/runtime/value_traits.hpp"

namespace fr {

// What a reader needs from the loader: fault reports and reference resolution.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    // Reports a fault at the current field path ("expected a number, found \"x\"").
    virtual void fault(const std::string& message) = 0;
    // Steps pushed before a nested read are popped after it, whether it succeeded or not; a
    // missing pop would put later faults at the wrong path.
    virtual void pushPath(const std::string& part) = 0;
    virtual void popPath() = 0;
    // Resolves a reference to an object; null (and a fault) when it does not resolve. JSON
    // null is a legitimately empty reference.
    virtual RawHandle resolveObject(const JsonValue& reference) = 0;
    // Resolves a reference to a component that `accepts`.
    virtual RawHandle resolveComponent(const JsonValue& reference, const std::function<bool(const Component*)>& accepts,
                                       std::string_view typeName) = 0;
};

std::string describeJson(const JsonValue& value);  // a short form for messages

// Strict about the kind: 0, 1 and "true" are refused.
template <>
struct JsonCodec<bool> {
    static bool read(bool& out, const JsonValue& j, ReadContext& c) {
        if (!j.is_boolean()) return c.fault("expected true or false, found " + describeJson(j)), false;
        out = j.get<bool>();
        return true;
    }
    static JsonValue write(const bool& v) { return v; }
};

template <>
struct JsonCodec<std::int32_t> {
    static bool read(std::int32_t& out, const JsonValue& j, ReadContext& c) {
        if (j.is_number_integer()) {
            auto v = j.get<std::int64_t>();
            // An unsigned number above the signed 64-bit range would wrap: 18446744073709551615
            // would arrive as -1 and pass the range test. Replacing it with the largest 64-bit
            // value makes that test refuse it.
            if (j.is_number_unsigned() && j.get<std::uint64_t>() > 2147483647u)
                v = std::numeric_limits<std::int64_t>::max();
            if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
                out = static_cast<std::int32_t>(v);
                return true;
            }
            return c.fault("expected a 32-bit integer, found " + describeJson(j)), false;
        }
        if (j.is_number_float()) {
            double d = j.get<double>();
            // The range is checked before the cast, because converting an out-of-range double to
            // an integer is undefined. NaN fails the first comparison and infinity the range.
            if (std::floor(d) == d && d >= -2147483648.0 && d <= 2147483647.0) {
                out = static_cast<std::int32_t>(d);
                return true;
            }
        }
        return c.fault("expected an integer, found " + describeJson(j)), false;
    }
    static JsonValue write(const std::int32_t& v) { return v; }
};

template <>
struct JsonCodec<float> {
    static bool read(float& out, const JsonValue& j, ReadContext& c) {
        if (!j.is_number()) return c.fault("expected a number, found " + describeJson(j)), false;
        double d = j.get<double>();
        float f = static_cast<float>(d);
        // Checked on the narrowed value, so a double too large for a float is refused instead of
        // being stored as infinity.
        if (!std::isfinite(f)) return c.fault("expected a finite number, found " + describeJson(j)), false;
        out = f;
        return true;
    }
    // JSON has no way to write infinity or NaN, so such a value becomes null.
    static JsonValue write(const float& v) {
        return std::isfinite(v) ? JsonValue(static_cast<double>(v)) : JsonValue();
    }
};

template <>
struct JsonCodec<std::string> {
    static bool read(std::string& out, const JsonValue& j, ReadContext& c) {
        if (!j.is_string()) return c.fault("expected a text, found " + describeJson(j)), false;
        out = j.get<std::string>();
        return true;
    }
    static JsonValue write(const std::string& v) { return v; }
};

bool readFloats(float* out, int count, const JsonValue& j, ReadContext& c, const char* what);

template <>
struct JsonCodec<Vec2> {
    static bool read(Vec2& out, const JsonValue& j, ReadContext& c) {
        // Read into a local array first, so a fault in the second number does not leave a
        // half-changed vector.
        float v[2];
        if (!readFloats(v, 2, j, c, "a vector [x, y]")) return false;
        out = Vec2(v[0], v[1]);
        return true;
    }
    static JsonValue write(const Vec2& v) { return JsonValue::array({v.x, v.y}); }
};

template <>
struct JsonCodec<Vec3> {
    static bool read(Vec3& out, const JsonValue& j, ReadContext& c) {
        float v[3];
        if (!readFloats(v, 3, j, c, "a vector [x, y, z]")) return false;
        out = Vec3(v[0], v[1], v[2]);
        return true;
    }
    static JsonValue write(const Vec3& v) { return JsonValue::array({v.x, v.y, v.z}); }
};

// Colours: [r, g, b], [r, g, b, a] (0 … 1) or "#RRGGBB" / "#RRGGBBAA".
bool readColor(Color& out, const JsonValue& j, ReadContext& c);
template <>
struct JsonCodec<Color> {
    static bool read(Color& out, const JsonValue& j, ReadContext& c) { return readColor(out, j, c); }
    static JsonValue write(const Color& v) { return JsonValue::array({v.r, v.g, v.b, v.a}); }
};

// A name is matched exactly, including case, and its index in the table becomes the value, so
// reordering the names changes what existing text means. Whole numbers from 0 to 1000 are taken as
// they are.
template <class E>
struct JsonCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool read(E& out, const JsonValue& j, ReadContext& c) {
        const auto& names = EnumNames<E>::names;
        if (j.is_string()) {
            for (std::size_t i = 0; i < std::size(names); ++i)
                if (j.get<std::string>() == names[i]) {
                    out = static_cast<E>(i);
                    return true;
                }
        } else if (j.is_number_integer()) {
            auto v = j.get<std::int64_t>();
            // Values outside the names are kept: the game treats them as "no function".
            if (v >= 0 && v <= 1000) {
                out = static_cast<E>(v);
                return true;
            }
        }
        std::string expected;
        for (const char* n : names) expected += (expected.empty() ? "" : ", ") + std::string(n);
        return c.fault("expected one of " + expected + ", found " + describeJson(j)), false;
    }
    // A value beyond the table is written as its number: with three names, 1 gives the second name
    // and 7 gives 7, which read accepts again. A negative value turns into a huge index, misses
    // the table and is cast back to itself.
    static JsonValue write(const E& v) {
        auto i = static_cast<std::size_t>(v);
        if (i < std::size(EnumNames<E>::names)) return EnumNames<E>::names[i];
        return static_cast<std::int64_t>(i);
    }
};

// JSON null clears the reference and counts as success. A reference that does not resolve leaves
// the old one in place; the resolver has already reported the fault.
template <>
struct JsonCodec<ObjectRef> {
    static bool read(ObjectRef& out, const JsonValue& j, ReadContext& c) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        RawHandle h = c.resolveObject(j);
        if (!h) return false;
        out = ObjectRef::fromRaw(h);
        return true;
    }
    static JsonValue write(const ObjectRef& v);
};

// Covers references to components; SceneObject is excluded because object references have their
// own codec above.
template <class T>
struct JsonCodec<Handle<T>, std::enable_if_t<!std::is_same_v<T, SceneObject>>> {
    static bool read(Handle<T>& out, const JsonValue& j, ReadContext& c) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        // The resolver does not know T, so it gets a test to apply to candidates. The dynamic_cast
        // also accepts classes derived from T, which a comparison of type names would not.
        RawHandle h = c.resolveComponent(
            j, [](const Component* candidate) { return dynamic_cast<const T*>(candidate) != nullptr; }, T::kTypeName);
        if (!h) return false;
        out = Handle<T>::fromRaw(h);
        return true;
    }
    static JsonValue write(const Handle<T>& v);
};

template <class T>
struct JsonCodec<std::vector<T>> {
    static bool read(std::vector<T>& out, const JsonValue& j, ReadContext& c) {
        if (!j.is_array()) return c.fault("expected a list, found " + describeJson(j)), false;
        // Items start from default values, not from the old list, so a record entry that omits a
        // field gets the default for it.
        std::vector<T> items(j.size());
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            std::string step = "[";  // appended, not "[" + text: g++ 12 warns falsely on that in release
            step += std::to_string(i);
            step += ']';
            c.pushPath(step);
            // Reading before testing ok lets later items report their faults as well. The path
            // step makes a fault in the third item appear under "[2]".
            ok = JsonCodec<T>::read(items[i], j[i], c) && ok;
            c.popPath();
        }
        // The list is replaced as a whole or not at all: one bad item among ten keeps the old
        // list, while an empty array succeeds and empties it.
        if (ok) out = std::move(items);
        return ok;
    }
    static JsonValue write(const std::vector<T>& v) {
        JsonValue out = JsonValue::array();
        for (const T& item : v) out.push_back(JsonCodec<T>::write(item));
        return out;
    }
};

// Supplies the field table of a record type. Naming the struct inside the declaration also
// declares it, which is enough here because the table is just passed by reference.
template <class T>
const std::vector<struct FieldDesc>& recordFields();

bool readRecordFields(void* record, const std::vector<struct FieldDesc>& fields, const JsonValue& j, ReadContext& c,
                      std::string_view typeName);
JsonValue writeRecordFields(const void* record, const std::vector<struct FieldDesc>& fields);

// The same condition as the record traits. Enums are kept out so that they match the enum codec
// alone, and classes with virtual functions are not treated as plain records.
template <class T>
struct JsonCodec<T, std::enable_if_t<HasDescribe<T>::value && !std::is_enum_v<T> && !std::is_polymorphic_v<T>>> {
    static bool read(T& out, const JsonValue& j, ReadContext& c) {
        // The record's type is lost in the void pointer, so the table passed along must be the one
        // for this same T.
        return readRecordFields(&out, recordFields<T>(), j, c, T::kTypeName);
    }
    static JsonValue write(const T& v) { return writeRecordFields(&v, recordFields<T>()); }
};

JsonValue writeReference(RawHandle handle, bool component);

// Defined after writeReference is declared. That function does the lookup in the .cpp file, so
// this header needs no definition of SceneObject or Component for writing.
inline JsonValue JsonCodec<ObjectRef>::write(const ObjectRef& v) {
    return writeReference(v.raw(), false);
}
// The true flag makes the result an object holding both path and component type, instead of the
// bare path written for object references.
template <class T>
JsonValue JsonCodec<Handle<T>, std::enable_if_t<!std::is_same_v<T, SceneObject>>>::write(const Handle<T>& v) {
    return writeReference(v.raw(), true);
}

}  // namespace fr
