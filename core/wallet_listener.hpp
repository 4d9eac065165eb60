#pragma once
// What the wallet tells the race: every money gain (the new-harvester bar grows) and the
// boost switching on or off (the player's harvester speeds up). The race scene driver
// implements it and registers itself on wake, the way it registers its save; the wallet
// calls it without depending on the driver's class. A scene without one skips the calls.

#include "platform/runtime/engine.hpp"

namespace fr {

class WalletListener {
public:
    virtual ~WalletListener() = default;
    // After every AddMoney: the new-harvester bar grows.
    virtual void IncreaseNewHarvestValue() = 0;
    // isBoosted(state): the player's harvester accelerates ("Accell" when it goes on) or stops.
    virtual void BoostHarvester(bool state) = 0;

    // The scene's listener: the last to wake wins.
    template <class T>
    static void registerListener(T* self) {
        SceneInterface<WalletListener>::registerImplementation(*self);
    }
    static WalletListener* current() { return SceneInterface<WalletListener>::current(); }
};

}  // namespace fr
