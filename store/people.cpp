/*
 * Runs one customer through repeated trips along its store line, driven by a few flags. The
 * trigger callbacks and the delayed Buy() set the flags, and update() turns them each frame into a
 * walk to the purchase point, a sideways walk away or a standstill. Entering the "Store" zone
 * schedules Buy(), which pays the line and the manager and sets buyed. That flag starts the exit,
 * and the "EndLine" zone puts the customer back and clears the flags for the next trip.
 */
#include "store/people.hpp"

#include <algorithm>

#include "platform/graphics/mesh_renderer.hpp"
#include "platform/physics/components/collider.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "store/line_store.hpp"
#include "store/store_manager.hpp"

namespace fr {

void People::start() {
    Random& random = engine().random();
    idleAnim = random.rangeInclusive(0, 3);
    walkAnim = random.rangeInclusive(0, 4);
    if (Animator* a = anim.get()) {
        a->setInteger("Idle", idleAnim);
        a->setInteger("Walk", walkAnim);
    }
    goToEnd = true;
    for (const Handle<Tint>& h : clothes) {
        Tint* tint = h.get();
        if (!tint) continue;
        // Channels start at 0.2 so that the shade below, 0.1 darker, stays positive: 0.2 gives 0.1
        // and 0.85 gives 0.75.
        const float r = random.range(0.2f, 0.85f), g = random.range(0.2f, 0.85f), b = random.range(0.2f, 0.85f);
        tint->setColor(Color(r, g, b, 1));
        for (const Handle<MeshRenderer>& m : tint->renderers)
            if (MeshRenderer* renderer = m.get()) renderer->setColor("_SColor", Color(r - 0.1f, g - 0.1f, b - 0.1f, 1));
    }
    if (const SceneObject* root = foodItemsRoot.get())
        for (SceneObject* child : root->children()) {
            const std::string& name = child->name();
            // The text between the first and second underscore decides: "Item_CORN_01" and
            // "Item_CORN" both give "CORN", and a name without an underscore is skipped. The match
            // is by substring, so "Item_POPCORN" also counts for "CORN".
            const std::size_t cut = name.find('_');
            if (cut == std::string::npos) continue;
            const std::size_t end = name.find('_', cut + 1);
            const std::string part = name.substr(cut + 1, end == std::string::npos ? std::string::npos : end - cut - 1);
            if (part.find(SufixStore) != std::string::npos) foodItems.push_back(child->ref());
        }
}

void People::setVelocity(Vec3 velocity) {
    if (Rigidbody* body = rigid.get()) body->setVelocity(velocity);
}

void People::walkToward(Vec3 point, float deltaTime) {
    SceneObject& self = object();
    const Vec3 to = Vec3(point.x, self.position().y, point.z);
    // A point on the customer itself (a sideways offset of 0) gives no direction: it keeps its heading.
    if (length(to - self.position()) > 1e-4f) self.lookAt(to);
    const LineStore* line = lineStore.get();
    const float speed = line ? line->velocidadeMovimento : 0;
    setVelocity(self.forward() * (10 * speed * deltaTime));
}

void People::update() {
    const float deltaTime = engine().time().deltaTime;
    const LineStore* line = lineStore.get();
    const SceneObject* store = line ? line->pontoDeCompra.get() : nullptr;
    const SceneObject* end = line ? line->pontoFinal.get() : nullptr;
    const Vec3 here = object().position();
    // A missing point measures as 0. For the end point that reads as arrived, so a customer with
    // no end point drops buyed at its next update.
    distancePointStore = store ? distance(here, store->position()) : 0;
    distancePointEnd = end ? distance(here, end->position()) : 0;

    bool walking = false;
    if (goToEnd && !buyed && distancePointStore > 1 && store) {
        walkToward(store->position(), deltaTime);
        walking = true;
    }
    // The exit does not look at goToEnd, so a customer that has bought is not held up by others.
    // Its target is offset from its own current position and so moves along with it: with
    // sideEscape 3 it aims at x 13 from x 10, then at x 14 from x 11. Only the distance to
    // pontoFinal or the "EndLine" zone ends this walk.
    if (buyed) {
        if (distancePointEnd > 1) {
            const float side = line ? line->sideEscape : 0;
            walkToward(object().position() + Vec3(side, 0, 0), deltaTime);
            walking = true;
        } else {
            goToEnd = true;
            buyed = false;
        }
    }
    // The body has no damping of its own: a customer that stops walking stands still.
    if (!walking) setVelocity(Vec3(0));

    const Rigidbody* body = rigid.get();
    const float speed = body ? length(body->velocity()) : 0;
    speedMove = speed * 3.6f;
    if (Animator* a = anim.get()) {
        // The threshold of 0.5 is a body speed of about 0.14. Playback uses the unscaled speed,
        // held to 1 to 4: a speed of 0.5 plays at 1 and a speed of 6 at 4.
        if (speedMove > 0.5f) {
            a->setFloat("Moving", speedMove);
            a->setSpeed(std::clamp(speed, 1.0f, 4.0f));
        } else {
            a->setFloat("Moving", 0);
        }
    }

    if (!goToEnd) {
        // With tempoEspera 3 the limit is 6 seconds. The time adds up over several stops, because
        // it returns to 0 only at the limit: after a stop of 4 seconds, the next one lasts 2 at
        // most.
        const float limit = 2 * (line ? line->tempoEspera : 0);
        if (time < limit) time += deltaTime;
        if (time >= limit) {
            goToEnd = true;
            time = 0;
        }
    }
}

void People::onTriggerEnter(Collider& other) {
    const LineStore* line = lineStore.get();
    if (other.object().compareTag("EndLine")) {
        goToEnd = true;
        // The way back is measured along world z: 5 customers at a spacing of 2 put this one 10
        // behind the start, so a start at z 4 gives z -6.
        if (line)
            if (const SceneObject* start = line->pontoInicial.get())
                object().setPosition(start->position() - Vec3(0, 0, 1) * (static_cast<float>(line->maxPessoas) *
                                                                          line->distanciaEntrePessoas));
        if (!foodItems.empty()) {
            // Which item was picked is not remembered, so all of them are hidden.
            for (const ObjectRef& item : foodItems)
                if (SceneObject* o = item.get()) o->setActive(false);
            if (Animator* a = anim.get()) a->setLayerWeight(1, 0);
        }
    }
    // goStore ignores further entries while inside the zone. canbuy stays set until the "EndLine"
    // zone is left, which limits a trip to one scheduled purchase.
    if (other.object().compareTag("Store") && !goStore) {
        goStore = true;
        if (!canbuy) {
            canbuy = true;
            invoke(line ? line->tempoEspera : 0, [this] { Buy(); });
            if (!foodItems.empty()) invoke(1, [this] { GetFoodItem(); });
        }
    }
    // This test comes last so that meeting another customer overrides a goToEnd set above.
    if (other.object().getComponent<People>()) goToEnd = false;
}

void People::onTriggerExit(Collider& other) {
    if (other.object().getComponent<People>()) goToEnd = true;
    if (other.object().compareTag("EndLine")) {
        canbuy = false;
        goToEnd = true;
        buyed = false;
    }
    if (other.object().compareTag("Store")) goStore = false;
}

void People::Buy() {
    // Set before the handles are read, so the customer leaves even without a line or manager.
    buyed = true;
    LineStore* line = lineStore.get();
    StoreManager* manager = line ? line->storeManager.get() : nullptr;
    if (manager) manager->customerBuy.fire();
    if (line) line->MoneyIncrement();
    if (manager) manager->MoneyIncrement();
}

void People::GetFoodItem() {
    // An empty list would ask for a pick from 0 to -1; three items give 0 to 2.
    if (foodItems.empty()) return;
    const std::int32_t pick = engine().random().rangeInclusive(0, static_cast<std::int32_t>(foodItems.size()) - 1);
    if (SceneObject* item = foodItems[static_cast<std::size_t>(pick)].get()) item->setActive(true);
    if (Animator* a = anim.get()) a->setLayerWeight(1, 1);
}

void People::describe(TypeBuilder<People>& t) {
    t.field("lineStore", &People::lineStore)
        .field("rigid", &People::rigid)
        .field("anim", &People::anim)
        .field("rend", &People::rend)
        .field("clothes", &People::clothes)
        .field("foodItemsRoot", &People::foodItemsRoot)
        .field("SufixStore", &People::SufixStore)
        .field("speedMove", &People::speedMove)
        .field("goToEnd", &People::goToEnd)
        .field("buyed", &People::buyed);
    t.op("Buy", &People::Buy).op("GetFoodItem", &People::GetFoodItem);
}

FR_DEFINE_COMPONENT(People)

}  // namespace fr
