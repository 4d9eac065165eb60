/*
 * Turns pointer presses into a selected building and raises building levels. In the selector, a
 * primary press casts a ray, copies the hit building's indexStore and moves the arrow, and a
 * secondary press upgrades the entry of stores at that index. The pressed building is therefore
 * the upgraded one only while its indexStore equals its position in the list. Both UpgradeStore()
 * methods take their cap from the selector through Instance, which awake() sets.
 */
#include "store/store_upgrades.hpp"

#include "platform/physics/components/collider.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"

namespace fr {

namespace {

std::int32_t maxLevelOfScene() {
    const StoreUpgradeManager* selector = StoreUpgradeManager::Instance.get();
    // Buildings in a scene without a selector can still be upgraded, up to level 2.
    return selector ? selector->maxLevel : StoreUpgradeManager::kDefaultMaxLevel;
}

}  // namespace

void StoreItem::SetLevel() {
    // No cap is applied here; the UpgradeStore() methods test it first. Called past the last
    // model, the level still rises and every model stays hidden: with three models, level 2
    // becomes 3 and nothing is shown.
    ++level;
    for (const ObjectRef& model : levelsPrefabs)
        if (SceneObject* m = model.get()) m->setActive(false);
    if (level >= 0 && level < count(levelsPrefabs))
        if (SceneObject* m = levelsPrefabs[static_cast<std::size_t>(level)].get()) m->setActive(true);
}

void StoreItem::UpgradeStore() {
    // With a cap of 2, level 1 rises to 2 and level 2 stays.
    if (level < maxLevelOfScene()) SetLevel();
}

void StoreItem::describe(TypeBuilder<StoreItem>& t) {
    t.field("level", &StoreItem::level)
        .field("indexStore", &StoreItem::indexStore)
        .field("levelsPrefabs", &StoreItem::levelsPrefabs)
        .field("canvas_Arrow", &StoreItem::canvas_Arrow);
    t.op("SetLevel", &StoreItem::SetLevel).op("UpgradeStore", &StoreItem::UpgradeStore);
}

void StoreUpgradeBehaviour::UpgradeStore() {
    StoreItem* store = myStore.get();
    if (store && store->level < maxLevelOfScene()) store->SetLevel();
}

void StoreUpgradeBehaviour::describe(TypeBuilder<StoreUpgradeBehaviour>& t) {
    t.field("myStore", &StoreUpgradeBehaviour::myStore);
    t.op("UpgradeStore", &StoreUpgradeBehaviour::UpgradeStore);
}

void StoreUpgradeManager::awake() {
    Instance.set(this);
}

void StoreUpgradeManager::start() {
    // Looked up once, so a camera that becomes the main one later is not used for picking.
    _cam = Camera::main(engine());
}

void StoreUpgradeManager::update() {
    const Input& input = engine().input();
    const Camera* cam = _cam.get();
    if (cam && input.getMouseButtonDown(0)) {
        const Ray ray = cam->screenPointToRay(input.mousePosition());
        if (auto hit = PhysicsSystem::of(engine()).raycast(ray.origin, ray.direction, kPickDistance)) {
            SceneObject& picked = hit->collider->object();
            // The StoreItem is looked for on the object that carries the hit collider. Pressing
            // anything else keeps the earlier selection.
            if (const StoreItem* item = picked.getComponent<StoreItem>()) {
                indexStore = item->indexStore;
                SetArrowSelected();
            }
            engine().log().write(picked.name());
        }
    }
    // Tested after the picking, so when both buttons go down in one frame the newly picked
    // building is upgraded. It needs no camera.
    if (input.getMouseButtonDown(1)) UpgradeSelected();
}

void StoreUpgradeManager::UpgradeSelected() {
    // indexStore starts at 0 unless the scene sets it, so an upgrade before any pick goes to the
    // first building.
    if (indexStore < 0 || indexStore >= count(stores)) return;
    if (StoreItem* store = stores[static_cast<std::size_t>(indexStore)].get()) store->UpgradeStore();
}

void StoreUpgradeManager::SetArrowSelected() {
    // All arrows are cleared before the index is tested, so an index outside the list leaves none
    // showing.
    for (const Handle<StoreItem>& h : stores)
        if (const StoreItem* store = h.get())
            if (SceneObject* arrow = store->canvas_Arrow.get()) arrow->setActive(false);
    if (indexStore < 0 || indexStore >= count(stores)) return;
    if (const StoreItem* store = stores[static_cast<std::size_t>(indexStore)].get())
        if (SceneObject* arrow = store->canvas_Arrow.get()) arrow->setActive(true);
}

void StoreUpgradeManager::describe(TypeBuilder<StoreUpgradeManager>& t) {
    t.field("stores", &StoreUpgradeManager::stores)
        .field("indexStore", &StoreUpgradeManager::indexStore)
        .field("maxLevel", &StoreUpgradeManager::maxLevel);
    t.op("UpgradeSelected", &StoreUpgradeManager::UpgradeSelected);
    t.check([](const StoreUpgradeManager& m, std::vector<std::string>& faults) {
        for (std::size_t i = 0; i < m.stores.size(); ++i) {
            const StoreItem* store = m.stores[i].get();
            if (!store) {
                faults.push_back(format("stores[{0}] names no building", static_cast<int>(i)));
                continue;
            }
            if (store->indexStore != static_cast<std::int32_t>(i))
                faults.push_back(format("stores[{0}] has indexStore {1}: it must be its position", static_cast<int>(i),
                                        store->indexStore));
            // Levels count from 0, so maxLevel 2 needs the models 0, 1 and 2. The sum is made in
            // 64 bits so that a maxLevel at the int limit does not overflow.
            if (count(store->levelsPrefabs) != static_cast<std::int64_t>(m.maxLevel) + 1)
                faults.push_back(format("stores[{0}] has {1} level models: maxLevel {2} needs {3}", static_cast<int>(i),
                                        static_cast<int>(store->levelsPrefabs.size()), m.maxLevel, m.maxLevel + 1));
        }
    });
}

FR_DEFINE_COMPONENT(StoreUpgradeManager)
FR_DEFINE_COMPONENT(StoreItem)
FR_DEFINE_COMPONENT(StoreUpgradeBehaviour)

}  // namespace fr
