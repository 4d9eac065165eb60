/*
 * Loads the stored silos into a grid, lets them be added and merged, and writes them back.
 * Loading, adding and merging all pass through ReorganizeSillages, which places the silos by their
 * index in `silos` and then refreshes the column indicators. Waits and effects run as sequences
 * that span frames, so silos are held by handle and looked up again after a wait. Saving happens
 * on pause, on quit and before the race scene loads, with list order as the key order.
 */
#include "silos/silos_manager.hpp"

#include <algorithm>
#include <cmath>

#include "core/stored_keys.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "store/line_store.hpp"
#include "store/store_manager.hpp"

namespace fr {

void SilosManager::awake() {
    Instance.set(this);
}

std::int32_t SilosManager::capacity() const {
    // Negative sizes become 0 before multiplying, since −2 × −3 would otherwise count as 6 places.
    // The product is 64-bit and is cut to the stored capacity before it is narrowed.
    const std::int64_t grid = mul64(std::max(gridWidth, 0), std::max(gridHeight, 0));
    return static_cast<std::int32_t>(std::min<std::int64_t>(grid, keys::kSiloYardCapacity));
}

std::vector<std::int32_t> SilosManager::levels() const {
    std::vector<std::int32_t> out;
    // The −1 placeholder keeps each index in line with `silos`.
    for (const Handle<Silos>& h : silos) out.push_back(h ? h->level : -1);
    return out;
}

void SilosManager::start() {
    // Runs before the store street check, so the silos appear even in a scene without a street.
    LoadSilos();
    // The store street's customer count; a scene without a store street skips it.
    StoreManager* store = StoreManager::Instance.get();
    if (!store) return;
    const std::int32_t people =
        clampLowerFirst(keys::read(engine().settings(), keys::MaxPessoas), 0, std::max(store->limitePessoas, 0));
    // Both counters start from the same limited figure: maxPessoas is copied to the lines below,
    // and peoplesAdded is what SaveSilosSettings later writes back.
    store->maxPessoas = people;
    store->peoplesAdded = people;
    for (const Handle<LineStore>& h : store->lineStores)
        if (LineStore* line = h.get()) line->maxPessoas = people;
}

Silos* SilosManager::createSilo(std::int32_t level) {
    const Silos* model = SiloPrefab.get();
    SceneObject* origin = posRelative.get();
    if (!model || !origin) return nullptr;
    SceneObject* copy = engine().instantiate(model->object(), origin->position(), origin->rotation(), origin);
    Silos* silo = copy->getComponent<Silos>();
    // SetLevel adds one and swaps the models, so the level is written one too low first: level 0
    // passes through −1. Setting it directly would leave the template's own model showing.
    silo->level = level - 1;
    silo->SetLevel();
    return silo;
}

void SilosManager::LoadSilos() {
    const SettingsStore& store = engine().settings();
    silosToLoad = SilosToLoad{};
    // Stored values are read within what the yard can show: the grid's places, the models.
    silosToLoad.silosCount = clampLowerFirst(keys::read(store, keys::SilosCount), 0, capacity());
    const Silos* model = SiloPrefab.get();
    // The highest level with a model: eleven entries give 10. Without a template, or with an empty
    // list, it is 0, so no stored level can exceed it.
    const std::int32_t top =
        model ? static_cast<std::int32_t>(std::max<std::int64_t>(count(model->levelsPrefabs) - 1, 0)) : 0;
    silosLevels.clear();
    for (std::int32_t i = 0; i < silosToLoad.silosCount; ++i)
        silosLevels.push_back(clampLowerFirst(keys::read(store, keys::SilosLevel_, i), 0, top));
    // A stored count of 0 still yields one level 0 entry, so a new player begins with a silo to
    // build on.
    if (silosLevels.empty()) silosLevels.push_back(0);
    for (const std::int32_t level : silosLevels)
        if (Silos* silo = createSilo(level)) silos.push_back(silo);
    startSequence(ReorganizeSillages(false, 0));
}

Sequence SilosManager::ReorganizeSillages(bool createNew, float waitTime) {
    if (createNew) {
        // The new-silo rule: a grid one short of full (or fuller), led by levels 4 and 3,
        // brings the level of its last silo.
        std::int32_t level = 0;
        const std::int64_t n = count(silos);
        // The comparison means at least capacity − 1 silos. On a 2 × 2 grid three silos pass, as 3
        // > 2, and levels 4, 3, 2 bring a new one of level 2; with two silos it starts at level 0.
        if (n >= 2 && n > static_cast<std::int64_t>(capacity()) - 2) {
            const Silos* first = silos[0].get();
            const Silos* second = silos[1].get();
            const Silos* last = silos.back().get();
            if (first && second && last && first->level >= 4 && second->level >= 3) level = last->level;
        }
        if (Silos* silo = createSilo(level)) {
            // The level just set picks the entry, so a silo that comes in at level 2 plays that
            // level's arrival effect.
            if (const fr::SiloPrefab* entry = silo->prefab(silo->level)) Silos::play(entry->instanceFeel);
            silos.push_back(silo);
        }
    }
    // The list may change during this wait, so the places are worked out afterwards from what it
    // holds then.
    co_await waitSeconds(waitTime);
    if (const SceneObject* origin = posRelative.get()) {
        const Vec3 base = origin->position();
        // At least 1, because the height divides the index below.
        const std::int32_t height = std::max(gridHeight, 1);
        for (std::int64_t k = 0; k < count(silos) && k < capacity(); ++k) {
            // With height 2 and spacing 2, index 3 falls in column 1, place 1, and stands at x +2,
            // z −2 from the origin. These are world offsets, so the origin's rotation does not
            // turn the grid.
            const std::int64_t column = k / height;  // whole columns before this place
            const auto c = static_cast<float>(column);
            const auto r = static_cast<float>(k % height);
            if (Silos* s = silos[static_cast<std::size_t>(k)].get())
                s->object().setPosition(base + Vec3(c * spacing, 0, -r * spacing));
        }
    }
    // Started after every reorganization, so the indicators follow both additions and merges.
    startSequence(CheckSilosMultiplier());
}

void SilosManager::searchPair() {
    countLevel = searchSiloPair(silos, maxLevel, silosTemp);
}

bool SilosManager::CanMerge() {
    searchPair();
    return countLevel > 1;
}

void SilosManager::Merge() {
    searchPair();
    if (countLevel > 1) MergeLoaders(silosTemp);
}

void SilosManager::MergeLoaders(std::vector<Handle<Silos>> sillosToMerge) {
    Silos* a = sillosToMerge[0].get();
    // Both silos must still exist before anything changes, so a merge is never half done.
    if (!a || !sillosToMerge[1]) return;
    a->SetLevel();
    // Played after the rise, so two level 1 silos give the merge effect of level 2.
    if (const fr::SiloPrefab* entry = a->prefab(a->level)) Silos::play(entry->mergeFeel);
    // Taken off the list at once, so another merge cannot pick this silo while its destroy effect
    // is still running.
    if (auto b = std::find(silos.begin(), silos.end(), sillosToMerge[1]); b != silos.end()) silos.erase(b);
    startSequence(EffectDestroySilo(sillosToMerge[1], 0));
    // The remaining silos close the gap half a second later, while the risen one changes its model
    // immediately.
    startSequence(ReorganizeSillages(false, 0.5f));
    silosTemp.clear();
}

// The silo merged away plays its destroy effect on a later frame and leaves the scene when
// the effect has ended (at once without one).
Sequence SilosManager::EffectDestroySilo(Handle<Silos> siloToDestroy, float waitTime) {
    co_await waitSeconds(waitTime);
    // Looked up after the wait, since the silo may have left the scene meanwhile.
    const Silos* silo = siloToDestroy.get();
    if (!silo) co_return;
    const fr::SiloPrefab* entry = silo->prefab(silo->level);
    // The handle is copied, so the wait below does not depend on an entry inside the silo, which
    // could vanish first. The level was not raised, so this is the effect of the level it merged
    // at.
    const Handle<FeedbackPlayer> feel = entry ? entry->destroyFeel : Handle<FeedbackPlayer>();
    Silos::play(feel);
    co_await waitUntil([feel] {
        const FeedbackPlayer* f = feel.get();
        return !f || !f->isPlaying();
    });
    if (Silos* gone = siloToDestroy.get()) engine().destroy(&gone->object());
}

Sequence SilosManager::CheckSilosMultiplier() {
    co_await nextFrame();
    // Rounded up, so a partly filled column counts: three silos at height 2 give 1.5, hence 2, and
    // indicators 0 and 1 play lit while later ones play unlit. No silos give 0 and light none.
    const double used = std::ceil(static_cast<double>(silos.size()) / static_cast<double>(std::max(gridHeight, 1)));
    for (std::size_t b = 0; b < feelsSilosMultiplierON.size(); ++b) {
        const Handle<FeedbackPlayer>& feel =
            static_cast<double>(b) < used
                ? feelsSilosMultiplierON[b]
                : (b < feelsSilosMultiplierOFF.size() ? feelsSilosMultiplierOFF[b] : Handle<FeedbackPlayer>());
        Silos::play(feel);
    }
}

void SilosManager::AddSilo() {
    if (count(silos) < capacity()) startSequence(ReorganizeSillages(true, 0));
    if (StoreManager* store = StoreManager::Instance.get()) store->AddPeoplesInAllStores(2);
}

void SilosManager::SaveSilosSettings() {
    SettingsStore& store = engine().settings();
    keys::write(store, keys::StorePassive, 1);
    keys::write(store, keys::SilosCount, static_cast<std::int32_t>(silos.size()));
    // Without a store street the stored customer count is left as it was.
    if (const StoreManager* street = StoreManager::Instance.get())
        keys::write(store, keys::MaxPessoas, std::min(street->peoplesAdded, street->limitePessoas));
    // Keys follow the list index, the order in which LoadSilos reads them. Keys left from a longer
    // list do no harm to loading, because it reads only as many as SilosCount says.
    for (std::size_t i = 0; i < silos.size(); ++i)
        if (const Silos* s = silos[i].get())
            keys::write(store, keys::SilosLevel_, static_cast<std::int64_t>(i), s->level);
}

void SilosManager::OpenRaceScene() {
    // Saving precedes the guard, so a repeated call writes the current state again but starts no
    // second load.
    SaveSilosSettings();
    if (isLoadingScene) return;
    isLoadingScene = true;
    startSequence(LoadSceneRoutine(0));
}

Sequence SilosManager::LoadSceneRoutine(std::int32_t index) {
    std::shared_ptr<AsyncLoad> load = engine().loadSceneAsync(index);
    if (!load) co_return;
    while (!load->done) co_await nextFrame();
}

// A phone may end a paused game without a quit: the silos are written on pause too.
void SilosManager::onApplicationPause(bool paused) {
    // Written when the pause begins; resuming writes nothing.
    if (paused) SaveSilosSettings();
}

void SilosManager::onApplicationQuit() {
    SaveSilosSettings();
}

void SilosManager::describe(TypeBuilder<SilosManager>& t) {
    t.field("feelsSilosMultiplierON", &SilosManager::feelsSilosMultiplierON)
        .field("feelsSilosMultiplierOFF", &SilosManager::feelsSilosMultiplierOFF)
        .field("maxLevel", &SilosManager::maxLevel)
        .field("silos", &SilosManager::silos)
        .field("SiloPrefab", &SilosManager::SiloPrefab)
        .field("posRelative", &SilosManager::posRelative)
        .field("gridWidth", &SilosManager::gridWidth)
        .field("gridHeight", &SilosManager::gridHeight)
        .field("spacing", &SilosManager::spacing)
        .field("silosLevels", &SilosManager::silosLevels)
        .field("isLoadingScene", &SilosManager::isLoadingScene);
    t.op("AddSilo", &SilosManager::AddSilo)
        .op("Merge", &SilosManager::Merge)
        .op("SaveSilosSettings", &SilosManager::SaveSilosSettings)
        .op("OpenRaceScene", &SilosManager::OpenRaceScene);
    t.check([](const SilosManager& y, std::vector<std::string>& faults) {
        if (y.gridWidth < 1) faults.push_back("gridWidth must be 1 or more");
        if (y.gridHeight < 1) faults.push_back("gridHeight must be 1 or more");
        if (mul64(y.gridWidth, y.gridHeight) > keys::kSiloYardCapacity)
            faults.push_back("the grid (gridWidth × gridHeight) holds more silos than the yard stores (" +
                             std::to_string(keys::kSiloYardCapacity) + ")");
        // The lit list sets how many indicators are visited, so each of its indices needs an unlit
        // partner.
        if (y.feelsSilosMultiplierOFF.size() < y.feelsSilosMultiplierON.size())
            faults.push_back("feelsSilosMultiplierOFF needs an entry for every entry of feelsSilosMultiplierON");
        if (y.maxLevel < 0) faults.push_back("maxLevel must be 0 or more");
        // A merge lifts level maxLevel − 1 to maxLevel, so a limit of 10 needs eleven models, 0 to
        // 10.
        const Silos* model = y.SiloPrefab.get();
        if (!model)
            faults.push_back("the yard needs its silo template (SiloPrefab)");
        else if (count(model->levelsPrefabs) < static_cast<std::int64_t>(y.maxLevel) + 1)
            faults.push_back("the silo template needs a model for every level 0 … maxLevel (levelsPrefabs)");
        if (!y.posRelative) faults.push_back("the yard needs its grid origin (posRelative)");
    });
}

FR_DEFINE_COMPONENT(SilosManager)

}  // namespace fr
