/*
 * Runs the race field from one endless sequence that start launches. Each turn measures dist, may
 * move the pivot on and lay a block row by row from the shared pool, then lets endOfField place
 * the end marker and decide on the finish from that same dist. The pivot's position links the two
 * halves: it sets where rows go and where the end marker stands.
 */
#include "fields/harvest_new.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "fields/object_pooler.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"
#include "race/harvester_game_manager.hpp"
#include "race/harvester_movement.hpp"

namespace fr {

namespace {

template <class T>
T* entry(const std::vector<Handle<T>>& list, std::int64_t index) {
    // An index out of range and an empty handle both give null, so callers need a single test.
    return index >= 0 && index < count(list) ? list[static_cast<std::size_t>(index)].get() : nullptr;
}

// Starts at the parent, so a node does not count as lying under itself.
bool isUnder(const SceneObject& node, const SceneObject& ancestor) {
    for (const SceneObject* p = node.parent(); p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

}  // namespace

void HarvestNew::start() {
    // A pivot that stayed a child of this node would travel with it, and dist would never shrink.
    if (SceneObject* pivot = culturePivot.get()) pivot->setParent(nullptr, true);
    // Overrides the value from the scene file, so the first block is laid where the pivot stands,
    // without a jump.
    canStartFast = true;
    startSequence(CreateCulture());
}

Sequence HarvestNew::CreateCulture() {
    for (;;) {
        const SceneObject* pivot = culturePivot.get();
        dist = pivot ? pivot->position().z - object().position().z : 0.0f;
        bool lay = true;
        if (!canStartFast) {
            const HarvesterMovement* h = me.get();
            // Waits while the pivot is too far, the harvester has finished or it leads the race.
            // With spacing 1.5, a dist of 1.5 lays and 1.6 waits. Without a harvester only the
            // distance counts.
            if (dist > spacement || (h && h->Finish) || (h && h->myPositionRace < 2)) {
                lay = false;
            } else if (SceneObject* p = culturePivot.get()) {
                // The jump comes before the lay because rows are placed from the line node, which
                // moves along as the pivot's child: 45 units with the defaults.
                p->setPosition(p->position() + Vec3(0, 0, blockLength()));
            }
        }
        if (lay) {
            canStartFast = false;
            const SceneObject* plant = culture.get();
            const std::string name = plant ? plant->name() + "(Clone)" : std::string();
            // One row each 1/60 s of game time from the block's first: one row a frame at 60
            // frames a second, as many rows as have come due at a lower rate, so that the
            // harvester finds the same field at any frame rate. Rows keep their order.
            const double began = engine().time().time;
            for (std::int32_t row = 0; row < height;) {
                // The number of rows that should stand by now: 1 at once, and 4 after 0.05 s (0.05
                // × 60 + 1). The small addend keeps a product that rounds to just under a whole
                // number from losing a row.
                const double due = std::floor((engine().time().time - began) * kRowsPerSecond + 1e-6) + 1;
                for (; row < height && static_cast<double>(row) < due; ++row) layRow(row, name);
                co_await nextFrame();
            }
        }
        // Reached on every turn, laid or not; without this wait the loop would spin forever inside
        // one frame while no block is due.
        co_await nextFrame();
        endOfField();
    }
}

void HarvestNew::layRow(std::int32_t row, const std::string& name) {
    ObjectPooler* pool = ObjectPooler::SharedInstance.get();
    for (std::int32_t c = 0; c < width; ++c) {
        SceneObject* plant = pool ? pool->GetPooledObject(name) : nullptr;
        if (!plant) {
            ++holes_;  // no retry: the place stays empty
            continue;
        }
        // Undo what the loaders, the harvester and the rivals did to it: upright and whole.
        plant->setRotation(identityQuat());
        // Must happen before the next request, since the pool would otherwise offer the same
        // inactive copy again.
        plant->setActive(true);
        if (!plant->children().empty()) plant->children().front()->setActive(true);
        const SceneObject* line = cultureLine.get();
        const Vec3 at = line ? line->position() : object().position();
        plant->setPosition(
            Vec3(at.x - spacement * static_cast<float>(c), at.y, at.z + spacement * static_cast<float>(row)));
    }
}

void HarvestNew::endOfField() {
    HarvesterMovement* h = me.get();
    if (!h) return;
    // The marker follows the pivot on each turn, even while the player trails: (1.5 + 0.5) × 30 =
    // 60 units beyond it with the defaults.
    if (SceneObject* end = h->posEnd.get())
        if (const SceneObject* pivot = culturePivot.get())
            end->setPosition(pivot->position() + Vec3(0, 0, endDistance()));
    // Goes on only for the leader within endDistance of the pivot. The negated comparison also
    // turns back a dist that is not a number.
    if (!(dist <= endDistance()) || h->myPositionRace != 1) return;
    if (Harvester_GameManager* driver = Harvester_GameManager::Instance.get())
        if (SceneObject* line = driver->finishLine.get()) line->setActive(true);
    // The finish line is switched on in each such turn, but the crop animations are switched off
    // only once.
    if (goFinish) return;
    goFinish = true;
    h->playingCultureAnimator = false;
    if (Animator* a = entry(h->cultureHarvest, h->platformIndex)) a->object().setActive(false);
    // In effect index 0 only, since entry gives null for negative indices.
    if (h->platformIndex < 1)
        if (Animator* a = entry(h->cultureHarvester, h->platformIndex)) a->object().setActive(false);
}

void HarvestNew::describe(TypeBuilder<HarvestNew>& t) {
    t.field("culture", &HarvestNew::culture)
        .field("culturePivot", &HarvestNew::culturePivot)
        .field("cultureLine", &HarvestNew::cultureLine)
        .field("me", &HarvestNew::me)
        .field("width", &HarvestNew::width)
        .field("height", &HarvestNew::height)
        .field("spacement", &HarvestNew::spacement)
        .field("canStartFast", &HarvestNew::canStartFast);
    t.check([](const HarvestNew& g, std::vector<std::string>& faults) {
        // Written as a negation so that a product that is not a number is reported too.
        if (!(g.spacement * static_cast<float>(g.height) > 0))
            faults.push_back("spacement × height must be above 0: the pivot would never move on");
        const SceneObject* plant = g.culture.get();
        if (!plant) {
            faults.push_back("the field needs its plant template (culture)");
        } else if (plant->tag() != "Maize") {
            faults.push_back(plant->name() + " is not tagged \"Maize\": no loader would harvest it");
        }
        const SceneObject* pivot = g.culturePivot.get();
        const SceneObject* line = g.cultureLine.get();
        if (!pivot || !line)
            faults.push_back("the field needs its pivot and line nodes (culturePivot, cultureLine)");
        else if (!isUnder(*line, *pivot))
            faults.push_back("cultureLine must lie under culturePivot so that each block begins where the pivot moved");
        // The copy count needs the template; with the defaults one block takes 12 × 30 = 360
        // copies.
        if (!plant) return;
        // Every pool of the scene together must hold one block of this plant.
        ObjectPooler::checkCopies(g.engine(), *plant, static_cast<std::int64_t>(g.width) * g.height, "one block",
                                  faults);
    });
}

FR_DEFINE_COMPONENT(HarvestNew)

}  // namespace fr
