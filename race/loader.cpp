/*
 * Turns each crop plant a loader touches into money and an effect, and lets the first touch switch
 * the harvester into its harvesting state. The income level comes from the driver's current
 * harvester, the earned money from the driver itself, and the payment goes to the driver's wallet.
 * The train code sets the level and then calls SetLevel, which shows the matching model.
 */
#include "race/loader.hpp"

#include "core/touch_manager.hpp"
#include "platform/physics/components/collider.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "race/harvester_game_manager.hpp"
#include "race/harvester_movement.hpp"

namespace fr {

void Loader::start() {
    if (FeedbackPlayer* f = feedbackStart.get()) f->play();
    // A harvester already assigned by the train layout is kept; the search from the root is only
    // the fallback.
    if (!harvester) harvester = object().root()->getComponent<HarvesterMovement>();
}

// With earnedMoney 2, income 3 and level 1 a plant pays 2 × 4 × 2 = 16. Income and level are
// widened before the + 1, which therefore cannot overflow at the int maximum.
std::int32_t Loader::cropPayment(std::int32_t earnedMoney, std::int32_t income, std::int32_t level) {
    return saturate32(
        mul64(mul64(earnedMoney, static_cast<std::int64_t>(income) + 1), static_cast<std::int64_t>(level) + 1));
}

void Loader::onTriggerEnter(Collider& other) {
    if (const HarvesterMovement* own = harvester.get(); own && own->Finish) return;
    if (!other.object().compareTag("Maize")) return;
    Harvester_GameManager* driver = Harvester_GameManager::Instance.get();
    HarvesterMovement* driven = driver ? driver->harvesterMovement.get() : nullptr;
    if (driver) {
        const std::int32_t income = driven ? driven->currentIncome : 0;
        if (TouchManager* wallet = driver->touch.get())
            wallet->AddMoney(static_cast<float>(cropPayment(driver->earnedMoney, income, level)));
    }
    other.object().setActive(false);
    if (FeedbackPlayer* f = feedbackHarvest.get()) f->play();
    if (startTrail) return;
    startTrail = true;
    hasCollisionWithCulture = true;
    if (!driven) return;
    // Set before the calls below, because trails and header animation show only while harvesting.
    driven->isHarvesting = true;
    driven->playingCultureAnimator = true;
    if (SceneObject* trails = driven->trailRoot.get()) trails->setActive(true);
    driven->SetTrailsRenderers();
    driven->SetCultureHarvestAnim();
}

// A level outside the model list leaves every model hidden.
void Loader::SetLevel() {
    ++level;
    for (const ObjectRef& model : loadersPrefabs)
        if (SceneObject* m = model.get()) m->setActive(false);
    if (level >= 0 && level < count(loadersPrefabs))
        if (SceneObject* m = loadersPrefabs[static_cast<std::size_t>(level)].get()) m->setActive(true);
}

void Loader::buyedLoader() {
    if (FeedbackPlayer* f = feedbackBuyLoaders.get()) f->play();
}

void Loader::describe(TypeBuilder<Loader>& t) {
    t.field("level", &Loader::level)
        .field("loadersPrefabs", &Loader::loadersPrefabs)
        .field("harvester", &Loader::harvester)
        .field("feedbackStart", &Loader::feedbackStart)
        .field("feedbackBuyLoaders", &Loader::feedbackBuyLoaders)
        .field("feedbackHarvest", &Loader::feedbackHarvest);
    t.op("SetLevel", &Loader::SetLevel).op("buyedLoader", &Loader::buyedLoader);
    t.check([](const Loader& l, std::vector<std::string>& faults) {
        if (l.loadersPrefabs.empty()) faults.push_back("a loader needs its level models (loadersPrefabs)");
    });
}

FR_DEFINE_COMPONENT(Loader)

}  // namespace fr
