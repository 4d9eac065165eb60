#pragma once
// The engine's physics: owns the physics world, keeps it in step with the collider
// components, runs it once per fixed step, writes the bodies' poses back to their objects and
// delivers trigger and collision events to the components (docs/PHYSICS.md, "Components").
// Game code reaches it as PhysicsSystem::of(engine) for ray casts and overlap queries; the
// engine owns it (Engine::ownedModule) from its first use on.

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/physics/physics_world.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class Collider;
class NavMeshAgent;

// Every layer but 2 ("Ignore Raycast"), as in the engines: the default mask of ray casts and
// of pointer picking.
inline constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

struct RaycastHit {
    Collider* collider = nullptr;  // valid for the current callback only
    Vec3 point{0, 0, 0};
    float distance = 0;
    Vec3 normal{0, 0, 0};  // outward surface normal at the hit
};

// The camera's ray through a screen point (pixels, origin bottom left): origin and direction
// in world space, or nothing when there is no camera.
using CameraRayProvider = std::function<std::optional<std::pair<Vec3, Vec3>>(Vec2 screenPoint)>;

class PhysicsSystem final : public EngineModule {
public:
    explicit PhysicsSystem(Engine& engine);
    ~PhysicsSystem() override;
    // The engine's physics system, made on first use.
    static PhysicsSystem& of(Engine& engine) { return engine.ownedModule<PhysicsSystem>(); }
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    physics::PhysicsWorld& world() { return *world_; }
    Engine& engine() const { return engine_; }

    // Queries see the objects as they are now: moves since the last step are taken in first.
    // Layer masks: bit i stands for layer i. Hits and lists hold only live, enabled colliders.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = INFINITY,
                                      std::uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = true);
    // Colliders sharing a point with the sphere, in the world's stable (creation) order.
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, std::uint32_t layerMask = kAllLayers,
                                         bool hitTriggers = true);
    // Colliders sharing a point with the box (half extents, rotation), in creation order.
    std::vector<Collider*> overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation = identityQuat(),
                                      std::uint32_t layerMask = kAllLayers, bool hitTriggers = true);

    // The ray provider of pointer picking (the runner's: the main camera, addCameraPointer);
    // from then on a press that no raycaster registered before it takes picks the nearest
    // collider under the pointer on the pointer layers (triggers included).
    void setCameraRay(CameraRayProvider provider);
    // The layers whose colliders accept pointer events (bit i: layer i); default every layer
    // but 2 ("Ignore Raycast").
    void setPointerLayers(std::uint32_t mask) { pointerLayers_ = mask; }
    std::uint32_t pointerLayers() const { return pointerLayers_; }
    std::optional<std::pair<Vec3, Vec3>> screenPointToRay(Vec2 screenPoint) const;
    // The object of the nearest collider under a screen point, or null.
    SceneObject* pick(Vec2 screenPoint);

    // The collider component a world collider belongs to, while it is live and in the world
    // (enabled, object active, not waiting for destruction); null otherwise.
    Collider* colliderOf(physics::ColliderId id);

    // Whether an object's colliders ask the world for trigger stays: some component on it
    // overrides onTriggerStay. Enter and exit are produced and delivered either way.
    bool staysWanted(const SceneObject& object) const;
    // Every trigger pair gives stays, delivered to every trigger callback (the stays' cost
    // before they went to listeners only; benchmarks and tests compare the two). The events
    // a listener receives are the same either way.
    void setStaysForEveryone(bool on);
    bool staysForEveryone() const { return staysForEveryone_; }
    // Whether large moving trigger boxes search only the slabs they swept (WorldDef).
    void setSweepLargeTriggers(bool on) {
        def_.sweepLargeTriggers = on;
        world_->setSweepLargeTriggers(on);
    }

    void physicsStep(float stepSeconds) override;
    void objectMoved(SceneObject& object) override;
    void componentAdded(SceneObject& object, Component& component) override;
    void sceneUnloaded() override;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class NavMeshAgent;

    void queueRefresh(Collider& collider);
    void addBody(Collider& collider);
    void addAgent(NavMeshAgent& agent);
    // Pushes the poses of the colliders whose objects moved since the last flush.
    void flushMoves();
    void updateAgents(float stepSeconds);
    void writeBackBodies();
    void dispatchEvents();
    Vec3 bodyVelocity(Collider& collider) const;
    template <class Call>
    void deliver(physics::ColliderId self, physics::ColliderId other, std::uint32_t bit, Call&& call);

    Engine& engine_;
    physics::WorldDef def_;
    std::unique_ptr<physics::PhysicsWorld> world_;
    std::vector<RawHandle> moved_;   // colliders whose objects moved, each once
    std::vector<RawHandle> bodies_;  // colliders with a body, in the order they got it
    std::vector<RawHandle> agents_;  // navigation agents, in the order they were enabled
    std::vector<physics::ColliderId> found_;
    CameraRayProvider cameraRay_;
    bool pickerAdded_ = false;
    std::uint32_t pointerLayers_ = kDefaultRaycastLayers;
    bool staysForEveryone_ = false;
};

// Pointer presses reach the colliders under the pointer through the main camera
// (Camera::main at each press: the scene's own, whichever scene is loaded). Call it after
// the screen elements' raycaster (addUiRaycaster), so that they take presses first.
void addCameraPointer(Engine& engine);

}  // namespace fr
