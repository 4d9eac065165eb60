#include "fields/generate_culture_runtime.hpp"

#include "fields/harvest_new.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "race/harvester_game_manager.hpp"
#include "race/harvester_movement.hpp"
#include "rivals/ai_manager.hpp"

namespace fr {

void GenerateCultureRuntime::start() {
    if (Harvester_GameManager* driver = Harvester_GameManager::Instance.get()) harvester = driver->harvesterMovement;
    // Without a driver (a test, a probe scene): the harvester it sits on.
    if (!harvester) harvester = object().getComponent<HarvesterMovement>();
    // A harvester made from a template cannot name the scene's crop lines: it takes them here.
    if (!createCulture) createCulture = engine().findComponent<CreateCultureLine>();
    // A field of crop lines has no grid to place the end marker: the harvester's end-marker
    // sequence keeps it ahead while the player trails.
    HarvesterMovement* h = harvester.get();
    if (createCulture && h && &h->object() == &object() && !h->createCulture) h->startCheckCurrentEndPosLap();
}

void GenerateCultureRuntime::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("CultureGenerator")) return;
    const HarvesterMovement* h = harvester.get();
    if (!h || h->Finish) return;
    const AIManager* coordinator = AIManager::Instance.get();
    const float forwardOffset = coordinator ? coordinator->forwardOffset : kDefaultForwardOffset;
    if (!(h->distance > 2 * forwardOffset)) return;
    fire();
}

void GenerateCultureRuntime::fire() {
    CreateCultureLine* lines = createCulture.get();
    if (!lines) return;
    const std::int32_t d0 = lines->sectionSegment();
    if (d0 < 1) return;
    const std::int32_t span = lines->sectionSpan();
    SceneObject* root = lines->cultureLineRoot.get();
    if (!root) return;
    if (BoxCollider* trigger = lines->culturesGeneratorCollider.get())
        trigger->object().setPosition(root->position() + Vec3(0, 0, static_cast<float>(span - d0 * lines->lineRetro)));
    lines->Generate();
    root->setPosition(root->position() + Vec3(0, 0, static_cast<float>(span)));
}

void GenerateCultureRuntime::describe(TypeBuilder<GenerateCultureRuntime>& t) {
    t.field("createCulture", &GenerateCultureRuntime::createCulture)
        .field("harvester", &GenerateCultureRuntime::harvester);
    t.op("fire", &GenerateCultureRuntime::fire);
}

FR_DEFINE_COMPONENT(GenerateCultureRuntime)

}  // namespace fr
