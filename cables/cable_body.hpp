#pragma once
// The body of a cable: a tube from the base to the connector that sags a little, built at run
// time into the object's MeshFilter and rebuilt whenever an end moves. Its texture
// coordinates hold one column of the base map (u: the level's colour of the ramp) and run
// along the tube in v, from `vStart` at the base to `vEnd` at the connector, so that the
// "_BaseMap" offset in v sends the pulse along the cable. The default span keeps the bright
// band off the tube at the unplugged offset (−0.8) and runs it the whole length while the
// plugged offset falls from 0.2 to −0.8.

#include <cstdint>

#include "platform/runtime/engine.hpp"

namespace fr {

class CableBody : public Behaviour {
    FR_COMPONENT(CableBody)
public:
    ObjectRef from;              // the cable's base
    ObjectRef to;                // the connector
    float radius = 0.12f;        // world units
    float sag = 0.08f;           // the middle sinks by this share of the length
    std::int32_t segments = 16;  // along the tube
    std::int32_t sides = 8;      // round it
    float u = 0;                 // the base map's column
    float vStart = 0.45f;
    float vEnd = 1.15f;

    void start() override;
    void lateUpdate() override;
    // Builds the tube between the ends as they are now.
    void rebuild();

    static void describe(TypeBuilder<CableBody>& t);

private:
    Vec3 lastFrom_{0};
    Vec3 lastTo_{0};
    bool built_ = false;
};

}  // namespace fr
