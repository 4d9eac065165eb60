/*
 * Collects what the physics callbacks report as plain text, so that a test can compare a whole
 * step with a list of strings. Recorders on scene objects write into one shared list, which the
 * fixture owns and points them to for its lifetime. A test builds objects, runs frames, then takes
 * the lines, which empties the list. Since the pointer is static, only one fixture can be
 * listening at a time.
 */
#pragma once
// A small fixture for the physics component tests: an engine stepped one fixed step a frame,
// and a recorder component that writes "object:event other" lines.

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/collision.hpp"
#include "platform/physics/components/box_collider.hpp"
#include "platform/physics/components/capsule_collider.hpp"
#include "platform/physics/components/character_controller.hpp"
#include "platform/physics/components/nav_mesh_agent.hpp"
#include "platform/physics/components/rigidbody.hpp"
#include "platform/physics/components/sphere_collider.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/runtime/input.hpp"

namespace fr::test {

class Recorder : public Component {
    FR_COMPONENT(Recorder)
public:
    // Not owned; while it is null, lines are dropped.
    static inline std::vector<std::string>* log = nullptr;
    // Runs after the line is written; may hide, destroy or move things.
    std::function<void(const std::string& event, Collider& other)> then;
    std::function<void()> onFixed;
    Collision lastCollision;

    void fixedUpdate() override {
        if (onFixed) onFixed();
    }
    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerStay(Collider& other) override { note("stay", other); }
    void onTriggerExit(Collider& other) override { note("exit", other); }
    void onCollisionEnter(const Collision& c) override {
        // Copied before note runs, so that a `then` callback can already read it.
        lastCollision = c;
        note("collide", *c.collider);
    }
    void onPointerDown(const PointerEvent&) override { write("down"); }
    void onPointerUp(const PointerEvent&) override { write("up"); }
    void onDrag(const PointerEvent&) override { write("drag"); }

private:
    void note(const std::string& event, Collider& other) {
        // The other object's name is read before `then` runs, since that may destroy the object.
        write(event + " " + other.object().name());
        if (then) then(event, other);
    }
    void write(const std::string& line) {
        if (log) log->push_back(object().name() + ":" + line);
    }
};

using Lines = std::vector<std::string>;

struct PhysicsFixture {
    std::vector<std::string> lines;
    Engine engine;
    PhysicsFixture() {
        Recorder::log = &lines;
        engine.log().setEcho(nullptr);
    }
    // This runs before the members are destroyed, so anything written while the engine goes down
    // is dropped.
    ~PhysicsFixture() { Recorder::log = nullptr; }
    PhysicsSystem& physics() { return PhysicsSystem::of(engine); }
    Lines take() {
        Lines out;
        // Swapping empties the list in place, so Recorder::log stays valid.
        out.swap(lines);
        return out;
    }
    // One frame holding exactly one fixed step; gives the lines written during it.
    Lines step() {
        engine.frame(0.02);
        return take();
    }
    // Unlike step, this leaves the lines to pile up until the next take.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.frame(0.02);
    }
    SceneObject* box(const std::string& name, Vec3 position, Vec3 size = Vec3(1), bool trigger = false,
                     bool record = true) {
        SceneObject* o = engine.createObject(name);
        o->setPosition(position);
        auto* c = o->addComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        if (record) o->addComponent<Recorder>();
        return o;
    }
};

}  // namespace fr::test
