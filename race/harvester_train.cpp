// The loader train of the player's harvester: the layout on the reel, a bought loader and
// its level, the drawbar, and the loaders' effects stopped in the showcase mode.

#include "platform/effects/feedback_player.hpp"
#include "race/harvester_game_manager.hpp"
#include "race/harvester_movement.hpp"
#include "race/loader.hpp"

namespace fr {

void HarvesterMovement::ReorganizeLoaders(bool createNew) {
    SceneObject* reel = rotatives.get();
    if (!reel) return;
    if (platformIndex >= 0 && platformIndex < count(platforms))
        if (SceneObject* anchor = platforms[static_cast<std::size_t>(platformIndex)].rotativePos.get())
            reel->setLocalPosition(anchor->localPosition());
    if (createNew) appendNewLoader(*reel);
    for (std::size_t a = 0; a < loaders.size(); ++a) {
        Loader* loader = loaders[a].get();
        if (!loader) continue;
        SceneObject& node = loader->object();
        node.setLocalPosition(Vec3(-(snapeXValue * static_cast<float>(a)), 0, 0));
        if (FeedbackPlayer* f = loader->feedbackBuyLoaders.get()) f->play();
        loader->harvester = this;
        node.setLocalScale(reel->localScale());
        if (FeedbackPlayer* f = loader->feedbackStart.get()) f->play();
    }
}

void HarvesterMovement::appendNewLoader(SceneObject& reel) {
    SceneObject* prefab = LoaderPrefab.get();
    if (!prefab) return;
    // Placed at the reel in world space, then parented keeping that place: its local
    // rotation is the identity.
    SceneObject* copy = engine().instantiate(*prefab, reel.position(), reel.rotation(), &reel);
    Loader* loader = copy->getComponent<Loader>();
    if (!loader) return;
    const std::int64_t n = count(loaders);
    const Loader* last = n > 0 ? loaders.back().get() : nullptr;
    Harvester_GameManager* driver = Harvester_GameManager::Instance.get();
    const std::int32_t level =
        newLoaderLevel(n, count(platforms), last ? last->level : 0, [driver] { return driver && driver->CanMerge(); });
    loader->level = level - 1;
    loader->SetLevel();
    loaders.push_back(loader);
}

void HarvesterMovement::BuyDrawbar() {
    if (platformIndex >= count(platforms) - 1) return;
    ++platformIndex;
    ChangePlatform();
    ReorganizeLoaders(true);
}

void HarvesterMovement::StopLoaders_Creative() {
    for (const Handle<Loader>& l : loaders) {
        Loader* loader = l.get();
        if (!loader) continue;
        if (FeedbackPlayer* f = loader->feedbackBuyLoaders.get()) f->stop();
        if (FeedbackPlayer* f = loader->feedbackHarvest.get()) f->stop();
        if (FeedbackPlayer* f = loader->feedbackStart.get()) f->stop();
    }
}

}  // namespace fr
