/*
 * Keeps colliders in a hash grid, finds which of them touch in each step, moves bodies by their
 * velocity and answers ray and overlap queries. Changes to pose, shape or state only edit the slot
 * and mark it moved; syncGrid later rebuilds the world shape and the grid listing, in the step or
 * before a query needs them. The step moves the bodies, takes over the list of moved colliders,
 * syncs, tests the pairs these can have changed, then turns the pair table into events. Slots, hot
 * data, cell caches, sweeps, mailbox and snap flags are parallel arrays under one slot index.
 * Queries read a second grid, built at intervals, plus a loose list of colliders that changed
 * since, and fall back on the hash grid.
 */
#include "platform/physics/physics_world.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/services/log.hpp"

namespace fr::physics {

namespace {

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
bool samePose(const Pose& a, const Pose& b) {
    return a.position == b.position && a.rotation == b.rotation && a.scale == b.scale;
}

}  // namespace

// Unusable settings are replaced, not refused: a NaN or infinite gravity becomes 9.81 downwards,
// and a cell size that is zero, negative, NaN or infinite becomes 2 across or 8 in height.
PhysicsWorld::PhysicsWorld(const WorldDef& def)
    : gravity_(finite(def.gravity) ? def.gravity : Vec3(0, -9.81f, 0)),
      log_(def.log),
      grid_(def.cellSize > 0 && std::isfinite(def.cellSize) ? def.cellSize : 2.0f,
            def.cellHeight > 0 && std::isfinite(def.cellHeight) ? def.cellHeight : 8.0f),
      sweepLarge_(def.sweepLargeTriggers) {}

// Turns a handle into its slot, or null when the collider is gone. Reusing a slot raises its
// generation, so a handle of generation 3 finds nothing once the slot holds generation 4;
// generation 0 never matches. Don't keep the pointer across createCollider, which can grow the
// slots.
PhysicsWorld::Slot* PhysicsWorld::get(ColliderId id) {
    if (id.index >= slots_.size()) return nullptr;
    Slot& s = slots_[id.index];
    return s.alive && s.generation == id.generation && id.generation != 0 ? &s : nullptr;
}

const PhysicsWorld::Slot* PhysicsWorld::get(ColliderId id) const {
    return const_cast<PhysicsWorld*>(this)->get(id);
}

// Logs one line per bad spell of a collider: reportedBad holds back repeats until syncOne sees a
// valid shape again or the slot is reused.
void PhysicsWorld::report(std::uint32_t index, const char* what) {
    Slot& s = slots_[index];
    if (s.reportedBad) return;
    s.reportedBad = true;
    if (log_)
        log_->write("physics: collider " + std::to_string(index) + " (user value " + std::to_string(s.userValue) +
                    ") " + what);
}

// Queues a collider for the next grid update and for the next step, which are counted apart: a
// query between steps clears gridStale, yet the step must still test the collider. pending holds
// the number of the step that will take it, so it is listed once. At step 7 the first move stores
// 8 and lists it, a second finds 8 and adds nothing; a push during step 8 stores 9 and goes to the
// following step.
void PhysicsWorld::markMoved(std::uint32_t index) {
    Hot& h = hot_[index];
    if (!slots_[index].gridStale) {
        slots_[index].gridStale = true;
        ++staleCount_;
    }
    if (h.pending != stepIndex_ + 1) {
        h.pending = stepIndex_ + 1;
        moved_.push_back(index);
    }
    // Must come before the drop, which clears kSnapIn. The mark tells a collider that moved out of
    // the query grid from one that was never in it, and rebuildQueryGrid leaves only the former
    // loose.
    if (snap_[index] & kSnapIn) snap_[index] |= kSnapMover;
    dropFromQueryGrid(index);
}

// Queries must stop reading the query grid's copy of this collider, so its entry goes and it joins
// the loose list, at most once thanks to kSnapLoose. queryLocal_ is resized only at a rebuild and
// may be too short for a newer slot; the kSnapIn test guards that read.
void PhysicsWorld::dropFromQueryGrid(std::uint32_t index) {
    std::uint8_t& snap = snap_[index];
    if (snap & kSnapIn) queryGrid_.drop(queryLocal_[index]);
    snap &= std::uint8_t(~kSnapIn);
    if (!(snap & kSnapLoose)) {
        snap |= kSnapLoose;
        loose_.push_back(index);
    }
}

// Ends the collider's pairs with no exit event. Pairs remember the life count they began with, so
// raising it makes collectEvents free them, and a touch found later counts as a new enter.
// Forgetting the last swept box makes a large trigger search in full next time.
void PhysicsWorld::leaveSilently(std::uint32_t index) {
    ++slots_[index].life;
    sweep_[index].known = false;
}

// Copies into the hot flags what the pair search needs from the slot. kInGrid is carried over
// because it belongs to the grid upkeep; the rest is worked out again, so call it after a change
// to the trigger, body, shape or stay settings.
void PhysicsWorld::refreshFlags(std::uint32_t index) {
    const Slot& s = slots_[index];
    Hot& h = hot_[index];
    std::uint8_t f = h.flags & kInGrid;
    if (s.trigger) f |= kTriggerFlag;
    if (s.hasBody && !s.kinematic) f |= kDynamic;
    if (s.valid && s.world.axisAligned) f |= kAxisAligned;
    if (s.reportsStays) f |= kStays;
    h.flags = f;
}

// Takes the slot freed last, or grows all the parallel arrays together so that one index fits each
// of them. The collider enters the grid at the next sync and has its pairs tested in the next
// step.
ColliderId PhysicsWorld::createCollider(const ColliderDef& def) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = std::uint32_t(slots_.size());
        slots_.emplace_back();
        hot_.emplace_back();
        cellCache_.emplace_back();
        sweep_.emplace_back();
        mailbox_.push_back(0);
        snap_.push_back(0);
    }
    snap_[index] &= kSnapLoose;  // a reused slot may still be listed as loose
    Slot& s = slots_[index];
    // On wrap-around 0 is skipped, since get treats it as no collider. life is not reset: pairs
    // left by the slot's former owner must go on failing the life comparison.
    s.generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
    s.alive = true;
    // Serials only rise, while slot indexes are reused, so the serial is what gives events and
    // query results their creation order.
    s.serial = nextSerial_++;
    s.userValue = def.userValue;
    s.reportsStays = def.reportsStays;
    s.shape = def.shape;
    s.pose = def.pose;
    s.enabled = def.enabled;
    s.trigger = def.isTrigger;
    s.valid = false;
    s.shapeStale = true;
    s.reportedBad = false;
    sweep_[index].known = false;
    s.layer = 0;
    s.hasBody = false;
    s.kinematic = false;
    s.useGravity = false;
    s.velocity = Vec3(0);
    ++aliveCount_;
    ColliderId id{index, s.generation};
    // setLayer and addBody look the collider up through its handle, so alive and generation have
    // to be set by now.
    setLayer(id, def.layer);
    if (def.hasBody) addBody(id, def.body);
    // Keeps kInGrid if the former owner is still listed. Its old range is also still in the slot,
    // and syncOne needs both to take the old entry out.
    refreshFlags(index);
    markMoved(index);
    return id;
}

