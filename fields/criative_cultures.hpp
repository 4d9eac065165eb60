#pragma once
// The showcase field: two fixed blocks of plants end to end, the first of one crop and the
// second of another, and a trigger one unit before the seam ("triggerChangeCulture") whose
// ChangeCultureCriative switches the harvester's crop look when the first loader passes.
// Laid once, one second after the scene starts; never renewed.

#include <cstdint>
#include <string>

#include "platform/runtime/engine.hpp"

namespace fr {

class CriativeCultures : public Behaviour {
    FR_COMPONENT(CriativeCultures)
public:
    ObjectRef culture1, culture2;                       // plant templates of the first and second block
    std::int32_t culture1Index = 0, culture2Index = 0;  // crop-look indices of the harvester
    ObjectRef culturePivot1, culturePivot2;             // block starts; detached at LoadStart
    ObjectRef cultureLine1, cultureLine2;               // row origins of the blocks
    std::int32_t width = 12;
    std::int32_t height = 30;
    float spacement = 1.5f;

    void start() override;
    // Detaches the pivots, puts the second block at the first one's end, makes the seam's
    // trigger with its ChangeCultureCriative, and lays both blocks side by side.
    void LoadStart();
    // Lays one block row by row, a wait of 0.01 s after each row.
    Sequence CreateCulture(ObjectRef culture, ObjectRef cultureLine);

    float blockLength() const { return spacement * static_cast<float>(height); }
    // The crop-look indices a harvester's lists must cover: both crops and the one the
    // switch raises to.
    std::int32_t highestCropIndex() const;

    static void describe(TypeBuilder<CriativeCultures>& t);

private:
    void layRow(const std::string& name, const SceneObject* line, std::int32_t row);
};

}  // namespace fr
