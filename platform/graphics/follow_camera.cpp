/*
 * Moves the object in one place, follow(): it gets the resting place from place() and closes a
 * given fraction of the gap. setTarget() and snap() pass the whole gap, lateUpdate() a share that
 * depends on the frame time.
 */
#include "platform/graphics/follow_camera.hpp"

#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void FollowCamera::setTarget(SceneObject* newTarget) {
    target = ObjectRef(newTarget);
    snap();
}

Vec3 FollowCamera::place(const SceneObject& followed, Vec3 local) const {
    if (offsetSpace == FollowSpace::World) return followed.position() + local;
    const float yaw = followed.eulerAngles().y;
    return followed.position() + eulerToQuat(Vec3(0, yaw, 0)) * local;
}

void FollowCamera::follow(float fraction) {
    const SceneObject* followed = target.get();
    // Without a target the object keeps its position and rotation.
    if (!followed) return;
    SceneObject& self = object();
    const Vec3 goal = place(*followed, offset);
    const Vec3 now = self.position();
    self.setPosition(now + (goal - now) * fraction);
    // Aimed after the move, because the direction depends on the new position.
    if (lookAtTarget) self.lookAt(place(*followed, lookOffset));
}

void FollowCamera::snap() {
    follow(1);
}

void FollowCamera::lateUpdate() {
    const float dt = engine().time().deltaTime;
    // At speed 5 and a 0.02 s frame the fraction is 0.1; the upper limit of 1 keeps a long frame
    // from overshooting the goal.
    follow(followSpeed > 0 ? clampLowerFirst(followSpeed * dt, 0.0f, 1.0f) : 1.0f);
}

void FollowCamera::describe(TypeBuilder<FollowCamera>& t) {
    t.field("target", &FollowCamera::target)
        .field("offset", &FollowCamera::offset)
        .field("lookOffset", &FollowCamera::lookOffset)
        .field("offsetSpace", &FollowCamera::offsetSpace)
        .field("followSpeed", &FollowCamera::followSpeed)
        .field("lookAtTarget", &FollowCamera::lookAtTarget);
    t.op("setTarget", &FollowCamera::setTarget).op("snap", &FollowCamera::snap);
}

FR_DEFINE_COMPONENT(FollowCamera)

}  // namespace fr
