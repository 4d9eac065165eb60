#pragma once
// The harvester save as the level flow and the shop see it. The race scene driver implements
// it and registers itself on wake; the level flow saves through it without depending on the
// driver's class. The registration lives in the driver's engine and reads absent once the
// driver's object is destroyed or its scene unloaded.
//
//   class Harvester_GameManager : public Behaviour, public HarvesterSaving { ... };
//   void Harvester_GameManager::awake() { HarvesterSaving::registerSaver(this); ... }

#include "platform/runtime/engine.hpp"

namespace fr {

class HarvesterSaving {
public:
    virtual ~HarvesterSaving() = default;
    // Writes the harvester and its train to the stored progress.
    virtual void SaveHarvest() = 0;

    // The scene's saver: the last to wake wins.
    template <class T>
    static void registerSaver(T* self) {
        SceneInterface<HarvesterSaving>::registerImplementation(*self);
    }
    // The registered saver of the live scene, or null.
    static HarvesterSaving* current() { return SceneInterface<HarvesterSaving>::current(); }
    // The saver's component, to tell one saver from another.
    static Handle<Component> currentComponent() { return SceneInterface<HarvesterSaving>::currentComponent(); }
    static void reset() { SceneInterface<HarvesterSaving>::reset(); }
};

}  // namespace fr
