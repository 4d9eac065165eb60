#pragma once
// The silo yard of the store scene: the stored silos on a grid of gridWidth columns by
// gridHeight places, bought and merged through the store street's buttons, the indicators
// of the columns in use (the silo multiplier), the silo keys that the race reads for its
// passive income, and the way back to the race.

#include <cstdint>
#include <vector>

#include "platform/effects/feedback_player.hpp"
#include "platform/runtime/engine.hpp"
#include "silos/silos.hpp"

namespace fr {

class SilosManager : public Behaviour {
    FR_COMPONENT(SilosManager)
public:
    // The last yard to wake wins.
    static inline SceneInstance<SilosManager> Instance;

    SilosToLoad silosToLoad;
    std::vector<Handle<FeedbackPlayer>> feelsSilosMultiplierON;
    std::vector<Handle<FeedbackPlayer>> feelsSilosMultiplierOFF;  // index b: the same indicator unlit
    std::int32_t maxLevel = 10;                                   // merges take levels 0 … maxLevel − 1
    std::vector<Handle<Silos>> silos;                             // grid order: column by column, place by place
    Handle<Silos> SiloPrefab;                                     // template
    ObjectRef posRelative;                                        // grid origin; silos are its children
    std::int32_t gridWidth = 2;                                   // columns
    std::int32_t gridHeight = 2;                                  // places per column
    float spacing = 2.0f;                                         // world units between columns and between places
    std::vector<std::int32_t> silosLevels;
    bool isLoadingScene = false;

    void awake() override;
    void start() override;
    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

    // Buys a silo while the grid has room; the store lines get two customers each in every case.
    void AddSilo();
    // Merges the pair of the search: the first silo rises, the second leaves the grid.
    void Merge();
    // The merge search: true when two silos of one level below maxLevel exist.
    bool CanMerge();
    // Writes "StorePassive", "SilosCount", "MaxPessoas" and "SilosLevel_" + i.
    void SaveSilosSettings();
    // Saves, then loads build index 0 in the background (once).
    void OpenRaceScene();

    // The silos the grid holds: gridWidth × gridHeight, within the yard's stored capacity.
    std::int32_t capacity() const;
    // The levels of the silos in grid order (absent ones as −1).
    std::vector<std::int32_t> levels() const;

    static void describe(TypeBuilder<SilosManager>& t);

private:
    void LoadSilos();
    Silos* createSilo(std::int32_t level);
    void searchPair();
    void MergeLoaders(std::vector<Handle<Silos>> sillosToMerge);
    Sequence ReorganizeSillages(bool createNew, float waitTime);
    Sequence EffectDestroySilo(Handle<Silos> siloToDestroy, float waitTime);
    Sequence CheckSilosMultiplier();
    Sequence LoadSceneRoutine(std::int32_t index);

    std::int32_t countLevel = 0;
    std::vector<Handle<Silos>> silosTemp;
};

}  // namespace fr
