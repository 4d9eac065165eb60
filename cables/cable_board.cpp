/*
 * Sells cables and plugs at growing prices and merges a dropped cable with a near one of its
 * level. Prices are worked out afresh from the wallet's cable list and the plug manager's
 * currentPlug, so no price is stored here. A purchase checks room and money, pays, makes the item,
 * fires the effect and refreshes the labels and buttons, which update() also does every frame.
 * While it lives, the board may also supply the camera ray for picking.
 */
#include "cables/cable_board.hpp"

#include <cmath>
#include <limits>

#include "cables/cable.hpp"
#include "cables/cable_grable.hpp"
#include "cables/energy_t.hpp"
#include "cables/pipes_manager.hpp"
#include "cables/plug_script.hpp"
#include "cables/plugs_manager.hpp"
#include "core/money_format.hpp"
#include "core/touch_manager.hpp"
#include "platform/graphics/camera.hpp"
#include "platform/physics/physics_system.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"

namespace fr {

namespace {
// base × growth^steps, held within the int32 range.
std::int64_t grownPrice(std::int32_t base, float growth, std::int64_t steps) {
    // Base 100 with growth 1.5 and 2 steps gives 150, then 225. Zero or negative steps return the
    // base, and the loop stops once the price reaches the int32 limit, so it cannot run on to
    // infinity.
    double price = base;
    for (std::int64_t i = 0; i < steps && price < 2147483647.0; ++i) price *= growth;
    return saturatingToInt(std::round(price));
}

// The grabbed end may sit below the cable's root, so the search starts at its own object and
// climbs parent by parent; null means that no ancestor holds a Cable.
Cable* cableOf(CableGrable& end) {
    for (SceneObject* o = &end.object(); o; o = o->parent())
        if (Cable* c = o->getComponent<Cable>()) return c;
    return nullptr;
}
}  // namespace

void CableBoard::awake() {
    Instance.set(this);
    // Presses on the cables are picked through the main camera.
    PhysicsSystem& physics = PhysicsSystem::of(engine());
    // A probe: if a ray already comes back for a screen point, the existing source is kept, and
    // pickingSet_ stays unset so that onDestroy() leaves it alone too.
    if (!physics.screenPointToRay(Vec2(0))) {
        Engine* e = &engine();
        // The lambda holds the engine, not the board, and looks up the main camera on every call,
        // so a change of camera is followed.
        physics.setCameraRay([e](Vec2 point) -> std::optional<std::pair<Vec3, Vec3>> {
            const Camera* camera = Camera::main(*e);
            if (!camera) return std::nullopt;
            const Ray r = camera->screenPointToRay(point);
            return std::pair<Vec3, Vec3>(r.origin, r.direction);
        });
        pickingSet_ = true;
    }
}

void CableBoard::onDestroy() {
    // The next scene picks as it would have without the board.
    if (pickingSet_) PhysicsSystem::of(engine()).setCameraRay(nullptr);
}

// Each cable weighs 2^Level, the number of level 0 cables merged into it, so a merge leaves the
// price as it was. Levels 0, 0 and 2 weigh 1 + 1 + 4 = 6, which gives 5 growth steps; merging the
// two zeros gives 2 + 4, again 6. The clamp to 40 keeps the shift within 64 bits.
std::int64_t CableBoard::CablePrice() const {
    std::int64_t worth = 0;
    if (TouchManager* wallet = TouchManager::Instance.get())
        for (const Handle<Component>& h : wallet->MyPipes)
            if (const auto* c = dynamic_cast<const Cable*>(h.get()))
                worth += std::int64_t{1} << clampLowerFirst(c->Level, 0, 40);
    return grownPrice(cablePrice, cablePriceGrowth, worth - 1);
}

// With currentPlug at 1 the price is the base, at 3 it has grown twice; without a manager it is
// the base.
std::int64_t CableBoard::PlugPrice() const {
    const PlugsManager* manager = plugs.get();
    return grownPrice(plugPrice, plugPriceGrowth, manager ? manager->currentPlug - 1 : 0);
}

void CableBoard::BuyCable() {
    TouchManager* wallet = TouchManager::Instance.get();
    PipesManager* manager = pipes.get();
    const std::int64_t price = CablePrice();
    if (!wallet || !manager || !manager->verify() || static_cast<double>(wallet->Money) < static_cast<double>(price))
        return;
    // Nothing is charged until every check has passed.
    wallet->RemoveMoney(saturate32(price));
    manager->InstancePipe();
    buyFeel.fire();
    refresh();
}

void CableBoard::BuyPlug() {
    TouchManager* wallet = TouchManager::Instance.get();
    PlugsManager* manager = plugs.get();
    // Read before the plug is turned on, because the price depends on currentPlug.
    const std::int64_t price = PlugPrice();
    // This call, with false last, comes before the money test, so it is made even when the player
    // cannot pay; the one with true follows payment.
    if (!wallet || !manager || !manager->TurnPlugOn(false, false) ||
        static_cast<double>(wallet->Money) < static_cast<double>(price))
        return;
    wallet->RemoveMoney(saturate32(price));
    manager->TurnPlugOn(false, true);
    buyFeel.fire();
    refresh();
}

void CableBoard::cableDropped(CableGrable& dropped) {
    Cable* mine = cableOf(dropped);
    TouchManager* wallet = TouchManager::Instance.get();
    PipesManager* manager = pipes.get();
    // Checked here because both merge methods refuse when there is no next level.
    if (!mine || !wallet || !manager || !manager->hasLevel(mine->Level + 1)) return;
    Cable* nearest = nullptr;
    // Starting at mergeRadius makes it the limit: with 2, ends at 1.5 and then 0.8 leave the
    // second as nearest. A distance equal to the best so far also wins, so ties go to the later
    // cable in the list.
    float best = mergeRadius;
    for (const Handle<Component>& h : wallet->MyPipes) {
        auto* other = dynamic_cast<Cable*>(h.get());
        if (!other || other == mine || other->Level != mine->Level || other->destroyPending()) continue;
        CableGrable* end = other->object().getComponentInChildren<CableGrable>();
        if (!end || end->isDragin) continue;  // a plugged cable merges too
        const float d = distance(end->object().position(), dropped.object().position());
        if (d <= best) {
            best = d;
            nearest = other;
        }
    }
    // The merge waits until the loop is over, since both calls erase entries from the MyPipes list
    // it walks.
    if (!nearest) return;
    // The dropped cable is absorbed first, so that its slot may take the merged one.
    mine->MergeAux();
    nearest->Merge();
}

void CableBoard::update() {
    refresh();
}

// Without a pipe manager or room the label reads FULL, and without a further plug MAX; either way
// that button is disabled whatever the money.
void CableBoard::refresh() {
    const TouchManager* wallet = TouchManager::Instance.get();
    const double money = wallet ? static_cast<double>(wallet->Money) : 0.0;
    const PipesManager* manager = pipes.get();
    const PlugsManager* plugManager = plugs.get();
    const std::int64_t cable = CablePrice();
    const bool room = manager && manager->verify();
    if (Label* l = cablePriceText.get()) l->setText(room ? moneyText(static_cast<float>(cable)) : "FULL");
    if (Button* b = buyCableButton.get()) b->setInteractable(room && money >= static_cast<double>(cable));
    const bool plugLeft = plugManager && plugManager->currentPlug < count(plugManager->plugs);
    const std::int64_t plug = PlugPrice();
    if (Label* l = plugPriceText.get()) l->setText(plugLeft ? moneyText(static_cast<float>(plug)) : "MAX");
    if (Button* b = buyPlugButton.get()) b->setInteractable(plugLeft && money >= static_cast<double>(plug));
}

void CableBoard::describe(TypeBuilder<CableBoard>& t) {
    t.field("pipes", &CableBoard::pipes)
        .field("plugs", &CableBoard::plugs)
        .field("groups", &CableBoard::groups)
        .field("cablePrice", &CableBoard::cablePrice)
        .field("cablePriceGrowth", &CableBoard::cablePriceGrowth)
        .field("plugPrice", &CableBoard::plugPrice)
        .field("plugPriceGrowth", &CableBoard::plugPriceGrowth)
        .field("mergeRadius", &CableBoard::mergeRadius)
        .field("cablePriceText", &CableBoard::cablePriceText)
        .field("plugPriceText", &CableBoard::plugPriceText)
        .field("buyCableButton", &CableBoard::buyCableButton)
        .field("buyPlugButton", &CableBoard::buyPlugButton)
        .field("buyFeel", &CableBoard::buyFeel);
    t.op("BuyCable", &CableBoard::BuyCable).op("BuyPlug", &CableBoard::BuyPlug);
    // The board's parts checked together: every plug in play has a "plugged" hook for every
    // cable level and belongs to a group.
    t.check([](const CableBoard& b, std::vector<std::string>& faults) {
        const PipesManager* manager = b.pipes.get();
        const PlugsManager* plugManager = b.plugs.get();
        // The checks below read both managers, so this one ends the run.
        if (!manager || !plugManager) {
            faults.push_back("pipes and plugs: the board needs both managers");
            return;
        }
        // The negated form also catches a growth that is NaN, which a plain "less than 1" would
        // let through.
        if (!(b.cablePriceGrowth >= 1) || !(b.plugPriceGrowth >= 1) || b.cablePrice < 0 || b.plugPrice < 0)
            faults.push_back("prices must be 0 or more and their growth 1 or more");
        const std::int64_t levels = count(manager->pipesList);
        for (std::size_t i = 0; i < plugManager->plugs.size(); ++i) {
            const PlugScript* plug = plugManager->plugs[i].get();
            // Empty places in the plug list are allowed and skipped.
            if (!plug) continue;
            if (count(plug->getPluggedFeel) < levels)
                faults.push_back(format("plugs[{0}] has {1} getPluggedFeel hooks for {2} cable levels",
                                        static_cast<int>(i), static_cast<int>(plug->getPluggedFeel.size()),
                                        static_cast<int>(levels)));
            bool grouped = false;
            for (const Handle<energyT>& g : b.groups)
                if (const energyT* group = g.get())
                    for (const Handle<PlugScript>& p : group->myPlugs) grouped = grouped || p.get() == plug;
            if (!grouped) faults.push_back(format("plugs[{0}] belongs to no group of groups", static_cast<int>(i)));
        }
    });
}

FR_DEFINE_COMPONENT(CableBoard)

}  // namespace fr
