/*
 * Connects the physics world to the engine's components: it brings object moves into the world,
 * steps it, carries body positions back to the objects and turns contact events into component
 * callbacks. Moves are only queued as they happen, and flushMoves sends them before a step or a
 * query, so both work on current poses. The queues and lists hold handles, not pointers, and look
 * them up at each use, because a component may be destroyed in between. World ids become
 * components through colliderOf, which turns down those that are disabled or about to be
 * destroyed.
 */
#include "platform/physics/physics_system.hpp"

#include <algorithm>

#include "platform/graphics/camera.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/components/character_controller.hpp"
#include "platform/physics/components/collider.hpp"
#include "platform/physics/components/nav_mesh_agent.hpp"
#include "platform/physics/components/rigidbody.hpp"

namespace fr {

namespace {

// A pending destruction on any ancestor counts too, since children go with their parent.
bool waitingForDestruction(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->parent())
        if (o->destroyPending()) return true;
    return false;
}

}  // namespace

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(engine) {
    def_.log = &engine.log();
    world_ = std::make_unique<physics::PhysicsWorld>(def_);
}

PhysicsSystem::~PhysicsSystem() = default;

// ---------------------------------------------------------------------------------------
// Bookkeeping

Collider* PhysicsSystem::colliderOf(physics::ColliderId id) {
    // The lookup runs from the world id to the packed handle in userValue and on to the component,
    // which must still hold this same id. A component that has since let go of the id, or one that
    // is no collider, gives null.
    if (!world_->isAlive(id)) return nullptr;
    Collider* collider = asCollider(detail::lookupComponent(unpackHandle(world_->userValue(id))));
    if (!collider || !(collider->id_ == id) || !collider->inWorld_ || !collider->isActiveAndEnabled() ||
        collider->destroyPending() || waitingForDestruction(collider->object()))
        return nullptr;
    return collider;
}

bool PhysicsSystem::staysWanted(const SceneObject& object) const {
    // Asks the component types, not their enabled state, so a disabled component with the callback
    // counts as well; deliver checks for active components later.
    for (const auto& c : object.components())
        if (c->type().callbacks & kCbTriggerStay) return true;
    return false;
}

void PhysicsSystem::setStaysForEveryone(bool on) {
    // Remembered here as well as in the world, because sceneUnloaded must hand it to the new world
    // and dispatchEvents picks its callback bit by it.
    staysForEveryone_ = on;
    world_->setAllStays(on);
}

void PhysicsSystem::objectMoved(SceneObject& object) {
    for (const auto& c : object.components()) {
        if (Collider* collider = asCollider(c.get())) {
            // The flag folds several moves before a flush into one entry; the pose is read at the
            // flush, so the last one counts. Colliders out of the world are passed over because
            // joinWorld sends their pose when they come back.
            if (collider->inWorld_ && !collider->moveQueued_) {
                collider->moveQueued_ = true;
                moved_.push_back(collider->handle());
            }
        } else if (c->type().kind == kAgentKind) {
            auto* agent = static_cast<NavMeshAgent*>(c.get());
            if (agent->agent_ && !agent->moveQueued_) {
                agent->moveQueued_ = true;
                moved_.push_back(agent->handle());
            }
        }
    }
}

void PhysicsSystem::componentAdded(SceneObject& object, Component& component) {
    // Covers a stay callback that arrives after the object's colliders have joined; colliders
    // enabled later ask staysWanted themselves.
    if (!(component.type().callbacks & kCbTriggerStay)) return;
    for (const auto& c : object.components())
        if (Collider* collider = asCollider(c.get()))
            if (collider->inWorld_) world_->setReportsStays(collider->id_, true);
}

void PhysicsSystem::queueRefresh(Collider& collider) {
    // Set before the early return, so that an entry already queued for a move does the refresh
    // too.
    collider.refreshQueued_ = true;
    if (collider.moveQueued_) return;
    collider.moveQueued_ = true;
    moved_.push_back(collider.handle());
}

