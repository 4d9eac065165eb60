#pragma once
// Where the arena's points are spent. A GroundBuyArea takes one point every `timetothrow`
// seconds from the player standing in it (after `timetostart` seconds, and only while the
// player holds the whole remaining price), throwing a token from the player into the area
// for each; once the price is paid it fires `onBuyFeel` and starts over at the full price.
// A PopUpBuyArea shows a panel of three purchases while the player stands in it. An ItemArea
// pushes another item area that enters it 5 to 9 units away.

#include <vector>

#include "platform/effects/effect_hook.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/slider.hpp"

namespace fr {

class GroundBuyArea : public Behaviour {
    FR_COMPONENT(GroundBuyArea)
public:
    EffectHook onBuyFeel;
    EffectHook onEachPayFeel;
    Handle<Label> myPrice;
    Handle<Slider> myProgressbar;  // the paid fraction, 0 … 1
    ObjectRef pointPrefab;
    float price = 10;  // above 0 (checked at set-up)
    float currentprice = 0;
    float timetostart = 0.5f;  // seconds
    float timetothrow = 0.1f;  // seconds
    float timerstarts = 0;
    float timerthrow = 0;
    ObjectRef player;

    void start() override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void refresh();

    static void describe(TypeBuilder<GroundBuyArea>& t);
};

class PopUpBuyArea : public Behaviour {
    FR_COMPONENT(PopUpBuyArea)
public:
    static constexpr int kPurchases = 3;

    std::vector<EffectHook> onBuyFeels;  // three entries (checked at set-up)
    ObjectRef entireUI;
    std::vector<float> prices;
    std::vector<Handle<Label>> priceTexts;
    ObjectRef player;

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void Button0();
    void Button1();
    void Button2();
    void CloseButton();

    static void describe(TypeBuilder<PopUpBuyArea>& t);

private:
    void writePrices();
    bool buy(int index);
};

class ItemArea : public Behaviour {
    FR_COMPONENT(ItemArea)
public:
    void onTriggerEnter(Collider& other) override;
    static void describe(TypeBuilder<ItemArea>& t);
};

}  // namespace fr
