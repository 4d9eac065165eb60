#pragma once
// Scatters scenery props beside the track as the harvester advances. The generator's node
// travels with the harvester; each time it has moved more than `distanceMax` since its last
// batch it clears the props farther than `distanceMax` from the harvester (destroyed
// `delayTimeToDestroy` seconds later) and scatters a new batch over its `fieldsizeX` ×
// `fieldsizeZ` rectangle, an attempt failing where the probe meets occupied ground
// (`propsLayer`). An `isCenter` generator scatters one batch and removes itself.

#include <cstdint>
#include <vector>

#include "platform/physics/components/sphere_collider.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class ProceduralCenaryManager : public Behaviour {
    FR_COMPONENT(ProceduralCenaryManager)
public:
    bool isCenter = false;
    float fieldsizeX = 0;
    float fieldsizeZ = 0;
    std::int32_t propsLayer = 0;                        // layer mask: bit i = layer i is occupied ground
    std::vector<Handle<SphereCollider>> PropsListColl;  // one per prop template; radius = footprint
    std::int32_t propNumberMax = 0;
    float distanceOffset = 2.5f;
    float delayTimeToDestroy = 3;
    ObjectRef parentObjects;  // none: "ParentObjects" is made on start
    // Working values.
    bool canGenerate = false;
    std::vector<ObjectRef> myChilds;  // props made and not yet cleared, in creation order
    float distanceMax = 0;
    Vec3 genPos{0};
    std::int32_t propNumber = 0;
    std::int32_t propNumberMaxRandom = 0;

    void start() override;
    // Measures distanceMax from the harvester and lets batches begin; nothing without one.
    void LoadStart();
    void fixedUpdate() override;
    // One batch: clear, then scatter; an isCenter generator then removes its own object.
    void generateAll();
    void clearProps();
    // One placement attempt; it counts whether or not a prop is placed.
    void generateProp();
    // A place for a prop of footprint `size`, or the zero vector when the probe meets
    // occupied ground; the place is a draw of its own, not tested.
    Vec3 randompos(float size);
    Sequence DestroyProps(ObjectRef prop);

    static void describe(TypeBuilder<ProceduralCenaryManager>& t);

private:
    Vec3 drawAround();
    const SceneObject* harvesterObject() const;
};

}  // namespace fr
