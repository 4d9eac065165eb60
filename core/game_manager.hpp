#pragma once
// The level flow of a race scene: reports the level start and completion to the analytics,
// runs the win sequence that advances the stored level progress, and loads the next level,
// the same level again or shows the lose screen from the scene's buttons. The levels are
// the build-list indices 0 … N − 2 (core/level_routing.hpp).

#include "platform/effects/effect_hook.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/ui/label.hpp"

namespace fr {

class GameManager : public Behaviour {
    FR_COMPONENT(GameManager)
public:
    // A second GameManager in a scene destroys its own object on wake.
    static inline SceneInstance<GameManager> Instance;

    EffectHook winPhaseFeel;         // fired when the win sequence starts
    EffectHook losePhaseFeel;        // fired by FailPhase
    EffectHook reloadButtonFeel;     // fired by ReloadButton, after the load is requested
    EffectHook nextSceneButtonFeel;  // fired by GoToScene
    int winDelay = 3;                // seconds between the win and the win screen
    ObjectRef uiWin;
    ObjectRef uiLose;
    Handle<Label> uiLevelName;  // optional
    int sceneNumber = 0;        // build-list index of the active scene
    int maxLevelAlready = 0;
    int currentLevelSaved = 0;  // index of the next level; −1: the next level is drawn at random

    void awake() override;
    void start() override;

    // Records the scene index, writes the level label and reports the level start.
    void getScene();
    // Starts the win sequence.
    void EndOfRun();
    // The win: the stored progress advances at once, the win screen and the complete event
    // follow after winDelay seconds. Runs at most once per scene; later calls do nothing.
    void WinPhase();
    void FailPhase();
    // Saves the harvester, then reloads this scene (at the end of the frame).
    void ReloadButton();
    // Loads the next level: currentLevelSaved, or a drawn level when it is −1 or no level.
    void GoToScene();
    // Advances "CurrentLevelSaved" (saturating) and "MaxLevelAlready".
    void LevelFinished();

    bool winPhaseStarted() const { return winPhaseStarted_; }
    static void describe(TypeBuilder<GameManager>& t);

private:
    Sequence winScreenAfterDelay();

    bool winPhaseStarted_ = false;
};

}  // namespace fr
