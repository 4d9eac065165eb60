#pragma once
// Reflection: each component type declares, in one table beside its class, its fields (name
// and member) and the operations that the scene set-up may call. The table drives template
// copies (references into the copied hierarchy are remapped), scene-file loading and dumps.
//
//   class Loader : public Behaviour {
//       FR_COMPONENT(Loader)
//   public:
//       int level = 0;
//       std::vector<ObjectRef> loadersPrefabs;
//       void SetLevel();
//       static void describe(TypeBuilder<Loader>& t) {
//           t.field("level", &Loader::level).field("loadersPrefabs", &Loader::loadersPrefabs);
//           t.op("SetLevel", &Loader::SetLevel);
//       }
//   };
//
// Plain records (`Platforms`, `SpeedUp`) declare the same `describe` for their fields.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/runtime/handle.hpp"
#include "platform/runtime/value_traits.hpp"

namespace fr {

class Component;
class Engine;
class SceneObject;
struct TypeInfo;

// One field of a component or record. `target` is the component or record itself.
struct FieldDesc {
    std::string name;
    ValueKind kind = ValueKind::Other;
    std::string typeName;                                      // "int", "float", "list of Loader", ... for messages
    std::function<void(void* target, RefVisitor&)> visitRefs;  // empty when the field holds no reference
    std::function<bool(void* target, const JsonValue& value, ReadContext& context)> read;
    std::function<JsonValue(const void* target)> write;
    // Effect hooks learn their owner, field name and list index (for the trace) when the
    // component is attached or copied and after its fields are read; empty when the field
    // holds no hook (in a list or a record either).
    std::function<void(void* target, Component& owner, const std::string& field, int index)> bindHooks;
};

// An operation that the scene set-up (buttons, scripts, effect hooks) may call.
struct OpDesc {
    std::string name;
    std::vector<ArgKind> args;
    std::function<void(Component& target, const std::vector<ArgValue>& args)> invoke;
};

// A check of the set-up, run once at load: returns one message per fault (empty: sound).
using SetupCheck = std::function<void(const Component& target, std::vector<std::string>& faults)>;

template <class T>
class TypeBuilder;

struct TypeInfo {
    std::string name;
    int executionOrder = 0;
    std::uint32_t callbacks = 0;  // Callback bits the type overrides
    // A small tag a library gives its own family of types (`static constexpr std::uint8_t
    // kKind` in the class, inherited by derived types), so that it can tell its components
    // apart without a dynamic_cast; 0 for every other type.
    std::uint8_t kind = 0;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldDesc> fields;
    std::vector<OpDesc> ops;
    std::vector<SetupCheck> checks;
    bool hasRefs = false;   // some field holds a reference (copies need remapping)
    bool hasHooks = false;  // some field holds effect hooks

    const FieldDesc* findField(std::string_view field) const;
    const OpDesc* findOp(std::string_view op) const;
    void visitRefs(void* target, RefVisitor& visitor) const;
    void bindHooks(void* target, Component& owner) const;
};

// Callback phases a component type can take part in.
enum Callback : std::uint32_t {
    kCbFixedUpdate = 1u << 0,
    kCbUpdate = 1u << 1,
    kCbLateUpdate = 1u << 2,
    kCbTrigger = 1u << 3,
    kCbCollision = 1u << 4,
    kCbPause = 1u << 5,
    kCbQuit = 1u << 6,
    kCbPointer = 1u << 7,
    kCbTriggerStay = 1u << 8,  // overrides onTriggerStay (kCbTrigger is set as well)
};

// Component types by name, for scene files and the runner.
class TypeRegistry {
public:
    static TypeRegistry& global();
    template <class T>
    void add();
    const TypeInfo* find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, const TypeInfo*, std::less<>> types_;
};

// Field tables of plain records, built once from T::describe.
template <class T>
const std::vector<FieldDesc>& recordFields();

}  // namespace fr
