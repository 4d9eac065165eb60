#include "bot.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>

#include <nlohmann/json.hpp>

#include "core/shop.hpp"
#include "core/touch_manager.hpp"
#include "platform/services/text.hpp"
#include "platform/ui/button.hpp"
#include "race/harvester_game_manager.hpp"
#include "race/harvester_movement.hpp"
#include "store/store_manager.hpp"

namespace fr::app {
namespace {

// The operation a button's onClick calls with its first int argument (-1 without one), or
// null when it calls none of that name.
const HookAction* calls(const Button& button, std::string_view op) {
    for (const HookAction& a : button.onClick.actions())
        if (a.kind == HookAction::Kind::Call && a.name == op) return &a;
    return nullptr;
}

// Looks at the front argument alone. An argument of another type gives -1 as well, which shop()
// takes as no slot.
std::int32_t firstInt(const HookAction& a) {
    if (a.args.empty()) return -1;
    const auto* n = std::get_if<std::int32_t>(&a.args.front());
    return n ? *n : -1;
}

bool pressable(const Button& button) {
    return button.interactable && button.enabled() && button.object().activeInHierarchy();
}

bool shown(const Button& button) {
    return button.enabled() && button.object().activeInHierarchy();
}

// A shop tile the player would look at: pressable, or locked for want of Money (a tile at
// its maximum is neither).
bool wanted(const Button& button, std::int32_t price, float money) {
    return shown(button) && (button.interactable || static_cast<double>(money) < static_cast<double>(price));
}

// What the optimiser reckons each upgrade is worth for its price (drawbar, speed, merge,
// income): a merge lifts a loader's level, the income raises every harvest, a drawbar adds
// a loader, the speed only brings the end line nearer. docs/BALANCING.md.
constexpr std::array<float, 4> kUpgradeWeight = {1.0f, 0.7f, 1.5f, 1.3f};

constexpr const char* kModelNames[] = {"bot", "idle", "casual", "optimiser", "returning"};

}  // namespace

std::optional<PlayerModel> playerModelNamed(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kModelNames); ++i)
        if (name == kModelNames[i]) return static_cast<PlayerModel>(i);
    return std::nullopt;
}

const char* playerModelName(PlayerModel model) {
    return kModelNames[static_cast<std::size_t>(model)];
}

Bot::Bot(PlayerModel model, std::uint64_t seed) : model_(model), random_(seed ^ 0xb07b07b07ULL) {}

double Bot::nextAfter(double low, double high) {
    return low + (high - low) * static_cast<double>(random_.value());
}

void Bot::beforeFrame(Engine& engine) {
    if (arena_.beforeFrame(engine)) return;
    if (board_.beforeFrame(engine)) return;
    if (releaseTap_) {
        engine.input().queue({InputEvent::Type::VirtualUp, Key::None, {}, 0, "Tap"});
        releaseTap_ = false;
    }
    const double now = engine.time().time;
    if (model_ != PlayerModel::Bot && now >= nextSample_) {
        nextSample_ = now + 1;
        sample(engine);
    }
    if (model_ == PlayerModel::Returning && awayAt_ >= 0 && now >= awayAt_ && pause_) {
        awayAt_ = -1;
        engine.log().write(format("bot: leaves for {0} s", static_cast<std::int64_t>(std::llround(awaySeconds_))));
        pause_(awaySeconds_);
    }
    switch (model_) {
        case PlayerModel::Bot:
            if (now >= nextBoost_) {
                nextBoost_ = now + kBoostPeriod;
                boost(engine);
            }
            break;
        case PlayerModel::Idle:
            break;
        case PlayerModel::Casual:
        case PlayerModel::Returning:
            if (now >= nextBoost_) {
                nextBoost_ = now + nextAfter(3, 9);
                boost(engine);
            }
            break;
        case PlayerModel::Optimiser:
            // A tap as soon as the boost runs out.
            if (const TouchManager* wallet = TouchManager::Instance.get(); wallet && wallet->timeBoosted <= 0)
                boost(engine);
            break;
    }
    if (now >= nextShop_) {
        const bool casual = model_ == PlayerModel::Casual || model_ == PlayerModel::Returning;
        nextShop_ = now + (casual ? nextAfter(2, 5) : model_ == PlayerModel::Idle ? 1.0 : kShopPeriod);
        shop(engine);
    }
}

void Bot::sample(Engine& engine) {
    nlohmann::ordered_json s{{"t", engine.time().time}, {"scene", engine.activeSceneName()}};
    const TouchManager* wallet = TouchManager::Instance.get();
    const Harvester_GameManager* driver = Harvester_GameManager::Instance.get();
    const HarvesterMovement* harvester = driver ? driver->harvesterMovement.get() : nullptr;
    s["money"] = wallet ? nlohmann::json(wallet->Money) : nlohmann::json();
    s["golden"] = wallet ? nlohmann::json(wallet->Golden) : nlohmann::json();
    s["position"] = harvester ? nlohmann::json(harvester->myPositionRace) : nlohmann::json();
    s["train"] = harvester ? nlohmann::json(harvester->loaders.size()) : nlohmann::json();
    s["waiting"] = waiting_;
    s["purchases"] = purchases_;
    engine.log().write("bot: sample " + s.dump());
}

