#pragma once
// Follows a target after every frame (lateUpdate, so that the target has moved): the
// object moves towards target + offset and looks at target + lookOffset. In World space
// the offset is in world axes; in Target space it turns with the target's yaw only (a
// chase camera that stays level when the target tilts). Each frame it closes the fraction
// min(1, followSpeed × delta) of the gap; a followSpeed of 0 or less snaps.

#include <cstdint>

#include "platform/runtime/engine.hpp"

namespace fr {

enum class FollowSpace : std::uint8_t { World, Target };
template <>
struct EnumNames<FollowSpace> {
    static constexpr const char* typeName = "FollowSpace";
    static constexpr const char* names[] = {"World", "Target"};
};

class FollowCamera : public Component {
    FR_COMPONENT(FollowCamera)
public:
    ObjectRef target;
    Vec3 offset{0, 9, -12};    // behind and above, about 35 degrees down
    Vec3 lookOffset{0, 0, 4};  // the point looked at, from the target, in the same space
    FollowSpace offsetSpace = FollowSpace::World;
    float followSpeed = 5;  // 1/seconds
    bool lookAtTarget = true;

    void setTarget(SceneObject* newTarget);
    // Jumps to the resting place at once (after a target change or a scene start).
    void snap();
    void start() override { snap(); }
    void lateUpdate() override;
    static void describe(TypeBuilder<FollowCamera>& t);

private:
    Vec3 place(const SceneObject& followed, Vec3 local) const;
    void follow(float fraction);
};

}  // namespace fr
