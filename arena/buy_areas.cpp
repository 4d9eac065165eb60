/*
 * Spends the player's points through trigger areas. The ground area counts its price down one
 * point at a time over many onTriggerStay calls, while the pop-up area charges a whole price in
 * one button press through buy(). Both read the balance from the player's Status_Player and do
 * nothing without it. The item area only moves other item areas out of its way.
 */
#include "arena/buy_areas.hpp"

#include "arena/collectables.hpp"
#include "arena/stat_bars.hpp"
#include "arena/stats.hpp"
#include "platform/physics/components/collider.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"

namespace fr {

void GroundBuyArea::start() {
    player = findTagged(engine(), "Player");
    currentprice = price;
    refresh();
}

void GroundBuyArea::refresh() {
    if (Label* l = myPrice.get()) l->setText(statText(currentprice));
    // Fraction already paid: a price of 10 with 6 remaining gives 0.4. The test on price avoids a
    // division by zero.
    if (Slider* s = myProgressbar.get()) s->setValue(price > 0 ? 1 - currentprice / price : 0.0f);
}

void GroundBuyArea::onTriggerStay(Collider& other) {
    if (!other.object().compareTag("Player") || !(price > 0)) return;
    Status_Player* stat = other.object().getComponent<Status_Player>();
    if (!stat) return;
    const float step = engine().time().deltaTime;
    timerstarts = timerstarts + step;
    // The balance must cover all that remains, so 7 points against a price of 10 pay nothing.
    // timerthrow advances only past this gate, so the starting delay does not count towards the
    // first payment.
    if (!(stat->currentPoints >= currentprice && timerstarts > timetostart)) return;
    timerthrow = timerthrow + step;
    // Reached on a later call than the last payment, since that payment only lowers currentprice.
    // Clearing timerstarts makes a player who stays inside wait out timetostart again before the
    // next round.
    if (currentprice <= 0) {
        timerstarts = 0;
        currentprice = price;
        onBuyFeel.fire();
        refresh();
        engine().log().write("comprado");
    } else if (timerthrow > timetothrow) {
        onEachPayFeel.fire();
        currentprice = currentprice - 1;
        stat->RemovePoints(1);
        refresh();
        if (const SceneObject* token = pointPrefab.get()) {
            SceneObject* thrown = engine().instantiate(*token, other.object().position(), object().rotation());
            // Setting the target at once keeps the token from being picked up by the player it
            // starts on: Collectable ignores touches once tofollow is set.
            if (auto* c = thrown->getComponent<Collectable>()) c->tofollow = &object();
        }
        timerthrow = 0;
    }
}

void GroundBuyArea::onTriggerExit(Collider& other) {
    // Only the waiting time is lost. currentprice stays, so a player who left after paying 4 of 10
    // comes back to 6.
    if (other.object().compareTag("Player")) timerstarts = 0;
}

void GroundBuyArea::describe(TypeBuilder<GroundBuyArea>& t) {
    t.field("onBuyFeel", &GroundBuyArea::onBuyFeel)
        .field("onEachPayFeel", &GroundBuyArea::onEachPayFeel)
        .field("myPrice", &GroundBuyArea::myPrice)
        .field("myProgressbar", &GroundBuyArea::myProgressbar)
        .field("pointPrefab", &GroundBuyArea::pointPrefab)
        .field("price", &GroundBuyArea::price)
        .field("timetostart", &GroundBuyArea::timetostart)
        .field("timetothrow", &GroundBuyArea::timetothrow);
    t.check([](const GroundBuyArea& a, std::vector<std::string>& faults) {
        if (!(a.price > 0)) faults.push_back("a ground buy area needs a price above 0, found " + toText(a.price));
    });
}

void PopUpBuyArea::start() {
    player = findTagged(engine(), "Player");
}

// Stops at the shorter list, so lists of different lengths are never read past their end.
void PopUpBuyArea::writePrices() {
    for (std::size_t i = 0; i < priceTexts.size() && i < prices.size(); ++i)
        if (Label* l = priceTexts[i].get()) l->setText(statText(prices[i]));
}

// Prices are written before the panel shows, so it opens with the current values.
void PopUpBuyArea::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Player")) return;
    writePrices();
    if (SceneObject* ui = entireUI.get()) ui->setActive(true);
}

void PopUpBuyArea::onTriggerExit(Collider& other) {
    if (!other.object().compareTag("Player")) return;
    writePrices();
    if (SceneObject* ui = entireUI.get()) ui->setActive(false);
}

void PopUpBuyArea::CloseButton() {
    if (SceneObject* ui = entireUI.get()) ui->setActive(false);
}

// Charges the player found in start(), not the collider that opened the panel. True means the
// price was taken.
bool PopUpBuyArea::buy(int index) {
    const auto i = static_cast<std::size_t>(index);
    SceneObject* p = player.get();
    Status_Player* stat = p ? p->getComponent<Status_Player>() : nullptr;
    // A negative index turns into a huge unsigned value and fails the range test. A balance equal
    // to the price is enough: 20 points buy an item of 20 and leave 0.
    if (!stat || i >= prices.size() || stat->currentPoints < prices[i]) return false;
    engine().log().write("comprou " + std::to_string(index + 1));
    stat->currentPoints = stat->currentPoints - prices[i];
    // A purchase without a matching effect still counts.
    if (i < onBuyFeels.size()) onBuyFeels[i].fire();
    return true;
}

void PopUpBuyArea::Button0() {
    if (!buy(0)) engine().log().write("acabou o dinheiro");
}
void PopUpBuyArea::Button1() {
    buy(1);
}
void PopUpBuyArea::Button2() {
    buy(2);
}

void PopUpBuyArea::describe(TypeBuilder<PopUpBuyArea>& t) {
    t.field("onBuyFeels", &PopUpBuyArea::onBuyFeels)
        .field("entireUI", &PopUpBuyArea::entireUI)
        .field("prices", &PopUpBuyArea::prices)
        .field("priceTexts", &PopUpBuyArea::priceTexts);
    t.op("Button0", &PopUpBuyArea::Button0)
        .op("Button1", &PopUpBuyArea::Button1)
        .op("Button2", &PopUpBuyArea::Button2)
        .op("CloseButton", &PopUpBuyArea::CloseButton);
    // Reports lists of the wrong length at set-up, because the three buttons use the fixed indices
    // 0 to 2.
    t.check([](const PopUpBuyArea& a, std::vector<std::string>& faults) {
        if (a.onBuyFeels.size() != kPurchases || a.prices.size() != kPurchases || a.priceTexts.size() != kPurchases)
            faults.push_back(
                "a pop-up buy area needs three purchases: onBuyFeels, prices and priceTexts of three entries");
    });
}

void ItemArea::onTriggerEnter(Collider& other) {
    // Anything that is not itself an item area, the player included, passes through unmoved.
    if (!other.object().getComponent<ItemArea>()) return;
    Random& random = engine().random();
    const auto a = static_cast<float>(random.rangeInclusive(5, 9));
    const auto b = static_cast<float>(random.rangeInclusive(5, 9));
    // The other area moves, towards negative x and z, by 5 to 9 on each axis: draws of 5 and 9
    // take (20, 0, 20) to (15, 0, 11). Height is kept.
    other.object().setPosition(other.object().position() - Vec3(a, 0, b));
}

void ItemArea::describe(TypeBuilder<ItemArea>& /*t*/) {}

FR_DEFINE_COMPONENT(GroundBuyArea)
FR_DEFINE_COMPONENT(PopUpBuyArea)
FR_DEFINE_COMPONENT(ItemArea)

}  // namespace fr
