#include "platform/animation/animation_system.hpp"

#include "platform/animation/animator.hpp"

namespace fr {

void AnimationSystem::add(Animator& animator) {
    if (animator.run_.systemSlot >= 0) return;
    animator.run_.systemSlot = static_cast<int>(live_.size());
    live_.push_back(&animator);
}

void AnimationSystem::remove(Animator& animator) {
    const int slot = animator.run_.systemSlot;
    if (slot < 0 || static_cast<std::size_t>(slot) >= live_.size() ||
        live_[static_cast<std::size_t>(slot)] != &animator)
        return;
    live_[static_cast<std::size_t>(slot)] = nullptr;
    animator.run_.systemSlot = -1;
    ++holes_;
}

void AnimationSystem::compact() {
    if (holes_ == 0) return;
    std::size_t kept = 0;
    for (Animator* a : live_) {
        if (!a) continue;
        a->run_.systemSlot = static_cast<int>(kept);
        live_[kept++] = a;
    }
    live_.resize(kept);
    holes_ = 0;
}

void AnimationSystem::step(float seconds) {
    compact();
    // By index, up to the count at the start: a pose that shows an object may add Animators,
    // one that hides an object may remove them (leaving holes).
    const std::size_t count = live_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Animator* a = live_[i]) a->evaluate(seconds);
}

}  // namespace fr
