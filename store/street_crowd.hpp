#pragma once
// The street crowd, for decoration: CustomerManager makes walkers one at a time at its own
// position until maxCustomers exist; each walker (RowCustomers) glides toward its current
// waypoint of the spawner's one shared list, moves on to the next waypoint every frameRate
// seconds, and halts while another walker stands within 5 units ahead. It earns nothing.

#include <cstdint>
#include <vector>

#include "platform/animation/animator.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class CustomerManager;

class RowCustomers : public Behaviour {
    FR_COMPONENT(RowCustomers)
public:
    static constexpr float kLookAhead = 5;
    static constexpr float kHeight = 0.5f;

    std::vector<Vec3> pos;           // used until a spawner hands over its list
    Handle<CustomerManager> shared;  // the spawner whose list is the waypoints
    float frameRate = 1.0f;
    std::int32_t frame = 0;
    float smooth = 3.0f;
    bool canWalk = false;
    Handle<Animator> anim;  // the figure: it walks ("Walking") while the way is free

    void start() override;
    void update() override;

    // The waypoints: the spawner's list while it lives, else the walker's own.
    const std::vector<Vec3>& points() const;
    // Whether the walk sequence still advances the waypoint.
    bool walking() const { return walkLives; }

    static void describe(TypeBuilder<RowCustomers>& t);

private:
    Sequence Walk();
    bool walkLives = false;
};

class CustomerManager : public Behaviour {
    FR_COMPONENT(CustomerManager)
public:
    std::vector<Vec3> pos;  // the waypoints, shared by every walker
    ObjectRef customerPrefab;
    std::vector<ObjectRef> customers;
    std::int32_t maxCustomers = 25;
    float delay = 3.0f;

    void start() override;
    // Appends the spawner's position to the waypoints (a set-up tool; the logic never calls it).
    void Recorder();

    static void describe(TypeBuilder<CustomerManager>& t);

private:
    Sequence Spawn();
};

}  // namespace fr
