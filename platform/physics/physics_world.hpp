#pragma once
// The physics world: colliders, bodies, trigger and collision events, ray and overlap
// queries. It stands alone, like Box2D's world; the engine creates a collider per collider
// component, pushes object poses in with setPose, calls step once per fixed step, reads the
// pose of every moving body back and dispatches events() to the components.
//
// Event rules (docs/PHYSICS.md has the reasons):
// - A pair touches while its closed shapes share a point. Pairs with at least one trigger
//   give TriggerEnter on the first step they touch, TriggerStay on every later step while
//   they touch, TriggerExit on the step they stop. Two solids give CollisionEnter when they
//   begin to touch, and only when at least one of them is on a non-kinematic body.
// - A collider that is created, enabled or given a new pose enters like any other, at the
//   next step. One that is disabled, destroyed, turned inert by bad data or switched between
//   trigger and solid drops its pairs with no exit; enabled again, it enters anew.
// - Events of one step are ordered by pair: by the earlier-created collider of the pair,
//   then by the later one. Each pair gives at most one event per step, and `a` of an event is
//   always the earlier-created collider.
// - During dispatch anything may be done (create, destroy, enable, move, query); it never
//   changes events(), and it takes effect at the next step. Ids in events() may since have
//   been destroyed: check isAlive before delivering.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/physics/collision_shapes.hpp"
#include "platform/physics/hash_grid.hpp"
#include "platform/physics/query_grid.hpp"
#include "platform/physics/u64_map.hpp"
#include "platform/runtime/math.hpp"

namespace fr {
class Log;
}

namespace fr::physics {

// A collider handle: slot index plus generation; the default value (generation 0) is null.
// Every call checks it, so a stale id reads as absent and changes nothing.
struct ColliderId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const ColliderId&, const ColliderId&) = default;
};

inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

// A body moves its collider: the step adds gravity (when on) to the velocity and the
// velocity (units per second) to the position, unless it is kinematic.
struct BodyDef {
    Vec3 velocity{0, 0, 0};
    bool useGravity = true;
    bool isKinematic = false;
};

struct ColliderDef {
    Shape shape{};
    Pose pose{};
    bool isTrigger = false;
    bool enabled = true;
    int layer = 0;                // 0 to 31; other values are taken as 0
    std::uint64_t userValue = 0;  // the engine's key to the owning component
    // Whether its trigger pairs give TriggerStay events (a pair gives them when either of its
    // colliders asks); enter and exit are given either way.
    bool reportsStays = true;
    bool hasBody = false;
    BodyDef body{};
};

struct WorldDef {
    Vec3 gravity{0, -9.81f, 0};
    // Broadphase cells, world units: across about the size of the common moving collider plus
    // its gap to the next (a harvester, a loader) works best; tall enough that what stands on
    // the ground shares one layer of cells.
    float cellSize = 3.0f;
    float cellHeight = 8.0f;
    // A large moving trigger box searches only the slabs its faces swept (off: every cell of
    // the grid, each step; the benchmarks compare the two).
    bool sweepLargeTriggers = true;
    Log* log = nullptr;  // receives one line per bad input; may be null
};

enum class ContactEventType : std::uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

struct ContactEvent {
    ContactEventType type = ContactEventType::TriggerEnter;
    ColliderId a{};  // created before b
    ColliderId b{};
    friend bool operator==(const ContactEvent&, const ContactEvent&) = default;
};

struct RaycastHit {
    ColliderId collider{};
    Vec3 point{0, 0, 0};
    float distance = 0;
    Vec3 normal{0, 0, 0};  // outward surface normal at the hit
};

// A solid overlapping a query shape: moving the query shape by normal × depth separates them.
struct Contact {
    ColliderId collider{};
    Vec3 normal{0, 0, 0};
    float depth = 0;
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(const WorldDef& def = {});
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Colliders. Created colliders take part from the next step on.
    ColliderId createCollider(const ColliderDef& def);
    void destroyCollider(ColliderId id);
    bool isAlive(ColliderId id) const;
    std::size_t colliderCount() const { return aliveCount_; }
    // The live colliders in creation order (the order of events).
    std::vector<ColliderId> colliders() const;
    // How many times the collider has left its pairs silently (disabled, made inert, switched
    // between trigger and solid): a pair whose colliders left since gives no exit.
    std::uint32_t silentLeaves(ColliderId id) const;

