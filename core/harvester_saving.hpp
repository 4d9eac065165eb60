#pragma once
// The harvester save as the level flow sees it. The race scene driver implements it and
// registers itself on wake; the level flow saves through it without depending on the
// driver's class. The registration is a component handle, so it reads absent once the
// driver's object is destroyed or its scene unloaded.
//
//   class Harvester_GameManager : public Behaviour, public HarvesterSaving { ... };
//   void Harvester_GameManager::awake() { HarvesterSaving::registerSaver(this); ... }

#include <type_traits>

#include "platform/runtime/component.hpp"

namespace fr {

class HarvesterSaving {
public:
    virtual ~HarvesterSaving() = default;
    // Writes the harvester and its train to the stored progress.
    virtual void SaveHarvest() = 0;

    // The scene's saver: the last to wake wins.
    template <class T>
    static void registerSaver(T* self) {
        static_assert(std::is_base_of_v<Component, T> && std::is_base_of_v<HarvesterSaving, T>,
                      "the saver is a component that implements HarvesterSaving");
        saver_ = Handle<Component>(self);
    }
    // The registered saver of the live scene, or null.
    static HarvesterSaving* current() { return dynamic_cast<HarvesterSaving*>(saver_.get()); }
    static void reset() { saver_.reset(); }

private:
    static inline Handle<Component> saver_;
};

}  // namespace fr
