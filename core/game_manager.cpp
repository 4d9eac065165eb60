#include "core/game_manager.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "core/harvester_saving.hpp"
#include "core/level_routing.hpp"
#include "core/stored_keys.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {
namespace {

// The scene number of the progression texts: taken modulo the scene count (C++'s %, so a
// negative figure stays negative); as it is when the list is empty.
std::string sceneText(const Engine& engine, std::int32_t figure) {
    const int n = engine.sceneCount();
    return std::to_string(n > 0 ? figure % n : figure);
}

}  // namespace

void GameManager::awake() {
    if (Instance.claimOrDestroy(this))
        for (const std::string& fault : levelFlowBuildListFaults(engine().sceneCount()))
            engine().log().write("GameManager: " + fault);
    engine().setTargetFrameRate(60);
}

void GameManager::start() {
    // A second manager's object lives on until the end of the frame: it reports nothing.
    if (Instance.get() != this) return;
    engine().social().initialize();
    engine().analytics().initialize();
    getScene();
}

void GameManager::getScene() {
    sceneNumber = engine().activeSceneIndex();
    if (Label* label = uiLevelName.get())
        label->setText("Level " +
                       std::to_string(std::int64_t{keys::read(engine().settings(), keys::CurrentLevelSaved)} + 1));
    engine().analytics().progressionEvent(ProgressionStatus::Start,
                                          "Starting Level" + sceneText(engine(), sceneNumber));
}

void GameManager::EndOfRun() {
    WinPhase();
}

void GameManager::WinPhase() {
    // A new harvester taken after the win stands inside the end line and wins again: one
    // win per scene, or it would skip a level.
    if (winPhaseStarted_) return;
    winPhaseStarted_ = true;
    // The progress is stored before the delay, so that the win survives the app dying or the
    // store being opened while the win screen waits.
    LevelFinished();
    winPhaseFeel.fire();
    startSequence(winScreenAfterDelay());
}

Sequence GameManager::winScreenAfterDelay() {
    co_await waitSeconds(winDelay);
    const std::int32_t scene = keys::read(engine().settings(), keys::CurrentScene);
    engine().analytics().progressionEvent(ProgressionStatus::Complete, "Complete Level" + sceneText(engine(), scene));
    if (SceneObject* screen = uiWin.get()) screen->setActive(true);
}

void GameManager::FailPhase() {
    if (SceneObject* screen = uiLose.get()) screen->setActive(true);
    losePhaseFeel.fire();
}

void GameManager::ReloadButton() {
    if (HarvesterSaving* saver = HarvesterSaving::current()) saver->SaveHarvest();
    engine().loadScene(sceneNumber);
    reloadButtonFeel.fire();
}

void GameManager::GoToScene() {
    nextSceneButtonFeel.fire();
    std::optional<int> target;
    if (isLevelScene(engine(), currentLevelSaved))
        target = currentLevelSaved;
    else
        target = drawLevelScene(engine());
    if (!target) return;  // the build list holds no level scene
    SettingsStore& settings = engine().settings();
    // In the random phase the level drawn here is the level being played: a round trip to
    // the store brings the player back to it.
    if (keys::read(settings, keys::CurrentLevelSaved) > 2) keys::write(settings, keys::LastRandomLevel, *target);
    engine().loadScene(*target);
}

void GameManager::LevelFinished() {
    SettingsStore& settings = engine().settings();
    const int last = engine().sceneCount() - 1;
    maxLevelAlready = keys::read(settings, keys::MaxLevelAlready);
    const std::int32_t stored = keys::read(settings, keys::CurrentLevelSaved);
    currentLevelSaved = stored < std::numeric_limits<std::int32_t>::max() ? stored + 1 : stored;
    keys::write(settings, keys::CurrentLevelSaved, currentLevelSaved);
    if (maxLevelAlready < last) {
        maxLevelAlready = currentLevelSaved;
        keys::write(settings, keys::MaxLevelAlready, maxLevelAlready);
    }
    // Only the copy in memory: the stored "CurrentLevelSaved" keeps growing with every win.
    if (maxLevelAlready >= last) currentLevelSaved = -1;
}

void GameManager::describe(TypeBuilder<GameManager>& t) {
    t.field("winPhaseFeel", &GameManager::winPhaseFeel)
        .field("losePhaseFeel", &GameManager::losePhaseFeel)
        .field("reloadButtonFeel", &GameManager::reloadButtonFeel)
        .field("nextSceneButtonFeel", &GameManager::nextSceneButtonFeel)
        .field("winDelay", &GameManager::winDelay)
        .field("uiWin", &GameManager::uiWin)
        .field("uiLose", &GameManager::uiLose)
        .field("uiLevelName", &GameManager::uiLevelName)
        .field("sceneNumber", &GameManager::sceneNumber)
        .field("maxLevelAlready", &GameManager::maxLevelAlready)
        .field("currentLevelSaved", &GameManager::currentLevelSaved);
    t.op("EndOfRun", &GameManager::EndOfRun)
        .op("WinPhase", &GameManager::WinPhase)
        .op("FailPhase", &GameManager::FailPhase)
        .op("ReloadButton", &GameManager::ReloadButton)
        .op("GoToScene", &GameManager::GoToScene)
        .op("LevelFinished", &GameManager::LevelFinished);
}

FR_DEFINE_COMPONENT(GameManager)

}  // namespace fr
