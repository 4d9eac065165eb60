#pragma once
// A scenery tile that leapfrogs ahead of the harvester: when it leaves the boundary volume
// that travels with the harvester it jumps forward a fixed distance, in its parent's space.
// A props tile also creates its props once, hidden, and scatters them over its area while a
// budget of `maxInstance` shown props lasts; the budget is spent once for the tile's life.

#include <cstdint>
#include <vector>

#include "platform/physics/components/sphere_collider.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class Paralax : public Behaviour {
    FR_COMPONENT(Paralax)
public:
    float realocateDistancePos = 255;  // world units (times the parent's scale)
    Vec3 moveAxisPos{0, 0, 1};         // parent space
    bool isPropsGenerator = false;
    std::int32_t maxInstance = 6;  // props shown over the tile's whole life
    float realocateDistanceProps = 255;
    Vec3 moveAxisProps{0, 0, 1};                     // parent space
    std::vector<Handle<SphereCollider>> props;       // one per prop template; radius = footprint
    std::vector<Handle<SphereCollider>> myPropsObj;  // the props made, in creation order
    ObjectRef parentObjects;                         // parent of the props; none: the top level
    std::int32_t propsLayer = 0;                     // layer mask: bit i = layer i is occupied ground
    float fieldsizeX = 15;
    float fieldsizeZ = 15;
    std::int32_t counter = 0;  // props shown so far; never reset

    void start() override;
    // Local position += moveAxisPos × realocateDistancePos.
    void SetPos();
    // Optionally jumps by moveAxisProps × realocateDistanceProps, then re-places props in
    // order until `counter` reaches `maxInstance`; a prop whose probe fails stays hidden.
    void ReorganizeProps(bool changePos);
    // Makes one hidden copy of each template of `props` (scene start only).
    void generateProp();
    // A world place for a prop of footprint radius `size`, or the zero vector when the probe
    // (a random point within fieldsizeX − size of the tile) overlaps occupied ground. Draws
    // the probe first, then x, then z of the returned place, which is not itself tested.
    Vec3 randompos(float size);

    static void describe(TypeBuilder<Paralax>& t);
};

}  // namespace fr
