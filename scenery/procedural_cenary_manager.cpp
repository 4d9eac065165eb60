/*
 * Scatters copies of randomly drawn prop templates around its object, batch by batch. A delayed
 * call after start measures how far the harvester is and so opens generation; from then on a fixed
 * step starts a batch once the object is far enough from the place of the last one. A batch first
 * retires props left far from the harvester, then makes a drawn number of placement attempts. A
 * generator marked isCenter removes itself after its batch.
 */
#include "scenery/procedural_cenary_manager.hpp"

#include <string>
#include <vector>

#include "platform/physics/physics_system.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "race/harvester_game_manager.hpp"
#include "race/harvester_movement.hpp"

namespace fr {

void ProceduralCenaryManager::start() {
    // With no parent set, the props hang under a new top-level object, so they neither move with
    // the generator nor go when it is destroyed.
    if (!parentObjects) parentObjects = engine().createObject("ParentObjects");
    invoke(2.0, [this] { LoadStart(); });
}

// Looked up at each use, not stored, because buying a new model rebuilds the harvester.
const SceneObject* ProceduralCenaryManager::harvesterObject() const {
    const Harvester_GameManager* driver = Harvester_GameManager::Instance.get();
    const HarvesterMovement* h = driver ? driver->harvesterMovement.get() : nullptr;
    return h ? &h->object() : nullptr;
}

void ProceduralCenaryManager::LoadStart() {
    const SceneObject* h = harvesterObject();
    if (!h) return;
    // One length serves twice: the travel between batches and the radius beyond which old props
    // are retired. A harvester 40 units away with distanceOffset 1.5 gives 60.
    distanceMax = length(object().position() - h->position()) * distanceOffset;
    canGenerate = true;
}

void ProceduralCenaryManager::fixedUpdate() {
    // A generator that has removed itself waits for the end of the frame without a batch.
    if (!canGenerate || object().destroyPending()) return;
    if (length(genPos - object().position()) > distanceMax) generateAll();
}

void ProceduralCenaryManager::generateAll() {
    // The draw includes both ends: propNumberMax 10 gives 10 to 15 attempts.
    propNumberMaxRandom = engine().random().rangeInclusive(propNumberMax, propNumberMax + 5);
    genPos = object().position();
    clearProps();
    while (propNumber < propNumberMaxRandom) generateProp();
    // Deferred, as every destruction: the object goes at the end of the frame.
    if (isCenter) engine().destroy(&object());
}

void ProceduralCenaryManager::clearProps() {
    if (const SceneObject* h = harvesterObject()) {
        const Vec3 at = h->position();
        std::vector<ObjectRef> kept;
        kept.reserve(myChilds.size());
        for (const ObjectRef& prop : myChilds) {
            const SceneObject* p = prop.get();
            if (!p) continue;
            // A far prop leaves the list now though it is destroyed later, so the next batch
            // cannot start a second removal for it.
            if (length(p->position() - at) > distanceMax)
                startSequence(DestroyProps(prop));
            else
                kept.push_back(prop);
        }
        myChilds = std::move(kept);
    }
    propNumber = 0;
}

void ProceduralCenaryManager::generateProp() {
    // An empty list places nothing, but the attempt still counts: the batch ends.
    if (!PropsListColl.empty()) {
        Random& random = engine().random();
        const std::int32_t index = random.rangeInclusive(0, static_cast<std::int32_t>(PropsListColl.size()) - 1);
        if (const SphereCollider* shape = PropsListColl[static_cast<std::size_t>(index)].get()) {
            const Vec3 place = randompos(shape->radius);
            // The zero vector is the answer for a blocked probe, so nothing is placed there.
            if (place != Vec3(0)) {
                const float turn = static_cast<float>(random.rangeInclusive(0, 359));
                const Quat rotation = object().rotation() * angleAxis(turn, Vec3(0, 1, 0));
                myChilds.push_back(engine().instantiate(shape->object(), place, rotation, parentObjects.get())->ref());
            }
        }
    }
    // Attempts count, not placed props: 12 attempts with 5 blocked probes place at most 7, and the
    // loop still ends.
    ++propNumber;
}

Vec3 ProceduralCenaryManager::drawAround() {
    Random& random = engine().random();
    // The field is centred on the object along world axes, at its height: fieldsizeX 15 gives x
    // offsets from −7.5 to 7.5.
    const float x = random.range(-fieldsizeX / 2, fieldsizeX / 2);
    const float z = random.range(-fieldsizeZ / 2, fieldsizeZ / 2);
    return object().position() + Vec3(x, 0, z);
}

Vec3 ProceduralCenaryManager::randompos(float size) {
    const Vec3 probe = drawAround();
    if (!PhysicsSystem::of(engine()).overlapSphere(probe, size, static_cast<std::uint32_t>(propsLayer)).empty())
        return Vec3(0);
    return drawAround();
}

// The reference is taken by value because the list entry it came from is gone before the wait
// ends; it is read again afterwards, since the prop may have vanished meanwhile.
Sequence ProceduralCenaryManager::DestroyProps(ObjectRef prop) {
    co_await waitSeconds(delayTimeToDestroy);
    if (SceneObject* p = prop.get()) engine().destroy(p);
}

void ProceduralCenaryManager::describe(TypeBuilder<ProceduralCenaryManager>& t) {
    t.field("isCenter", &ProceduralCenaryManager::isCenter)
        .field("fieldsizeX", &ProceduralCenaryManager::fieldsizeX)
        .field("fieldsizeZ", &ProceduralCenaryManager::fieldsizeZ)
        .field("propsLayer", &ProceduralCenaryManager::propsLayer)
        .field("PropsListColl", &ProceduralCenaryManager::PropsListColl)
        .field("propNumberMax", &ProceduralCenaryManager::propNumberMax)
        .field("distanceOffset", &ProceduralCenaryManager::distanceOffset)
        .field("delayTimeToDestroy", &ProceduralCenaryManager::delayTimeToDestroy)
        .field("parentObjects", &ProceduralCenaryManager::parentObjects);
    t.op("LoadStart", &ProceduralCenaryManager::LoadStart).op("generateAll", &ProceduralCenaryManager::generateAll);
    // Bit i of propsLayer stands for layer i: a template on layer 8 passes when the mask contains
    // 256.
    t.check([](const ProceduralCenaryManager& g, std::vector<std::string>& faults) {
        if (g.PropsListColl.empty()) faults.push_back("PropsListColl is empty: no prop would ever be placed");
        for (const Handle<SphereCollider>& prop : g.PropsListColl)
            if (const SphereCollider* s = prop.get(); s && !(g.propsLayer & (1 << s->object().layer())))
                faults.push_back(s->object().path() +
                                 " is not on a layer of propsLayer: placed props would not keep others away");
    });
}

FR_DEFINE_COMPONENT(ProceduralCenaryManager)

}  // namespace fr
