// A minute of the shipped race played by the bot, with a listener for every trigger callback
// on the objects whose components listen for triggers and on every fifth other object with a
// collider (plants, loaders, scenery among them). Stays are made only for listeners' pairs;
// the test checks, step by step, that
// - the world's events are those of a reference that tests every pair whose boxes overlap
//   (sorted along x, no grid) with the same rules, and
// - every listener receives the same calls as in a run that makes stays for every trigger
//   pair and offers them to every trigger callback (as before stays went to listeners only);
// and that both runs end in the same stored progress.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "bot.hpp"
#include "fixtures/shipped_game.hpp"
#include "platform/physics/components/collider.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr::test {

// Writes every trigger call it receives: the step, the call, its object, the other collider.
class EventLog : public Component {
    FR_COMPONENT(EventLog)
public:
    static inline std::vector<std::string>* lines = nullptr;
    void onTriggerEnter(Collider& other) override { note("enter", other); }
    void onTriggerStay(Collider& other) override { note("stay", other); }
    void onTriggerExit(Collider& other) override { note("exit", other); }

private:
    void note(const char* call, Collider& other) {
        if (!lines) return;
        const auto step = PhysicsSystem::of(engine()).world().stepCount();
        lines->push_back(std::to_string(step) + " " + call + " " + std::to_string(serial()) + " " +
                         std::to_string(other.serial()));
    }
};
FR_DEFINE_COMPONENT(EventLog)

namespace {

using physics::ColliderId;
using physics::ContactEvent;
using physics::ContactEventType;
using physics::PhysicsWorld;

// The reference: every pair of live colliders whose boxes overlap, found by sorting along x,
// tested exactly: pairs with a trigger, and pairs of solids with a moving body (they collide
// as they begin to touch, nothing more). A pair keeps its state while neither collider left
// its pairs silently; stays where either collider asks for them.
class SortedPairsCheck {
public:
    std::vector<ContactEvent> step(PhysicsWorld& world) {
        const std::vector<ColliderId> all = world.colliders();
        std::vector<Entry> active;
        for (std::size_t rank = 0; rank < all.size(); ++rank) {
            Entry e{all[rank], rank, {}};
            if (world.worldShape(all[rank], e.shape)) active.push_back(e);
        }
        std::sort(active.begin(), active.end(),
                  [](const Entry& x, const Entry& y) { return x.shape.aabb.lo.x < y.shape.aabb.lo.x; });
        std::vector<std::pair<Key, Lives>> now;
        std::vector<std::tuple<std::size_t, std::size_t, ContactEventType, ColliderId, ColliderId>> out;
        for (std::size_t i = 0; i < active.size(); ++i)
            for (std::size_t j = i + 1; j < active.size() && active[j].shape.aabb.lo.x <= active[i].shape.aabb.hi.x;
                 ++j) {
                const Entry* a = &active[i];
                const Entry* b = &active[j];
                if (b->rank < a->rank) std::swap(a, b);
                const bool trigger = world.isTrigger(a->id) || world.isTrigger(b->id);
                auto moving = [&](ColliderId id) { return world.hasBody(id) && !world.isKinematic(id); };
                if (!trigger && !moving(a->id) && !moving(b->id)) continue;
                if (!physics::aabbOverlap(a->shape.aabb, b->shape.aabb) || !physics::overlaps(a->shape, b->shape))
                    continue;
                const Key key = keyOf(a->id, b->id);
                const Lives lives{world.silentLeaves(a->id), world.silentLeaves(b->id)};
                now.emplace_back(key, lives);
                const Lives* was = find(touching_, key);
                ContactEventType type = trigger ? ContactEventType::TriggerEnter : ContactEventType::CollisionEnter;
                if (was && *was == lives) {
                    if (!trigger || (!world.reportsStays(a->id) && !world.reportsStays(b->id))) continue;
                    type = ContactEventType::TriggerStay;
                }
                out.emplace_back(a->rank, b->rank, type, a->id, b->id);
            }
        std::sort(now.begin(), now.end());
        std::vector<std::size_t> rankOf;  // by slot index
        for (std::size_t rank = 0; rank < all.size(); ++rank) {
            if (rankOf.size() <= all[rank].index) rankOf.resize(all[rank].index + 1);
            rankOf[all[rank].index] = rank;
        }
        for (const auto& [key, lives] : touching_) {
            if (find(now, key)) continue;
            const ColliderId a{std::uint32_t(key.first >> 32), std::uint32_t(key.first)};
            const ColliderId b{std::uint32_t(key.second >> 32), std::uint32_t(key.second)};
            if (!world.isAlive(a) || !world.isAlive(b)) continue;
            if (!(lives == Lives{world.silentLeaves(a), world.silentLeaves(b)})) continue;
            if (!world.isTrigger(a) && !world.isTrigger(b)) continue;  // solids give no exit
            out.emplace_back(rankOf[a.index], rankOf[b.index], ContactEventType::TriggerExit, a, b);
        }
        touching_ = std::move(now);
        std::sort(out.begin(), out.end(), [](const auto& x, const auto& y) {
            return std::tie(std::get<0>(x), std::get<1>(x)) < std::tie(std::get<0>(y), std::get<1>(y));
        });
        std::vector<ContactEvent> events;
        for (const auto& [ra, rb, type, a, b] : out) events.push_back({type, a, b});
        return events;
    }

private:
    struct Entry {
        ColliderId id;
        std::size_t rank;  // creation order
        physics::WorldShape shape;
    };
    using Key = std::pair<std::uint64_t, std::uint64_t>;
    using Lives = std::pair<std::uint32_t, std::uint32_t>;
    static Key keyOf(ColliderId a, ColliderId b) {
        return {(std::uint64_t(a.index) << 32) | a.generation, (std::uint64_t(b.index) << 32) | b.generation};
    }
    using Pairs = std::vector<std::pair<Key, Lives>>;  // sorted by key
    static const Lives* find(const Pairs& pairs, const Key& key) {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                                   [](const std::pair<Key, Lives>& p, const Key& k) { return p.first < k; });
        return it != pairs.end() && it->first == key ? &it->second : nullptr;
    }
    Pairs touching_;
};

