#pragma once
// Added at run time to the showcase's seam trigger: applies the first crop's look to the
// harvester at load and the second crop's look when a loader enters the trigger; a harvester
// that is replaced gets the switched look on the next frame.

#include <cstdint>

#include "platform/runtime/engine.hpp"

namespace fr {

class HarvesterMovement;

class ChangeCultureCriative : public Behaviour {
    FR_COMPONENT(ChangeCultureCriative)
public:
    std::int32_t culture1Index = 0, culture2Index = 0;
    std::int32_t curIndex = 0;  // culture1Index at load; raised by 1 at the first switch
    Handle<HarvesterMovement> harvest;

    // The first crop's look; without a harvester in the scene nothing (the frame check finds
    // one later).
    void LoadStart();
    void onTriggerEnter(Collider& other) override;
    void update() override;
    // The second crop's look.
    void UpdateStats();
    bool switched() const { return go; }

    static void describe(TypeBuilder<ChangeCultureCriative>& t);

private:
    void headerCheck(HarvesterMovement& h);
    bool go = false;
};

}  // namespace fr
