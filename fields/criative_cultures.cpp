/*
 * Builds the two-crop showcase once from a single delayed call. LoadStart fixes the geometry
 * first, then starts one laying sequence per block; both go through layRow, which draws copies
 * from the shared pool and places them from the block's line node. The crop indices take a
 * separate path to the seam's trigger, and the set-up check tests them against the lists of every
 * harvester in the scene.
 */
#include "fields/criative_cultures.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "fields/change_culture_criative.hpp"
#include "fields/object_pooler.hpp"
#include "platform/physics/components/box_collider.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "race/harvester_movement.hpp"

namespace fr {

void CriativeCultures::start() {
    // By then a pool that filled in its own start has its copies ready to hand out.
    invoke(1.0, [this] { LoadStart(); });
}

void CriativeCultures::LoadStart() {
    SceneObject* pivot1 = culturePivot1.get();
    SceneObject* pivot2 = culturePivot2.get();
    if (pivot1) pivot1->setParent(nullptr, true);
    if (pivot2) pivot2->setParent(nullptr, true);
    const Vec3 start = pivot1 ? pivot1->position() : object().position();
    // With the defaults the block length is 1.5 × 30 = 45, so the second block starts 45 units on.
    // This has to come before the sequences start: layRow reads the line node's position, and a
    // node under this pivot moves with it.
    if (pivot2) pivot2->setPosition(start + Vec3(0, 0, blockLength()));

    SceneObject* seam = engine().createObject("triggerChangeCulture");
    seam->setTag("ChangeCultureCriative");
    auto* box = seam->addComponent<BoxCollider>();
    box->size = Vec3(50, 10, 1);
    box->isTrigger = true;
    seam->setPosition(start + Vec3(0, 0, blockLength() - 1));
    auto* change = seam->addComponent<ChangeCultureCriative>();
    // The indices are filled in before LoadStart is called by hand, so that it finds them set.
    change->culture1Index = culture1Index;
    change->culture2Index = culture2Index;
    change->LoadStart();

    // Both blocks draw on the same pool. With one template for both, the defaults ask it for 2 ×
    // 12 × 30 = 720 copies.
    startSequence(CreateCulture(culture1, cultureLine1));
    startSequence(CreateCulture(culture2, cultureLine2));
}

Sequence CriativeCultures::CreateCulture(ObjectRef culture, ObjectRef cultureLine) {
    const SceneObject* plant = culture.get();
    // Taken once before the first wait, so later rows do not depend on the template still being
    // there.
    const std::string name = plant ? plant->name() + "(Clone)" : std::string();
    for (std::int32_t row = 0; row < height; ++row) {
        layRow(name, cultureLine.get(), row);
        co_await waitSeconds(0.01);
    }
}

void CriativeCultures::layRow(const std::string& name, const SceneObject* line, std::int32_t row) {
    ObjectPooler* pool = ObjectPooler::SharedInstance.get();
    for (std::int32_t c = 0; c < width; ++c) {
        SceneObject* copy = pool ? pool->GetPooledObject(name) : nullptr;
        if (!copy) continue;  // the place stays empty
        copy->setRotation(identityQuat());
        // The pool hands out its first inactive copy and does not reserve it; unless this one is
        // activated before the next request, the same copy would come back for the next column.
        copy->setActive(true);
        // A reused copy may return with its first child switched off, so the child is switched on
        // separately.
        if (!copy->children().empty()) copy->children().front()->setActive(true);
        const Vec3 at = line ? line->position() : object().position();
        // Columns run towards −x and rows towards +z: at spacing 1.5, column 2 of row 3 stands 3
        // units to the side and 4.5 units on.
        copy->setPosition(
            Vec3(at.x - spacement * static_cast<float>(c), at.y, at.z + spacement * static_cast<float>(row)));
    }
}

// With both indices 0 the result is 1, because the index after culture1Index counts too; each
// harvester list then needs two entries.
std::int32_t CriativeCultures::highestCropIndex() const {
    return std::max({culture1Index, culture2Index, culture1Index + 1});
}

void CriativeCultures::describe(TypeBuilder<CriativeCultures>& t) {
    t.field("culture1", &CriativeCultures::culture1)
        .field("culture2", &CriativeCultures::culture2)
        .field("culture1Index", &CriativeCultures::culture1Index)
        .field("culture2Index", &CriativeCultures::culture2Index)
        .field("culturePivot1", &CriativeCultures::culturePivot1)
        .field("culturePivot2", &CriativeCultures::culturePivot2)
        .field("cultureLine1", &CriativeCultures::cultureLine1)
        .field("cultureLine2", &CriativeCultures::cultureLine2)
        .field("width", &CriativeCultures::width)
        .field("height", &CriativeCultures::height)
        .field("spacement", &CriativeCultures::spacement);
    t.op("LoadStart", &CriativeCultures::LoadStart);
    // Faults are collected as text and the check goes on, so one run reports them all.
    t.check([](const CriativeCultures& g, std::vector<std::string>& faults) {
        if (!g.culture1.get() || !g.culture2.get())
            faults.push_back("the showcase needs both plant templates (culture1, culture2)");
        if (!g.culturePivot1.get() || !g.culturePivot2.get() || !g.cultureLine1.get() || !g.cultureLine2.get())
            faults.push_back("the showcase needs both pivots and both line nodes");
        if (g.culture1Index < 0 || g.culture2Index < 0) faults.push_back("crop-look indices must not be negative");
        // Every harvester the scene can build must have a crop look for each index used.
        const std::int64_t need = static_cast<std::int64_t>(g.highestCropIndex()) + 1;
        for (const auto& object : g.engine().objects()) {
            const HarvesterMovement* h = object->getComponent<HarvesterMovement>();
            if (!h) continue;
            const auto cover = [&](const char* list, std::int64_t have) {
                if (have < need)
                    faults.push_back(object->path() + ": " + list + " has " + std::to_string(have) +
                                     " entries; the showcase's crop indices need " + std::to_string(need));
            };
            cover("cultureHarvestRootCulture", count(h->cultureHarvestRootCulture));
            cover("particles", count(h->particles));
            cover("colorsFillplane", count(h->colorsFillplane));
        }
    });
}

FR_DEFINE_COMPONENT(CriativeCultures)

}  // namespace fr
