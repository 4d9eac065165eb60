/*
 * Keeps the stats of the player and of enemies and reports their changes through bars and effect
 * hooks. In both classes start() copies the base values into the current ones, the add, remove and
 * damage methods work on the current ones, and the resets go back to the base. Enemies also pass
 * their speed to the navigation agent and, on death, lower their spawner's count, which lets
 * Generator_Enemie refill.
 */
#include "arena/stats.hpp"

#include "arena/generator_enemie.hpp"
#include "arena/stat_bars.hpp"
#include "platform/physics/components/nav_mesh_agent.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

// Takes the first object found when several share the tag, and gives null when none has it, so
// callers must test the result.
SceneObject* findTagged(Engine& engine, std::string_view tag) {
    std::vector<SceneObject*> found = engine.findObjectsWithTag(tag);
    return found.empty() ? nullptr : found.front();
}

void Status_Player::start() {
    // The bars read the current values, so these copies have to precede the attUI() calls below.
    currentLevel = level;
    currentSpeed = Speed;
    currentPoints = Points;
    CurrentLife = Life;
    currentDamage = Damage;
    SceneObject* ui = findTagged(engine(), "UI");
    uiGeneral = ui ? ui->getComponent<Ui_General>() : nullptr;
    myui = getComponent<UI_Personal>();
    if (UI_Personal* own = myui.get()) own->attUI();
    if (Ui_General* general = uiGeneral.get()) general->attUI();
}

// Must follow each change to life, points or level, because the bars do not poll. Speed and damage
// have no bar, so their methods skip it.
void Status_Player::refresh() {
    if (Ui_General* general = uiGeneral.get()) general->attUI();
    if (UI_Personal* own = myui.get()) own->attUI();
}

void Status_Player::UpLevel() {
    currentLevel = currentLevel + 1;
    const auto l = static_cast<float>(currentLevel);
    // The base values are multiplied by the new level, and each rise builds on the last: a Life of
    // 100 at level 1 becomes 200 at level 2 and 600 at level 3. The current speed and damage stay
    // as they are until ResetSpeed() or ResetDamage() copies the base again.
    Life = Life * l;
    Speed = Speed * l * 0.5f;
    Damage = Damage * l * 0.25f;
    refresh();
    levelUpFeel.fire();
}

void Status_Player::AddPoints(float n) {
    currentPoints = currentPoints + n;
    refresh();
    addPointsFeel.fire();
}

void Status_Player::RemovePoints(float n) {
    // There is no floor: removing 5 from 3 leaves -2, and the label shows it.
    currentPoints = currentPoints - n;
    refresh();
    removePointsFeel.fire();
}

void Status_Player::AddSpeed(float s) {
    currentSpeed = currentSpeed + s;
    addSpeedFeel.fire();
}

void Status_Player::RemoveSpeed(float s) {
    currentSpeed = currentSpeed - s;
    removeSpeedFeel.fire();
}

void Status_Player::ResetSpeed() {
    // Drops every earlier addition and removal at once, returning to a base that UpLevel() may
    // have changed.
    currentSpeed = Speed;
    resetSpeedFeel.fire();
}

void Status_Player::AddDamage(float r) {
    currentDamage = currentDamage + r;
    addDamageFeel.fire();
}

void Status_Player::RemoveDamage(float r) {
    currentDamage = currentDamage - r;
    removeDamageFeel.fire();
}

void Status_Player::ResetDamage() {
    currentDamage = Damage;
    resetDamageFeel.fire();
}

void Status_Player::TakeDamage(float dmg) {
    CurrentLife = CurrentLife - dmg;
    refresh();
    takeDamageFeel.fire();
    // The bars already show the new life when the hooks fire. The player's object is not destroyed
    // here; running out of life just fires the hook.
    if (CurrentLife <= 0) dieFeel.fire();
}

void Status_Player::Die() {
    dieFeel.fire();
}

void Status_Player::describe(TypeBuilder<Status_Player>& t) {
    // The base values are described, the current ones are not: start() overwrites those anyway.
    t.field("levelUpFeel", &Status_Player::levelUpFeel)
        .field("takeDamageFeel", &Status_Player::takeDamageFeel)
        .field("dieFeel", &Status_Player::dieFeel)
        .field("addPointsFeel", &Status_Player::addPointsFeel)
        .field("removePointsFeel", &Status_Player::removePointsFeel)
        .field("addSpeedFeel", &Status_Player::addSpeedFeel)
        .field("removeSpeedFeel", &Status_Player::removeSpeedFeel)
        .field("resetSpeedFeel", &Status_Player::resetSpeedFeel)
        .field("addDamageFeel", &Status_Player::addDamageFeel)
        .field("removeDamageFeel", &Status_Player::removeDamageFeel)
        .field("resetDamageFeel", &Status_Player::resetDamageFeel)
        .field("Life", &Status_Player::Life)
        .field("Points", &Status_Player::Points)
        .field("level", &Status_Player::level)
        .field("Speed", &Status_Player::Speed)
        .field("Damage", &Status_Player::Damage);
    t.op("UpLevel", &Status_Player::UpLevel)
        .op("AddPoints", &Status_Player::AddPoints)
        .op("RemovePoints", &Status_Player::RemovePoints)
        .op("AddSpeed", &Status_Player::AddSpeed)
        .op("RemoveSpeed", &Status_Player::RemoveSpeed)
        .op("ResetSpeed", &Status_Player::ResetSpeed)
        .op("AddDamage", &Status_Player::AddDamage)
        .op("RemoveDamage", &Status_Player::RemoveDamage)
        .op("ResetDamage", &Status_Player::ResetDamage)
        .op("TakeDamage", &Status_Player::TakeDamage)
        .op("Die", &Status_Player::Die);
}

