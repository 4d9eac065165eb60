#pragma once
// The bot's play in an arena scene (one with a character's stats and a joystick): it steers
// the character by the joystick's pointer path, as a thumb would, away from the enemies that
// come near, to a ground buy area whose remaining price it can pay (standing on it until
// the purchase), to the shop area when it can pay a purchase there (pressing the dearest one
// it can pay), the place it went to least first, and otherwise to the nearest token. Log lines say what
// it goes for:
// "bot: flees", "bot: goes to buy at SpeedArea", "bot: buys Button0 at ShopArea".

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/runtime/engine.hpp"

namespace fr {
class Joystick_Inputs;
class Status_Player;
}  // namespace fr

namespace fr::app {

class ArenaBot {
public:
    static constexpr double kThinkPeriod = 0.25;  // seconds between decisions
    static constexpr float kFleeDistance = 5.0f;  // enemies nearer than this are fled from

    // Plays before each frame; false (and nothing done) when the scene is no arena.
    bool beforeFrame(Engine& engine);

private:
    void think(Engine& engine, const Status_Player& stat);
    void steer(Engine& engine, Joystick_Inputs& joystick, Vec2 direction);
    void say(Engine& engine, const std::string& what);
    // The first stats and joystick on active objects, as the engine's search finds them; the
    // candidates (active or not, in the order of their objects) are looked up again only when
    // a component was attached since, or another engine is asked: the race asks every frame.
    void findPlayer(Engine& engine, Status_Player*& stat, Joystick_Inputs*& joystick);

    std::vector<Handle<Status_Player>> stats_;
    std::vector<Handle<Joystick_Inputs>> joysticks_;
    const Engine* foundIn_ = nullptr;
    std::uint64_t foundAt_ = 0;

    double nextThink_ = 0;
    Vec2 direction_{0};
    bool touching_ = false;
    std::string doing_;
    Vec3 lastPosition_{0};
    double stuckCheck_ = 0;
    double dodgeUntil_ = 0;
    float dodgeSide_ = 1;
    std::map<const SceneObject*, int> visits_;  // buy places gone to, by how often
};

}  // namespace fr::app