const char* name(ContactEventType type) {
    switch (type) {
        case ContactEventType::TriggerEnter:
            return "enter";
        case ContactEventType::TriggerStay:
            return "stay";
        case ContactEventType::TriggerExit:
            return "exit";
        case ContactEventType::CollisionEnter:
            return "collide";
    }
    return "?";
}

// Where two lists of events part, with a few events on either side.
std::string difference(const std::vector<ContactEvent>& x, const std::vector<ContactEvent>& y) {
    std::size_t i = 0;
    while (i < x.size() && i < y.size() && x[i] == y[i]) ++i;
    auto show = [i](const std::vector<ContactEvent>& events) {
        std::string s;
        for (std::size_t k = i >= 3 ? i - 3 : 0; k < events.size() && k < i + 4; ++k)
            s += std::string(name(events[k].type)) + " " + std::to_string(events[k].a.index) + "/" +
                 std::to_string(events[k].b.index) + "; ";
        return s;
    };
    return "they part at event " + std::to_string(i) + " of " + std::to_string(x.size()) + " and " +
           std::to_string(y.size()) + "\n  " + show(x) + "\n  " + show(y);
}

// Listeners on the objects with trigger callbacks and on every fifth other collider's object.
void addListeners(Engine& engine) {
    int n = 0;
    for (Collider* collider : engine.findComponents<Collider>(true)) {
        SceneObject& o = collider->object();
        if (o.isTemplate() || o.getComponent<EventLog>()) continue;
        bool listens = false;
        for (const auto& c : o.components())
            if (c->type().callbacks & kCbTrigger) listens = true;
        if (listens || n++ % 5 == 0) o.addComponent<EventLog>();
    }
}

