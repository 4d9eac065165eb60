#pragma once
// The cable board's set-up (scene-wide instance): the buy buttons of a cable and of a plug
// with their prices, the merge of a cable dropped onto another of its level, and the
// set-up checks that span the board's parts.

#include <cstdint>
#include <vector>

#include "platform/effects/effect_hook.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"

namespace fr {

class Cable;
class CableGrable;
class PipesManager;
class PlugsManager;
class energyT;

class CableBoard : public Behaviour {
    FR_COMPONENT(CableBoard)
public:
    static inline SceneInstance<CableBoard> Instance;

    Handle<PipesManager> pipes;
    Handle<PlugsManager> plugs;
    std::vector<Handle<energyT>> groups;
    std::int32_t cablePrice = 10;   // Money, of the first cable bought
    float cablePriceGrowth = 1.2f;  // per level-0 cable's worth on the board
    std::int32_t plugPrice = 30;    // of the second plug
    float plugPriceGrowth = 1.8f;   // per plug in play
    float mergeRadius = 1.5f;       // connectors this close merge
    Handle<Label> cablePriceText;
    Handle<Label> plugPriceText;
    Handle<Button> buyCableButton;
    Handle<Button> buyPlugButton;
    EffectHook buyFeel;

    void awake() override;
    void update() override;
    void onDestroy() override;

    // The buttons: spend the price and buy, when Money covers it and there is room.
    void BuyCable();
    void BuyPlug();
    // The prices now: a level-L cable is worth 2^L level-0 cables.
    std::int64_t CablePrice() const;
    std::int64_t PlugPrice() const;
    // From CableGrable::OnDrop: a free cable dropped onto another of its level (plugged or
    // not) merges with it.
    void cableDropped(CableGrable& dropped);

    static void describe(TypeBuilder<CableBoard>& t);

private:
    void refresh();
    bool pickingSet_ = false;  // this board gave the physics its camera ray
};

}  // namespace fr
