/*
 * Turns JSON into colours, float groups and records, and turns records and references back into
 * JSON. The codecs in the header call these functions with a ReadContext, which collects faults,
 * while the bool result tells the caller whether to keep the value. Record reading and writing go
 * through a table of field descriptions, whose entries call back into the codec of each field's
 * type.
 */
#include "platform/runtime/value_json.hpp"

#include "platform/runtime/reflect.hpp"
#include "platform/runtime/scene_object.hpp"

namespace fr {

std::string describeJson(const JsonValue& value) {
    // Escaping to ASCII means the cut below cannot split a multi-byte character, and the replace
    // handler keeps invalid UTF-8 from throwing. A longer text becomes 37 characters plus three
    // dots, 40 in total.
    std::string text = value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

// The output needs room for count floats and may be partly written when a later item fails, so
// callers pass a local array and copy it on success.
bool readFloats(float* out, int count, const JsonValue& j, ReadContext& c, const char* what) {
    if (!j.is_array() || static_cast<int>(j.size()) != count) {
        c.fault(std::string("expected ") + what + ", found " + describeJson(j));
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const JsonValue& v = j[static_cast<std::size_t>(i)];
        // Tested after narrowing: 1e39 is finite as a double but not as a float.
        if (!v.is_number() || !std::isfinite(static_cast<float>(v.get<double>()))) {
            c.fault(std::string("expected ") + what + " of finite numbers, found " + describeJson(j));
            return false;
        }
        out[i] = static_cast<float>(v.get<double>());
    }
    return true;
}

bool readColor(Color& out, const JsonValue& j, ReadContext& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        auto hex = [](char ch) -> int {
            if (ch >= '0' && ch <= '9') return ch - '0';
            if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
            if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
            return -1;
        };
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float parts[4] = {1, 1, 1, 1};
            bool ok = true;
            // Each pass takes the two digits after position i. In "#D7263D", i = 0 reads D and 7,
            // giving 13 * 16 + 7 = 215 and a red of 215 / 255, about 0.84. Nine characters add a
            // fourth pass for alpha, which otherwise stays 1.
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
                if (hi < 0 || lo < 0)
                    ok = false;
                else
                    parts[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                out = Color{parts[0], parts[1], parts[2], parts[3]};
                return true;
            }
        }
        c.fault("expected a colour \"#RRGGBB\", found " + describeJson(j));
        return false;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float v[4] = {1, 1, 1, 1};
        if (!readFloats(v, static_cast<int>(j.size()), j, c, "a colour [r, g, b, a]")) return false;
        for (float part : v)
            if (!(part >= 0.0f && part <= 1.0f))
                return c.fault("expected a colour [r, g, b, a] of numbers from 0 to 1, found " + describeJson(j)),
                       false;
        out = Color{v[0], v[1], v[2], v[3]};
        return true;
    }
    c.fault("expected a colour [r, g, b, a] or \"#RRGGBB\", found " + describeJson(j));
    return false;
}

bool readRecordFields(void* record, const std::vector<FieldDesc>& fields, const JsonValue& j, ReadContext& c,
                      std::string_view typeName) {
    if (!j.is_object()) {
        c.fault("expected a " + std::string(typeName) + " record {…}, found " + describeJson(j));
        return false;
    }
    bool ok = true;
    // Walks the keys present in the JSON, so a field that is not mentioned keeps its current
    // value. A bad key does not end the loop, and the good fields around it are still stored.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldDesc* field = nullptr;
        for (const FieldDesc& f : fields)
            if (f.name == it.key()) field = &f;
        c.pushPath(it.key());
        if (!field) {
            std::string known;
            for (const FieldDesc& f : fields) known += (known.empty() ? "" : ", ") + f.name;
            c.fault("unknown field of " + std::string(typeName) + " (known: " + known + ")");
            ok = false;
        } else {
            // The read stands before "&& ok" so that it runs even after an earlier failure and
            // further faults get reported too.
            ok = field->read(record, it.value(), c) && ok;
        }
        c.popPath();
    }
    return ok;
}

JsonValue writeRecordFields(const void* record, const std::vector<FieldDesc>& fields) {
    JsonValue out = JsonValue::object();
    for (const FieldDesc& f : fields) out[f.name] = f.write(record);
    return out;
}

// An empty handle, or one whose target is gone, is written as null. An object becomes its path; a
// component needs its type name as well, since the path alone names just the object.
JsonValue writeReference(RawHandle handle, bool component) {
    if (component) {
        Component* c = detail::lookupComponent(handle);
        if (!c) return nullptr;
        return JsonValue{{"object", c->object().path()}, {"component", c->type().name}};
    }
    SceneObject* o = detail::lookupObject(handle);
    if (!o) return nullptr;
    return o->path();
}

}  // namespace fr