struct RaceRun {
    explicit RaceRun(bool staysForEveryone) : game(7) {
        EngineScope scope(game.engine());
        PhysicsSystem::of(game.engine()).setStaysForEveryone(staysForEveryone);
        EventLog::lines = &lines;
        started = game.start();
        game.driver().addBeforeFrame([this] { bot.beforeFrame(game.engine()); });
        EventLog::lines = nullptr;
    }
    // The two runs take turns, frame by frame: each frame, the bot's included, in its own engine.
    void frame() {
        EngineScope scope(game.engine());
        EventLog::lines = &lines;
        game.frames(1);
        EventLog::lines = nullptr;
    }
    PhysicsWorld& world() { return PhysicsSystem::of(game.engine()).world(); }

    ShippedGame game;
    app::Bot bot;
    std::vector<std::string> lines;
    bool started = false;
};

TEST(RaceEvents, AMinuteOfTheRaceGivesTheReferenceEventsAndTheSameCallsToEveryListener) {
    RaceRun listeners(false), everyone(true);
    ASSERT_TRUE(listeners.started && everyone.started);
    listeners.frame();
    everyone.frame();
    for (RaceRun* run : {&listeners, &everyone}) {
        EngineScope scope(run->game.engine());
        addListeners(run->game.engine());
    }
    SortedPairsCheck reference;  // from before the first step
    std::size_t stays = 0, enters = 0, listenerStays = 0, collisions = 0, steps = 0;
    bool differs = false;
    PhysicsWorld& world = listeners.world();
    world.setStepObserver([&] {
        ++steps;
        for (const ContactEvent& e : world.events()) {
            enters += e.type == ContactEventType::TriggerEnter;
            stays += e.type == ContactEventType::TriggerStay;
            collisions += e.type == ContactEventType::CollisionEnter;
        }
        const std::vector<ContactEvent> expected = reference.step(world);
        if (differs || world.events() == expected) return;
        differs = true;
        ADD_FAILURE() << "step " << world.stepCount()
                      << ": the world's events and the reference's: " << difference(world.events(), expected);
    });
    everyone.world().setStepObserver([&] {
        // The same events less the stays of pairs without a listener.
        std::vector<ContactEvent> kept;
        for (const ContactEvent& e : everyone.world().events()) {
            listenerStays += e.type == ContactEventType::TriggerStay;
            if (e.type != ContactEventType::TriggerStay || world.reportsStays(e.a) || world.reportsStays(e.b))
                kept.push_back(e);
        }
        if (differs || world.events() == kept) return;
        differs = true;
        ADD_FAILURE() << "step " << world.stepCount()
                      << ": the listeners' world and the everyone's: " << difference(world.events(), kept);
    });
    for (int frame = 1; frame < 60 * 60 && !differs; ++frame) {
        listeners.frame();
        everyone.frame();
        if (listeners.lines != everyone.lines) {
            std::size_t i = 0;
            while (i < listeners.lines.size() && i < everyone.lines.size() && listeners.lines[i] == everyone.lines[i])
                ++i;
            FAIL() << "frame " << frame << ": the listeners' calls part at call " << i << " of "
                   << listeners.lines.size() << " and " << everyone.lines.size() << ": \""
                   << (i < listeners.lines.size() ? listeners.lines[i] : "") << "\" against \""
                   << (i < everyone.lines.size() ? everyone.lines[i] : "") << "\"";
        }
        listeners.lines.clear();
        everyone.lines.clear();
    }
    world.setStepObserver(nullptr);
    everyone.world().setStepObserver(nullptr);
    EXPECT_GT(steps, 2900u);
    EXPECT_GT(enters, 1000u) << "the run harvests";
    EXPECT_GT(stays, 0u) << "listeners get stays";
    EXPECT_GT(listenerStays, stays) << "some stays are of pairs without a listener";
    EXPECT_GT(collisions, 0u);
    EXPECT_EQ(listeners.game.engine().settings().document(), everyone.game.engine().settings().document());
    EXPECT_GT(listeners.bot.purchases(), 0);
}

}  // namespace
}  // namespace fr::test
