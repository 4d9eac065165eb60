#include "bot.hpp"

#include <variant>

#include "core/shop.hpp"
#include "core/touch_manager.hpp"
#include "platform/services/text.hpp"
#include "platform/ui/button.hpp"
#include "race/harvester_game_manager.hpp"

namespace fr::app {
namespace {

// The operation a button's onClick calls with its first int argument (-1 without one), or
// null when it calls none of that name.
const HookAction* calls(const Button& button, std::string_view op) {
    for (const HookAction& a : button.onClick.actions())
        if (a.kind == HookAction::Kind::Call && a.name == op) return &a;
    return nullptr;
}

std::int32_t firstInt(const HookAction& a) {
    if (a.args.empty()) return -1;
    const auto* n = std::get_if<std::int32_t>(&a.args.front());
    return n ? *n : -1;
}

bool pressable(const Button& button) {
    return button.interactable && button.enabled() && button.object().activeInHierarchy();
}

}  // namespace

void Bot::beforeFrame(Engine& engine) {
    if (releaseTap_) {
        engine.input().queue({InputEvent::Type::VirtualUp, Key::None, {}, 0, "Tap"});
        releaseTap_ = false;
    }
    const double now = engine.time().time;
    if (now >= nextBoost_) {
        nextBoost_ = now + kBoostPeriod;
        boost(engine);
    }
    if (now >= nextShop_) {
        nextShop_ = now + kShopPeriod;
        shop(engine);
    }
}

void Bot::boost(Engine& engine) {
    TouchManager* wallet = TouchManager::Instance.get();
    if (!wallet) return;
    wallet->getBoost(kBoostSeconds);
    engine.input().queue({InputEvent::Type::VirtualDown, Key::None, {}, 0, "Tap"});
    releaseTap_ = true;
}

const std::vector<Handle<Button>>& Bot::buttons(Engine& engine) {
    if (buttonsOf_ != &engine || buttonsAt_ != engine.componentsAttached()) {
        buttonsOf_ = &engine;
        buttonsAt_ = engine.componentsAttached();
        buttons_.clear();
        // By exact type (no type derives from Button): no cast per component.
        const TypeInfo* const buttonType = &Button::staticType();
        for (const auto& object : engine.objects()) {
            if (object->isTemplate()) continue;
            for (const auto& c : object->components())
                if (&c->type() == buttonType) buttons_.emplace_back(static_cast<Button*>(c.get()));
        }
    }
    return buttons_;
}

void Bot::shop(Engine& engine) {
    Harvester_GameManager* driver = Harvester_GameManager::Instance.get();
    // The buttons of active objects, as a search of the active objects would give them.
    std::vector<Button*>& buttons = pressable_;
    buttons.clear();
    for (const Handle<Button>& h : this->buttons(engine))
        if (Button* b = h.get(); b && b->object().activeInHierarchy()) buttons.push_back(b);
    // After a win the win screen's button goes on to the next level, as a player would.
    for (Button* b : buttons)
        if (pressable(*b) && calls(*b, "GoToScene")) {
            engine.log().write("bot: goes on to the next level");
            b->press();
            return;
        }
    if (driver && driver->enabledToBuy)
        for (Button* b : buttons)
            if (pressable(*b) && calls(*b, "BuyNewHarvest")) {
                engine.log().write("bot: takes a new harvester");
                b->press();
                return;
            }
    Shop* shop = Shop::Instance.get();
    const TouchManager* wallet = TouchManager::Instance.get();
    if (!shop || !wallet) return;
    Button* cheapest = nullptr;
    std::int32_t slot = -1;
    for (Button* b : buttons) {
        const HookAction* buy = pressable(*b) ? calls(*b, "BuyButton") : nullptr;
        const std::int32_t n = buy ? firstInt(*buy) : -1;
        if (n < 0 || n >= count(shop->prices)) continue;
        const std::int32_t price = shop->prices[static_cast<std::size_t>(n)];
        if (static_cast<double>(wallet->Money) < static_cast<double>(price)) continue;
        if (!cheapest || price < shop->prices[static_cast<std::size_t>(slot)]) cheapest = b, slot = n;
    }
    if (!cheapest) return;
    engine.log().write(format("bot: buys slot {0} for {1}", slot, shop->prices[static_cast<std::size_t>(slot)]));
    cheapest->press();
    ++purchases_;
}

}  // namespace fr::app
