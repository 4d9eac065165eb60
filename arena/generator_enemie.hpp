#pragma once
// An enemy spawner: it fills up to `enemiesNumber` enemies at scene start and, once enemies
// have died, refills all that are missing at once after `timeToRespawn` seconds gathered while
// the player is farther than `distancetospawn` (30) away, so that nobody sees them appear.
// Enemies are copies of a random template of `enemiesToGen`, at a random point within
// `generationDistance` on the ground (height 0) with the spawner's rotation; each knows its
// spawner and lowers `numberOfLivingEnemies` when it dies.

#include <cstdint>
#include <vector>

#include "platform/runtime/engine.hpp"

namespace fr {

class Generator_Enemie : public Behaviour {
    FR_COMPONENT(Generator_Enemie)
public:
    std::int32_t enemiesNumber = 3;
    float generationDistance = 6;
    float timeToRespawn = 5;  // seconds
    std::vector<ObjectRef> enemiesToGen;
    std::int32_t rng = 0;
    ObjectRef player;  // the object tagged "Player"
    std::int32_t numberOfLivingEnemies = 0;
    float distancetospawn = 30;
    float timer = 0;  // seconds gathered towards the next refill

    void start() override;
    void update() override;
    // One spawn for every missing enemy (none when the count is full or above).
    void respawnall();
    void generatenewenemie();
    Vec3 randomPos();

    static void describe(TypeBuilder<Generator_Enemie>& t);
};

}  // namespace fr