void Status_Enemy::start() {
    currentLevel = level;
    currentSpeed = Speed;
    CurrentLife = Life;
    currentDamage = Damage;
    myui = getComponent<UI_Enemy>();
    if (UI_Enemy* ui = myui.get()) ui->attUI();
    // Needs `currentSpeed` from above; until this call the agent keeps its own speed.
    attSpeed();
}

// The agent moves by its own copy of the speed, so every change to `currentSpeed` must end with
// this call. Without an agent it does nothing.
void Status_Enemy::attSpeed() {
    if (NavMeshAgent* agent = getComponent<NavMeshAgent>()) agent->speed = currentSpeed;
}

void Status_Enemy::UpLevel() {
    // An enemy's level is a number on its bars; unlike the player's, it leaves the base values
    // alone.
    currentLevel = currentLevel + 1;
    if (UI_Enemy* ui = myui.get()) ui->attUI();
    levelUpFeel.fire();
}

void Status_Enemy::AddSpeed(float s) {
    currentSpeed = currentSpeed + s;
    addSpeedFeel.fire();
    attSpeed();
}

void Status_Enemy::RemoveSpeed(float s) {
    currentSpeed = currentSpeed - s;
    removeSpeedFeel.fire();
    attSpeed();
}

void Status_Enemy::ResetSpeed() {
    currentSpeed = Speed;
    resetSpeedFeel.fire();
    attSpeed();
}

void Status_Enemy::AddDamage(float r) {
    currentDamage = currentDamage + r;
    addDamageFeel.fire();
}

void Status_Enemy::RemoveDamage(float r) {
    currentDamage = currentDamage - r;
    removeDamageFeel.fire();
}

void Status_Enemy::ResetDamage() {
    currentDamage = Damage;
    resetDamageFeel.fire();
}

void Status_Enemy::TakeDamage(float dmg) {
    // Hits after death are ignored, so bars and hooks stay quiet while the object awaits removal.
    if (dead_) return;
    CurrentLife = CurrentLife - dmg;
    if (UI_Enemy* ui = myui.get()) ui->attUI();
    takeDamageFeel.fire();
    // Exactly 0 is death: with 10 life, hits of 4 and 6 leave 6, then 0, and the second one kills.
    if (CurrentLife <= 0) Die();
}

void Status_Enemy::Die() {
    if (dead_) return;
    // Set before the count and the hook, so that a second call, even one made from the hook,
    // returns early. Otherwise one death could lower the count twice, from 3 to 1, and the spawner
    // would add two enemies for one lost.
    dead_ = true;
    // Generator_Enemie sets `mygen` on the copies it spawns; an enemy placed in the scene by other
    // means has none and changes no count.
    if (Generator_Enemie* gen = mygen.get()) gen->numberOfLivingEnemies = gen->numberOfLivingEnemies - 1;
    dieFeel.fire();
    // Comes last because the steps above still use this component and its object.
    engine().destroy(&object());
}

void Status_Enemy::describe(TypeBuilder<Status_Enemy>& t) {
    // `mygen` and `myui` are left out because the spawner and start() fill them at run time.
    t.field("levelUpFeel", &Status_Enemy::levelUpFeel)
        .field("takeDamageFeel", &Status_Enemy::takeDamageFeel)
        .field("dieFeel", &Status_Enemy::dieFeel)
        .field("addSpeedFeel", &Status_Enemy::addSpeedFeel)
        .field("removeSpeedFeel", &Status_Enemy::removeSpeedFeel)
        .field("resetSpeedFeel", &Status_Enemy::resetSpeedFeel)
        .field("addDamageFeel", &Status_Enemy::addDamageFeel)
        .field("removeDamageFeel", &Status_Enemy::removeDamageFeel)
        .field("resetDamageFeel", &Status_Enemy::resetDamageFeel)
        .field("Life", &Status_Enemy::Life)
        .field("level", &Status_Enemy::level)
        .field("Speed", &Status_Enemy::Speed)
        .field("Damage", &Status_Enemy::Damage);
    t.op("UpLevel", &Status_Enemy::UpLevel)
        .op("AddSpeed", &Status_Enemy::AddSpeed)
        .op("RemoveSpeed", &Status_Enemy::RemoveSpeed)
        .op("ResetSpeed", &Status_Enemy::ResetSpeed)
        .op("AddDamage", &Status_Enemy::AddDamage)
        .op("RemoveDamage", &Status_Enemy::RemoveDamage)
        .op("ResetDamage", &Status_Enemy::ResetDamage)
        .op("TakeDamage", &Status_Enemy::TakeDamage)
        .op("Die", &Status_Enemy::Die);
}

FR_DEFINE_COMPONENT(Status_Player)
FR_DEFINE_COMPONENT(Status_Enemy)

}  // namespace fr
