/*
 * Sends walkers round a loop of waypoints and spawns them at intervals. In a walker, Walk() only
 * advances frame on a timer, while update() eases the body towards that waypoint and sets canWalk
 * from a ray cast ahead. Spawned walkers point back to their manager through shared and so follow
 * its one list of points.
 */
#include "store/street_crowd.hpp"

#include <algorithm>

#include "platform/physics/components/collider.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

const std::vector<Vec3>& RowCustomers::points() const {
    // Returned by reference, so points added to the manager's list reach all its walkers without a
    // copy.
    if (const CustomerManager* spawner = shared.get()) return spawner->pos;
    return pos;
}

void RowCustomers::start() {
    walkLives = true;
    startSequence(Walk());
}

Sequence RowCustomers::Walk() {
    for (;;) {
        if (!canWalk) {
            walkLives = false;
            co_return;
        }
        co_await waitSeconds(frameRate);
        // The signed count matters for an empty list: the test is against -1 and frame stays 0.
        // Four points give 0, 1, 2, 3 and 0 again, by time and not by arrival.
        const std::int64_t points = count(this->points());
        if (frame < points - 1)
            ++frame;
        else
            frame = 0;
    }
}

void RowCustomers::update() {
    const std::vector<Vec3>& waypoints = points();
    if (waypoints.empty()) return;
    SceneObject& self = object();
    // frame can come from the scene and may lie outside the list; the empty case has already
    // returned, so the upper bound is at least 0.
    const std::size_t at = static_cast<std::size_t>(std::clamp<std::int64_t>(frame, 0, count(waypoints) - 1));
    const Vec3 t = waypoints[at] + Vec3(0, kHeight, 0);
    if (canWalk) {
        // A share of the remaining way: smooth 2 and a 0.1 second frame cover a fifth, so 10 away
        // becomes 8, then 6.4. The cap of 1 prevents overshooting.
        const float k = std::clamp(smooth * engine().time().deltaTime, 0.0f, 1.0f);
        self.setPosition(self.position() + (t - self.position()) * k);
    }
    // On the target (a long frame's full step) there is no direction: the facing stays.
    if (length(t - self.position()) > 1e-4f) self.lookAt(t);
    // Cast after the turn, so it looks along the new heading; the result governs the move in the
    // next frame. Only another walker blocks the way, not other colliders.
    const auto hit = PhysicsSystem::of(engine()).raycast(self.position(), self.forward(), kLookAhead);
    canWalk = !hit || !hit->collider->object().getComponent<RowCustomers>();
    if (Animator* a = anim.get()) a->setBool("Walking", canWalk);
}

void RowCustomers::describe(TypeBuilder<RowCustomers>& t) {
    t.field("pos", &RowCustomers::pos)
        .field("shared", &RowCustomers::shared)
        .field("frameRate", &RowCustomers::frameRate)
        .field("frame", &RowCustomers::frame)
        .field("smooth", &RowCustomers::smooth)
        .field("canWalk", &RowCustomers::canWalk)
        .field("anim", &RowCustomers::anim);
}

void CustomerManager::start() {
    startSequence(Spawn());
}

Sequence CustomerManager::Spawn() {
    for (;;) {
        co_await waitSeconds(delay);
        // Tested after the wait, so a maximum of 0 spawns nothing. Entries are not removed here,
        // so this limits the total spawned, not those still present.
        if (count(customers) >= maxCustomers) co_return;
        const SceneObject* prefab = customerPrefab.get();
        if (!prefab) co_return;
        SceneObject* copy = engine().instantiate(*prefab, object().position(), identityQuat());
        if (RowCustomers* walker = copy->getComponent<RowCustomers>()) walker->shared = this;
        customers.push_back(copy->ref());
    }
}

void CustomerManager::Recorder() {
    // Appends where the manager stands now, so a path is built by moving it and calling this at
    // each point.
    pos.push_back(object().position());
}

void CustomerManager::describe(TypeBuilder<CustomerManager>& t) {
    t.field("pos", &CustomerManager::pos)
        .field("customerPrefab", &CustomerManager::customerPrefab)
        .field("customers", &CustomerManager::customers)
        .field("maxCustomers", &CustomerManager::maxCustomers)
        .field("delay", &CustomerManager::delay);
    t.op("Recorder", &CustomerManager::Recorder);
    t.check([](const CustomerManager& m, std::vector<std::string>& faults) {
        const SceneObject* prefab = m.customerPrefab.get();
        if (prefab && !prefab->getComponent<RowCustomers>()) faults.push_back("customerPrefab carries no RowCustomers");
    });
}

FR_DEFINE_COMPONENT(RowCustomers)
FR_DEFINE_COMPONENT(CustomerManager)

}  // namespace fr
