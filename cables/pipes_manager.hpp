#pragma once
// The cable slots and cable creation of the board (scene-wide instance): cables are made in
// the first free slot, from the template of their level, and rebuilt from the stored counts
// on scene start.

#include <cstdint>
#include <vector>

#include "platform/runtime/engine.hpp"

namespace fr {

class Cable;
class PipePos;

class PipesManager : public Behaviour {
    FR_COMPONENT(PipesManager)
public:
    // A second instance destroys its own object on wake.
    static inline SceneInstance<PipesManager> Instance;

    std::vector<ObjectRef> pipesList;      // cable template of each level
    std::vector<Handle<PipePos>> posList;  // the slots, in the order they are filled

    void awake() override;
    void start() override;

    void loadGame();
    // A new level-0 cable in the first free slot (the buy button).
    void InstancePipe();
    void InstancePipeByLevel(std::int32_t level, bool load);
    // At least one slot is free.
    bool verify() const;
    void removePipe(PipePos* pos);
    // A template for this level exists.
    bool hasLevel(std::int32_t level) const;

    static void describe(TypeBuilder<PipesManager>& t);

private:
    // The new cable, or null when the level has no template or no slot is free.
    Cable* createPipe(std::int32_t level, bool load);
};

}  // namespace fr
