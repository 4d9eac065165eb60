#pragma once
// Small helpers for the physics tests: named colliders and events written as text.

#include <map>
#include <string>
#include <vector>

#include "platform/physics/physics_world.hpp"

namespace fr::physics::testing {

class Names {
public:
    explicit Names(PhysicsWorld& world) : world_(world) {}
    ColliderId add(const std::string& name, ColliderDef def) {
        ColliderId id = world_.createCollider(def);
        names_[key(id)] = name;
        return id;
    }
    std::string of(ColliderId id) const {
        auto it = names_.find(key(id));
        return it == names_.end() ? "?" : it->second;
    }
    // This step's events as "enter A B", "stay A B", "exit A B", "collide A B".
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const ContactEvent& e : world_.events()) {
            const char* type = e.type == ContactEventType::TriggerEnter  ? "enter"
                               : e.type == ContactEventType::TriggerStay ? "stay"
                               : e.type == ContactEventType::TriggerExit ? "exit"
                                                                         : "collide";
            out.push_back(std::string(type) + " " + of(e.a) + " " + of(e.b));
        }
        return out;
    }

private:
    static std::uint64_t key(ColliderId id) { return (std::uint64_t(id.index) << 32) | id.generation; }
    PhysicsWorld& world_;
    std::map<std::uint64_t, std::string> names_;
};

inline ColliderDef box(Vec3 position, Vec3 size, bool trigger = false) {
    return ColliderDef{.shape = Shape::box(Vec3(0), size), .pose = {position}, .isTrigger = trigger};
}

}  // namespace fr::physics::testing
