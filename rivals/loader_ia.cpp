/*
 * Runs one loader of a rival's train: effects at the start and on a timer, the model swap on a
 * level change, and crop contacts passed on to the rival. The trigger handler depends on the rival
 * handle, which start fills in when it was left empty. The loader keeps no regrowth timer itself;
 * it hands the plant and the rival's own waiting time to hidePlantFor.
 */
#include "rivals/loader_ia.hpp"

#include "platform/physics/components/collider.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"
#include "rivals/ai_movement.hpp"

namespace fr {

void Loader_IA::start() {
    if (FeedbackPlayer* f = feedbackStart.get()) f->play();
    // A handle set beforehand wins. Otherwise the lookup goes to the root object, so the loader
    // must already hang below its rival when this runs.
    if (!harvesterIA) harvesterIA = object().root()->getComponent<AIMovement>();
    // Bound to this loader: it ends when a merge or a fresh train destroys the loader.
    invokeRepeating(3, 3, [this] { PlayFeedbacks(); });
}

void Loader_IA::PlayFeedbacks() {
    if (FeedbackPlayer* f = feedbackHarvest.get()) f->play();
}

void Loader_IA::buyedLoader() {
    if (FeedbackPlayer* f = feedbackBuyLoaders.get()) f->play();
}

void Loader_IA::SetLevel() {
    ++level;
    // All models are hidden first, so it does not matter which one was shown before.
    for (const ObjectRef& model : loadersPrefabs)
        if (SceneObject* m = model.get()) m->setActive(false);
    // With 11 models, going from level 9 to 10 shows the last entry; beyond that the level still
    // rises but no model is shown.
    if (level >= 0 && level < count(loadersPrefabs))
        if (SceneObject* m = loadersPrefabs[static_cast<std::size_t>(level)].get()) m->setActive(true);
}

void Loader_IA::onTriggerEnter(Collider& other) {
    // The regrowth runs on the rival, which outlives its loaders: without a rival nothing is
    // hidden, so no plant stays hidden for good.
    AIMovement* rival = harvesterIA.get();
    if (!rival || rival->Finish || !other.object().compareTag("Maize")) return;
    rival->hidePlantFor(other.object(), rival->regrowthSeconds());
}

void Loader_IA::describe(TypeBuilder<Loader_IA>& t) {
    t.field("level", &Loader_IA::level)
        .field("loadersPrefabs", &Loader_IA::loadersPrefabs)
        .field("harvesterIA", &Loader_IA::harvesterIA)
        .field("feedbackStart", &Loader_IA::feedbackStart)
        .field("feedbackBuyLoaders", &Loader_IA::feedbackBuyLoaders)
        .field("feedbackHarvest", &Loader_IA::feedbackHarvest);
    t.op("SetLevel", &Loader_IA::SetLevel)
        .op("buyedLoader", &Loader_IA::buyedLoader)
        .op("PlayFeedbacks", &Loader_IA::PlayFeedbacks);
    // Only the number of entries is counted: an empty reference among them passes, and SetLevel
    // then shows nothing for that level.
    t.check([](const Loader_IA& l, std::vector<std::string>& faults) {
        if (count(l.loadersPrefabs) < kLevelModels)
            faults.push_back(format("a rival loader needs {0} level models (levels 0 to 10), found {1}", kLevelModels,
                                    static_cast<int>(l.loadersPrefabs.size())));
    });
}

FR_DEFINE_COMPONENT(Loader_IA)

}  // namespace fr
