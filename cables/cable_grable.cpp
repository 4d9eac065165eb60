/*
 * Moves a cable's connector between lying free, being held by the pointer and sitting in a plug. A
 * press leads to OnClick, which claims the shared TouchManager and leaves the plug, if there is
 * one. While held, fixedUpdate steers the body towards the ground under the pointer and, after a
 * short delay, looks for a free plug. A release or a plug found ends in OnDrop, which offers an
 * unplugged cable to CableBoard for a merge. The plug in turn drives the cable's look through
 * setOffset for as long as it holds it.
 */
#include "cables/cable_grable.hpp"

#include "cables/cable_board.hpp"
#include "cables/plug_script.hpp"
#include "platform/graphics/camera.hpp"
#include "platform/physics/components/collider.hpp"
#include "platform/physics/components/rigidbody.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"

namespace fr {

namespace {
constexpr const char* kBaseMap = "_BaseMap";
}

void CableGrable::start() {
    setRefs();
}

// Overwrites the scene's values for colRadius and cabbleSpeed and measures the tether: a connector
// that starts 2 units from its base may go 2.2 units away. It must run while the connector is
// still at its start position, as the limit is taken from there.
void CableGrable::setRefs() {
    colRadius = 2.5f;
    cabbleSpeed = 35;
    basePos = object().parent();
    if (SceneObject* base = basePos.get()) maxDistance = 1.1f * distance(base->position(), object().position());
    body = getComponent<Rigidbody>();
    touch = TouchManager::Instance.get();
    resetOffset();
}

Vec3 CableGrable::endPosition() const {
    return object().position();
}

void CableGrable::onPointerDown(const PointerEvent& /*event*/) {
    TouchManager* wallet = TouchManager::Instance.get();
    // A press is refused for 0.4 seconds after a drop and while TouchManager already names a held
    // object, so that one cable at a time is dragged.
    if (touchDelay <= 0 && wallet && !wallet->ObjectHolding) OnClick();
}

void CableGrable::onPointerUp(const PointerEvent& /*event*/) {
    OnDrop();
}

void CableGrable::OnClick() {
    onClickFeel.fire();
    if (TouchManager* wallet = touch.get()) wallet->ObjectHolding = this;
    isDragin = true;
    // Keeps a cable just pulled from a plug from snapping straight back: at a step of 0.02
    // seconds, verifySlot is first called after about 25 steps.
    timerToConnect = 0.5f;
    if (myPlug) detach();
}

// Serves both the pointer's release and a snap into a plug. After a snap myPlug is already set, so
// the merge is passed over, and a body made kinematic by atach keeps its zero velocity.
void CableGrable::OnDrop() {
    touchDelay = 0.4f;
    onDropFeel.fire();
    if (TouchManager* wallet = touch.get()) wallet->ObjectHolding = nullptr;
    isDragin = false;
    // The bodies have no friction: a dropped connector stays where it was let go.
    if (Rigidbody* rb = body.get(); rb && !rb->isKinematic()) rb->setVelocity(Vec3(0, rb->velocity().y, 0));
    // The board's set-up merges a cable dropped onto another of its level.
    if (!myPlug)
        if (CableBoard* board = CableBoard::Instance.get()) board->cableDropped(*this);
}

void CableGrable::fixedUpdate() {
    const float dt = engine().time().fixedDeltaTime;
    if (touchDelay > 0) touchDelay -= dt;
    if (!isDragin) {
        keepOnTether();
        return;
    }
    // Drag writes a velocity aimed at the pointer and keepOnTether then cuts it down; in the other
    // order a step could end beyond the tether.
    Drag();
    keepOnTether();
    if (timerToConnect <= 0) {
        verifySlot();
    } else {
        timerToConnect -= dt;
    }
}

void CableGrable::Drag() {
    PhysicsSystem& physics = PhysicsSystem::of(engine());
    const Vec2 pointer = engine().input().mousePosition();
    // The physics system's own ray is preferred, and the main camera supplies one when there is
    // none.
    std::optional<std::pair<Vec3, Vec3>> ray = physics.screenPointToRay(pointer);
    if (!ray)
        if (Camera* camera = Camera::main(engine())) {
            const Ray r = camera->screenPointToRay(pointer);
            ray = std::pair<Vec3, Vec3>(r.origin, r.direction);
        }
    std::optional<RaycastHit> hit;
    if (ray) hit = physics.raycast(ray->first, ray->second, INFINITY, static_cast<std::uint32_t>(groundLayer));
    if (!hit) {
        isDragin = false;  // still held until the pointer is released
        return;
    }
    Rigidbody* rb = body.get();
    SceneObject* base = basePos.get();
    if (!rb || !base) return;
    const Vec3 toHit = hit->point - rb->object().position();
    const Vec3 direction = normalizedOrZero(toHit);
    // Either distance is enough: a connector at its limit can still be drawn back by pointing at
    // ground within reach.
    if (distance(base->position(), endPosition()) < maxDistance ||
        distance(base->position(), hit->point) < maxDistance) {
        // Never past the finger in one step: the connector rests under it instead of
        // shaking round it. A direction of zero length keeps the connector where it is.
        const float dt = engine().time().fixedDeltaTime;
        const float flat = length(Vec3(toHit.x, 0, toHit.z));
        float speed = static_cast<float>(cabbleSpeed);
        // At speed 35 and a step of 0.02 seconds the connector covers 0.7 units; with a level
        // target 0.35 units away the speed drops to 17.5, which just reaches it.
        if (dt > 0 && speed * dt > flat) speed = flat / dt;
        rb->setVelocity(Vec3(direction.x * speed, rb->velocity().y, direction.z * speed));
    }
}

void CableGrable::keepOnTether() {
    // The cable's rope: this step's move never takes the connector further than maxDistance
    // from the base (held just inside, where a plug may still be taken).
    Rigidbody* rb = body.get();
    SceneObject* base = basePos.get();
    const float dt = engine().time().fixedDeltaTime;
    // The negated comparisons turn away NaN as well as zero, and the step length is a divisor
    // below. A seated connector is kinematic and is left to its plug.
    if (!rb || !base || rb->isKinematic() || !(maxDistance > 0) || !(dt > 0)) return;
    const Vec3 from = base->position();
    const Vec3 now = endPosition();
    const Vec3 next = now + rb->velocity() * dt;
    const Vec3 offset = next - from;
    const float d = length(offset);
    const float reach = maxDistance * 0.999f;
    if (d <= reach) return;
    // Pulls the predicted point back along its line to the base and works out the velocity that
    // arrives there. With maxDistance 10, a step that would end 12 units out ends at 9.99. The
    // vertical part is scaled too.
    rb->setVelocity((from + offset * (reach / d) - now) / dt);
}

void CableGrable::verifySlot() {
    SceneObject* point = conector.get();
    SceneObject* base = basePos.get();
    if (!point || !base) return;
    PhysicsSystem& physics = PhysicsSystem::of(engine());
    // The search is centred on conector, while the reach is measured from this object. Plugs that
    // are on are passed over, and the first free one ends the search even when it is out of reach;
    // the next step searches again.
    for (Collider* c : physics.overlapSphere(point->position(), colRadius, static_cast<std::uint32_t>(plugLayer))) {
        PlugScript* plug = c->object().getComponent<PlugScript>();
        if (!plug || plug->isON) continue;
        if (distance(base->position(), endPosition()) < maxDistance) {
            // The plug is taken before the drop, because OnDrop tells a seated cable from a loose
            // one by myPlug.
            atach(*plug);
            OnDrop();
        }
        return;
    }
}

void CableGrable::atach(PlugScript& plug) {
    myPlug = &plug;
    if (TouchManager* wallet = touch.get()) wallet->ObjectHolding = nullptr;
    onDropPlugFeel.fire();
    plug.turnOn(*this);
    if (Rigidbody* rb = body.get()) {
        rb->setKinematic(true);
        rb->setVelocity(Vec3(0));
    }
    // A plug without a PlugPos still takes the cable, but the connector stays where it was.
    if (SceneObject* at = plug.PlugPos.get()) object().setPositionAndRotation(at->position(), at->rotation());
}

// Undoes atach: the body must stop being kinematic for the tether to act on it again. turnOff
// clears the plug's HoldingCable, so no later pulse brings back the plugged look, and myPlug is
// cleared last because the plug is reached through it.
void CableGrable::detach() {
    resetOffset();
    if (Rigidbody* rb = body.get()) rb->setKinematic(false);
    if (PlugScript* plug = myPlug.get()) plug->turnOff();
    myPlug = nullptr;
}

void CableGrable::onDestroy() {
    // Without this the plug would stay on, and verifySlot would pass it over for other cables.
    if (myPlug) detach();
    // A cable destroyed while held (merged before the finger lifts) frees the board.
    if (TouchManager* wallet = touch.get(); wallet && wallet->ObjectHolding == this) wallet->ObjectHolding = nullptr;
}

void CableGrable::resetOffset() {
    if (MeshRenderer* r = myRend.get()) {
        r->material() = matUnplugged;
        r->setTextureOffset(kBaseMap, Vec2(0, -0.8f));
    }
    if (MeshRenderer* r = myBenj.get()) {
        r->material() = matUnplugged;
        r->setTextureOffset(kBaseMap, Vec2(0, -0.8f));
    }
}

// The plug passes values falling from 0.2 to about −0.8. The second renderer gets 0.8 less, so it
// runs from −0.6 to about −1.6.
void CableGrable::setOffset(float value) {
    if (MeshRenderer* r = myRend.get()) {
        r->material() = matPlugged;
        r->setTextureOffset(kBaseMap, Vec2(0, value));
    }
    if (MeshRenderer* r = myBenj.get()) {
        r->material() = matPlugged;
        r->setTextureOffset(kBaseMap, Vec2(0, value - 0.8f));
    }
}

// basePos, touch and body are left out, since setRefs finds them on start.
void CableGrable::describe(TypeBuilder<CableGrable>& t) {
    t.field("onClickFeel", &CableGrable::onClickFeel)
        .field("onDropFeel", &CableGrable::onDropFeel)
        .field("onDropPlugFeel", &CableGrable::onDropPlugFeel)
        .field("genMoneyFeel", &CableGrable::genMoneyFeel)
        .field("cabbleSpeed", &CableGrable::cabbleSpeed)
        .field("MoneyMult", &CableGrable::MoneyMult)
        .field("Level", &CableGrable::Level)
        .field("conector", &CableGrable::conector)
        .field("matPlugged", &CableGrable::matPlugged)
        .field("matUnplugged", &CableGrable::matUnplugged)
        .field("groundLayer", &CableGrable::groundLayer)
        .field("plugLayer", &CableGrable::plugLayer)
        .field("colRadius", &CableGrable::colRadius)
        .field("myRend", &CableGrable::myRend)
        .field("myBenj", &CableGrable::myBenj)
        .field("maxDistance", &CableGrable::maxDistance)
        .field("timerToConnect", &CableGrable::timerToConnect)
        .field("myPlug", &CableGrable::myPlug)
        .field("isDragin", &CableGrable::isDragin)
        .field("touchDelay", &CableGrable::touchDelay);
    t.op("OnClick", &CableGrable::OnClick).op("OnDrop", &CableGrable::OnDrop);
    t.check([](const CableGrable& c, std::vector<std::string>& faults) {
        if (!c.conector) faults.push_back("conector: the connector point is missing");
        if (!c.myRend) faults.push_back("myRend: the cable body's renderer is missing");
        if (c.Level < 0) faults.push_back(format("Level must be 0 or more, found {0}", c.Level));
    });
}

FR_DEFINE_COMPONENT(CableGrable)

}  // namespace fr
