/*
 * Feeds pooled rivals into the race one at a time. A chain of checks, each starting the next,
 * compares the player's lead over the last rival with forwardOffset, gives the next idle rival the
 * next lower position, waits a second and activates it in front of the player. The fixed step
 * measures the lead that the checks read.
 */
#include "rivals/ai_manager.hpp"

#include "core/stored_keys.hpp"
#include "platform/runtime/reflect_impl.hpp"
#include "platform/services/text.hpp"
#include "race/harvester_game_manager.hpp"
#include "race/harvester_movement.hpp"
#include "rivals/ai_movement.hpp"

namespace fr {

namespace {

HarvesterMovement* playerHarvester() {
    const Harvester_GameManager* driver = Harvester_GameManager::Instance.get();
    return driver ? driver->harvesterMovement.get() : nullptr;
}

}  // namespace

void AIManager::awake() {
    Instance.set(this);
    keys::write(engine().settings(), keys::maxPositionToSlider, currentPosition);
}

void AIManager::start() {
    startSequence(CheckAI());
}

void AIManager::fixedUpdate() {
    const HarvesterMovement* player = playerHarvester();
    const AIMovement* last = lastHarvest.get();
    if (player && last) distanceLastHarvest = player->object().position().z - last->object().position().z;
}

// Pool order decides, and a rival that switched itself off out of view counts as free again.
AIMovement* AIManager::CheckNextAIState() const {
    for (const Handle<AIMovement>& handle : aIMovements)
        if (AIMovement* rival = handle.get(); rival && !rival->isActive) return rival;
    return nullptr;
}

Sequence AIManager::CheckAI() {
    // Without a player harvester the chain ends for the rest of the scene.
    const HarvesterMovement* player = playerHarvester();
    if (!player) co_return;
    // A check started while `go` is still set skips the choice and only carries the chain on by a
    // frame.
    if (!go) {
        go = true;
        AIMovement* rival = nullptr;
        // Position 1 is the last one given out: at 2 a rival takes 1, and then the test fails. The
        // player's remaining distance must exceed forwardOffset, or the rival would be placed at
        // or beyond the end marker.
        if (currentPosition >= 2 && (!lastHarvest || distanceLastHarvest > forwardOffset) && !player->Finish &&
            player->distance > forwardOffset)
            rival = CheckNextAIState();
        if (rival) {
            --currentPosition;
            rival->myPositionRace = currentPosition;
            if (Label* label = rival->rndPos.get()) label->setText(format("{0} Rnd", currentPosition));
            lastHarvest = rival;
            const Handle<AIMovement> chosen(rival);
            // The chain pauses here, so no other check can pick the same rival while it is still
            // inactive.
            co_await waitSeconds(1);
            if (AIMovement* r = chosen.get()) activate(*r);
        }
    }
    co_await nextFrame();
    // The next check runs its first step at once, before `go` is cleared.
    startSequence(CheckAI());
    go = false;
}

void AIManager::activate(AIMovement& rival) {
    // Must come first: the platform change and the merges in RandomLoadersCount do nothing on an
    // inactive rival.
    rival.isActive = true;
    if (SceneObject* body = rival.childRoot.get()) body->setActive(true);
    rival.speed = 1;
    rival.RandomLoadersCount();
    if (BoxCollider* box = rival.machineBodyCollider.get()) {
        // Sized after the merges, which lower platformIndex: a spacing of 0.15 and index 3 give
        // 0.15 × 5 = 0.75.
        box->size.x = rival.snapeXValue * static_cast<float>(rival.platformIndex + 2);
        box->refresh();
    }
    // The player's harvester may have been rebuilt during the wait: the one there is now.
    if (const HarvesterMovement* player = playerHarvester()) {
        SceneObject& self = rival.object();
        const Vec3 at = self.position();
        self.setPosition(Vec3(at.x, at.y, player->object().position().z + forwardOffset));
    }
}

void AIManager::describe(TypeBuilder<AIManager>& t) {
    t.field("currentPosition", &AIManager::currentPosition)
        .field("harvestsSpeed", &AIManager::harvestsSpeed)
        .field("aIMovements", &AIManager::aIMovements)
        .field("forwardOffset", &AIManager::forwardOffset)
        .field("forwardView", &AIManager::forwardView);
}

FR_DEFINE_COMPONENT(AIManager)

}  // namespace fr