void Bot::boost(Engine& engine) {
    TouchManager* wallet = TouchManager::Instance.get();
    if (!wallet) return;
    // The field-wide boost button, as a finger on the field presses it (the guided tutorial
    // hears of the boost there); without one, the boost itself.
    Button* field = nullptr;
    for (const Handle<Button>& h : buttons(engine))
        if (Button* b = h.get(); b && pressable(*b) && calls(*b, "getBoost")) field = b;
    if (field)
        field->press();
    else
        wallet->getBoost(kBoostSeconds);
    engine.input().queue({InputEvent::Type::VirtualDown, Key::None, {}, 0, "Tap"});
    releaseTap_ = true;
}

void Bot::store(Engine& engine) {
    StoreManager* manager = StoreManager::Instance.get();
    const double now = engine.time().time;
    if (storeSince_ < 0) storeSince_ = now;
    const Handle<Button> purchases[] = {manager->buttonAddSilo, manager->buttonMergeSilo, manager->buttonIncome};
    Button* cheapest = nullptr;
    std::int32_t slot = -1;
    for (std::int32_t k = 0; k < 3 && k < count(manager->prices); ++k) {
        Button* b = purchases[k].get();
        const std::int32_t price = manager->prices[static_cast<std::size_t>(k)];
        if (!b || !pressable(*b) || static_cast<double>(manager->golden) < static_cast<double>(price)) continue;
        if (!cheapest || price < manager->prices[static_cast<std::size_t>(slot)]) cheapest = b, slot = k;
    }
    if (cheapest) {
        engine.log().write(format("bot: buys store purchase {0} for {1} Golden", slot,
                                  manager->prices[static_cast<std::size_t>(slot)]));
        cheapest->press();
        ++purchases_;
        return;
    }
    if (now < storeSince_ + kStoreStay) return;
    for (const Handle<Button>& h : buttons(engine))
        if (Button* b = h.get(); b && pressable(*b) && calls(*b, "OpenRaceScene")) {
            engine.log().write("bot: back to the race");
            b->press();
            storeSince_ = -1;
            return;
        }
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
    // Every player but the idle one spends its Golden in the store scene after a win.
    const bool visitsStore = model_ != PlayerModel::Idle;
    if (visitsStore && StoreManager::Instance.get()) {
        store(engine);
        return;
    }
    storeSince_ = -1;
    Harvester_GameManager* driver = Harvester_GameManager::Instance.get();
    // The buttons of active objects, as a search of the active objects would give them.
    std::vector<Button*>& buttons = pressable_;
    buttons.clear();
    for (const Handle<Button>& h : this->buttons(engine))
        if (Button* b = h.get(); b && b->object().activeInHierarchy()) buttons.push_back(b);
    // After a win the win screen's button goes on to the next level, as a player would (the
    // win panel owns the screen); --bot then visits the store first thing in that level, and
    // the routing brings it back to the same level.
    for (Button* b : buttons)
        if (pressable(*b) && calls(*b, "GoToScene")) {
            engine.log().write("bot: goes on to the next level");
            b->press();
            storeDue_ = visitsStore;
            return;
        }
    if (storeDue_)
        for (Button* s : buttons)
            if (pressable(*s) && calls(*s, "OpenStoreScene")) {
                engine.log().write("bot: visits the store");
                s->press();
                storeDue_ = false;
                return;
            }
    if (model_ == PlayerModel::Idle) return;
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
    if (model_ == PlayerModel::Optimiser) {
        // The best value for its price, affordable or not: it saves for that one.
        Button* best = nullptr;
        std::int32_t bestSlot = -1;
        float bestScore = 0;
        for (Button* b : buttons) {
            const HookAction* buy = shown(*b) ? calls(*b, "BuyButton") : nullptr;
            const std::int32_t n = buy ? firstInt(*buy) : -1;
            if (n < 0 || n >= count(shop->prices) || n >= static_cast<std::int32_t>(kUpgradeWeight.size())) continue;
            const std::int32_t price = shop->prices[static_cast<std::size_t>(n)];
            if (!wanted(*b, price, wallet->Money)) continue;
            const float score = kUpgradeWeight[static_cast<std::size_t>(n)] / static_cast<float>(std::max(price, 1));
            if (!best || score > bestScore) best = b, bestSlot = n, bestScore = score;
        }
        waiting_ = best && !pressable(*best);
        if (!best || waiting_) return;
        engine.log().write(
            format("bot: buys slot {0} for {1}", bestSlot, shop->prices[static_cast<std::size_t>(bestSlot)]));
        best->press();
        ++purchases_;
        return;
    }
    Button* cheapest = nullptr;
    std::int32_t slot = -1;
    bool any = false;  // a tile it would buy once Money allows
    for (Button* b : buttons) {
        if (model_ != PlayerModel::Bot && !any && shown(*b))
            if (const HookAction* buy = calls(*b, "BuyButton");
                buy && firstInt(*buy) >= 0 && firstInt(*buy) < count(shop->prices))
                any = wanted(*b, shop->prices[static_cast<std::size_t>(firstInt(*buy))], wallet->Money);
        const HookAction* buy = pressable(*b) ? calls(*b, "BuyButton") : nullptr;
        const std::int32_t n = buy ? firstInt(*buy) : -1;
        if (n < 0 || n >= count(shop->prices)) continue;
        const std::int32_t price = shop->prices[static_cast<std::size_t>(n)];
        if (static_cast<double>(wallet->Money) < static_cast<double>(price)) continue;
        if (!cheapest || price < shop->prices[static_cast<std::size_t>(slot)]) cheapest = b, slot = n;
    }
    waiting_ = any && !cheapest;
    if (!cheapest) return;
    engine.log().write(format("bot: buys slot {0} for {1}", slot, shop->prices[static_cast<std::size_t>(slot)]));
    cheapest->press();
    ++purchases_;
}

}  // namespace fr::app
