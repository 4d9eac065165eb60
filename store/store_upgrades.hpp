#pragma once
// The store buildings' upgrades: each building (StoreItem) shows one model per level; the
// selector (StoreUpgradeManager) selects a building when the pointer presses on it, puts
// the selection arrow over it, and upgrades the selected one on the secondary pointer
// button; a button bound to one building (StoreUpgradeBehaviour) upgrades it directly.
// Levels are capped by the selector's maxLevel and are not stored.

#include <cstdint>
#include <vector>

#include "platform/graphics/camera.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class StoreItem : public Behaviour {
    FR_COMPONENT(StoreItem)
public:
    std::int32_t level = 0;
    std::int32_t indexStore = 0;  // its position in the selector's stores
    std::vector<ObjectRef> levelsPrefabs;
    ObjectRef canvas_Arrow;

    // One level up: every model hidden, the new level's shown.
    void SetLevel();
    // SetLevel while below the selector's maxLevel.
    void UpgradeStore();

    static void describe(TypeBuilder<StoreItem>& t);
};

class StoreUpgradeBehaviour : public Behaviour {
    FR_COMPONENT(StoreUpgradeBehaviour)
public:
    Handle<StoreItem> myStore;

    void UpgradeStore();

    static void describe(TypeBuilder<StoreUpgradeBehaviour>& t);
};

class StoreUpgradeManager : public Behaviour {
    FR_COMPONENT(StoreUpgradeManager)
public:
    static inline SceneInstance<StoreUpgradeManager> Instance;
    static constexpr float kPickDistance = 1000;
    static constexpr std::int32_t kDefaultMaxLevel = 2;

    std::vector<Handle<StoreItem>> stores;
    std::int32_t indexStore = 0;
    std::int32_t maxLevel = kDefaultMaxLevel;

    void awake() override;
    void start() override;
    void update() override;

    // The selected building upgraded, as the secondary button does; an index outside
    // stores does nothing.
    void UpgradeSelected();

    static void describe(TypeBuilder<StoreUpgradeManager>& t);

private:
    void SetArrowSelected();
    Handle<Camera> _cam;
};

}  // namespace fr
