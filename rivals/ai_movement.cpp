/*
 * Drives a rival along its forward axis and changes its loader train by chance. The coordinator
 * sets isActive and calls RandomLoadersCount to build the train; the fixed step then moves the
 * rival until it is too far from the player and switches itself off. Two repeating timers add a
 * platform step with a loader, or merge two loaders of one level. platformIndex and loaders change
 * together, so the header width keeps matching the train.
 */
#include "rivals/ai_movement.hpp"

#include <cmath>

#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"
#include "race/harvester_game_manager.hpp"
#include "rivals/ai_manager.hpp"
#include "rivals/loader_ia.hpp"

namespace fr {

void AIMovement::start() {
    // Both timers keep running while the rival waits in the pool; their callbacks test isActive
    // themselves.
    invokeRepeating(30, timePlatformChange, [this] { ChangePlatformRandom(); });
    invokeRepeating(35, timeMergeLoaders, [this] { MergeLoadersRandom(); });
    invoke(3, [this] { GetDistanceTotal(); });
}

// Taken once, from where the rival stands at that moment; all later progress is measured against
// this length.
void AIMovement::GetDistanceTotal() {
    if (const SceneObject* end = posEnd.get()) distanceTotal = fr::distance(object().position(), end->position());
}

void AIMovement::fixedUpdate() {
    const float step = engine().time().deltaTime;
    AIManager* coordinator = AIManager::Instance.get();
    SceneObject& self = object();
    if (isActive) {
        // Replaces the speed of 1 given at activation: a harvestsSpeed of 2 drives the rival at
        // 1.5.
        if (coordinator) speed = coordinator->harvestsSpeed - 0.5f;
        self.setPosition(self.position() + self.forward() * (speed * step));
        // Wheels follow the driving speed, 90 degrees a second at 1.5, while the reel below
        // depends on speedRotative alone.
        const float wheelDegrees = speed * 60 * step;
        for (const ObjectRef& wheel : wheels)
            if (SceneObject* w = wheel.get()) w->rotate(Vec3(wheelDegrees, 0, 0), Space::Self);
        if (SceneObject* reel = rotatives.get()) reel->rotate(Vec3(speedRotative * 30 * step, 0, 0), Space::Self);
        if (!Finish)
            if (const SceneObject* end = posEnd.get()) {
                // The distance covered, not the distance left: with a total of 200 and 150 still
                // to go it is 50, and the plane is scaled to 0.25.
                distance = distanceTotal - fr::distance(self.position(), end->position());
                // Before distanceTotal is measured the ratio is not a number or not positive.
                const float progress = distance / distanceTotal;
                if (progress > 0 && std::isfinite(progress))
                    if (SceneObject* plane = fillPlane.get()) plane->setLocalScale(Vec3(1, progress, 1));
            }
    }
    // The view check, active or not, on every fixed step of a frame whose count is a multiple of 5.
    if (engine().time().frameCount % 5 != 0 || !coordinator) return;
    const Harvester_GameManager* driver = Harvester_GameManager::Instance.get();
    const HarvesterMovement* player = driver ? driver->harvesterMovement.get() : nullptr;
    if (!player) return;
    distanceHarvest = fr::distance(self.position(), player->object().position());
    // forwardOffset has to stay below forwardView, or a rival just placed ahead of the player
    // would switch off at its next view check. Only the body is hidden; position and train stay as
    // they are, and the coordinator may choose this rival again.
    if (distanceHarvest > coordinator->forwardView) {
        isActive = false;
        if (SceneObject* body = childRoot.get()) body->setActive(false);
    }
}

void AIMovement::ChangePlatformRandom() {
    // Five of the ten values are even, so a rival that can still grow does so half the time.
    if (isActive && platformIndex < count(platforms) - 1 && engine().random().rangeInclusive(0, 9) % 2 == 0) {
        ++platformIndex;
        ChangePlatform();
        ReorganizeLoaders(true);
    }
}

void AIMovement::ChangePlatform() {
    // An index out of range returns before the loop, so the platform shown now stays visible.
    if (!isActive || platformIndex < 0 || platformIndex >= count(platforms)) return;
    for (const Platforms& p : platforms)
        if (SceneObject* node = p.platform.get()) node->setActive(false);
    if (SceneObject* node = platforms[static_cast<std::size_t>(platformIndex)].platform.get()) node->setActive(true);
}

// Moves the reel to the current platform's anchor, adds a loader if asked, then spaces the whole
// train from index 0: with a spacing of 0.15 the loaders sit at 0, −0.15 and −0.3 on the reel. The
// purchase and start effects replay on every loader, not just the new one.
void AIMovement::ReorganizeLoaders(bool createNew) {
    if (!isActive) return;
    SceneObject* reel = rotatives.get();
    if (reel && platformIndex >= 0 && platformIndex < count(platforms))
        if (const SceneObject* anchor = platforms[static_cast<std::size_t>(platformIndex)].rotativePos.get())
            reel->setLocalPosition(anchor->localPosition());
    if (createNew && reel)
        if (const SceneObject* prefab = LoaderPrefab.get()) {
            SceneObject* copy = engine().instantiate(*prefab, reel->position(), reel->rotation(), reel);
            if (Loader_IA* loader = copy->getComponent<Loader_IA>()) loaders.push_back(loader);
        }
    for (std::size_t a = 0; a < loaders.size(); ++a) {
        Loader_IA* loader = loaders[a].get();
        if (!loader) continue;
        loader->object().setLocalPosition(Vec3(-(snapeXValue * static_cast<float>(a)), 0, 0));
        loader->buyedLoader();
        loader->harvesterIA = this;
        if (FeedbackPlayer* f = loader->feedbackStart.get()) f->play();
    }
}

void AIMovement::MergeLoadersRandom() {
    if (isActive && engine().random().rangeInclusive(0, 9) % 2 == 0 && CanMerge()) Merge();
}

// Looks for the lowest level held by two loaders and leaves the result in countLevel and
// loadersTemp. Levels 2, 0, 1, 0 give the second and fourth loader. Without a pair loadersTemp may
// still hold a single loader, so callers must test countLevel first.
void AIMovement::searchPair() {
    for (std::int32_t level = 0; level < kMergeLevels; ++level) {
        countLevel = 0;
        loadersTemp.clear();
        for (const Handle<Loader_IA>& handle : loaders) {
            if (countLevel > 1) break;
            const Loader_IA* loader = handle.get();
            if (loader && loader->level == level) {
                loadersTemp.push_back(handle);
                ++countLevel;
            }
        }
        if (countLevel > 1) return;
    }
}

// Not a pure question: it overwrites countLevel and loadersTemp.
bool AIMovement::CanMerge() {
    searchPair();
    return countLevel > 1;
}

// Searches again instead of relying on an earlier CanMerge, as the train may have changed since.
void AIMovement::Merge() {
    searchPair();
    if (countLevel > 1) MergeLoaders(loadersTemp);
}

void AIMovement::MergeLoaders(std::vector<Handle<Loader_IA>> pair) {
    // An inactive rival keeps the pair it found and merges nothing.
    if (!isActive || pair.size() < 2) return;
    Loader_IA* first = pair[0].get();
    Loader_IA* second = pair[1].get();
    if (!first || !second) return;
    first->SetLevel();
    second->SetLevel();
    // Taken out of the list before the layout so that the others close the gap; the object itself
    // is destroyed last. Four loaders at index 3 become three at index 2.
    std::erase(loaders, pair[0]);
    --platformIndex;
    ChangePlatform();
    ReorganizeLoaders(false);
    engine().destroy(&first->object());
    loadersTemp.clear();
}

// Builds a fresh random train and returns the number of merge passes, not of loaders; 0 means that
// no merging was tried. The rival must already be active, or the platform stays unchanged and the
// merges do nothing.
std::int32_t AIMovement::RandomLoadersCount() {
    // No platform to draw from: the index stays (the set-up check asks for one).
    if (!platforms.empty())
        platformIndex = engine().random().rangeInclusive(0, static_cast<std::int32_t>(platforms.size()) - 1);
    // A rival reused from the pool still carries its former train.
    for (const Handle<Loader_IA>& old : loaders)
        if (Loader_IA* loader = old.get()) engine().destroy(&loader->object());
    loaders.clear();
    ChangePlatform();
    SceneObject* reel = rotatives.get();
    const SceneObject* prefab = LoaderPrefab.get();
    if (!reel || !prefab) return 0;
    if (platformIndex >= 0 && platformIndex < count(platforms))
        if (const SceneObject* anchor = platforms[static_cast<std::size_t>(platformIndex)].rotativePos.get())
            reel->setLocalPosition(anchor->localPosition());
    // One loader more than the index: index 3 gives four.
    for (std::int32_t i = 0; i <= platformIndex; ++i) {
        // Offsets along world x, whichever way the rival faces.
        const Vec3 at = reel->position() - Vec3(snapeXValue * static_cast<float>(i), 0, 0);
        SceneObject* copy = engine().instantiate(*prefab, at, reel->rotation(), reel);
        if (Loader_IA* loader = copy->getComponent<Loader_IA>()) {
            loader->harvesterIA = this;
            loaders.push_back(loader);
        }
    }
    // Trains of one or two loaders are left unmerged.
    if (platformIndex < 2) return 0;
    // At least two passes; before each further one the bound is drawn again from 2 to
    // platformIndex + 2, with the index as the merges have left it.
    std::int32_t passes = 0;
    do {
        if (CanMerge()) Merge();
        ++passes;
    } while (passes < engine().random().rangeInclusive(2, platformIndex + 2));
    return passes;
}

// Hides just the plant's first child, so the plant object itself stays active. Nothing is paid for
// it, unlike a plant taken by the player's loaders.
void AIMovement::hidePlantFor(SceneObject& plant, float seconds) {
    SceneObject* visible = plant.child(0);
    if (!visible) return;
    visible->setActive(false);
    startSequence(Regrow(visible->ref(), seconds));
}

Sequence AIMovement::Regrow(ObjectRef plant, float seconds) {
    co_await waitSeconds(seconds);
    // The reference is resolved only after the wait, as the plant may be gone by then.
    if (SceneObject* visible = plant.get()) visible->setActive(true);
}

void AIMovement::onTriggerEnter(Collider& other) {
    SceneObject& plant = other.object();
    if (plant.compareTag("Maize")) hidePlantFor(plant, regrowthSeconds());
}

void AIMovement::describe(TypeBuilder<AIMovement>& t) {
    t.field("myPositionRace", &AIMovement::myPositionRace)
        .field("rndPos", &AIMovement::rndPos)
        .field("labelPositionTractorFeedBack", &AIMovement::labelPositionTractorFeedBack)
        .field("childRoot", &AIMovement::childRoot)
        .field("speed", &AIMovement::speed)
        .field("isActive", &AIMovement::isActive)
        .field("wheels", &AIMovement::wheels)
        .field("rotatives", &AIMovement::rotatives)
        .field("speedRotative", &AIMovement::speedRotative)
        .field("platforms", &AIMovement::platforms)
        .field("LoaderPrefab", &AIMovement::LoaderPrefab)
        .field("snapeXValue", &AIMovement::snapeXValue)
        .field("platformIndex", &AIMovement::platformIndex)
        .field("machineBodyCollider", &AIMovement::machineBodyCollider)
        .field("Finish", &AIMovement::Finish)
        .field("posEnd", &AIMovement::posEnd)
        .field("fillPlane", &AIMovement::fillPlane)
        .field("timePlatformChange", &AIMovement::timePlatformChange)
        .field("timeMergeLoaders", &AIMovement::timeMergeLoaders);
    // Collects every fault instead of stopping at the first. The train code skips missing nodes
    // silently, so a set-up mistake is reported here and not while driving.
    t.check([](const AIMovement& r, std::vector<std::string>& faults) {
        if (r.platforms.empty()) faults.push_back("a rival needs at least one platform");
        for (std::size_t i = 0; i < r.platforms.size(); ++i)
            if (!r.platforms[i].platform || !r.platforms[i].rotativePos)
                faults.push_back(
                    format("platforms[{0}] needs its platform and rotativePos nodes", static_cast<int>(i)));
        if (!r.rotatives) faults.push_back("a rival needs its reel (rotatives), the parent of its loaders");
        const SceneObject* prefab = r.LoaderPrefab.get();
        const Loader_IA* loader = prefab ? prefab->getComponent<Loader_IA>() : nullptr;
        // Null both when no prefab is set and when the prefab lacks the component.
        if (!loader)
            faults.push_back("LoaderPrefab must name a rival loader template (an object with a Loader_IA)");
        else if (count(loader->loadersPrefabs) < Loader_IA::kLevelModels)
            faults.push_back(format("the rival loader has {0} level models; levels 0 to 10 need {1}",
                                    static_cast<int>(loader->loadersPrefabs.size()), Loader_IA::kLevelModels));
        if (!r.machineBodyCollider) faults.push_back("a rival needs its body collider (machineBodyCollider)");
        if (!r.childRoot) faults.push_back("a rival needs its visible body (childRoot)");
    });
}

FR_DEFINE_COMPONENT(AIMovement)

}  // namespace fr