void PhysicsSystem::flushMoves() {
    // The index and the size are read anew each round, so an entry appended during the loop is
    // handled in the same pass and the growing vector does no harm.
    for (std::size_t i = 0; i < moved_.size(); ++i) {
        Component* c = detail::lookupComponent(moved_[i]);
        if (Collider* collider = asCollider(c)) {
            // Cleared before the inWorld_ check, or a collider disabled while queued could not be
            // queued again after its next enable.
            collider->moveQueued_ = false;
            if (!collider->inWorld_) continue;
            if (collider->refreshQueued_) {
                collider->refreshQueued_ = false;
                collider->refresh();
            }
            collider->pushPose();
        } else if (c && c->type().kind == kAgentKind) {
            auto* agent = static_cast<NavMeshAgent*>(c);
            agent->moveQueued_ = false;
            agent->pushPose();
        }
    }
    moved_.clear();
}

void PhysicsSystem::addBody(Collider& collider) {
    // One entry per collider, however often it is added; writeBackBodies takes out entries that
    // have lost their body.
    if (std::find(bodies_.begin(), bodies_.end(), collider.handle()) == bodies_.end())
        bodies_.push_back(collider.handle());
}

void PhysicsSystem::addAgent(NavMeshAgent& agent) {
    if (std::find(agents_.begin(), agents_.end(), agent.handle()) != agents_.end()) return;
    agents_.push_back(agent.handle());
    // Agents walk in creation order.
    std::stable_sort(agents_.begin(), agents_.end(), [](RawHandle a, RawHandle b) {
        Component* ca = detail::lookupComponent(a);
        Component* cb = detail::lookupComponent(b);
        // A handle whose component is gone counts as serial 0, which keeps the comparison
        // consistent; updateAgents drops it at the next step.
        return (ca ? ca->serial() : 0) < (cb ? cb->serial() : 0);
    });
}

void PhysicsSystem::sceneUnloaded() {
    // Every object, and so every collider component, is gone by now.
    moved_.clear();
    bodies_.clear();
    agents_.clear();
    // The new world is built before the old one is freed, so its address differs, and that is how
    // dispatchEvents notices the change in the middle of its loop. The stays switch belongs to the
    // world and has to be set again.
    world_ = std::make_unique<physics::PhysicsWorld>(def_);
    world_->setAllStays(staysForEveryone_);
}

// ---------------------------------------------------------------------------------------
// The step

void PhysicsSystem::updateAgents(float stepSeconds) {
    std::size_t live = 0;
    for (std::size_t i = 0; i < agents_.size(); ++i) {
        RawHandle h = agents_[i];
        auto* agent = static_cast<NavMeshAgent*>(detail::lookupComponent(h));
        if (!agent) continue;
        // Live handles move down over dead ones while the loop runs: A, dead, C becomes A, C, C
        // with live at 2, and the resize cuts the tail. The order stays the same, so the sort made
        // in addAgent still holds.
        agents_[live++] = h;
        agent->step(stepSeconds);
    }
    agents_.resize(live);
}

void PhysicsSystem::writeBackBodies() {
    std::size_t live = 0;
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        RawHandle h = bodies_[i];
        Collider* collider = asCollider(detail::lookupComponent(h));
        if (!collider || !world_->hasBody(collider->id_)) continue;
        bodies_[live++] = h;
        // Disabled and kinematic bodies keep their place in the list. joinWorld calls addBody only
        // when it creates the world collider, so an entry dropped here would not return on the
        // next enable.
        if (!collider->inWorld_ || world_->isKinematic(collider->id_)) continue;
        Vec3 p = world_->pose(collider->id_).position;
        SceneObject& o = collider->object();
        // Only the position comes back, and only when it differs, which spares the objects of
        // resting bodies a needless move.
        if (!(o.position() == p)) o.setPosition(p);
    }
    bodies_.resize(live);
}

Vec3 PhysicsSystem::bodyVelocity(Collider& collider) const {
    // Callbacks run after the step, when the collision may already have changed the velocity, so
    // the value saved before the step is used. A collider with neither body nor controller counts
    // as standing still.
    if (Rigidbody* body = collider.attachedRigidbody()) return body->stepStartVelocity_;
    if (collider.type().kind == kControllerKind) return static_cast<CharacterController&>(collider).velocity();
    return Vec3(0);
}

