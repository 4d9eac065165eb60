/*
 * Sets the follower to the target's position plus a fixed offset; the target's rotation is not
 * read, so a turning target does not swing the follower round it.
 */
#include "scenery/follow_me.hpp"

#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void FollowMe::fixedUpdate() {
    if (SceneObject* t = target.get()) object().setPosition(t->position() + offset);
}

void FollowMe::describe(TypeBuilder<FollowMe>& t) {
    t.field("target", &FollowMe::target).field("offset", &FollowMe::offset);
}

FR_DEFINE_COMPONENT(FollowMe)

}  // namespace fr
