/*
 * Lays one section of crops at a time by taking plant copies from the shared pool and placing them
 * along each lane in the z direction. Generate starts a sequence that does this through layLines,
 * which also counts the sections laid and the places left empty. The segment and span figures
 * describe a section's length by its first model alone. The check registered in describe reports
 * scene data that layLines would skip or run short on.
 */
#include "fields/create_culture_line.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "fields/object_pooler.hpp"
#include "platform/animation/animator.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void ModelProcedural::describe(TypeBuilder<ModelProcedural>& t) {
    t.field("name", &ModelProcedural::name)
        .field("prefab", &ModelProcedural::prefab)
        .field("lines", &ModelProcedural::lines)
        .field("culturePrefabDepth", &ModelProcedural::culturePrefabDepth);
}

void CreateCultureLine::Generate() {
    startSequence(GenerateCultureLines());
}

// The whole section is laid before the wait, so the work is not spread over several frames.
Sequence CreateCultureLine::GenerateCultureLines() {
    layLines();
    co_await nextFrame();
}

// A section is counted even if nothing can be laid. With fieldDepth 10 and culturePrefabDepth 4
// each lane gets copies at 0, 4 and 8 from its own z.
void CreateCultureLine::layLines() {
    ++sections_;
    ObjectPooler* pool = ObjectPooler::SharedInstance.get();
    for (const ModelProcedural& model : modelProcedurals) {
        // A segment shorter than 1 would never end the lane: such a model lays nothing.
        if (model.culturePrefabDepth < 1) continue;
        const SceneObject* plant = model.prefab.get();
        // Pooled copies are looked up by name, the template's name plus "(Clone)", so this must
        // match the names the pool's copies carry.
        const std::string name = plant ? plant->name() + "(Clone)" : std::string();
        for (const ObjectRef& laneRef : model.lines) {
            const SceneObject* lane = laneRef.get();
            if (!lane) continue;
            for (std::int32_t depth = 0; depth < fieldDepth; depth += model.culturePrefabDepth) {
                const Vec3 at = lane->position();
                // Without a pool or a copy to hand out, this place stays empty and is counted, and
                // the lane goes on at the next depth.
                SceneObject* copy = pool ? pool->GetPooledObject(name) : nullptr;
                if (!copy) {
                    ++holes_;
                    continue;
                }
                // Neither its rotation nor its children are reset: the copy is shown as it was.
                copy->setActive(true);
                copy->setActive(true);
                if (Animator* grow = copy->getComponentInChildren<Animator>()) grow->setTrigger("Start");
                copy->setPosition(Vec3(at.x, at.y, at.z + static_cast<float>(depth)));
            }
        }
    }
}

// The 0 for an empty list or a depth below 1 also guards sectionSpan against dividing by zero.
std::int32_t CreateCultureLine::sectionSegment() const {
    if (modelProcedurals.empty()) return 0;
    const std::int32_t d0 = modelProcedurals.front().culturePrefabDepth;
    return d0 >= 1 ? d0 : 0;
}

// Counts whole segments only: fieldDepth 10 with a segment of 4 gives 4 * 2 = 8, and a segment
// longer than the field gives 0.
std::int32_t CreateCultureLine::sectionSpan() const {
    const std::int32_t d0 = sectionSegment();
    return d0 > 0 ? d0 * (fieldDepth / d0) : 0;
}

void CreateCultureLine::describe(TypeBuilder<CreateCultureLine>& t) {
    t.field("modelProcedurals", &CreateCultureLine::modelProcedurals)
        .field("cultureLineRoot", &CreateCultureLine::cultureLineRoot)
        .field("culturesGeneratorCollider", &CreateCultureLine::culturesGeneratorCollider)
        .field("lineRetro", &CreateCultureLine::lineRetro)
        .field("fieldDepth", &CreateCultureLine::fieldDepth);
    t.op("Generate", &CreateCultureLine::Generate);
    // Collects every fault instead of stopping at the first, so each test has to cope with the
    // data that an earlier one has reported.
    t.check([](const CreateCultureLine& g, std::vector<std::string>& faults) {
        if (g.modelProcedurals.empty()) faults.push_back("the crop lines need at least one model (modelProcedurals)");
        for (const ModelProcedural& m : g.modelProcedurals) {
            if (m.culturePrefabDepth < 1)
                faults.push_back("model \"" + m.name + "\": culturePrefabDepth " +
                                 std::to_string(m.culturePrefabDepth) + " is below 1: its lanes would never end");
            if (!m.prefab.get()) faults.push_back("model \"" + m.name + "\" needs its plant template (prefab)");
            // The parent test is skipped without a root, which is reported once further down
            // rather than for every lane.
            const SceneObject* root = g.cultureLineRoot.get();
            for (const ObjectRef& lane : m.lines)
                if (lane.get() && root && lane->parent() != root)
                    faults.push_back(lane->path() + " must be a child of cultureLineRoot to move with each section");
        }
        if (g.fieldDepth < 1) faults.push_back("fieldDepth must be at least 1");
        // Every pool of the scene together must hold one section of each plant.
        std::map<const SceneObject*, std::int64_t> need;
        // The division rounds up to match the loop in layLines: depth 10 by 4 gives (10 + 3) / 4 =
        // 3 copies a lane. Needs are summed by template, so two models sharing a plant with 3 and
        // 2 lanes ask for 15 together. The conditions keep out a zero divisor and a missing
        // template, both reported above.
        for (const ModelProcedural& m : g.modelProcedurals)
            if (m.culturePrefabDepth >= 1 && m.prefab.get() && g.fieldDepth >= 1)
                need[m.prefab.get()] +=
                    count(m.lines) * ((g.fieldDepth + m.culturePrefabDepth - 1) / m.culturePrefabDepth);
        for (const auto& [plant, copies] : need)
            ObjectPooler::checkCopies(g.engine(), *plant, copies, "one section", faults);
        if (!g.cultureLineRoot.get()) faults.push_back("the crop lines need their root (cultureLineRoot)");
        const BoxCollider* trigger = g.culturesGeneratorCollider.get();
        if (!trigger)
            faults.push_back("the crop lines need their generator trigger (culturesGeneratorCollider)");
        else if (!trigger->object().compareTag("CultureGenerator"))
            faults.push_back(trigger->object().path() +
                             " is not tagged \"CultureGenerator\": the harvester would ignore it");
    });
}

FR_DEFINE_COMPONENT(CreateCultureLine)

}  // namespace fr
