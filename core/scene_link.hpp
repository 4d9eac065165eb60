#pragma once
// A button target that loads a scene of the build list by index. It saves nothing (the store
// scene's way back is the silo yard's OpenRaceScene, which saves the silos first).

#include <cstdint>

#include "platform/runtime/engine.hpp"

namespace fr {

class SceneLink : public Behaviour {
    FR_COMPONENT(SceneLink)
public:
    // Loads at the end of the frame; an index the build list does not hold is refused with a log line.
    void LoadScene(std::int32_t index);
    static void describe(TypeBuilder<SceneLink>& t);
};

}  // namespace fr
