#pragma once
// The race scene of race_fixture.hpp with an upgrade shop: four slots (drawbar, speed, merge,
// income) whose hooks write "lock n", "unlock n", "bought n" and "max n" into the log, which
// the fixture keeps.

#include <string>
#include <vector>

#include "core/shop.hpp"
#include "race/race_fixture.hpp"

namespace fr::test {

// A hook that only logs `text`.
inline EffectHook logHook(const std::string& text) {
    HookAction a;
    a.kind = HookAction::Kind::Log;
    a.text = text;
    return EffectHook({a});
}

// Hooks made after a component was attached are bound to it here, as a scene load does.
inline void bindHooks(Component& c) {
    c.type().bindHooks(dynamic_cast<void*>(&c), c);
}

struct ShopWorld : RaceWorld {
    Shop* shop = nullptr;
    std::vector<std::string> lines;  // the log since the last take()

    ShopWorld() {
        engine.log().setListener([this](std::string_view line) { lines.emplace_back(line); });
    }

    // The race scene with a shop priced 100, 200, 300, 400, every multiplier 1.5.
    void buildShop(int modelCount = 3) {
        build(modelCount);
        SceneObject* object = engine.createObject("Shop");
        shop = object->addComponent<Shop>();
        shop->prices = {100, 200, 300, 400};
        shop->pricesMult = {1.5f, 1.5f, 1.5f, 1.5f};
        shop->Functions = {ButtonF::NewDrawbar, ButtonF::SpeedUp, ButtonF::Merge, ButtonF::Income};
        for (int i = 0; i < Shop::kSlots; ++i) {
            const std::string n = std::to_string(i);
            shop->pricesTexts.push_back(engine.createObject("Price" + n, object)->addComponent<Label>());
            shop->lockFeels.push_back(logHook("lock " + n));
            shop->unlockFeels.push_back(logHook("unlock " + n));
            shop->getBuyiedFeel.push_back(logHook("bought " + n));
            shop->maxFeels.push_back(logHook("max " + n));
        }
        bindHooks(*shop);
    }

    // The hook lines ("lock 0", …) and "fazer merge" logged since the last call, in order.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (l.rfind("lock ", 0) == 0 || l.rfind("unlock ", 0) == 0 || l.rfind("bought ", 0) == 0 ||
                l.rfind("max ", 0) == 0 || l == "fazer merge")
                out.push_back(l);
        lines.clear();
        return out;
    }
    // Whether `line` was logged since the last take().
    bool logged(const std::string& line) const {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }
};

struct ShopScene : ::testing::Test, ShopWorld {};

}  // namespace fr::test
