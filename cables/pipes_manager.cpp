/*
 * Fills the board's slots with cables copied from the template of their level. Loading and buying
 * both end in createPipe, which locks the first free slot, makes the copy there and gives the
 * cable its slot; removePipe later opens a slot again. The load flag marks a cable restored from
 * the stored counts, as opposed to a new one. When a load makes no cable at all, the board gets a
 * new level-0 cable.
 */
#include "cables/pipes_manager.hpp"

#include "cables/cable.hpp"
#include "cables/pipe_pos.hpp"
#include "core/stored_keys.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"

namespace fr {

void PipesManager::awake() {
    Instance.claimOrDestroy(this);
}

void PipesManager::start() {
    loadGame();
}

bool PipesManager::hasLevel(std::int32_t level) const {
    // The range is tested before the cast, so a negative level never becomes a huge index. An
    // empty entry counts as no level.
    return level >= 0 && level < count(pipesList) && pipesList[static_cast<std::size_t>(level)];
}

void PipesManager::loadGame() {
    const SettingsStore& store = engine().settings();
    bool any = false;
    bool full = false;
    // Lower levels take the slots first: with 6 slots and stored counts of 4 and 3, four level-0
    // and two level-1 cables are made before `full` ends both loops.
    for (std::int32_t level = 0; level < count(pipesList) && !full; ++level) {
        if (!hasLevel(level)) continue;
        // The count is read again before each creation; a full board ends the load (a
        // stored count of two billion is not two billion slot scans).
        for (std::int32_t made = 0; made < keys::read(store, keys::Pipes, level); ++made) {
            if (!createPipe(level, true)) {
                full = true;
                break;
            }
            any = true;
        }
    }
    if (!any) InstancePipeByLevel(0, false);  // the starter cable counts itself
}

void PipesManager::InstancePipe() {
    InstancePipeByLevel(0, false);
}

void PipesManager::InstancePipeByLevel(std::int32_t level, bool load) {
    createPipe(level, load);
}

Cable* PipesManager::createPipe(std::int32_t level, bool load) {
    if (!hasLevel(level)) return nullptr;
    PipePos* slot = nullptr;
    for (const Handle<PipePos>& h : posList) {
        PipePos* p = h.get();
        if (p && !p->IsLocked) {
            slot = p;
            break;
        }
    }
    if (!slot) return nullptr;
    // Locked before the copy is made, so a search for a slot during instantiate passes over this
    // one.
    slot->IsLocked = true;
    SceneObject* copy = engine().instantiate(*pipesList[static_cast<std::size_t>(level)], slot->object().position(),
                                             slot->object().rotation());
    Cable* cable = copy->getComponent<Cable>();
    if (!cable) return nullptr;
    if (load) cable->loaded = true;
    cable->MyPos = slot;
    return cable;
}

bool PipesManager::verify() const {
    for (const Handle<PipePos>& h : posList)
        if (PipePos* p = h.get(); p && !p->IsLocked) return true;
    return false;
}

// Opens the slot only; the cable in it is not touched. A null slot is ignored.
void PipesManager::removePipe(PipePos* pos) {
    if (pos) pos->IsLocked = false;
}

void PipesManager::describe(TypeBuilder<PipesManager>& t) {
    t.field("pipesList", &PipesManager::pipesList).field("posList", &PipesManager::posList);
    t.op("InstancePipe", &PipesManager::InstancePipe).op("InstancePipeByLevel", &PipesManager::InstancePipeByLevel);
    t.check([](const PipesManager& m, std::vector<std::string>& faults) {
        if (m.pipesList.empty()) faults.push_back("pipesList needs a cable template for level 0 at least");
        for (std::size_t i = 0; i < m.pipesList.size(); ++i) {
            // createPipe picks a template by index alone, so one with a different Level would
            // yield a cable of another level than the one asked for.
            const SceneObject* model = m.pipesList[i].get();
            const Cable* cable = model ? model->getComponent<Cable>() : nullptr;
            if (!cable)
                faults.push_back(format("pipesList[{0}] must be a template with a Cable", static_cast<int>(i)));
            else if (cable->Level != static_cast<std::int32_t>(i))
                faults.push_back(format("pipesList[{0}]'s Cable has Level {1}: it must equal its index",
                                        static_cast<int>(i), cable->Level));
        }
        for (std::size_t i = 0; i < m.posList.size(); ++i)
            if (!m.posList[i]) faults.push_back(format("posList[{0}] is missing", static_cast<int>(i)));
    });
}

FR_DEFINE_COMPONENT(PipesManager)

}  // namespace fr