    // The object's world pose; a NaN or infinite pose makes the collider inert until a good one.
    void setPose(ColliderId id, const Pose& pose);
    void setPosition(ColliderId id, Vec3 position);
    Pose pose(ColliderId id) const;
    void setShape(ColliderId id, const Shape& shape);
    Shape shape(ColliderId id) const;
    void setEnabled(ColliderId id, bool enabled);
    bool isEnabled(ColliderId id) const;
    void setTrigger(ColliderId id, bool isTrigger);
    bool isTrigger(ColliderId id) const;
    void setLayer(ColliderId id, int layer);
    int layer(ColliderId id) const;
    void setUserValue(ColliderId id, std::uint64_t value);
    std::uint64_t userValue(ColliderId id) const;
    // Whether the collider's trigger pairs give stays (ColliderDef::reportsStays); from the
    // next step on. With setAllStays(true) every trigger pair gives them, whatever its colliders ask.
    void setReportsStays(ColliderId id, bool on);
    bool reportsStays(ColliderId id) const;
    void setAllStays(bool on) { allStays_ = on; }
    // WorldDef::sweepLargeTriggers, from the next step on.
    void setSweepLargeTriggers(bool on) {
        sweepLarge_ = on;
        for (Sweep& s : sweep_) s.known = false;
    }
    // True when the shape or pose is bad (zero, negative or NaN size, NaN pose): such a collider
    // touches nothing and no query finds it.
    bool isInert(ColliderId id);
    // The collider's shape in world space; false when dead, disabled or inert.
    bool worldShape(ColliderId id, WorldShape& out);

    // Bodies (one per collider). Calls on a collider without a body do nothing.
    void addBody(ColliderId id, const BodyDef& def);
    bool hasBody(ColliderId id) const;
    void setVelocity(ColliderId id, Vec3 velocity);  // a NaN or infinite velocity becomes zero
    Vec3 velocity(ColliderId id) const;
    void setUseGravity(ColliderId id, bool on);
    bool useGravity(ColliderId id) const;
    void setKinematic(ColliderId id, bool kinematic);
    bool isKinematic(ColliderId id) const;

    // One fixed step of `dt` seconds: moves the bodies, updates the broadphase for what was
    // moved, created or enabled since the last step, and collects this step's events. A dt
    // that is not positive and finite moves nothing but still collects events.
    void step(float dt);
    const std::vector<ContactEvent>& events() const { return events_; }
    std::uint32_t stepCount() const { return stepIndex_; }
    // Called at the end of every step, once its events are collected and before anyone acts
    // on them (a check that compares them with a reference).
    void setStepObserver(std::function<void()> observer) { stepObserver_ = std::move(observer); }

    // Touching pairs as of the last step (both orders answer the same).
    bool isTouching(ColliderId a, ColliderId b) const;
    // All touching pairs as of the last step, ordered like events.
    std::vector<std::pair<ColliderId, ColliderId>> touchingPairs() const;

    // Queries see the colliders as they are now, moves since the last step included.
    // Nearest hit along `direction` (normalised here; a zero direction hits nothing) within
    // maxDistance, on colliders whose layer is in layerMask. Equal distances go to the
    // earlier-created collider. Rays that start inside a collider do not hit it.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = INFINITY,
                                      std::uint32_t layerMask = kAllLayers, bool hitTriggers = true);
    // Colliders that share a point with the sphere, in creation order (earliest first).
    void overlapSphere(Vec3 center, float radius, std::uint32_t layerMask, std::vector<ColliderId>& out,
                       bool hitTriggers = true);
    std::vector<ColliderId> overlapSphere(Vec3 center, float radius, std::uint32_t layerMask = kAllLayers,
                                          bool hitTriggers = true);
    // Colliders that share a point with the box (half extents, rotation), in creation order.
    void overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, std::uint32_t layerMask, std::vector<ColliderId>& out,
                    bool hitTriggers = true);
    // Solid colliders overlapping `shape` at `pose`, other than `ignore`, in creation order.
    // The character controller and the navigation agent push themselves out with these.
    void contacts(const Shape& shape, const Pose& pose, std::uint32_t layerMask, ColliderId ignore,
                  std::vector<Contact>& out);