// The handle is dead at once and the slot can be reused at once, but the grid lists the index
// until the next sync. Its pairs end without an exit event.
void PhysicsWorld::destroyCollider(ColliderId id) {
    Slot* s = get(id);
    if (!s) return;
    leaveSilently(id.index);
    s->alive = false;
    // bodies_ lists the dynamic bodies only, so a kinematic one has no entry to erase.
    if (s->hasBody && !s->kinematic) bodies_.erase(std::find(bodies_.begin(), bodies_.end(), id.index));
    s->hasBody = false;
    markMoved(id.index);  // the next grid update takes it out
    freeSlots_.push_back(id.index);
    --aliveCount_;
}

// Sorted by serial because slot order is not creation order: make A and B in slots 0 and 1,
// destroy A, make C in slot 0, and the result is B, C.
std::vector<ColliderId> PhysicsWorld::colliders() const {
    std::vector<std::uint32_t> live;
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].alive) live.push_back(i);
    std::sort(live.begin(), live.end(),
              [&](std::uint32_t x, std::uint32_t y) { return slots_[x].serial < slots_[y].serial; });
    std::vector<ColliderId> out;
    out.reserve(live.size());
    for (std::uint32_t i : live) out.push_back(idOf(i));
    return out;
}

// The slot's life count. Two readings that differ mean that the collider's pairs were cut off
// without exits in between. A dead handle gives 0, which a live collider can have too.
std::uint32_t PhysicsWorld::silentLeaves(ColliderId id) const {
    const Slot* s = get(id);
    return s ? s->life : 0;
}

bool PhysicsWorld::isAlive(ColliderId id) const {
    return get(id) != nullptr;
}

void PhysicsWorld::setPose(ColliderId id, const Pose& pose) {
    Slot* s = get(id);
    if (!s || samePose(s->pose, pose)) return;
    // Only rotation and scale force a rebuild of the world shape; a change of position lets
    // syncOne just place the existing one.
    if (!(s->pose.rotation == pose.rotation) || !(s->pose.scale == pose.scale)) s->shapeStale = true;
    s->pose = pose;
    markMoved(id.index);
}

void PhysicsWorld::setPosition(ColliderId id, Vec3 position) {
    Slot* s = get(id);
    if (!s || s->pose.position == position) return;
    s->pose.position = position;
    markMoved(id.index);
}

Pose PhysicsWorld::pose(ColliderId id) const {
    const Slot* s = get(id);
    return s ? s->pose : Pose{};
}

// Unlike setPose it doesn't compare first, so setting the same shape again still costs a rebuild
// and a new pair test.
void PhysicsWorld::setShape(ColliderId id, const Shape& shape) {
    Slot* s = get(id);
    if (!s) return;
    s->shape = shape;
    s->shapeStale = true;
    markMoved(id.index);
}

Shape PhysicsWorld::shape(ColliderId id) const {
    const Slot* s = get(id);
    return s ? s->shape : Shape{};
}

// Disabling cuts the touching pairs without exits. Enabling marks the collider moved, so the next
// step finds what it overlaps and reports enters.
void PhysicsWorld::setEnabled(ColliderId id, bool enabled) {
    Slot* s = get(id);
    if (!s || s->enabled == enabled) return;
    s->enabled = enabled;
    if (!enabled) leaveSilently(id.index);
    markMoved(id.index);
}

bool PhysicsWorld::isEnabled(ColliderId id) const {
    const Slot* s = get(id);
    return s && s->enabled;
}

// A pair stores at its start whether it is a trigger pair, so changing the kind has to end the old
// pairs. Those that still touch begin again in the next step as the new kind.
void PhysicsWorld::setTrigger(ColliderId id, bool isTrigger) {
    Slot* s = get(id);
    if (!s || s->trigger == isTrigger) return;
    s->trigger = isTrigger;
    leaveSilently(id.index);
    refreshFlags(id.index);
    markMoved(id.index);
}

bool PhysicsWorld::isTrigger(ColliderId id) const {
    const Slot* s = get(id);
    return s && s->trigger;
}

// The range check matters because passes shifts a 32-bit mask by the layer. Layers filter queries
// and not pairs, so nothing is marked moved here.
void PhysicsWorld::setLayer(ColliderId id, int layer) {
    Slot* s = get(id);
    if (!s) return;
    if (layer < 0 || layer > 31) {
        if (log_) log_->write("physics: layer " + std::to_string(layer) + " is not 0 to 31; layer 0 is used");
        layer = 0;
    }
    if (s->layer != layer) dropFromQueryGrid(id.index);  // the query grid keeps a copy
    s->layer = std::uint8_t(layer);
}

int PhysicsWorld::layer(ColliderId id) const {
    const Slot* s = get(id);
    return s ? s->layer : 0;
}

void PhysicsWorld::setUserValue(ColliderId id, std::uint64_t value) {
    if (Slot* s = get(id)) s->userValue = value;
}

// Takes effect at the next collectEvents, even for pairs at rest, as the flag is read there at
// each step; no new pair test is needed.
void PhysicsWorld::setReportsStays(ColliderId id, bool on) {
    Slot* s = get(id);
    if (!s) return;
    s->reportsStays = on;
    refreshFlags(id.index);
}

bool PhysicsWorld::reportsStays(ColliderId id) const {
    const Slot* s = get(id);
    return s && s->reportsStays;
}

std::uint64_t PhysicsWorld::userValue(ColliderId id) const {
    const Slot* s = get(id);
    return s ? s->userValue : 0;
}

// valid is worked out only by the grid update, so that has to run first. A dead handle is not
// inert: the answer is false.
bool PhysicsWorld::isInert(ColliderId id) {
    syncGrid();
    const Slot* s = get(id);
    return s && !s->valid;
}

// Gives the shape in world space as it is after the moves so far. For a dead, disabled or inert
// collider the result is false and out is left alone.
bool PhysicsWorld::worldShape(ColliderId id, WorldShape& out) {
    syncGrid();
    const Slot* s = get(id);
    if (!s || !s->enabled || !s->valid) return false;
    out = s->world;
    return true;
}

// On a collider that already has a body this overwrites gravity use, velocity and kind, without
// listing the body twice.
void PhysicsWorld::addBody(ColliderId id, const BodyDef& def) {
    Slot* s = get(id);
    if (!s) return;
    if (!s->hasBody) {
        s->hasBody = true;
        s->kinematic = true;  // setKinematic below lists it when it is not
    }
    s->useGravity = def.useGravity;
    // Both calls do nothing on a collider without a body, hence after hasBody is set.
    setVelocity(id, def.velocity);
    setKinematic(id, def.isKinematic);
}

bool PhysicsWorld::hasBody(ColliderId id) const {
    const Slot* s = get(id);
    return s && s->hasBody;
}

