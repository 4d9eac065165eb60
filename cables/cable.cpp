/*
 * Keeps a cable's entry in the wallet's MyPipes list, its slot and the stored count of its level
 * in step from start to merge. Starting registers the cable and counts it unless it was loaded. A
 * merge calls MergeAux on one cable and Merge on the other; each takes its cable off the board,
 * lowers the count and destroys its object, and Merge also asks for one cable of the next level.
 */
#include "cables/cable.hpp"

#include <algorithm>

#include "cables/pipe_pos.hpp"
#include "cables/pipes_manager.hpp"
#include "core/stored_keys.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"

namespace fr {

namespace {
void addToCount(SettingsStore& store, std::int32_t level, std::int64_t change) {
    // The sum is made in 64 bits and then clamped, so a count at the int32 limit stays there
    // instead of wrapping.
    keys::write(store, keys::Pipes, level, saturate32(keys::read(store, keys::Pipes, level) + change));
}
}  // namespace

void Cable::start() {
    touch = TouchManager::Instance.get();
    if (TouchManager* wallet = touch.get()) wallet->MyPipes.emplace_back(this);
    if (!loaded) addToCount(engine().settings(), Level, 1);
}

void Cable::leaveBoard() {
    if (TouchManager* wallet = touch.get()) {
        std::vector<Handle<Component>>& list = wallet->MyPipes;
        list.erase(std::remove(list.begin(), list.end(), Handle<Component>(this)), list.end());
    }
    if (PipesManager* pipes = PipesManager::Instance.get()) pipes->removePipe(MyPos.get());
}

void Cable::Merge() {
    // At the last level there is nothing to merge into: both cables stay.
    PipesManager* pipes = PipesManager::Instance.get();
    // A cable already waiting for destruction is refused, or a second call would lower the count
    // twice.
    if (!pipes || !pipes->hasLevel(Level + 1) || destroyPending()) return;
    // Leaving first frees this slot before the new cable looks for one.
    leaveBoard();
    pipes->InstancePipeByLevel(Level + 1, false);
    addToCount(engine().settings(), Level, -1);
    MergeFeel.fire();
    engine().destroy(&object());
}

void Cable::MergeAux() {
    PipesManager* pipes = PipesManager::Instance.get();
    if (!pipes || !pipes->hasLevel(Level + 1) || destroyPending()) return;
    leaveBoard();
    addToCount(engine().settings(), Level, -1);
    MergeAuxFeel.fire();
    engine().destroy(&object());
}

void Cable::describe(TypeBuilder<Cable>& t) {
    t.field("MergeFeel", &Cable::MergeFeel)
        .field("MergeAuxFeel", &Cable::MergeAuxFeel)
        .field("Level", &Cable::Level)
        .field("MyPos", &Cable::MyPos)
        .field("loaded", &Cable::loaded);
    t.op("Merge", &Cable::Merge).op("MergeAux", &Cable::MergeAux);
    t.check([](const Cable& c, std::vector<std::string>& faults) {
        if (c.Level < 0) faults.push_back(format("Level must be 0 or more, found {0}", c.Level));
    });
}

FR_DEFINE_COMPONENT(Cable)

}  // namespace fr
