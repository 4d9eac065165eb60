#pragma once
// The guided tutorial of a scene: a list of steps, each started (its start hook fired) by a
// poll every 2 s once the balance reaches its threshold, and done when the scene's buttons
// call SetAction. Progress is stored per scene name ("curIndexTutorial" and "tutorialEnded"
// followed by the scene's name), so each scene resumes its own tutorial. The buttons to the
// other scene are held back until the player has passed a given step.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/effects/effect_hook.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/ui/button.hpp"

namespace fr {

// One step, filled in by the scene set-up.
struct TutorialItem {
    static constexpr std::string_view kTypeName = "TutorialItem";
    std::string nameTutorial;  // for the scene set-up only
    EffectHook eventActionStart;
    EffectHook eventActionDone;
    bool ignoreMoneyOrGolden = false;
    bool hasSuficientMoney = false;
    float minMoney = 0;
    bool useGolden = false;
    float minGolden = 0;
    bool finalizeTutorial = false;
    static void describe(TypeBuilder<TutorialItem>& t);
};

class Tutorial : public Behaviour {
    FR_COMPONENT(Tutorial)
public:
    static inline SceneInstance<Tutorial> Instance;
    static constexpr double kPollSeconds = 2.0;
    static constexpr double kDelaySeconds = 3.0;

    std::vector<TutorialItem> tutorialItems;
    std::int32_t curIndexTutorial = 0;
    std::int32_t indexOfTutorialStore = 0;
    Handle<Button> buttonGoToStore;
    std::int32_t indexOfTutorialRace = 0;
    Handle<Button> buttonGoToRace;
    bool tutorialEnded = false;
    std::string sceneName;

    void awake() override;
    void start() override;

    // The poll: fires the current step's start hook while it is affordable.
    void SetTutorial();
    // Finishes the current step when it has started (or needs no balance).
    void SetAction();
    // SetAction when `step` is the current step: a button that teaches one step finishes
    // only that one.
    void SetActionAt(std::int32_t step);
    // Fires the current step's start hook whatever the balance.
    void SetStartEventExternal();
    // Finishes step `indexEvent` and moves to the next; an index outside the steps does nothing.
    void SetEvent(std::int32_t indexEvent);
    // Ends the scene's tutorial for good: stored, the poll cancelled, the object hidden.
    void EndOfTutorial();
    // Shows `panel` 3 s later.
    void SetDelayEnable(SceneObject* panel);

    // In a scene whose name contains "Store" the balances are the store street's.
    bool inStoreScene() const { return sceneName.find("Store") != std::string::npos; }

    static void describe(TypeBuilder<Tutorial>& t);

private:
    ObjectRef objDelay;
};

}  // namespace fr