// A kinematic body stores its velocity too, but integrate doesn't move by it; it applies once the
// body turns dynamic.
void PhysicsWorld::setVelocity(ColliderId id, Vec3 velocity) {
    Slot* s = get(id);
    if (!s || !s->hasBody) return;
    if (!finite(velocity)) {
        if (log_)
            log_->write("physics: collider " + std::to_string(id.index) +
                        " was given a NaN or infinite velocity; it is set to zero");
        velocity = Vec3(0);
    }
    s->velocity = velocity;
}

Vec3 PhysicsWorld::velocity(ColliderId id) const {
    const Slot* s = get(id);
    return s && s->hasBody ? s->velocity : Vec3(0);
}

void PhysicsWorld::setUseGravity(ColliderId id, bool on) {
    Slot* s = get(id);
    if (s && s->hasBody) s->useGravity = on;
}

bool PhysicsWorld::useGravity(ColliderId id) const {
    const Slot* s = get(id);
    return s && s->hasBody && s->useGravity;
}

// Keeps bodies_ equal to the set of dynamic bodies. The collider is marked moved because the pair
// search passes over solid pairs with no dynamic side: a body turning dynamic needs them tested
// now, and one turning kinematic needs its solid pairs with non-dynamic colliders dropped.
void PhysicsWorld::setKinematic(ColliderId id, bool kinematic) {
    Slot* s = get(id);
    if (!s || !s->hasBody || s->kinematic == kinematic) return;
    s->kinematic = kinematic;
    if (kinematic)
        bodies_.erase(std::find(bodies_.begin(), bodies_.end(), id.index));
    else
        bodies_.push_back(id.index);
    refreshFlags(id.index);
    markMoved(id.index);
}

bool PhysicsWorld::isKinematic(ColliderId id) const {
    const Slot* s = get(id);
    return s && s->hasBody && s->kinematic;
}

// ---- broadphase upkeep ----

void PhysicsWorld::syncOne(std::uint32_t index) {
    // The first half of a sync for one collider: updates the world shape, then takes the collider
    // out of cells that no longer fit. Listing it anew is left to insertOne. An index can turn up
    // in both moved lists, and gridStale makes the second visit do nothing.
    Slot& s = slots_[index];
    if (!s.gridStale) return;
    s.gridStale = false;
    --staleCount_;
    Hot& h = hot_[index];
    bool wasValid = s.valid;
    // A valid shape that merely changed position is placed again; a new, turned, scaled or
    // formerly invalid one is built from the local shape and the pose.
    if (!s.alive)
        s.valid = false;
    else if (s.valid && !s.shapeStale)
        s.valid = placeWorldShape(s.world, s.pose.position);
    else
        s.valid = makeWorldShape(s.shape, s.pose, s.world);
    // An invalid shape stays stale, so that any later move tries a full rebuild rather than
    // placing a broken shape.
    s.shapeStale = !s.valid;
    if (s.alive && !s.valid) {
        // Only a collider that was valid can have current pairs to cut.
        if (wasValid) leaveSilently(index);
        report(index, "has a zero, negative or NaN size or a NaN pose; it touches nothing until fixed");
    } else if (s.valid) {
        s.reportedBad = false;
    }
    bool wanted = s.alive && s.enabled && s.valid;
    CellRange range = s.range;
    if (wanted && (h.flags & kInGrid) && !s.keepKnown) {
        // Worked out on the first move after listing: most colliders never move again.
        s.keep = grid_.keepOf(s.range);
        s.keepKnown = true;
    }
    // keep is the space in which the box can move without changing its cells, so a small move
    // skips working out the range. Without a hit in keep the range is computed and compared.
    if (wanted && !((h.flags & kInGrid) && s.keep.holds(s.world.aabb))) range = grid_.rangeOf(s.world.aabb);
    // The removal needs the range the collider was listed under, so s.range may be replaced only
    // after this.
    if ((h.flags & kInGrid) && (!wanted || !(range == s.range))) {
        grid_.remove(index, s.range);
        h.flags &= std::uint8_t(~kInGrid);
        cellCache_[index].usable = false;  // its cells may be emptied and taken over now
    }
    if (wanted && !(h.flags & kInGrid)) {
        s.range = range;  // listed by insertOne, once every removal of the batch is done
        s.keepKnown = false;
    }
    if (wanted) h.aabb = s.world.aabb;
    // A remembered box is good only while the collider stays listed and large; otherwise a later
    // sweep would start from a box that was not its last searched one.
    if (!wanted || !HashGrid::isLarge(range)) sweep_[index].known = false;
    refreshFlags(index);
}

// The second half of a sync: lists the collider under the range syncOne stored. One that kept its
// cells is still flagged kInGrid and is passed over.
void PhysicsWorld::insertOne(std::uint32_t index) {
    Slot& s = slots_[index];
    Hot& h = hot_[index];
    if ((h.flags & kInGrid) || !s.alive || !s.enabled || !s.valid) return;
    grid_.insert(index, s.range);
    h.flags |= kInGrid;
    for (int i = 0; i < 3; ++i) h.rangeLo[i] = s.range.lo[i];
    // The bounds only grow, and only on insertion. A collider moving inside its cells doesn't
    // widen them, so raycast adds one cell on each side before it clips to them.
    if (!haveBounds_) {
        bounds_ = s.world.aabb;
        haveBounds_ = true;
    } else {
        bounds_.lo = glm::min(bounds_.lo, s.world.aabb.lo);
        bounds_.hi = glm::max(bounds_.hi, s.world.aabb.hi);
    }
}

// All removals first, then all insertions: a block laid again empties its old cells before
// the new ones are made, so that these take over the emptied ones and nothing is allocated.
void PhysicsWorld::syncGrid() {
    // Repeated queries with no change in between stop here.
    if (staleCount_ == 0) return;
    // The two lists cover the stale colliders both during and after a step: stepMoved_ has those
    // the step took over, moved_ those changed since.
    for (std::uint32_t i : stepMoved_) syncOne(i);
    for (std::uint32_t i : moved_) syncOne(i);
    for (std::uint32_t i : stepMoved_) insertOne(i);
    for (std::uint32_t i : moved_) insertOne(i);
}

void PhysicsWorld::integrate(float dt) {
    // A zero, negative, NaN or infinite time moves no body, but the step still finds pairs and
    // gives events.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    for (std::uint32_t i : bodies_) {
        Slot& s = slots_[i];
        if (!s.enabled) continue;
        // Velocity changes before position, so gravity acts within the same step: from rest with
        // 0.02 s and -9.81 the speed becomes -0.1962 and the body drops by 0.003924.
        if (s.useGravity) s.velocity += gravity_ * dt;
        // A body at rest without gravity isn't marked moved and so causes no pair tests.
        if (s.velocity == Vec3(0)) continue;
        Vec3 next = s.pose.position + s.velocity * dt;
        // The pose is left at its last finite value; only the velocity is given up.
        if (!finite(next) || !finite(s.velocity)) {
            report(i, "left the finite world; its velocity is set to zero");
            s.velocity = Vec3(0);
            continue;
        }
        s.pose.position = next;
        markMoved(i);
    }
}