private:
    enum HotFlags : std::uint8_t { kInGrid = 1, kTriggerFlag = 2, kDynamic = 4, kAxisAligned = 8, kStays = 16 };
    // What the pair search reads for every candidate, kept apart from the rest.
    struct Hot {
        Aabb aabb;
        std::int32_t rangeLo[3] = {0, 0, 0};
        std::uint32_t movedIn = 0;  // the last step in which the collider moved
        std::uint32_t pending = 0;  // the step for which it is listed in moved_
        std::uint8_t flags = 0;
    };
    // What a query reads comes first: the world shape from the start of a cache line (a box's
    // ray test reads its first line only, a sphere's or a capsule's the first two), then the
    // flags and serial.
    struct alignas(64) Slot {
        WorldShape world;
        std::uint32_t generation = 0;
        std::uint32_t life = 0;  // grows whenever the collider leaves its pairs silently
        std::uint64_t serial = 0;
        std::uint8_t layer = 0;
        bool alive = false;
        bool enabled = false;
        bool trigger = false;
        bool valid = false;
        bool hasBody = false;
        bool kinematic = false;
        bool useGravity = false;
        bool gridStale = false;
        bool shapeStale = true;  // shape, rotation or scale changed since `world` was made
        bool reportedBad = false;
        bool keepKnown = false;
        bool reportsStays = true;
        std::uint64_t userValue = 0;
        Shape shape;
        Pose pose;
        Vec3 velocity{0, 0, 0};
        CellRange range;
        HashGrid::Keep keep{};  // where the AABB may go and keep `range`, once keepKnown
    };
    // A large moving trigger box (a boundary volume) searches only the slabs its faces swept
    // since its last search (`from`, while `known`); pairs with colliders that lie inside
    // both its old and new box on every axis it moved along carry over. Kept apart from the
    // slots (by slot index), which every pair test reads.
    struct Sweep {
        Aabb from;
        Aabb carry;  // old box ∩ new box, a hair smaller, on the moved axes
        std::uint32_t carryStep = 0;
        std::uint8_t carryAxes = 0;  // this step's moved axes (bits), while carryStep is now
        bool known = false;
    };
    // The cells of a collider's range, looked up once for as long as the range and the grid's
    // cells stay the same (a moving collider keeps its range for several steps).
    struct CellCache {
        static constexpr int kMax = 8;
        struct Entry {
            std::uint32_t index;
            std::int32_t x, y, z;
        };
        Entry entries[kMax];
        CellRange range;
        std::uint32_t epoch = 0;
        std::uint8_t count = 0;
        bool usable = false;
    };
    struct Pair {
        std::uint32_t a = 0, b = 0;  // slot indices, a created first
        std::uint32_t lifeA = 0, lifeB = 0;
        std::uint32_t stamp = 0;  // last step seen touching
        std::uint32_t began = 0;  // step it began touching
        bool trigger = false;
        bool live = false;
    };

    Slot* get(ColliderId id);
    const Slot* get(ColliderId id) const;
    ColliderId idOf(std::uint32_t index) const { return {index, slots_[index].generation}; }
    void markMoved(std::uint32_t index);
    void leaveSilently(std::uint32_t index);
    void refreshFlags(std::uint32_t index);
    void syncGrid();
    void syncOne(std::uint32_t index);
    void insertOne(std::uint32_t index);
    void integrate(float dt);
    void findPairs();
    void testPair(std::uint32_t q, std::uint32_t c);
    // A large trigger box's search; false when it cannot sweep (the caller scans every cell).
    template <class Consider>
    bool sweepLarge(std::uint32_t q, Consider&& consider);
    bool carried(std::uint32_t sweeper, std::uint32_t other) const;
    void resolve(std::uint32_t a, std::uint32_t b);
    void collectEvents();
    void freePair(std::uint32_t pairIndex);
    bool passes(std::uint32_t index, std::uint32_t layerMask, bool hitTriggers) const;
    template <class F>
    void forEachNear(const Aabb& box, F&& f);
    std::uint32_t nextQueryStamp();
    bool prepareQueries();
    void dropFromQueryGrid(std::uint32_t index);
    void rebuildQueryGrid();
    void report(std::uint32_t index, const char* what);
    static std::uint64_t pairKey(std::uint32_t x, std::uint32_t y) {
        return x < y ? (std::uint64_t(x) << 32) | y : (std::uint64_t(y) << 32) | x;
    }

    Vec3 gravity_;
    Log* log_;
    HashGrid grid_;
    std::vector<Slot> slots_;
    std::vector<Hot> hot_;
    std::vector<CellCache> cellCache_;
    std::vector<Sweep> sweep_;
    std::vector<std::uint32_t> mailbox_;
    std::uint32_t queryStamp_ = 0;
    // Queries read the query grid for the colliders listed in it (kSnapIn) and test the loose
    // ones (changed since it was built, kSnapLoose) one by one; it is built again when they
    // grow too many. A collider that keeps moving (kSnapMover) stays loose.
    enum SnapFlags : std::uint8_t { kSnapIn = 1, kSnapLoose = 2, kSnapMover = 4 };
    static constexpr std::size_t kLooseCap = 512;  // more loose ones: queries walk the hash grid
    QueryGrid queryGrid_;
    std::vector<std::uint8_t> snap_;
    std::vector<std::uint32_t> loose_;
    std::vector<std::uint32_t> looseScratch_;
    std::vector<QueryGrid::Entry> entryScratch_;
    std::vector<std::uint32_t> queryLocal_;  // by slot: its place in the query grid, while kSnapIn
    std::size_t rebuildAt_ = 0;
    bool queryGridBuilt_ = false;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t aliveCount_ = 0;
    std::uint64_t nextSerial_ = 1;
    std::uint32_t stepIndex_ = 0;
    std::vector<std::uint32_t> moved_;      // moved for the coming step
    std::vector<std::uint32_t> stepMoved_;  // moved for the step being run
    std::size_t staleCount_ = 0;
    std::vector<std::uint32_t> bodies_;  // slots with a non-kinematic body
    std::vector<Pair> pairs_;
    std::vector<std::uint32_t> freePairs_;
    U64Map pairMap_;
    std::vector<ContactEvent> events_;
    struct SortedEvent {
        std::uint64_t sa, sb;
        ContactEvent event;
    };
    std::vector<SortedEvent> sortScratch_;
    Aabb bounds_;
    bool haveBounds_ = false;
    bool allStays_ = false;
    bool sweepLarge_ = true;
    std::size_t sweeps_ = 0;  // large boxes that swept in this step
    std::function<void()> stepObserver_;
};

}  // namespace fr::physics
