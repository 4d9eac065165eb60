/*
 * Resolves JSON references against a map the test fills, and collects faults instead of throwing.
 * The reader pushes and pops path parts as it descends, and a fault records the path at that
 * moment. Both resolvers share one lookup and answer a failure with a fault and an empty handle.
 */
#pragma once
// A ReadContext for tests: "#name" resolves to an object registered by name, and
// {"ref": "#name", "component": "Type"} to that object's component of the type. Faults are
// kept as "path: message".

#include <map>
#include <string>
#include <vector>

#include "platform/runtime/engine.hpp"
#include "platform/runtime/value_json.hpp"

namespace fr::test {

class TestReadContext : public ReadContext {
public:
    // Not owned, and entries stay when an object is destroyed, so a reference to it must not be
    // read afterwards.
    std::map<std::string, SceneObject*> objects;
    std::vector<std::string> faults;

    void fault(const std::string& message) override {
        std::string at;
        // The parts "[0]", "text" and "label" give "[0].text.label"; with no parts the message
        // starts with ": ".
        for (const std::string& p : path_) at += (at.empty() ? "" : ".") + p;
        faults.push_back(at + ": " + message);
    }
    void pushPath(const std::string& part) override { path_.push_back(part); }
    // Needs a matching pushPath before it, as popping an empty vector is undefined.
    void popPath() override { path_.pop_back(); }
    RawHandle resolveObject(const JsonValue& reference) override {
        // Anything but a text becomes "", which lookup rejects, so it ends in the same fault as an
        // unknown name.
        SceneObject* o = lookup(reference.is_string() ? reference.get<std::string>() : "");
        if (!o) fault("no object " + describeJson(reference));
        return o ? o->handle() : RawHandle{};
    }
    RawHandle resolveComponent(const JsonValue& reference, const std::function<bool(const Component*)>& accepts,
                               std::string_view typeName) override {
        std::string name, type;
        if (reference.is_string())
            name = reference.get<std::string>();
        else if (reference.is_object() && reference.contains("ref") && reference["ref"].is_string()) {
            name = reference["ref"].get<std::string>();
            if (reference.contains("component") && reference["component"].is_string())
                type = reference["component"].get<std::string>();
        }
        SceneObject* o = lookup(name);
        // The first component that passes wins, in the object's own order. An empty type leaves
        // the choice to accepts alone; a missing object and an unsuitable component share the
        // fault below.
        if (o)
            for (const auto& c : o->components())
                if ((type.empty() || c->type().name == type) && accepts(c.get())) return c->handle();
        fault("expected a " + std::string(typeName) + " at " + describeJson(reference));
        return {};
    }

private:
    SceneObject* lookup(const std::string& ref) {
        // A bare "#" is too short: at least one character must follow it.
        if (ref.size() < 2 || ref[0] != '#') return nullptr;
        auto it = objects.find(ref.substr(1));
        return it == objects.end() ? nullptr : it->second;
    }
    std::vector<std::string> path_;
};

}  // namespace fr::test
