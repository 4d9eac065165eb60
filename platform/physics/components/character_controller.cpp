/*
 * Runs a physics-world character controller on behalf of a component. Enabling builds the
 * controller from the fields and disabling destroys it, so its motion state does not outlive a
 * disable. Moves go through the controller first and are then copied to the object; moves made by
 * other code travel the opposite way, through pushPose.
 */
#include "platform/physics/components/character_controller.hpp"

#include "platform/physics/physics_system.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void CharacterController::describe(TypeBuilder<CharacterController>& t) {
    t.template field<Vec3>("center", &CharacterController::center)
        .field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("stepOffset", &CharacterController::stepOffset);
}

FR_DEFINE_COMPONENT(CharacterController)

CharacterController::~CharacterController() {
    // Must run here: once ~Collider is running, a virtual call no longer reaches this override,
    // and the base would find id_ still set.
    releaseWorld();
}

void CharacterController::releaseWorld() {
    controller_.reset();
    Collider::releaseWorld();
}

void CharacterController::joinWorld() {
    // Made anew at every enable, with the fields as they are then.
    physics::CharacterControllerDef def;
    def.position = object().position();
    def.center = center;
    def.radius = radius;
    def.height = height;
    def.slopeLimit = slopeLimit;
    def.stepOffset = stepOffset;
    def.layer = object().layer();
    def.userValue = packHandle(handle());
    controller_ = std::make_unique<physics::CharacterController>(system().world(), def);
    id_ = controller_->collider();
}

void CharacterController::refresh() {
    // The controller takes its fields only when built, so applying an edit means replacing it.
    // inWorld_ stays true throughout, but id_ changes.
    if (!controller_ || !inWorld_) return;
    leaveWorld();
    joinWorld();
}

void CharacterController::leaveWorld() {
    controller_.reset();
    id_ = {};
}

void CharacterController::pushPose() {
    if (!controller_) return;
    // The object moved by code (a teleport); the controller's own moves leave them together.
    Vec3 p = object().position();
    // After follow() both positions agree, so nothing is sent back. A teleport by 0.5 units is
    // passed on; a shift of 0.00005 is below the tolerance and ignored.
    if (distance(p, controller_->position()) > 1e-4f) controller_->setPosition(p);
    system().world().setLayer(id_, object().layer());
}

void CharacterController::follow() {
    SceneObject& o = object();
    o.setPosition(controller_->position());
}

void CharacterController::move(Vec3 motion) {
    if (!controller_ || !inWorld_) return;
    controller_->move(motion, engine().time().deltaTime);
    follow();
}

bool CharacterController::simpleMove(Vec3 velocity) {
    if (!controller_ || !inWorld_) return false;
    controller_->simpleMove(velocity, engine().time().deltaTime);
    follow();
    return controller_->isGrounded();
}

bool CharacterController::isGrounded() const {
    return controller_ && controller_->isGrounded();
}

Vec3 CharacterController::velocity() const {
    return controller_ ? controller_->velocity() : Vec3(0);
}

}  // namespace fr
