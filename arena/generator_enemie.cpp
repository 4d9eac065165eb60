#include "arena/generator_enemie.hpp"

#include "arena/stats.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void Generator_Enemie::start() {
    player = findTagged(engine(), "Player");
    for (std::int32_t i = numberOfLivingEnemies; i < enemiesNumber; ++i) generatenewenemie();
}

void Generator_Enemie::update() {
    const SceneObject* p = player.get();
    // Without a player nobody can see a spawn: the refill runs as if it were far away.
    if ((p && distance(object().position(), p->position()) <= distancetospawn) ||
        numberOfLivingEnemies >= enemiesNumber)
        return;
    timer = timer + engine().time().deltaTime;
    if (timer < timeToRespawn) return;
    for (std::int32_t i = numberOfLivingEnemies; i < enemiesNumber; ++i) generatenewenemie();
    timer = 0;
}

void Generator_Enemie::respawnall() {
    for (std::int32_t i = numberOfLivingEnemies; i < enemiesNumber; ++i) generatenewenemie();
}

// The spawn: everything happens at once when it starts (the one-frame wait that ended it
// changes nothing), so the count is up to date for the loop that started it.
void Generator_Enemie::generatenewenemie() {
    if (enemiesToGen.empty()) return;
    const Vec3 position = randomPos();
    rng = engine().random().rangeInclusive(0, static_cast<std::int32_t>(enemiesToGen.size()) - 1);
    const SceneObject* chosen = enemiesToGen[static_cast<std::size_t>(rng)].get();
    if (!chosen) return;
    SceneObject* copy = engine().instantiate(*chosen, position, object().rotation());
    if (auto* stat = copy->getComponent<Status_Enemy>()) stat->mygen = this;
    numberOfLivingEnemies = numberOfLivingEnemies + 1;
}

Vec3 Generator_Enemie::randomPos() {
    const Vec3 r = engine().random().insideUnitSphere();
    const Vec3 at = object().position();
    return Vec3(at.x + r.x * generationDistance, 0, at.z + r.z * generationDistance);
}

void Generator_Enemie::describe(TypeBuilder<Generator_Enemie>& t) {
    t.field("enemiesNumber", &Generator_Enemie::enemiesNumber)
        .field("generationDistance", &Generator_Enemie::generationDistance)
        .field("timeToRespawn", &Generator_Enemie::timeToRespawn)
        .field("enemiesToGen", &Generator_Enemie::enemiesToGen)
        .field("distancetospawn", &Generator_Enemie::distancetospawn);
    t.op("respawnall", &Generator_Enemie::respawnall);
}

FR_DEFINE_COMPONENT(Generator_Enemie)

}  // namespace fr
