#pragma once
// Simulated players for headless runs. `--bot` is the simple player: it lets the harvester
// harvest, taps the boost every few seconds, and buys what it can afford in the race shop,
// cheapest first, by pressing the shop's buttons (a locked button cannot be pressed); it
// takes a new harvester model as soon as one is announced, and presses the win screen's
// button to go on to the next level. There it first visits the store (the race's store
// button), spends its Golden on what it can afford, cheapest first, and goes back to the
// race, which routes it to the same level. The balancing players below do the same, but for
// the idle one.
//
// `--player MODEL` picks another player for balancing (docs/BALANCING.md); each draws its
// own seeded random numbers (never the game's), so a seed gives the same run:
//   idle       never taps and buys nothing (the floor); only goes on after a win
//   casual     taps the boost now and then, buys the cheapest affordable upgrade every few
//              seconds, takes a new harvester when it is announced
//   optimiser  keeps the boost up, and saves for the upgrade with the best value for its
//              price rather than the cheapest
//   returning  plays as the casual player, leaves for a while (the application paused, as
//              a phone in a pocket) in the middle of the run, and comes back
// With a model, the player logs a sample of the race every simulated second
// ("bot: sample {json}") for the balancing report. In an arena scene the bot plays the
// arena instead (arena_bot.hpp), on the cable board the board (board_bot.hpp).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arena_bot.hpp"
#include "board_bot.hpp"
#include "platform/runtime/engine.hpp"
#include "platform/runtime/random.hpp"
#include "platform/ui/button.hpp"

namespace fr::app {

enum class PlayerModel { Bot, Idle, Casual, Optimiser, Returning };

// The model of a --player name; none for an unknown name.
std::optional<PlayerModel> playerModelNamed(std::string_view name);
const char* playerModelName(PlayerModel model);

class Bot {
public:
    static constexpr double kBoostPeriod = 2.5;   // seconds between boost taps
    static constexpr float kBoostSeconds = 1.5f;  // what the field tap of the race scene gives
    static constexpr double kShopPeriod = 0.5;    // seconds between purchase decisions
    static constexpr double kStoreStay = 3;       // seconds at least in the store scene (--bot)

    explicit Bot(PlayerModel model = PlayerModel::Bot, std::uint64_t seed = 1);

    // Plays before each frame, on the engine's clock.
    void beforeFrame(Engine& engine);
    std::int64_t purchases() const { return purchases_; }

    // How the returning player leaves: the runner pauses the application for that long.
    void setPause(std::function<void(double seconds)> pause) { pause_ = std::move(pause); }
    // When the returning player leaves (simulated seconds) and for how long (seconds of the
    // run's clock).
    void setAway(double at, double seconds) {
        awayAt_ = at;
        awaySeconds_ = seconds;
    }

private:
    void boost(Engine& engine);
    void shop(Engine& engine);
    // In the store scene: buys the cheapest Golden purchase it can afford, else goes back.
    void store(Engine& engine);
    void sample(Engine& engine);
    double nextAfter(double low, double high);
    // The buttons of the engine's scene, active or not, in the order of their objects: looked
    // up again only when a component was attached since (or another engine is asked), by
    // their exact type.
    const std::vector<Handle<Button>>& buttons(Engine& engine);

    PlayerModel model_;
    Random random_;
    double nextBoost_ = 1;
    double nextShop_ = 0.5;
    double nextSample_ = 0;
    bool releaseTap_ = false;
    bool waiting_ = false;  // the last decision found nothing affordable
    std::int64_t purchases_ = 0;
    double storeSince_ = -1;  // when the bot saw the store scene, −1 outside it
    bool storeDue_ = false;   // a win since the last store visit (--bot)
    std::function<void(double)> pause_;
    double awayAt_ = -1;
    double awaySeconds_ = 0;
    ArenaBot arena_;
    BoardBot board_;
    std::vector<Handle<Button>> buttons_;
    std::vector<Button*> pressable_;
    const Engine* buttonsOf_ = nullptr;
    std::uint64_t buttonsAt_ = 0;
};

}  // namespace fr::app
