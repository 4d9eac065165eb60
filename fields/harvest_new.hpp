#pragma once
// The crop field of the race: blocks of `width` × `height` plants from the pool, laid ahead
// of the player's harvester. The pivot marks the start of the next block; when the harvester
// comes within `spacement` of it (world z), the pivot jumps one block length
// (`spacement` × `height`) on and a block is laid at the line node, one row a frame. The
// field grows only while the player trails: once the player leads, the end marker stands
// (spacement + 0.5) × height beyond the pivot and the finish line is shown.

#include <cstdint>
#include <string>

#include "platform/runtime/engine.hpp"

namespace fr {

class HarvesterMovement;

class HarvestNew : public Behaviour {
    FR_COMPONENT(HarvestNew)
public:
    // After the pool (it fills first) and the race driver (it hands over `me`).
    static constexpr int kExecutionOrder = 100;
    // Rows of a block laid per second of game time (one a frame at 60 frames a second).
    static constexpr double kRowsPerSecond = 60;

    ObjectRef culture;       // the plant template; the pool is asked for its name + "(Clone)"
    ObjectRef culturePivot;  // start of the next block; detached on start, stays in the world
    ObjectRef cultureLine;   // first row and column of a block; a child of the pivot
    Handle<HarvesterMovement> me;
    std::int32_t width = 12;   // columns, towards −x from the line node
    std::int32_t height = 30;  // rows, towards +z
    float spacement = 1.5f;    // world units between neighbouring plants
    bool canStartFast = true;  // the next block is laid at once, without the distance test
    float dist = 0;            // last measured world z from this node to the pivot

    void start() override;
    // Lays blocks and watches for the finish, for the life of the scene.
    Sequence CreateCulture();

    // One block length along the track: spacement × height.
    float blockLength() const { return spacement * static_cast<float>(height); }
    // How far beyond the pivot the end marker stands: (spacement + 0.5) × height.
    float endDistance() const { return (spacement + 0.5f) * static_cast<float>(height); }
    bool finishShown() const { return goFinish; }
    // Plants the last lay asked for and got none (a dry pool leaves a hole).
    std::int64_t holes() const { return holes_; }

    static void describe(TypeBuilder<HarvestNew>& t);

private:
    void layRow(std::int32_t row, const std::string& name);
    void endOfField();

    bool goFinish = false;  // the harvester's crop animations are off for the finish
    std::int64_t holes_ = 0;
};

}  // namespace fr
