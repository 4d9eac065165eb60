#pragma once
// What the guided tutorial reads in a store scene: the store street's own Money and Golden.
// The store street manager implements it and registers itself on wake; the tutorial reads
// it without depending on the store's classes. A store scene without one reads 0 for both.

#include "platform/runtime/engine.hpp"

namespace fr {

class StoreBalances {
public:
    virtual ~StoreBalances() = default;
    virtual float storeMoney() const = 0;
    virtual float storeGolden() const = 0;

    // The scene's balances: the last to wake wins.
    template <class T>
    static void registerBalances(T* self) {
        SceneInterface<StoreBalances>::registerImplementation(*self);
    }
    static StoreBalances* current() { return SceneInterface<StoreBalances>::current(); }
};

}  // namespace fr
