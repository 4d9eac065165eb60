#pragma once
// The crop field laid in lanes: each model names a plant template and its lanes (children of
// one root); a section lays one copy every `culturePrefabDepth` units along every lane, over
// `fieldDepth` units from the lane's place. The harvester's GenerateCultureRuntime fires the
// next section when it reaches the generator trigger; after each section the trigger stands
// `lineRetro` segments before the section's end and the root at its end.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/physics/components/box_collider.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

// One crop-line model of the set-up.
struct ModelProcedural {
    static constexpr std::string_view kTypeName = "ModelProcedural";
    std::string name;                     // label in the set-up; not read
    ObjectRef prefab;                     // the plant; the pool is asked for its name + "(Clone)"
    std::vector<ObjectRef> lines;         // the lanes, children of the root
    std::int32_t culturePrefabDepth = 5;  // world units one copy covers along the track
    static void describe(TypeBuilder<ModelProcedural>& t);
};

class CreateCultureLine : public Behaviour {
    FR_COMPONENT(CreateCultureLine)
public:
    std::vector<ModelProcedural> modelProcedurals;
    ObjectRef cultureLineRoot;                      // parent of the lanes; moves one section on
    Handle<BoxCollider> culturesGeneratorCollider;  // the trigger tagged "CultureGenerator"
    std::int32_t lineRetro = 3;                     // first-model segments before a section's end
    std::int32_t fieldDepth = 100;                  // world units a section covers

    // Lays one section at the lanes' present places (at once), then waits a frame.
    void Generate();
    Sequence GenerateCultureLines();
    // The laying step of a section, as GenerateCultureLines runs it.
    void layLines();

    // The segment length that sets the section: the first model's, when it is at least 1
    // (0 when there is none: nothing may fire, a lane would never end).
    std::int32_t sectionSegment() const;
    // The longest whole number of segments within fieldDepth.
    std::int32_t sectionSpan() const;
    // Places the last sections asked the pool for and got nothing (a dry pool leaves gaps).
    std::int64_t holes() const { return holes_; }
    std::int64_t sections() const { return sections_; }

    static void describe(TypeBuilder<CreateCultureLine>& t);

private:
    std::int64_t holes_ = 0;
    std::int64_t sections_ = 0;
};

}  // namespace fr
