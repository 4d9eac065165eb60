#pragma once
// The bars and labels of the arena's stats: the character's own floating set (UI_Personal),
// the player's screen set on the object tagged "UI" (Ui_General) and an enemy's floating set
// (UI_Enemy). attUI() writes life, points and level into whichever sliders and labels are
// present, in that order, each part followed by its hook; the floating sets turn `myUI` to
// face the camera every frame when `lookatscreen` is set.

#include <cstdint>
#include <string>

#include "platform/effects/effect_hook.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/slider.hpp"

namespace fr {

class Status_Enemy;
class Status_Player;

// The text of a stat on a label: whole numbers without a fraction, others with one decimal
// ("12", "7.5", "-5").
std::string statText(float value);

// The life and level parts every set has.
struct StatBars {
    EffectHook lifeFeel;
    ObjectRef myUI;
    bool Life = true;
    bool Level = true;
    Handle<Label> textForLife, textForLevel;
    Handle<Slider> sliderForLife, sliderForLevel;
    bool lookatscreen = false;
    ObjectRef cam;  // the object tagged "MainCamera"

    void showLife(float life) const;
    void showLevel(std::int32_t level) const;
    void faceCamera() const;
};

// The player's sets: the points part between life and level, and the level hook.
struct PlayerBars : StatBars {
    EffectHook pointsFeel, levelFeel;
    bool Points = true;
    Handle<Label> textForPoints;
    Handle<Slider> sliderForPoints;

    void show(const Status_Player& stat) const;
};

class UI_Personal : public Behaviour, public PlayerBars {
    FR_COMPONENT(UI_Personal)
public:
    ObjectRef me;

    void start() override;
    void update() override { faceCamera(); }
    void attUI();
    static void describe(TypeBuilder<UI_Personal>& t);
};

class Ui_General : public Behaviour, public PlayerBars {
    FR_COMPONENT(Ui_General)
public:
    ObjectRef player;  // the object tagged "Player"

    void awake() override;
    void update() override { faceCamera(); }
    void attUI();
    static void describe(TypeBuilder<Ui_General>& t);
};

class UI_Enemy : public Behaviour, public StatBars {
    FR_COMPONENT(UI_Enemy)
public:
    ObjectRef me;

    void start() override;
    void update() override { faceCamera(); }
    void attUI();
    static void describe(TypeBuilder<UI_Enemy>& t);
};

}  // namespace fr
