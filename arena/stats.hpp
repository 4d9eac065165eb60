#pragma once
// The arena's stats: life, level, speed, damage and, for the player, points. Base values come
// from the scene set-up and only level-ups change them (compounding: each level-up scales
// the already scaled values again); the current values are what the game plays with. Every
// change fires the effect hook of its name.

#include <cstdint>

#include "platform/effects/effect_hook.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

class Generator_Enemie;
class UI_Enemy;
class UI_Personal;
class Ui_General;

// The first active object with this tag, or null (the arena's parts find each other by tag).
SceneObject* findTagged(Engine& engine, std::string_view tag);

class Status_Player : public Behaviour {
    FR_COMPONENT(Status_Player)
public:
    EffectHook levelUpFeel, takeDamageFeel, dieFeel, addPointsFeel, removePointsFeel, addSpeedFeel, removeSpeedFeel,
        resetSpeedFeel, addDamageFeel, removeDamageFeel, resetDamageFeel;
    float Life = 100;
    float CurrentLife = 0;
    float Points = 0;
    float currentPoints = 0;
    std::int32_t level = 1;
    std::int32_t currentLevel = 0;
    float Speed = 4;
    float currentSpeed = 0;  // the character's walking speed, units per second
    float Damage = 10;
    float currentDamage = 0;
    Handle<Ui_General> uiGeneral;
    Handle<UI_Personal> myui;

    void start() override;
    // Level + 1; base life × L, speed × L × 0.5, damage × L × 0.25 (L the new level).
    void UpLevel();
    void AddPoints(float n);
    void RemovePoints(float n);  // points may go below zero
    void AddSpeed(float s);
    void RemoveSpeed(float s);
    void ResetSpeed();
    void AddDamage(float r);
    void RemoveDamage(float r);
    void ResetDamage();
    // Life − dmg; at 0 or below `dieFeel` fires (the character stays).
    void TakeDamage(float dmg);
    void Die();

    static void describe(TypeBuilder<Status_Player>& t);

private:
    void refresh();
};

class Status_Enemy : public Behaviour {
    FR_COMPONENT(Status_Enemy)
public:
    EffectHook levelUpFeel, takeDamageFeel, dieFeel, addSpeedFeel, removeSpeedFeel, resetSpeedFeel, addDamageFeel,
        removeDamageFeel, resetDamageFeel;
    float Life = 30;
    float CurrentLife = 0;
    std::int32_t level = 1;
    std::int32_t currentLevel = 0;
    float Speed = 3;
    float currentSpeed = 0;
    float Damage = 5;
    float currentDamage = 0;
    Handle<UI_Enemy> myui;
    Handle<Generator_Enemie> mygen;  // the spawner that made this enemy (set by it)

    void start() override;
    // The navigation agent's speed ← currentSpeed.
    void attSpeed();
    void UpLevel();  // level + 1 only: no stat is scaled
    void AddSpeed(float s);
    void RemoveSpeed(float s);
    void ResetSpeed();
    void AddDamage(float r);
    void RemoveDamage(float r);
    void ResetDamage();
    // Life − dmg; at 0 or below the enemy dies.
    void TakeDamage(float dmg);
    // Tells the spawner, fires `dieFeel` and destroys the enemy's object: once per enemy,
    // however many hits or calls reach it (the rest are ignored).
    void Die();
    bool dead() const { return dead_; }

    static void describe(TypeBuilder<Status_Enemy>& t);

private:
    bool dead_ = false;
};

}  // namespace fr
