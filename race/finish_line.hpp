#pragma once
// The finish line's trigger: a crop plant (tagged "Maize") that enters it is hidden, which
// hands it back to the pool.

#include "platform/runtime/engine.hpp"

namespace fr {

class FinishLine : public Behaviour {
    FR_COMPONENT(FinishLine)
public:
    void onTriggerEnter(Collider& other) override;
};

}  // namespace fr
