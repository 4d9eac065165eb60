#pragma once
// The body of a cable: a tube from the base to the connector that sags a little, built at run
// time into the object's MeshFilter and rebuilt whenever an end moves. Its texture
// coordinates run along the tube (v from 0 at the base to 1 at the connector) and round it
// (u), so that the "_BaseMap" offset in v sends the pulse along the cable.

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
