/*
 * Brings plugs into play in array order: currentPlug is both the count in play and the index of
 * the next one, and scene start replays the stored count through the same TurnPlugOn a purchase
 * uses.
 */
#include "cables/plugs_manager.hpp"

#include "cables/plug_script.hpp"
#include "core/stored_keys.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"

namespace fr {

void PlugsManager::awake() {
    Instance.claimOrDestroy(this);
}

void PlugsManager::start() {
    loadGame();
}

void PlugsManager::loadGame() {
    const SettingsStore& store = engine().settings();
    if (!keys::has(store, keys::CurrentPlug)) {
        // With no count stored, the first plug comes on unsaved; starting from currentPlug 0, the
        // next purchase then stores 2.
        TurnPlugOn(true, true);
        return;
    }
    // Read again before each call; the first plug that cannot come on ends the load.
    for (std::int32_t i = 0; i < keys::read(store, keys::CurrentPlug); ++i)
        if (!TurnPlugOn(true, true)) break;
}

bool PlugsManager::TurnPlugOn(bool load, bool isBuy) {
    // A pure query: load is ignored and no state changes.
    if (!isBuy) return currentPlug < count(plugs);
    if (currentPlug < 0 || currentPlug >= count(plugs)) return false;
    if (PlugScript* plug = plugs[static_cast<std::size_t>(currentPlug)].get()) {
        plug->object().setActive(true);
        plug->SpawnFeel.fire();
    }
    // An empty handle still advances the count, so the stored number stays a position in the
    // array, not a tally of live plugs.
    ++currentPlug;
    if (!load) keys::write(engine().settings(), keys::CurrentPlug, currentPlug);
    return true;
}

void PlugsManager::gameOff() {
    for (const Handle<PlugScript>& h : plugs)
        if (PlugScript* plug = h.get()) plug->GameOn = false;
}

void PlugsManager::describe(TypeBuilder<PlugsManager>& t) {
    t.field("plugs", &PlugsManager::plugs).field("currentPlug", &PlugsManager::currentPlug);
    t.op("TurnPlugOn", &PlugsManager::TurnPlugOn).op("gameOff", &PlugsManager::gameOff);
    t.check([](const PlugsManager& m, std::vector<std::string>& faults) {
        for (std::size_t i = 0; i < m.plugs.size(); ++i)
            if (!m.plugs[i]) faults.push_back(format("plugs[{0}] is missing", static_cast<int>(i)));
    });
}

FR_DEFINE_COMPONENT(PlugsManager)

}  // namespace fr
