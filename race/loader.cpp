#include "race/loader.hpp"

#include "platform/reflect_impl.hpp"
#include "race/harvester_movement.hpp"

namespace fr {

void Loader::start() {
    if (FeedbackPlayer* f = feedbackStart.get()) f->play();
    if (!harvester) harvester = object().root()->getComponent<HarvesterMovement>();
}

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
