#pragma once
// Carried by the player's harvester: when its trigger meets the crop lines' generator trigger
// ("CultureGenerator") while the race goes on and the end marker is more than twice the rival
// coordinator's forwardOffset ahead, the next section of crop lines is laid, the trigger moves
// `lineRetro` segments before that section's end and the lanes' root to its end.

#include "fields/create_culture_line.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class HarvesterMovement;

class GenerateCultureRuntime : public Behaviour {
    FR_COMPONENT(GenerateCultureRuntime)
public:
    // The coordinator's forwardOffset when the scene holds no coordinator.
    static constexpr float kDefaultForwardOffset = 20;

    Handle<CreateCultureLine> createCulture;  // none: the scene's crop lines, taken on start
    Handle<HarvesterMovement> harvester;      // the player's harvester, taken on start

    // Takes the harvester and the crop lines; on a harvester in a field of crop lines (no
    // grid), starts the harvester's end-marker sequence.
    void start() override;
    void onTriggerEnter(Collider& other) override;
    // The firing: the section at the root, the trigger and the root moved on. Nothing without
    // crop lines or when no model's segment is at least 1.
    void fire();

    static void describe(TypeBuilder<GenerateCultureRuntime>& t);
};

}  // namespace fr