// ---- the step ----

void PhysicsWorld::step(float dt) {
    // The order is fixed: bodies move before the step number rises, so markMoved files them under
    // this step; the list is swapped before pairs are tested, so pushes made there go to the next
    // step; the events need the finished pair table. The observer sees the step's events complete.
    events_.clear();
    sweeps_ = 0;
    integrate(dt);
    ++stepIndex_;
    std::swap(stepMoved_, moved_);
    moved_.clear();
    // The whole list must be stamped before the search, which compares movedIn to decide which
    // collider of a pair tests it.
    for (std::uint32_t i : stepMoved_) hot_[i].movedIn = stepIndex_;
    syncGrid();
    findPairs();
    collectEvents();
    if (stepObserver_) stepObserver_();
}

// Every pair with at least one moved collider is tested once: by the moved collider with the
// lower index, and only in the first cell (lowest corner) that both ranges share. A pair of a
// moved collider in the cells and a large one is tested by the one in the cells.
void PhysicsWorld::findPairs() {
    const std::uint32_t now = stepIndex_;
    for (std::uint32_t q : stepMoved_) {
        const Hot& hq = hot_[q];
        // Destroyed, disabled and inert colliders are not in the grid by now; collectEvents ends
        // their pairs.
        if (!(hq.flags & kInGrid)) continue;
        auto test = [&](std::uint32_t c) {
            const Hot& hc = hot_[c];
            std::uint8_t both = hq.flags | hc.flags;
            // Two solid colliders with no dynamic body between them have nothing to push and
            // nothing to report.
            if (!(both & (kTriggerFlag | kDynamic))) return;
            if (!aabbOverlap(hq.aabb, hc.aabb)) return;
            testPair(q, c);
        };
        auto consider = [&](std::uint32_t c) {
            if (c == q) return;
            // Both moved, so the lower index has this pair: with 3 and 8 moved, 3 tests 8 and 8
            // passes over 3.
            if (hot_[c].movedIn == now && c < q) return;
            test(c);
        };
        const CellRange& r = slots_[q].range;
        if (HashGrid::isLarge(r)) {
            // The moved colliders in the cells test this one themselves.
            auto fromCell = [&](std::uint32_t c) {
                if (hot_[c].movedIn != now) test(c);
            };
            // A sweep handles a trigger box that moved a little. Otherwise the occupied cells are
            // walked and those outside the range left out, as a large range may span far more
            // cells than are in use.
            if (!sweepLarge(q, fromCell)) {
                if (++queryStamp_ == 0) {
                    std::fill(mailbox_.begin(), mailbox_.end(), 0);
                    queryStamp_ = 1;
                }
                std::uint32_t stamp = queryStamp_;
                grid_.forEachCell([&](std::uint64_t key, const std::vector<std::uint32_t>& items) {
                    std::int32_t cell[3];
                    HashGrid::decode(key, cell);
                    for (int i = 0; i < 3; ++i)
                        if (cell[i] < r.lo[i] || cell[i] > r.hi[i]) return;
                    for (std::uint32_t c : items) {
                        // A collider is listed in each cell it covers; the stamp lets it through
                        // once per search.
                        if (mailbox_[c] == stamp) continue;
                        mailbox_[c] = stamp;
                        fromCell(c);
                    }
                });
            }
            for (std::uint32_t c : grid_.large()) consider(c);
            continue;
        }
        CellCache& cache = cellCache_[q];
        // Remembers where the collider's cells are stored, so one that moves inside the same cells
        // needs no hash lookups. Usable only for the same range and the same grid epoch, and only
        // up to kMax cells; larger ranges look each cell up below.
        if (!cache.usable || cache.epoch != grid_.epoch() || !(cache.range == r)) {
            cache.range = r;
            cache.epoch = grid_.epoch();
            cache.count = 0;
            cache.usable = HashGrid::cellCount(r) <= CellCache::kMax;
            if (cache.usable)
                for (std::int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
                    for (std::int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
                        for (std::int32_t z = r.lo[2]; z <= r.hi[2]; ++z)
                            cache.entries[cache.count++] = {grid_.cellIndex(HashGrid::key(x, y, z)), x, y, z};
        }
        auto visitCell = [&](const std::vector<std::uint32_t>& items, std::int32_t x, std::int32_t y, std::int32_t z) {
            for (std::uint32_t c : items) {
                const Hot& hc = hot_[c];
                // The first shared cell starts at the greater of the two low corners on each axis:
                // ranges starting at x 2 and x 4 that both reach 6 share 4 to 6, and only cell 4
                // tests them.
                if (std::max(hq.rangeLo[0], hc.rangeLo[0]) != x || std::max(hq.rangeLo[1], hc.rangeLo[1]) != y ||
                    std::max(hq.rangeLo[2], hc.rangeLo[2]) != z)
                    continue;
                consider(c);
            }
        };
        if (cache.usable) {
            for (int e = 0; e < cache.count; ++e) {
                const CellCache::Entry& entry = cache.entries[e];
                if (entry.index != HashGrid::kNoCell) visitCell(grid_.items(entry.index), entry.x, entry.y, entry.z);
            }
        } else {
            for (std::int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
                for (std::int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
                    for (std::int32_t z = r.lo[2]; z <= r.hi[2]; ++z)
                        if (const std::vector<std::uint32_t>* items = grid_.cell(HashGrid::key(x, y, z)))
                            visitCell(*items, x, y, z);
        }
        // Uses test and not consider: a moved large collider leaves this pair to q whichever index
        // is lower.
        for (std::uint32_t c : grid_.large())
            if (c != q) test(c);
    }
}

// A large trigger box that moved can gain or lose pairs only with colliders that reach out of
// the part its old and new boxes share, on an axis it moved along; every such collider that
// overlaps the new box is listed in the slab of cells a face swept. The rest keep their pairs
// (collectEvents carries them over).
template <class Consider>
bool PhysicsWorld::sweepLarge(std::uint32_t q, Consider&& consider) {
    // Searches just the space the faces swept. False means nothing was searched and the caller has
    // to do it in full: the collider is not a non-dynamic axis-aligned trigger, its last box is
    // unknown, or it moved too far.
    Sweep& s = sweep_[q];
    const Aabb now = hot_[q].aabb;
    const bool sweeps =
        sweepLarge_ && (hot_[q].flags & (kTriggerFlag | kDynamic | kAxisAligned)) == (kTriggerFlag | kAxisAligned);
    const bool known = s.known;
    const Aabb from = s.from;
    // Stored before any return, so that a full search now can be followed by a sweep next time.
    // carryStep 0 makes carried answer no unless the sweep goes through.
    s.known = sweeps;
    s.from = now;
    s.carryStep = 0;
    if (!sweeps || !known) return false;
    std::uint8_t axes = 0;
    Aabb carry = now;
    for (int k = 0; k < 3; ++k) {
        if (from.lo[k] == now.lo[k] && from.hi[k] == now.hi[k]) continue;
        axes |= std::uint8_t(1u << k);
        // The part shared by the old and the new box on this axis. Moving from 0..100 to 1..101
        // shares 1..100; the hair is 0.0001 + 0.0001, which leaves 1.0002..99.9998.
        float lo = std::max(from.lo[k], now.lo[k]), hi = std::min(from.hi[k], now.hi[k]);
        // A hair inside, so that a collider at the edge is tested rather than carried.
        float hair = 1e-4f + 1e-6f * std::max(std::abs(lo), std::abs(hi));
        carry.lo[k] = lo + hair;
        carry.hi[k] = hi - hair;
        if (!(carry.lo[k] < carry.hi[k])) return false;  // moved past its own size
    }
    s.carryAxes = axes;
    s.carry = carry;
    s.carryStep = stepIndex_;
    ++sweeps_;
    if (++queryStamp_ == 0) {
        std::fill(mailbox_.begin(), mailbox_.end(), 0);
        queryStamp_ = 1;
    }
    const std::uint32_t stamp = queryStamp_;
    for (int k = 0; k < 3; ++k) {
        if (!(axes & (1u << k))) continue;
        for (int side = 0; side < 2; ++side) {
            Aabb slab = now;
            // The space between the old and the new place of one face, over the new box's full
            // extent on the other axes. In the move from 0..100 to 1..101 these are 0..1 and
            // 100..101.
            float a = side == 0 ? from.lo[k] : from.hi[k], b = side == 0 ? now.lo[k] : now.hi[k];
            slab.lo[k] = std::min(a, b);
            slab.hi[k] = std::max(a, b);
            const CellRange r = grid_.rangeOf(slab);
            for (std::int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
                for (std::int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
                    for (std::int32_t z = r.lo[2]; z <= r.hi[2]; ++z)
                        if (const std::vector<std::uint32_t>* items = grid_.cell(HashGrid::key(x, y, z)))
                            for (std::uint32_t c : *items) {
                                if (mailbox_[c] == stamp) continue;
                                mailbox_[c] = stamp;
                                // A carried collider keeps the state of its pair, touching or not,
                                // so testing it would change nothing.
                                if (!carried(q, c)) consider(c);
                            }
        }
    }
    return true;
}

// Whether the pair is sure to be as it was before the sweep. The other collider must not have
// moved and must lie inside the shared part on each axis of the move; it then overlaps both the
// old and the new box there, and the remaining axes didn't change. With a shared part of
// 1.0002..99.9998, one at 40..42 is carried and one at 99.5..102 is not.
bool PhysicsWorld::carried(std::uint32_t sweeper, std::uint32_t other) const {
    const Sweep& s = sweep_[sweeper];
    if (s.carryStep != stepIndex_ || hot_[other].movedIn == stepIndex_) return false;
    const Aabb& b = hot_[other].aabb;
    for (int k = 0; k < 3; ++k)
        if ((s.carryAxes & (1u << k)) && !(b.lo[k] >= s.carry.lo[k] && b.hi[k] <= s.carry.hi[k])) return false;
    return true;
}

// Tests two colliders exactly, pushes solid ones apart and records the touch. a is made the older
// one by serial, which gives pairs and events a fixed order whichever side did the search.
void PhysicsWorld::testPair(std::uint32_t q, std::uint32_t c) {
    std::uint32_t a = q, b = c;
    if (slots_[b].serial < slots_[a].serial) std::swap(a, b);
    Slot& A = slots_[a];
    Slot& B = slots_[b];
    bool trigger = A.trigger || B.trigger;
    if (trigger) {
        if (!overlaps(A.world, B.world)) return;
    } else {
        Vec3 normal;
        float depth;
        if (!penetration(A.world, B.world, normal, depth)) return;
        // Push the bodies apart along the shallowest direction; each loses its speed into the other.
        bool dynA = A.hasBody && !A.kinematic, dynB = B.hasBody && !B.kinematic;
        // Two dynamic bodies take half of the depth each; against a static or kinematic collider
        // the dynamic one takes all of it. A depth of 0.2 moves both by 0.1, or one by 0.2.
        float shareA = dynA ? (dynB ? 0.5f : 1.0f) : 0.0f;
        float shareB = dynB ? (dynA ? 0.5f : 1.0f) : 0.0f;
        auto push = [&](std::uint32_t index, Vec3 delta) {
            Slot& s = slots_[index];
            s.pose.position += delta;
            // Later tests in this step must see the pushed position, so the world shape and box
            // are updated at once. The cells follow at the next sync.
            if (placeWorldShape(s.world, s.pose.position)) hot_[index].aabb = s.world.aabb;
            markMoved(index);
        };
        if (dynA) {
            if (depth > 0) push(a, normal * (-depth * shareA));
            // The normal points from a to b, so a positive value means a is moving into b. Only
            // that part is removed and sliding speed stays: (3, -2, 0) against a floor with normal
            // (0, -1, 0) gives 2 and leaves (3, 0, 0).
            float vn = dot(A.velocity, normal);
            if (vn > 0) A.velocity -= normal * vn;
        }
        if (dynB) {
            if (depth > 0) push(b, normal * (depth * shareB));
            float vn = dot(B.velocity, normal);
            if (vn < 0) B.velocity -= normal * vn;
        }
    }
    const std::uint32_t now = stepIndex_;
    // Offers a pair slot to the map, which uses it only if the key is new. The slot is therefore
    // taken off the free list after the insertion and not before.
    std::uint32_t next = freePairs_.empty() ? std::uint32_t(pairs_.size()) : freePairs_.back();
    bool inserted = false;
    std::uint32_t pairIndex = pairMap_.insert(pairKey(a, b), next, inserted);
    if (inserted) {
        if (freePairs_.empty())
            pairs_.emplace_back();
        else
            freePairs_.pop_back();
    }
    Pair& p = pairs_[pairIndex];
    // An entry with another order or other lives is left from before a reuse or a silent leave.
    // Starting it over sets began to this step, which yields an enter; a pair that just goes on
    // has only its stamp renewed.
    if (inserted || p.a != a || p.lifeA != A.life || p.lifeB != B.life) {
        p = Pair{a, b, A.life, B.life, now, now, trigger, true};
    } else {
        p.stamp = now;
    }
}

// The key is formed from the pair's indexes, so it has to be erased before the slot can be given
// to another pair.
void PhysicsWorld::freePair(std::uint32_t pairIndex) {
    Pair& p = pairs_[pairIndex];
    pairMap_.erase(pairKey(p.a, p.b));
    p.live = false;
    freePairs_.push_back(pairIndex);
}

void PhysicsWorld::collectEvents() {
    // Sorts each live pair into ended silently, begun, still touching or parted, going by the life
    // counts and the stamp testPair left. Must run after the whole pair search, as a missing stamp
    // on a moved pair counts as parted.
    const std::uint32_t now = stepIndex_;
    sortScratch_.clear();
    auto emit = [&](const Pair& p, ContactEventType type) {
        sortScratch_.push_back({slots_[p.a].serial, slots_[p.b].serial, {type, idOf(p.a), idOf(p.b)}});
    };
    auto stays = [&](const Pair& p) {
        return p.trigger && (allStays_ || ((hot_[p.a].flags | hot_[p.b].flags) & kStays));
    };
    for (std::uint32_t i = 0; i < pairs_.size(); ++i) {
        Pair& p = pairs_[i];
        if (!p.live) continue;
        if (p.lifeA != slots_[p.a].life || p.lifeB != slots_[p.b].life) {
            freePair(i);  // disabled, destroyed or turned inert: no exit
        } else if (p.stamp == now) {
            if (p.began == now)
                emit(p, p.trigger ? ContactEventType::TriggerEnter : ContactEventType::CollisionEnter);
            else if (stays(p))
                emit(p, ContactEventType::TriggerStay);
        } else if ((hot_[p.a].movedIn == now || hot_[p.b].movedIn == now) && !carried(p.a, p.b) && !carried(p.b, p.a)) {
            // One of the two moved and no test found them touching. Solid pairs end without an
            // event.
            if (p.trigger) emit(p, ContactEventType::TriggerExit);
            freePair(i);
        } else {
            // isTouching and touchingPairs accept only pairs stamped with the current step, so
            // pairs at rest are stamped too.
            p.stamp = now;  // neither moved, or carried over by a large box's sweep: still touching
            if (stays(p)) emit(p, ContactEventType::TriggerStay);
        }
    }
    // Pair slots are reused in any order; sorting by the two serials makes the order of events
    // depend on creation alone.
    std::sort(sortScratch_.begin(), sortScratch_.end(),
              [](const SortedEvent& x, const SortedEvent& y) { return x.sa != y.sa ? x.sa < y.sa : x.sb < y.sb; });
    for (const SortedEvent& e : sortScratch_) events_.push_back(e.event);
}

// Answers for the last step, in either order of arguments. Moves since then don't count, but a
// collider disabled, destroyed or switched since stops touching at once through its life count.
bool PhysicsWorld::isTouching(ColliderId a, ColliderId b) const {
    if (!get(a) || !get(b) || a.index == b.index) return false;
    std::uint32_t* pi = const_cast<U64Map&>(pairMap_).find(pairKey(a.index, b.index));
    if (!pi) return false;
    const Pair& p = pairs_[*pi];
    return p.live && p.stamp == stepIndex_ && p.lifeA == slots_[p.a].life && p.lifeB == slots_[p.b].life;
}

std::vector<std::pair<ColliderId, ColliderId>> PhysicsWorld::touchingPairs() const {
    std::vector<const Pair*> live;
    for (const Pair& p : pairs_)
        if (p.live && p.stamp == stepIndex_ && p.lifeA == slots_[p.a].life && p.lifeB == slots_[p.b].life)
            live.push_back(&p);
    // Older collider first, then by the second one, the same order as the events.
    std::sort(live.begin(), live.end(), [&](const Pair* x, const Pair* y) {
        std::uint64_t xa = slots_[x->a].serial, ya = slots_[y->a].serial;
        return xa != ya ? xa < ya : slots_[x->b].serial < slots_[y->b].serial;
    });
    std::vector<std::pair<ColliderId, ColliderId>> out;
    for (const Pair* p : live) out.emplace_back(idOf(p->a), idOf(p->b));
    return out;
}

// ---- queries ----

bool PhysicsWorld::passes(std::uint32_t index, std::uint32_t layerMask, bool hitTriggers) const {
    // The full filter for a query's candidate. valid is current only after syncGrid. A mask of 4
    // has only bit 2 set and lets through layer 2 alone.
    const Slot& s = slots_[index];
    return s.alive && s.enabled && s.valid && ((layerMask >> s.layer) & 1u) && (hitTriggers || !s.trigger);
}

std::uint32_t PhysicsWorld::nextQueryStamp() {
    // A new stamp makes all marks in the mailbox old without clearing it; 0 is the value of a
    // fresh entry, so on wrap-around the mailbox is wiped and counting restarts at 1. Callbacks of
    // a running query must not start another one: its marks would replace these and colliders
    // could be visited twice.
    if (++queryStamp_ == 0) {
        std::fill(mailbox_.begin(), mailbox_.end(), 0);
        queryStamp_ = 1;
    }
    return queryStamp_;
}

// Takes in the moves since the last step and builds the query grid again when the loose
// colliders have grown too many. False when queries should walk the hash grid instead.
bool PhysicsWorld::prepareQueries() {
    syncGrid();
    if (slots_.size() > QueryGrid::kMaxItems) return false;
    if (!queryGridBuilt_ || loose_.size() > rebuildAt_) rebuildQueryGrid();
    // Movers can stay loose through a rebuild, so the list may still be too long; each query looks
    // at all of it.
    return loose_.size() <= kLooseCap;
}

void PhysicsWorld::rebuildQueryGrid() {
    // Colliders that moved out of the last grid and are still moving stay loose: listing them
    // would only drop them again at their next move.
    looseScratch_.clear();
    for (std::uint32_t i : loose_) {
        const Hot& h = hot_[i];
        // Moved since the last step or in one of the last three: at step 10 a movedIn of 8, 9 or
        // 10 counts.
        bool moving = h.pending == stepIndex_ + 1 || h.movedIn + 2 >= stepIndex_;
        if ((h.flags & kInGrid) && (snap_[i] & kSnapMover) && moving && !HashGrid::isLarge(slots_[i].range))
            looseScratch_.push_back(i);
        else
            snap_[i] &= std::uint8_t(~kSnapLoose);
    }
    loose_.swap(looseScratch_);
    entryScratch_.clear();
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        snap_[i] &= std::uint8_t(~kSnapIn);
        // Large colliders are left out because queries go through grid_.large() for them; loose
        // ones are tested from their list.
        if (!(hot_[i].flags & kInGrid) || (snap_[i] & kSnapLoose) || HashGrid::isLarge(slots_[i].range)) continue;
        const Aabb& b = hot_[i].aabb;
        Aabb padded;
        for (int k = 0; k < 3; ++k) {
            padded.lo[k] = b.lo[k] - QueryGrid::padOf(b.lo[k]);
            padded.hi[k] = b.hi[k] + QueryGrid::padOf(b.hi[k]);
        }
        // The entry holds copies of box, layer and trigger flag, and queries trust them. Whatever
        // changes one of these has to call dropFromQueryGrid, directly or through markMoved.
        entryScratch_.push_back({padded, i, slots_[i].layer, slots_[i].trigger});
        snap_[i] |= kSnapIn;
    }
    const float cellSize[3] = {grid_.cellSize(0), grid_.cellSize(1), grid_.cellSize(2)};
    queryLocal_.resize(slots_.size());
    queryGrid_.build(entryScratch_, cellSize, queryLocal_);
    // How many loose colliders are allowed before the next rebuild. With 800 listed and 20 left
    // loose it is 64 + 100 + 40 = 204; counting the loose ones twice keeps steady movers from
    // forcing a rebuild at each query.
    rebuildAt_ = 64 + entryScratch_.size() / 8 + 2 * loose_.size();
    queryGridBuilt_ = true;
}

// Calls f(index) once for every listed collider whose box may meet `box` (and for no
// collider whose box does not meet the cells `box` touches).
template <class F>
void PhysicsWorld::forEachNear(const Aabb& box, F&& f) {
    // f gets candidates only and has to apply its own filter and exact test. The mailbox keeps a
    // collider listed in several cells from being passed twice.
    const bool fast = prepareQueries();
    const std::uint32_t stamp = nextQueryStamp();
    auto visit = [&](const std::vector<std::uint32_t>& items) {
        for (std::uint32_t c : items) {
            if (mailbox_[c] == stamp) continue;
            mailbox_[c] = stamp;
            f(c);
        }
    };
    if (fast) {
        auto near = [&](std::uint32_t c) {
            // The loose list can still name destroyed, disabled or inert colliders; the kInGrid
            // test leaves them out.
            if (!(hot_[c].flags & kInGrid) || !aabbOverlap(hot_[c].aabb, box) || mailbox_[c] == stamp) return;
            mailbox_[c] = stamp;
            f(c);
        };
        for (std::uint32_t c : grid_.large()) near(c);
        for (std::uint32_t c : loose_) near(c);
        queryGrid_.boxCandidates(box, [&](std::uint32_t word) {
            const std::uint32_t c = QueryGrid::itemOf(word);
            if (mailbox_[c] == stamp) return;
            mailbox_[c] = stamp;
            f(c);
        });
        return;
    }
    CellRange r = grid_.rangeOf(box);
    // Takes the shorter walk: the cells of the box, or the occupied cells if there are fewer of
    // those.
    if (HashGrid::cellCount(r) > std::int64_t(grid_.occupiedCells())) {
        grid_.forEachCell([&](std::uint64_t key, const std::vector<std::uint32_t>& items) {
            std::int32_t cell[3];
            HashGrid::decode(key, cell);
            for (int i = 0; i < 3; ++i)
                if (cell[i] < r.lo[i] || cell[i] > r.hi[i]) return;
            visit(items);
        });
    } else {
        for (std::int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
            for (std::int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
                for (std::int32_t z = r.lo[2]; z <= r.hi[2]; ++z)
                    if (const std::vector<std::uint32_t>* items = grid_.cell(HashGrid::key(x, y, z))) visit(*items);
    }
    visit(grid_.large());
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                                                bool hitTriggers) {
    Vec3 dir = normalizedOrZero(direction);
    // A zero direction, an origin that isn't finite or a negative or NaN distance hits nothing; an
    // infinite distance is fine. The direction is normalized, so t below is a distance in world
    // units.
    if (!finite(origin) || dir == Vec3(0) || !(maxDistance >= 0)) return std::nullopt;
    const bool fast = prepareQueries();
    const std::uint32_t stamp = nextQueryStamp();
    float bestT = INFINITY;  // stays INFINITY until a hit: the walks stop early on it
    std::uint32_t best = 0;
    Vec3 bestNormal(0);
    float inverse[3];
    for (int i = 0; i < 3; ++i) inverse[i] = dir[i] != 0 ? 1.0f / dir[i] : 0.0f;
    // A slab test against a padded box first: a few times cheaper than the exact test, and it
    // never rejects what the exact test would hit within `limit` (the pad and the tolerance
    // cover their different rounding).
    auto mayHit = [&](const Aabb& padded, float limit) {
        float enter = 0, exit = limit;
        for (int i = 0; i < 3; ++i) {
            if (dir[i] == 0) {
                if (origin[i] < padded.lo[i] || origin[i] > padded.hi[i]) return false;
                continue;
            }
            float ta = (padded.lo[i] - origin[i]) * inverse[i], tb = (padded.hi[i] - origin[i]) * inverse[i];
            if (ta > tb) std::swap(ta, tb);
            enter = std::max(enter, ta);
            exit = std::min(exit, tb);
        }
        return enter <= exit * (1.0f + 1e-5f) + 1e-5f;
    };
    auto exact = [&](std::uint32_t c) {
        float limit = std::min(maxDistance, bestT);
        float t;
        Vec3 n;
        if (!raycastShape(slots_[c].world, origin, dir, limit, t, n)) return;
        // At equal distance the older collider wins, so the result doesn't depend on the order in
        // which cells and lists are visited.
        if (t < bestT || (t == bestT && slots_[c].serial < slots_[best].serial)) {
            bestT = t;
            best = c;
            bestNormal = n;
        }
    };
    auto testOne = [&](std::uint32_t c) {
        if (mailbox_[c] == stamp) return;
        mailbox_[c] = stamp;
        const Aabb& b = hot_[c].aabb;
        Aabb padded;
        for (int i = 0; i < 3; ++i) {
            padded.lo[i] = b.lo[i] - QueryGrid::padOf(b.lo[i]);
            padded.hi[i] = b.hi[i] + QueryGrid::padOf(b.hi[i]);
        }
        if (mayHit(padded, std::min(maxDistance, bestT)) && passes(c, layerMask, hitTriggers)) exact(c);
    };
    auto test = [&](const std::vector<std::uint32_t>& items) {
        for (std::uint32_t c : items) testOne(c);
    };
    // Large colliders are in no cell, so they are tested on both paths; a hit here already
    // shortens the walk that follows.
    test(grid_.large());
    if (fast) {
        for (std::uint32_t c : loose_)
            if (hot_[c].flags & kInGrid) testOne(c);
        // The bit to reject: with triggers wanted it is 0 and rejects nothing.
        const std::uint32_t skip = hitTriggers ? 0 : QueryGrid::kTrigger;
        float limit = std::min(maxDistance, bestT);  // kept up to date: the walk reads it
        queryGrid_.rayCandidates(origin, dir, inverse, maxDistance, limit, [&](std::uint32_t word) {
            if ((word & skip) || !((layerMask >> QueryGrid::layerOf(word)) & 1u)) return;
            const std::uint32_t c = QueryGrid::itemOf(word);
            if (mailbox_[c] == stamp) return;
            mailbox_[c] = stamp;
            exact(c);  // listed and unchanged since: alive, enabled and valid
            limit = std::min(maxDistance, bestT);
        });
    } else {
        // Clip the ray to the box around everything ever listed, then walk its hash-grid cells.
        float t0 = 0, t1 = maxDistance;
        bool inside = haveBounds_;
        for (int i = 0; i < 3 && inside; ++i) {
            float lo = bounds_.lo[i] - grid_.cellSize(i), hi = bounds_.hi[i] + grid_.cellSize(i);
            if (dir[i] == 0) {
                if (origin[i] < lo || origin[i] > hi) inside = false;
                continue;
            }
            float ta = (lo - origin[i]) / dir[i], tb = (hi - origin[i]) / dir[i];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1) inside = false;
        }
        if (inside) {
            // The end is finite even for an infinite maxDistance, since the direction is nonzero
            // on at least one axis and that axis clips t1.
            Vec3 start = origin + dir * t0, end = origin + dir * t1;
            std::int32_t cell[3], last[3];
            std::int64_t along = 1;
            bool clamped = false;
            for (int i = 0; i < 3; ++i) {
                cell[i] = grid_.cellCoord(i, start[i]);
                last[i] = grid_.cellCoord(i, end[i]);
                // Counts the cells on the way, one more per cell border crossed: from (0, 0, 0) to
                // (3, 1, 0) it is 1 + 3 + 1 = 5. The difference is taken in 64 bits so that it
                // can't overflow.
                along += std::abs(std::int64_t(last[i]) - cell[i]);
                clamped = clamped || std::abs(cell[i]) >= HashGrid::kLimit || std::abs(last[i]) >= HashGrid::kLimit;
            }
            // At the coordinate limit a cell no longer tells where the ray is, so the occupied
            // cells are all tested, as they also are when the walk would visit more cells than
            // that.
            if (clamped || along > std::int64_t(grid_.occupiedCells())) {
                grid_.forEachCell([&](std::uint64_t, const std::vector<std::uint32_t>& items) { test(items); });
            } else {
                // tMax is the distance at which the ray leaves the current cell on an axis, tDelta
                // the distance between two borders: with cells of 2 and a direction part of 0.5 it
                // is 4. An axis the ray doesn't move along gets infinity and is never the next one
                // crossed.
                float tMax[3], tDelta[3];
                std::int32_t stepDir[3];
                for (int i = 0; i < 3; ++i) {
                    const float size = grid_.cellSize(i);
                    if (dir[i] > 0) {
                        stepDir[i] = 1;
                        tMax[i] = (grid_.cellStart(i, cell[i] + 1) - origin[i]) / dir[i];
                        tDelta[i] = size / dir[i];
                    } else if (dir[i] < 0) {
                        stepDir[i] = -1;
                        tMax[i] = (grid_.cellStart(i, cell[i]) - origin[i]) / dir[i];
                        tDelta[i] = -size / dir[i];
                    } else {
                        stepDir[i] = 0;
                        tMax[i] = INFINITY;
                        tDelta[i] = INFINITY;
                    }
                }
                // The guard ends the walk even if rounding keeps it from reaching the far end.
                for (std::int64_t guard = 2 * along + 8; guard > 0; --guard) {
                    if (const std::vector<std::uint32_t>* items = grid_.cell(HashGrid::key(cell[0], cell[1], cell[2])))
                        test(*items);
                    int axis = tMax[0] <= tMax[1] ? (tMax[0] <= tMax[2] ? 0 : 2) : (tMax[1] <= tMax[2] ? 1 : 2);
                    float exitT = tMax[axis];
                    // A hit ends the walk only if it lies before the border of this cell. A
                    // collider can reach on into later cells, and a hit found there early could
                    // still be beaten by a nearer one in between.
                    if (bestT < exitT) break;
                    if (exitT > t1) break;
                    cell[axis] += stepDir[axis];
                    tMax[axis] += tDelta[axis];
                }
            }
        }
    }
    if (bestT == INFINITY) return std::nullopt;
    return RaycastHit{idOf(best), origin + dir * bestT, bestT, bestNormal};
}

void PhysicsWorld::overlapSphere(Vec3 center, float radius, std::uint32_t layerMask, std::vector<ColliderId>& out,
                                 bool hitTriggers) {
    out.clear();
    // A radius of 0 is allowed and asks for a point. Bad input gives an empty list, as out is
    // cleared first.
    if (!finite(center) || !(radius >= 0) || !std::isfinite(radius)) return;
    WorldShape sphere;
    sphere.type = ShapeType::Sphere;
    sphere.center = center;
    sphere.radius = radius;
    sphere.aabb = {center - Vec3(radius), center + Vec3(radius)};
    syncGrid();
    std::vector<std::uint32_t> found;
    forEachNear(sphere.aabb, [&](std::uint32_t c) {
        if (passes(c, layerMask, hitTriggers) && overlaps(sphere, slots_[c].world)) found.push_back(c);
    });
    std::sort(found.begin(), found.end(),
              [&](std::uint32_t x, std::uint32_t y) { return slots_[x].serial < slots_[y].serial; });
    for (std::uint32_t c : found) out.push_back(idOf(c));
}

std::vector<ColliderId> PhysicsWorld::overlapSphere(Vec3 center, float radius, std::uint32_t layerMask,
                                                    bool hitTriggers) {
    std::vector<ColliderId> out;
    overlapSphere(center, radius, layerMask, out, hitTriggers);
    return out;
}

void PhysicsWorld::overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, std::uint32_t layerMask,
                              std::vector<ColliderId>& out, bool hitTriggers) {
    out.clear();
    WorldShape box;
    // Extents or a pose that make no valid shape leave out empty.
    if (!makeWorldShape(Shape::box(Vec3(0), halfExtents * 2.0f), Pose{center, rotation, Vec3(1)}, box)) return;
    syncGrid();
    std::vector<std::uint32_t> found;
    forEachNear(box.aabb, [&](std::uint32_t c) {
        if (passes(c, layerMask, hitTriggers) && overlaps(box, slots_[c].world)) found.push_back(c);
    });
    std::sort(found.begin(), found.end(),
              [&](std::uint32_t x, std::uint32_t y) { return slots_[x].serial < slots_[y].serial; });
    for (std::uint32_t c : found) out.push_back(idOf(c));
}

// Lists the solid colliders that the given shape touches, in creation order, with normal and
// depth; triggers are left out. Nothing is moved.
void PhysicsWorld::contacts(const Shape& shape, const Pose& pose, std::uint32_t layerMask, ColliderId ignore,
                            std::vector<Contact>& out) {
    out.clear();
    WorldShape query;
    if (!makeWorldShape(shape, pose, query)) return;
    syncGrid();
    // A stale handle ignores nothing, even if its slot now belongs to another collider.
    const Slot* skip = get(ignore);
    std::vector<std::pair<std::uint64_t, Contact>> found;
    forEachNear(query.aabb, [&](std::uint32_t c) {
        if (skip && c == ignore.index) return;
        if (!passes(c, layerMask, false)) return;
        Vec3 n;
        float depth;
        // The found collider comes first, so the normal points from it to the queried shape, and
        // moving that shape by normal times depth takes it out.
        if (penetration(slots_[c].world, query, n, depth)) found.push_back({slots_[c].serial, {idOf(c), n, depth}});
    });
    std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& f : found) out.push_back(f.second);
}

}  // namespace fr::physics
