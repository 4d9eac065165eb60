#pragma once
// The shop's four purchases as the shop sees them: the drawbar, the speed step and the merge
// are the race scene driver's operations, the income level is written to the player's
// harvester, and the limits of the train and the speed steps lock their buttons. The driver
// implements it and registers itself on wake; the shop calls it without depending on the
// driver's class. A scene without one sells only what the shop does itself (the stored
// prices and the income key).

#include <cstdint>

#include "platform/runtime/engine.hpp"

namespace fr {

class ShopUpgrades {
public:
    virtual ~ShopUpgrades() = default;
    virtual void BuyMoreSpeed() = 0;
    virtual void BuyMoreDrawbar() = 0;
    virtual void Merge() = 0;
    virtual bool CanMerge() = 0;
    // The player's harvester is in the scene; what follows reads or writes it.
    virtual bool HasHarvester() const = 0;
    virtual std::int32_t MaxIncome() const = 0;
    virtual void SetCurrentIncome(std::int32_t income) = 0;
    // The train is at its last platform / the speed at its last step.
    virtual bool TrainAtMaximum() const = 0;
    virtual bool SpeedAtMaximum() const = 0;

    // The scene's upgrades: the last to wake wins.
    template <class T>
    static void registerUpgrades(T* self) {
        SceneInterface<ShopUpgrades>::registerImplementation(*self);
    }
    static ShopUpgrades* current() { return SceneInterface<ShopUpgrades>::current(); }
};

}  // namespace fr
