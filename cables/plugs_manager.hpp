#pragma once
// The plugs in play (scene-wide instance): they come into play in array order, one per
// purchase, and the stored number of them on scene start.

#include <cstdint>
#include <vector>

#include "platform/runtime/engine.hpp"

namespace fr {

class PlugScript;

class PlugsManager : public Behaviour {
    FR_COMPONENT(PlugsManager)
public:
    // A second instance destroys its own object on wake.
    static inline SceneInstance<PlugsManager> Instance;

    std::vector<Handle<PlugScript>> plugs;
    std::int32_t currentPlug = 0;  // plugs in play

    void awake() override;
    void start() override;

    void loadGame();
    // isBuy clear: whether a plug is left. Otherwise brings the next plug into play (stored
    // unless loading); false when every plug is in play.
    bool TurnPlugOn(bool load, bool isBuy);
    // Stops the payouts of every plug.
    void gameOff();

    static void describe(TypeBuilder<PlugsManager>& t);
};

}  // namespace fr
