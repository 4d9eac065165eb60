#pragma once
// Keeps its object at a world-space offset from a target (position only), every fixed step.

#include "platform/runtime/engine.hpp"

namespace fr {

class FollowMe : public Behaviour {
    FR_COMPONENT(FollowMe)
public:
    ObjectRef target;  // none: the follower stays where it is
    Vec3 offset{0};    // world axes

    void fixedUpdate() override;
    static void describe(TypeBuilder<FollowMe>& t);
};

}  // namespace fr
