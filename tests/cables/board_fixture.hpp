/*
 * Gives cable tests a whole board in memory: the constructor builds the scene inside an engine
 * that the board owns, and a test then queues pointer events and runs frames. Templates come
 * first, because the managers and plugs are handed pointers to them. The lists kept here are plain
 * pointers to objects of the engine, so they are valid only while those objects exist. The query
 * methods read the scene afresh at each call, and hooks also empties the trace it reads.
 */
#pragma once
// A cable board built by code: a wallet, a ground on layer 8, slots in a row along z = 0,
// cable templates of three levels (base at the slot, connector resting 4 ahead in +z, so the
// tether is 4.4), and plugs on layer 9 in two groups, all under a camera ray looking straight down, so that the
// screen point (x, y) is the world point (x, 0, y).

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cables/cable.hpp"
#include "cables/cable_board.hpp"
#include "cables/cable_body.hpp"
#include "cables/cable_grable.hpp"
#include "cables/energy_t.hpp"
#include "cables/pipe_pos.hpp"
#include "cables/pipes_manager.hpp"
#include "cables/plug_script.hpp"
#include "cables/plugs_manager.hpp"
#include "core/touch_manager.hpp"
#include "platform/graphics/mesh_filter.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/physics/components/box_collider.hpp"
#include "platform/physics/components/rigidbody.hpp"
#include "platform/physics/components/sphere_collider.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/ui/label.hpp"

namespace fr::test {

// Layers are bit positions. Where a mask is needed the code shifts by them, so layer 8 becomes 1
// << 8 = 256.
inline constexpr int kGroundLayer = 8;
inline constexpr int kPlugLayer = 9;

// What a test may vary about the board. The defaults give four slots, three cable levels and three
// plugs in two groups.
struct BoardLayout {
    int slots = 4;
    int levels = 3;
    // Plug positions by group; plugs come into play in this order.
    std::vector<std::vector<Vec3>> groups{{Vec3(-6, 0, 1), Vec3(6, 0, 1)}, {Vec3(0, 0, -3)}};
    // Indexed by level, so levels must not exceed the three entries here.
    float moneyMult[3] = {0, 4, 12};
    std::int32_t valueBase = 2;
};

struct Board {
    Engine engine;
    TouchManager* wallet = nullptr;
    PipesManager* pipes = nullptr;
    PlugsManager* plugs = nullptr;
    std::vector<PipePos*> slots;
    std::vector<energyT*> groups;
    std::vector<PlugScript*> plugList;
    std::vector<SceneObject*> templates;
    SceneObject* label = nullptr;

    explicit Board(const BoardLayout& layout = {}) {
        engine.log().setEcho(nullptr);
        // Stands in for a camera: each ray starts at height 20 and points straight down, so
        // presses meet whatever lies highest at that point first.
        PhysicsSystem::of(engine).setCameraRay([](Vec2 p) {
            return std::optional<std::pair<Vec3, Vec3>>({Vec3(p.x, 20, p.y), Vec3(0, -1, 0)});
        });
        build(layout);
    }

    void build(const BoardLayout& layout) {
        SceneObject* ground = engine.createObject("Ground");
        ground->setLayer(kGroundLayer);
        // A box 1 thick centred at -0.5 puts the top of the ground at y 0, the height of the
        // slots. It spans x from -10 to 10 and z from -10 to 20, which covers the slots and plugs
        // of the default layout.
        ground->setPosition(Vec3(0, -0.5f, 5));
        ground->addComponent<BoxCollider>()->size = Vec3(20, 1, 30);

        label = engine.createTemplate("MoneyLabel");
        engine.createTemplate("label", label)->addComponent<Label>();
        for (int level = 0; level < layout.levels; ++level)
            templates.push_back(cableTemplate(level, layout.moneyMult[level]));

        SceneObject* manager = engine.createObject("Board");
        wallet = manager->addComponent<TouchManager>();
        pipes = manager->addComponent<PipesManager>();
        plugs = manager->addComponent<PlugsManager>();
        // Templates were added in order of level, so the index in this list equals the cable's
        // level.
        for (SceneObject* t : templates) pipes->pipesList.emplace_back(t);
        for (int i = 0; i < layout.slots; ++i) {
            SceneObject* slot = engine.createObject("Slot" + std::to_string(i));
            // Slots are 2 apart starting at -3, so the default four stand at x -3, -1, 1 and 3.
            slot->setPosition(Vec3(static_cast<float>(i) * 2.0f - 3.0f, 0, 0));
            slots.push_back(slot->addComponent<PipePos>());
            pipes->posList.emplace_back(slots.back());
        }
        // The number runs on across the groups, so plug names stay unique and follow the order in
        // which plugs enter the manager's list.
        int n = 0;
        for (std::size_t g = 0; g < layout.groups.size(); ++g) {
            SceneObject* wall = engine.createObject("Group" + std::to_string(g));
            energyT* group = wall->addComponent<energyT>();
            groups.push_back(group);
            for (Vec3 at : layout.groups[g]) {
                SceneObject* o = engine.createObject("Plug" + std::to_string(n++), wall);
                o->setPosition(at);
                o->setLayer(kPlugLayer);
                o->addComponent<SphereCollider>()->isTrigger = true;
                auto* plug = o->addComponent<PlugScript>();
                plug->valueBase = layout.valueBase;
                plug->moneyUI = label;
                SceneObject* seat = engine.createObject("PlugPos", o);
                seat->setLocalPosition(Vec3(0, 0.6f, 0));  // in front of the plug: a press finds the cable
                plug->PlugPos = seat;
                // One hook entry per level, sized before the loop binds each entry with its level
                // as the index.
                plug->getPluggedFeel.resize(static_cast<std::size_t>(layout.levels));
                for (int level = 0; level < layout.levels; ++level)
                    plug->getPluggedFeel[static_cast<std::size_t>(level)].bind(*plug, "getPluggedFeel", level);
                // Plugs begin switched off, and plugsInPlay counts those that have been activated
                // since.
                o->setActive(false);
                // The same plug goes into three lists: its group's, the manager's and the
                // fixture's own. All three have to be kept in step when plugs are added.
                group->myPlugs.emplace_back(plug);
                plugs->plugs.emplace_back(plug);
                plugList.push_back(plug);
            }
        }
    }

