#pragma once
// Field values that are maps from a name to a value (material colour properties), as JSON
// objects {"_BaseColor": "#D7263D"}. Include it in the .cpp file whose type table has such
// a field.

#include <map>
#include <string>

#include "platform/runtime/value_json.hpp"

namespace fr {

template <class V, class Less>
struct ValueTraits<std::map<std::string, V, Less>> {
    static constexpr ValueKind kind = ValueKind::Other;
    static constexpr bool hasRefs = false;
    static std::string typeName() { return "map of text to " + ValueTraits<V>::typeName(); }
};

template <class V, class Less>
struct JsonCodec<std::map<std::string, V, Less>> {
    static bool read(std::map<std::string, V, Less>& out, const JsonValue& j, ReadContext& c) {
        if (!j.is_object()) return c.fault("expected an object {\"name\": value, …}, found " + describeJson(j)), false;
        std::map<std::string, V, Less> items;
        bool ok = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            c.pushPath(it.key());
            V value{};
            if (JsonCodec<V>::read(value, it.value(), c))
                items[it.key()] = value;
            else
                ok = false;
            c.popPath();
        }
        if (ok) out = std::move(items);
        return ok;
    }
    static JsonValue write(const std::map<std::string, V, Less>& v) {
        JsonValue out = JsonValue::object();
        for (const auto& [name, value] : v) out[name] = JsonCodec<V>::write(value);
        return out;
    }
};

}  // namespace fr
