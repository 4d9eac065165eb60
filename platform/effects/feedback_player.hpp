#pragma once
// A feedback player: a short effect sequence played by game code (a money pop, a rising
// gain). It fires its optional hooks and runs one built-in motion of its object over
// `duration` × `durationMultiplier` seconds of game time. Every play and stop is recorded as
// a "feedback" trace event. The motion works on the transform captured when a play starts
// (and by initialize()); stop() and reset() put that transform back. At the natural end a
// RiseFade stays risen and faded (until the next play); the other motions end at rest.

#include <cstdint>

#include "platform/effects/effect_hook.hpp"
#include "platform/runtime/engine.hpp"

namespace fr {

enum class FeedbackMotion : std::uint8_t {
    None,      // hooks only
    Pop,       // scale up by `amplitude` and back (a sine bump)
    Pulse,     // like Pop, repeated `repeat` times over the duration
    RiseFade,  // move up by `distance` (local y) while the opacity goes 1 → 0
    Shake,     // sideways shake of `distance` in local x, fading out
    Drop,      // falls from `distance` above (local y) to rest and bounces once, `amplitude` high
};
template <>
struct EnumNames<FeedbackMotion> {
    static constexpr const char* typeName = "FeedbackMotion";
    static constexpr const char* names[] = {"None", "Pop", "Pulse", "RiseFade", "Shake", "Drop"};
};

class FeedbackPlayer : public Component {
    FR_COMPONENT(FeedbackPlayer)
public:
    float duration = 0.3f;  // seconds, before the multiplier
    float durationMultiplier = 1;
    FeedbackMotion motion = FeedbackMotion::None;
    float amplitude = 0.2f;   // Pop / Pulse: extra scale at the peak (0.2 = 120 %)
    float distance = 1;       // RiseFade / Shake: local units
    std::int32_t repeat = 2;  // Pulse: bumps per play
    bool loop = false;        // start again at the end until stopped
    bool playOnEnable = false;
    EffectHook onPlay;  // fired (when not empty) at each play
    EffectHook onStop;  // fired (when not empty) when a play ends or is stopped

    void play();
    void stop();
    // Stops without a trace and puts the captured transform back.
    void reset();
    // Captures the object's current transform as the motion's base.
    void initialize();
    bool isPlaying() const { return playing_; }
    float elapsed() const { return elapsed_; }  // seconds since the play
    // Progress 0 … 1 of the current play (1 when the effective duration is 0 or less).
    float progress() const;
    // What the renderer multiplies the object's colours by (RiseFade fades it).
    float opacity() const { return opacity_; }
    float effectiveDuration() const { return duration * durationMultiplier; }

    void awake() override { initialize(); }
    void onEnable() override;
    void onDisable() override;
    void update() override;
    static void describe(TypeBuilder<FeedbackPlayer>& t);

private:
    void apply(float t);
    void restore();
    void record(const char* what);

    bool playing_ = false;
    bool applied_ = false;  // the motion has moved the object since the base was taken
    float elapsed_ = 0;
    float opacity_ = 1;
    Vec3 basePosition_{0};
    Vec3 baseScale_{1};
    float baseAlpha_ = 1;
};

}  // namespace fr