    // Builds one cable as a tree: the root holds the base and the body, the connector hangs from
    // the base and the tip from the connector. The level is stored on both the root and the
    // connector, and the two must agree.
    SceneObject* cableTemplate(int level, float moneyMult) {
        SceneObject* root = engine.createTemplate("Cable" + std::to_string(level));
        root->addComponent<Cable>()->Level = level;
        SceneObject* base = engine.createTemplate("Base", root);
        SceneObject* end = engine.createTemplate("Connector", base);
        end->setLocalPosition(Vec3(0, 0, 4));
        auto* grip = end->addComponent<SphereCollider>();
        grip->radius = 0.5f;
        grip->isTrigger = true;
        // Without gravity the connector stays at the height where it is put and does not sink
        // while no one holds it.
        end->addComponent<Rigidbody>()->setUseGravity(false);
        auto* grab = end->addComponent<CableGrable>();
        grab->Level = level;
        grab->MoneyMult = moneyMult;
        grab->conector = engine.createTemplate("Tip", end);
        grab->groundLayer = 1 << kGroundLayer;
        grab->plugLayer = 1 << kPlugLayer;
        // The two materials get clearly different colours, so a test can tell from the colour
        // which one the cable wears.
        grab->matPlugged.setColor("_BaseColor", Color(1, 0.8f, 0));
        grab->matUnplugged.setColor("_BaseColor", Color(0.3f, 0.3f, 0.3f));
        SceneObject* body = engine.createTemplate("Body", root);
        body->addComponent<MeshFilter>();
        grab->myRend = body->addComponent<MeshRenderer>();
        auto* tube = body->addComponent<CableBody>();
        tube->from = base;
        tube->to = end;
        return root;
    }

    // A frame lasts 0.02 seconds here, so 50 calls make one second.
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine.frame(0.02);
    }
    SettingsStore& store() { return engine.settings(); }
    // The board's cables, in slot order.
    std::vector<Cable*> cables() const {
        // The outer loop goes over the slots, which gives the order. Empty slots add nothing, so
        // an index in the result is not a slot number. Cables waiting to be destroyed are left
        // out, as they can still be found in the scene.
        std::vector<Cable*> out;
        for (PipePos* slot : slots)
            for (Cable* c : engine.findComponents<Cable>())
                if (c->MyPos == slot && !c->destroyPending()) out.push_back(c);
        return out;
    }
    std::vector<int> levels() const {
        std::vector<int> out;
        for (Cable* c : cables()) out.push_back(c->Level);
        return out;
    }
    // Follows the pointer at once, so the cable must still have its connector below it.
    static CableGrable& end(Cable& c) { return *c.object().getComponentInChildren<CableGrable>(); }
    int plugsInPlay() const {
        int n = 0;
        for (PlugScript* p : plugList) n += p->object().activeSelf() ? 1 : 0;
        return n;
    }
    // Reverses the camera ray by dropping the height: the world point (6, 0, 1) becomes the screen
    // point (6, 1). The event only waits in the queue, so a call to frames has to follow.
    void pointer(InputEvent::Type type, Vec3 world) {
        engine.input().queue(InputEvent{type, Key::None, Vec2(world.x, world.z), 0, {}});
    }
    // The hook events recorded since the last clear, as "Type.field".
    std::vector<std::string> hooks() {
        std::vector<std::string> out;
        for (const TraceEvent& e : engine.trace().events())
            if (e.kind == "hook") out.push_back(e.component + "." + e.field);
        // Clears the whole trace, including events that are not hooks, so a second call reports
        // only what happened after the first.
        engine.trace().clear();
        return out;
    }
};

// Takes Board as a base so that tests can use its members by name, with a newly built board for
// each test.
struct BoardTest : ::testing::Test, Board {};

}  // namespace fr::test