void PhysicsSystem::physicsStep(float stepSeconds) {
    // The order matters. Agents walk first so that the flush brings their moves into the world
    // together with all others. Start velocities are saved just before the step changes them, and
    // bodies are written back before the events so that callbacks find the objects at their new
    // positions.
    updateAgents(stepSeconds);
    flushMoves();
    for (RawHandle h : bodies_)
        if (Collider* collider = asCollider(detail::lookupComponent(h)))
            if (Rigidbody* body = collider->attachedRigidbody())
                body->stepStartVelocity_ = world_->velocity(collider->id_);
    world_->step(stepSeconds);
    writeBackBodies();
    dispatchEvents();
}

// Offers one side of an event to the components of self's object, in their order, passing over
// those that are inactive or whose type lacks the callback bit. Both ids must still lead to usable
// colliders, so an exit is not delivered when either collider has been disabled or is about to be
// destroyed.
template <class Call>
void PhysicsSystem::deliver(physics::ColliderId self, physics::ColliderId other, std::uint32_t bit, Call&& call) {
    Collider* mine = colliderOf(self);
    if (!mine) return;
    // A callback may destroy the object, so it is reached through a reference that is asked again
    // each round; null ends the delivery.
    ObjectRef target(&mine->object());
    // By index: a callback may add components to the object.
    for (std::size_t i = 0;; ++i) {
        SceneObject* o = target.get();
        if (!o || i >= o->components().size()) return;
        Component& c = *o->components()[i];
        if (!(c.type().callbacks & bit) || !c.isActiveAndEnabled()) continue;
        // An earlier callback may have hidden, disabled or destroyed either collider.
        Collider* a = colliderOf(self);
        Collider* b = colliderOf(other);
        if (!a || !b) return;
        Engine::CallerScope calling(engine_, c);
        call(c, *a, *b);
    }
}

void PhysicsSystem::dispatchEvents() {
    // events() stays as it is until the next step, whatever the callbacks do (short of
    // clearing the world).
    const physics::PhysicsWorld* world = world_.get();
    for (std::size_t i = 0; world_.get() == world && i < world->events().size(); ++i) {
        // A copy, because a callback in the first delivery may unload the scene and free the world
        // that owns the list, while the second delivery still reads the event.
        const physics::ContactEvent e = world->events()[i];
        using Type = physics::ContactEventType;
        if (e.type == Type::CollisionEnter) {
            auto collide = [this](physics::ColliderId self, physics::ColliderId other) {
                deliver(self, other, kCbCollision, [this](Component& c, Collider& mine, Collider& theirs) {
                    Collision collision;
                    collision.collider = &theirs;
                    collision.object = &theirs.object();
                    collision.rigidbody = theirs.attachedRigidbody();
                    physics::WorldShape a, b;
                    Vec3 normal(0);
                    float depth = 0;
                    // The other shape is passed first, so the normal points from it towards the
                    // receiver: a box landing on a floor gets (0, 1, 0), and the floor gets (0,
                    // -1, 0). If the shapes no longer overlap after the step, the contact fields
                    // keep their defaults.
                    if (world_->worldShape(mine.id_, a) && world_->worldShape(theirs.id_, b) &&
                        physics::penetration(b, a, normal, depth)) {
                        collision.hasContact = true;
                        collision.normal = normal;
                        // The point is the middle of the region the two bounding boxes share, an
                        // estimate for round or turned shapes. Boxes spanning 0 to 2 and 1 to 5 on
                        // x share 1 to 2, which gives 1.5.
                        Vec3 lo = glm::max(a.aabb.lo, b.aabb.lo), hi = glm::min(a.aabb.hi, b.aabb.hi);
                        collision.point = (lo + hi) * 0.5f;
                    }
                    // Receiver minus other: a body falling at -5 onto a still floor reads -5, and
                    // the floor reads +5.
                    collision.relativeVelocity = bodyVelocity(mine) - bodyVelocity(theirs);
                    c.onCollisionEnter(collision);
                });
            };
            collide(e.a, e.b);
            collide(e.b, e.a);
            continue;
        }
        void (Component::*callback)(Collider&) = e.type == Type::TriggerEnter  ? &Component::onTriggerEnter
                                                 : e.type == Type::TriggerStay ? &Component::onTriggerStay
                                                                               : &Component::onTriggerExit;
        auto trigger = [callback](Component& c, Collider&, Collider& theirs) { (c.*callback)(theirs); };
        // Stays go to the components that override onTriggerStay (to every trigger callback
        // while stays are made for everyone).
        const std::uint32_t bit = e.type == Type::TriggerStay && !staysForEveryone_ ? kCbTriggerStay : kCbTrigger;
        deliver(e.a, e.b, bit, trigger);
        deliver(e.b, e.a, bit, trigger);
    }
}

