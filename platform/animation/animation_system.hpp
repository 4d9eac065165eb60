#pragma once
// The engine's animation step (step 6 of the frame, docs/ARCHITECTURE.md): every Animator
// that is enabled on an object active in the hierarchy, in the order they became live,
// moves its states, consumes its triggers and writes its pose. An Animator that becomes live
// during the step takes part from the next frame on.

#include <cstddef>
#include <vector>

namespace fr {

class Animator;

class AnimationSystem {
public:
    void add(Animator& animator);
    void remove(Animator& animator);
    void step(float seconds);
    std::size_t liveCount() const { return live_.size() - holes_; }

private:
    void compact();

    std::vector<Animator*> live_;  // null where one left; compacted before each step
    std::size_t holes_ = 0;
};

}  // namespace fr
