#pragma once
// The bot's play on the cable board (a scene with a CableBoard): with a finger, every half
// second once its last drag is over, it drags a free cable onto the nearest free plug in play
// that it reaches, else drags one cable onto another of its level to merge them, else buys a
// plug when every plug in play is taken, else a cable. Log lines say what it does:
// "bot: plugs a level-0 cable into Plug3", "bot: merges two level-1 cables",
// "bot: buys a cable for 20", "bot: buys a plug for 50".

#include <cstdint>

#include "platform/runtime/engine.hpp"

namespace fr::app {

class BoardBot {
public:
    static constexpr double kThinkPeriod = 0.5;  // seconds between decisions
    static constexpr double kPlugHold = 0.8;     // a drag onto a plug: past the half second before a plug is taken
    static constexpr double kMergeHold = 0.35;   // a drag onto a cable: let go before any plug is looked for

    // Plays before each frame; false (and nothing done) when the scene holds no board.
    bool beforeFrame(Engine& engine);
    std::int64_t moves() const { return moves_; }

private:
    void think(Engine& engine);
    void startDrag(Engine& engine, Vec3 from, Vec3 to, double hold);
    void moveDrag(Engine& engine);

    struct FingerDrag {
        bool active = false;
        bool moved = false;
        Vec2 to{0};
        double releaseAt = 0;
    };
    FingerDrag drag_;
    double nextThink_ = 0.5;
    std::int64_t moves_ = 0;
};

}  // namespace fr::app
