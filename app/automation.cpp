/*
 * Gives scripts and tools access to a running game through object paths and the reflected fields
 * of its components. A request names an object, a component type and a field; the lookups turn
 * these into pointers, and the field's own reader or writer converts from or to JSON. A write
 * hands the reader a PathContext, which turns references given as paths into handles. Failed
 * lookups, reads and writes return null or false and put the reason in `why`. The state dump walks
 * the active object tree and uses the same field writers.
 */
#include "automation.hpp"

#include <algorithm>

#include "platform/graphics/camera.hpp"
#include "platform/physics/components/collider.hpp"
#include "platform/runtime/reflect.hpp"
#include "platform/runtime/value_json.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_rect.hpp"

namespace fr::app {
namespace {

// References by path, as the dumps write them.
class PathContext final : public ReadContext {
public:
    explicit PathContext(Engine& engine) : engine_(engine) {}
    void fault(const std::string& message) override {
        // The first message is kept, so follow-on faults cannot hide the cause. writeField takes a
        // non-empty `why` as failure even when the reader returned true.
        if (why.empty()) why = message;
    }
    void pushPath(const std::string&) override {}
    void popPath() override {}
    RawHandle resolveObject(const JsonValue& reference) override {
        std::string reason;
        SceneObject* object = objectByPath(engine_, reference, reason);
        // fault returns nothing; the comma records the reason first and then yields the empty
        // handle.
        if (!object) return fault(reason), RawHandle{};
        return object->handle();
    }
    RawHandle resolveComponent(const JsonValue& reference, const std::function<bool(const Component*)>& accepts,
                               std::string_view typeName) override {
        // A plain string uses the type the caller passed, while the object form may replace it:
        // {"object": "Canvas/Money", "component": "Button"} looks for a Button whatever typeName
        // says.
        std::string path, type(typeName);
        if (reference.is_string()) {
            path = reference.get<std::string>();
        } else if (reference.is_object() && reference.contains("object") && reference["object"].is_string()) {
            path = reference["object"].get<std::string>();
            if (reference.contains("component") && reference["component"].is_string())
                type = reference["component"].get<std::string>();
        } else {
            return fault("expected an object path or {\"object\": PATH, \"component\": TYPE}, found " +
                         describeJson(reference)),
                   RawHandle{};
        }
        SceneObject* object = engine_.findObject(path);
        if (!object) return fault("no active object at \"" + path + "\""), RawHandle{};
        // The name must equal the component's own type name and `accepts` must agree too, so a
        // type named in the JSON cannot bypass the caller's check. With an empty type `accepts`
        // alone decides. The first match wins.
        for (const auto& c : object->components())
            if ((c->type().name == type || type.empty()) && accepts(c.get())) return c->handle();
        return fault("\"" + path + "\" has no " + type), RawHandle{};
    }
    std::string why;

private:
    Engine& engine_;
};

const FieldDesc* fieldOf(const Component& component, std::string_view field, std::string& why) {
    const FieldDesc* desc = component.type().findField(field);
    if (!desc) why = component.type().name + " has no field \"" + std::string(field) + "\"";
    return desc;
}

nlohmann::json componentJson(const Component& component) {
    nlohmann::json fields = nlohmann::json::object();
    // This cast gives the address of the most derived object, which the field writers take; under
    // multiple inheritance the Component pointer itself may differ from it.
    const void* self = dynamic_cast<const void*>(&component);
    for (const FieldDesc& f : component.type().fields) fields[f.name] = f.write(self);
    nlohmann::json out{{"type", component.type().name}, {"fields", std::move(fields)}};
    out["enabled"] = component.enabled();
    return out;
}

}  // namespace

Component* componentAt(Engine& engine, std::string_view path, std::string_view type, std::string& why) {
    SceneObject* object = engine.findObject(path);
    if (!object) return why = "no active object at \"" + std::string(path) + "\"", nullptr;
    // Compares exact type names, so a derived component is not found under its base's name.
    for (const auto& c : object->components())
        if (c->type().name == type) return c.get();
    return why = "\"" + std::string(path) + "\" has no " + std::string(type), nullptr;
}

bool readField(Component& component, std::string_view field, nlohmann::json& out, std::string& why) {
    const FieldDesc* desc = fieldOf(component, field, why);
    if (!desc) return false;
    out = desc->write(dynamic_cast<const void*>(&component));
    return true;
}

bool writeField(Component& component, std::string_view field, const nlohmann::json& value, std::string& why) {
    const FieldDesc* desc = fieldOf(component, field, why);
    if (!desc) return false;
    PathContext context(component.engine());
    // A write fails when the reader refuses the value or when a reference in it did not resolve.
    // For a field `target` the reason reads `target: no active object at "X"`, or `target: cannot
    // be set` when the context holds no message.
    if (!desc->read(dynamic_cast<void*>(&component), value, context) || !context.why.empty()) {
        why = std::string(field) + ": " + (context.why.empty() ? "cannot be set" : context.why);
        return false;
    }
    // Runs after a successful write whichever field it was, so that hooks in a newly read value
    // are bound to this component.
    component.type().bindHooks(dynamic_cast<void*>(&component), component);
    return true;
}

SceneObject* objectByPath(Engine& engine, const nlohmann::json& reference, std::string& why) {
    std::string path;
    if (reference.is_string())
        path = reference.get<std::string>();
    else if (reference.is_object() && reference.contains("object") && reference["object"].is_string())
        path = reference["object"].get<std::string>();
    else
        return why = "expected an object path, found " + describeJson(reference), nullptr;
    SceneObject* object = engine.findObject(path);
    if (!object) why = "no active object at \"" + path + "\"";
    return object;
}

std::optional<Vec2> screenPointOf(Engine& engine, const SceneObject& object) {
    const Vec2 screen = engine.screenSize();
    // Screen elements need no camera, so they are handled first: a box from (100, 40) to (300, 80)
    // gives (200, 60). Neither branch clips its result to the screen.
    if (Canvas::rootOf(object)) {
        const UiBox box = screenBoxOf(object, screen);
        return (box.min + box.max) * 0.5f;
    }
    const Camera* camera = Camera::main(engine);
    if (!camera) return std::nullopt;
    Vec3 at = object.position();
    if (const auto* collider = object.getComponent<Collider>()) at = object.transformPoint(collider->center);
    const Vec3 p = camera->worldToScreenPoint(at, screen);
    // Written as a negation so that a NaN depth is refused along with zero and negative ones.
    if (!(p.z > 0)) return std::nullopt;
    return Vec2(p.x, p.y);
}

nlohmann::json dumpState(Engine& engine, std::size_t maxBytes) {
    nlohmann::json objects = nlohmann::json::array();
    std::size_t bytes = 0, truncated = 0;
    std::vector<const SceneObject*> stack;
    for (const auto& root : engine.objects())
        if (!root->parent() && !root->isTemplate()) stack.push_back(root.get());
    // The stack is popped from its end, so the roots are reversed here and children are pushed
    // last to first. Roots A and B, with a1 and a2 under A, come out as A, a1, a2, B.
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
        const SceneObject* o = stack.back();
        stack.pop_back();
        // Tested before the children are pushed, so an inactive object leaves out its whole
        // subtree.
        if (!o->activeInHierarchy()) continue;
        const auto& children = o->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        // The children are already on the stack, so objects past the limit are still walked and
        // counted. The test comes before an entry is built: with maxBytes 100 and entries of 60
        // bytes, two are written and the rest counted.
        if (bytes >= maxBytes) {
            ++truncated;
            continue;
        }
        const Vec3 p = o->localPosition();
        nlohmann::json entry{
            {"path", o->path()}, {"layer", o->layer()}, {"tag", o->tag()}, {"localPosition", {p.x, p.y, p.z}}};
        nlohmann::json components = nlohmann::json::array();
        for (const auto& c : o->components()) components.push_back(componentJson(*c));
        entry["components"] = std::move(components);
        // Measure before the move below, which gives the entry's content away. Separators and the
        // outer object are not counted, so the limit is approximate.
        bytes += entry.dump().size();
        objects.push_back(std::move(entry));
    }
    nlohmann::json out{{"scene", engine.activeSceneName()},
                       {"frame", engine.time().frameCount},
                       {"time", engine.time().time},
                       {"objects", std::move(objects)}};
    if (truncated > 0) out["truncated"] = truncated;
    return out;
}

}  // namespace fr::app
