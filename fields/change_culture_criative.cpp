/*
 * Changes the crop look of the harvester by showing and hiding objects in its per-crop lists and
 * recolouring its fill plane. LoadStart applies the first look, and a loader entering the trigger
 * moves curIndex on once and calls UpdateStats. Both paths rebuild the harvester's cultureHarvest
 * list from the children of the crop root shown and end in headerCheck, which reads that list. The
 * per-frame update only looks for a new harvester while the handle is empty.
 */
#include "fields/change_culture_criative.hpp"

#include <algorithm>

#include "fields/creative_destroy_machine.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/physics/components/collider.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "race/harvester_movement.hpp"
#include "race/loader.hpp"

namespace fr {

namespace {

// Gives null for an index outside the list, so the helpers below skip a crop that has no entry.
// The pointer leads into the vector and holds only until the vector changes.
template <class T>
const T* at(const std::vector<T>& list, std::int32_t index) {
    return index >= 0 && index < count(list) ? &list[static_cast<std::size_t>(index)] : nullptr;
}

SceneObject* node(const std::vector<ObjectRef>& list, std::int32_t index) {
    const ObjectRef* r = at(list, index);
    return r ? r->get() : nullptr;
}

void setActive(const std::vector<ObjectRef>& list, std::int32_t index, bool active) {
    if (SceneObject* o = node(list, index)) o->setActive(active);
}

void fillColour(HarvesterMovement& h, std::int32_t index) {
    const Color* colour = at(h.colorsFillplane, index);
    SceneObject* plane = h.fillPlane.get();
    if (!colour || !plane) return;
    if (MeshRenderer* mesh = plane->getComponentInChildren<MeshRenderer>(true)) mesh->setColor("_BaseColor", *colour);
}

}  // namespace

// Only switches the first crop on; other crops that are already visible stay so, as hiding them is
// left to UpdateStats.
void ChangeCultureCriative::LoadStart() {
    harvest = engine().findComponent<HarvesterMovement>();
    curIndex = culture1Index;
    HarvesterMovement* h = harvest.get();
    if (!h) return;  // no harvester yet: the frame check applies the look when one comes
    setActive(h->cultureHarvestRootCulture, culture1Index, true);
    setActive(h->particles, culture1Index, true);
    fillColour(*h, culture1Index);
    if (CreativeDestroyMachine* presenter = engine().findComponent<CreativeDestroyMachine>())
        presenter->harvesterMovement = h;
    // A child without an Animator still takes a place in the list, which keeps list positions
    // equal to child indices. headerCheck relies on that when it looks up platformIndex.
    h->cultureHarvest.clear();
    if (SceneObject* root = node(h->cultureHarvestRootCulture, culture1Index))
        for (SceneObject* child : root->children()) h->cultureHarvest.push_back(child->getComponent<Animator>());
    headerCheck(*h);
}

// The Loader may sit on the entering object or on its root. Only the first one raises curIndex,
// say from 0 to 1; later ones leave it at 1 and just apply the look again. Without a harvester the
// raised index is kept for the next one found.
void ChangeCultureCriative::onTriggerEnter(Collider& other) {
    SceneObject& entering = other.object();
    if (!entering.getComponent<Loader>() && !entering.root()->getComponent<Loader>()) return;
    if (!go) {
        go = true;
        ++curIndex;
    }
    UpdateStats();
}

void ChangeCultureCriative::update() {
    if (harvest) return;
    harvest = engine().findComponent<HarvesterMovement>();
    if (harvest) UpdateStats();
}

void ChangeCultureCriative::UpdateStats() {
    HarvesterMovement* h = harvest.get();
    if (!h) return;
    // Clears every crop before the chosen one is shown. The colour set in this loop is painted
    // over by the culture2Index colour below, if that index has one.
    for (std::int32_t i = 0; i < count(h->cultureHarvestRootCulture); ++i) {
        setActive(h->cultureHarvestRootCulture, i, false);
        setActive(h->particles, i, false);
        fillColour(*h, i);
    }
    setActive(h->cultureHarvestRootCulture, culture2Index, true);
    setActive(h->particles, culture2Index, true);
    fillColour(*h, culture2Index);
    // Hiding comes before showing: if curIndex still equals culture1Index, the opposite order
    // would leave that root hidden.
    setActive(h->cultureHarvestRootCulture, culture1Index, false);
    setActive(h->cultureHarvestRootCulture, curIndex, true);
    // The animators come from the root at curIndex, not culture2Index. With 5 children under one
    // and 3 under the other, 3 are taken; if either root is missing the list stays empty and
    // headerCheck does nothing.
    h->cultureHarvest.clear();
    const SceneObject* second = node(h->cultureHarvestRootCulture, culture2Index);
    const SceneObject* current = node(h->cultureHarvestRootCulture, curIndex);
    // As many controllers as both roots have children: never a child the root at curIndex lacks.
    const std::size_t n = second && current ? std::min(second->childCount(), current->childCount()) : 0;
    for (std::size_t i = 0; i < n; ++i) h->cultureHarvest.push_back(current->child(i)->getComponent<Animator>());
    headerCheck(*h);
}

// Needs cultureHarvest rebuilt first. A platformIndex outside the list, or a place without an
// Animator, leaves everything unchanged.
void ChangeCultureCriative::headerCheck(HarvesterMovement& h) {
    const Handle<Animator>* entry = at(h.cultureHarvest, h.platformIndex);
    Animator* header = entry ? entry->get() : nullptr;
    if (!header) return;
    header->object().setActive(true);
    // Speeds below 2 all play at 1.5, so a standing harvester's header still turns; from 2 on the
    // animation follows curSpeed, 3.5 giving 3.5.
    header->setSpeed(h.curSpeed < 2 ? 1.5f : h.curSpeed);
}

void ChangeCultureCriative::describe(TypeBuilder<ChangeCultureCriative>& t) {
    t.field("culture1Index", &ChangeCultureCriative::culture1Index)
        .field("culture2Index", &ChangeCultureCriative::culture2Index)
        .field("curIndex", &ChangeCultureCriative::curIndex)
        .field("harvest", &ChangeCultureCriative::harvest);
    t.op("UpdateStats", &ChangeCultureCriative::UpdateStats);
}

FR_DEFINE_COMPONENT(ChangeCultureCriative)

}  // namespace fr
