#pragma once
// The floating money label's effect: the copy rises and fades for `duration` seconds, then
// destroys its own object.

#include "platform/runtime/engine.hpp"

namespace fr {

class MoneyFloat : public Behaviour {
    FR_COMPONENT(MoneyFloat)
public:
    float duration = 1.5f;  // seconds
    float riseSpeed = 0;    // world units per second, upwards
    float elapsed = 0;

    void update() override;

    static void describe(TypeBuilder<MoneyFloat>& t);
};

}  // namespace fr