// ---------------------------------------------------------------------------------------
// Queries

std::optional<RaycastHit> PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                 std::uint32_t layerMask, bool hitTriggers) {
    flushMoves();
    auto hit = world_->raycast(origin, direction, maxDistance, layerMask, hitTriggers);
    if (!hit) return std::nullopt;
    Collider* collider = colliderOf(hit->collider);
    if (!collider) return std::nullopt;
    return RaycastHit{collider, hit->point, hit->distance, hit->normal};
}

std::vector<Collider*> PhysicsSystem::overlapSphere(Vec3 center, float radius, std::uint32_t layerMask,
                                                    bool hitTriggers) {
    flushMoves();
    world_->overlapSphere(center, radius, layerMask, found_, hitTriggers);
    std::vector<Collider*> out;
    // found_ holds only world ids and is used by both overlap queries; the caller gets a list of
    // its own, without the ids that colliderOf turns down.
    for (physics::ColliderId id : found_)
        if (Collider* c = colliderOf(id)) out.push_back(c);
    return out;
}

std::vector<Collider*> PhysicsSystem::overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, std::uint32_t layerMask,
                                                 bool hitTriggers) {
    flushMoves();
    world_->overlapBox(center, halfExtents, rotation, layerMask, found_, hitTriggers);
    std::vector<Collider*> out;
    for (physics::ColliderId id : found_)
        if (Collider* c = colliderOf(id)) out.push_back(c);
    return out;
}

void PhysicsSystem::setCameraRay(CameraRayProvider provider) {
    // The raycaster is registered once and reads cameraRay_ at each call, so a later provider
    // takes over without a second registration, and an empty one makes pick find nothing.
    cameraRay_ = std::move(provider);
    // Registered with the first camera, so that screen elements registered before it are
    // asked first.
    if (!pickerAdded_) {
        pickerAdded_ = true;
        engine_.addPointerRaycaster([this](Vec2 screenPoint) { return pick(screenPoint); });
    }
}

std::optional<std::pair<Vec3, Vec3>> PhysicsSystem::screenPointToRay(Vec2 screenPoint) const {
    if (!cameraRay_) return std::nullopt;
    return cameraRay_(screenPoint);
}

SceneObject* PhysicsSystem::pick(Vec2 screenPoint) {
    auto ray = screenPointToRay(screenPoint);
    if (!ray) return nullptr;
    // Triggers count here, so an object that has only a trigger collider can still be picked.
    auto hit = raycast(ray->first, ray->second, INFINITY, pointerLayers_, true);
    return hit ? &hit->collider->object() : nullptr;
}

void addCameraPointer(Engine& engine) {
    PhysicsSystem::of(engine).setCameraRay([&engine](Vec2 screenPoint) -> std::optional<std::pair<Vec3, Vec3>> {
        // The main camera is looked up for each point, so a change of camera needs no new call,
        // and without one nothing is picked. The lambda holds the engine by reference, so the
        // engine must outlive the provider.
        const Camera* camera = Camera::main(engine);
        if (!camera) return std::nullopt;
        const Ray ray = camera->screenPointToRay(screenPoint);
        return std::make_pair(ray.origin, ray.direction);
    });
}

}  // namespace fr
