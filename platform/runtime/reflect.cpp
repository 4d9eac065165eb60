/*
 * Serves the finished type tables: linear searches by name that return pointers into the table's
 * own vectors (null when absent), walks that skip fields with an empty function, and one map from
 * type name to table.
 */
#include "platform/runtime/reflect.hpp"

namespace fr {

const FieldDesc* TypeInfo::findField(std::string_view field) const {
    for (const FieldDesc& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

const OpDesc* TypeInfo::findOp(std::string_view op) const {
    for (const OpDesc& o : ops)
        if (o.name == op) return &o;
    return nullptr;
}

void TypeInfo::visitRefs(void* target, RefVisitor& visitor) const {
    for (const FieldDesc& f : fields)
        if (f.visitRefs) f.visitRefs(target, visitor);
}

void TypeInfo::bindHooks(void* target, Component& owner) const {
    // There is no list index at this level, hence -1.
    for (const FieldDesc& f : fields)
        if (f.bindHooks) f.bindHooks(target, owner, f.name, -1);
}

TypeRegistry& TypeRegistry::global() {
    // Built on the first call, so static initialisers may register types in whatever order they
    // run.
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, info] : types_) out.push_back(name);
    return out;
}

}  // namespace fr
