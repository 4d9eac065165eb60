#pragma once
// A customer of a store line: walks up to the purchase point, stops behind others (6 s at
// most in all), buys tempoEspera seconds after entering the "Store" zone, walks off
// sideways and, through an "EndLine" zone, is put back behind the start of its line.
// Its body moves by the velocity it sets every frame; a customer that stops setting one
// stands still.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/animation/animator.hpp"
#include "platform/graphics/tint.hpp"
#include "platform/physics/components/rigidbody.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class LineStore;

class People : public Behaviour {
    FR_COMPONENT(People)
public:
    Handle<LineStore> lineStore;
    Handle<Rigidbody> rigid;
    Handle<Animator> anim;  // "Idle", "Walk", "Moving"; layer 1 is the carrying pose
    Handle<Tint> rend;      // the body's colour, drawn at creation
    std::vector<Handle<Tint>> clothes;
    ObjectRef foodItemsRoot;
    std::string SufixStore = "CORN";
    float speedMove = 0;  // body speed × 3.6
    bool goToEnd = false;
    bool buyed = false;

    void start() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void Buy();
    void GetFoodItem();

    const std::vector<ObjectRef>& food() const { return foodItems; }
    float stoppedTime() const { return time; }
    bool canBuy() const { return canbuy; }

    static void describe(TypeBuilder<People>& t);

private:
    // Turns to face `point` (level) and walks along the forward direction.
    void walkToward(Vec3 point, float deltaTime);
    void setVelocity(Vec3 velocity);

    std::vector<ObjectRef> foodItems;
    std::int32_t idleAnim = 0;
    std::int32_t walkAnim = 0;
    float distancePointStore = 0;
    float distancePointEnd = 0;
    float time = 0;
    bool goStore = false;
    bool canbuy = false;
};

}  // namespace fr
