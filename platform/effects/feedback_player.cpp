/*
 * Plays one motion on its object by writing position, scale and label alpha relative to a captured
 * base. play() captures that base and shows the first pose; update() then adds up game time, turns
 * it into a progress from 0 to 1 and passes that to apply(). restore() undoes what apply() did,
 * and the applied_ flag links the two. Disabling the component resets the motion without firing
 * onStop.
 */
#include "platform/effects/feedback_player.hpp"

#include "platform/runtime/reflect_impl.hpp"
#include "platform/ui/label.hpp"

namespace fr {

void FeedbackPlayer::initialize() {
    basePosition_ = object().localPosition();
    baseScale_ = object().localScale();
    if (const auto* label = object().getComponent<Label>()) baseAlpha_ = label->color.a;
}

void FeedbackPlayer::record(const char* what) {
    engine().trace().record(TraceEvent{"feedback", object().path(), "FeedbackPlayer", "", -1, what});
}

void FeedbackPlayer::play() {
    record("play");
    // Back to the base first, so that repeated pops never grow; then the base is taken again
    // (game code may have moved the object since).
    restore();
    initialize();
    playing_ = true;
    elapsed_ = 0;
    if (!onPlay.empty()) onPlay.fire();
    // Shows the first pose at once: a Drop starts at its full height instead of resting until the
    // next update.
    apply(0);
}

void FeedbackPlayer::stop() {
    record("stop");
    // Read before reset() clears it: onStop fires only for a play still running, while the trace
    // entry is written either way.
    const bool was = playing_;
    reset();
    if (was && !onStop.empty()) onStop.fire();
}

void FeedbackPlayer::reset() {
    restore();
    playing_ = false;
    elapsed_ = 0;
    opacity_ = 1;
}

float FeedbackPlayer::progress() const {
    const float d = effectiveDuration();
    if (!(d > 0)) return 1;
    return clampLowerFirst(elapsed_ / d, 0.0f, 1.0f);
}

void FeedbackPlayer::onEnable() {
    if (playOnEnable) play();
}

void FeedbackPlayer::onDisable() {
    reset();
}

void FeedbackPlayer::update() {
    if (!playing_) return;
    elapsed_ += engine().time().deltaTime;
    const float t = progress();
    if (t >= 1) {
        // The time beyond the end carries over: 0.32 s of a 0.3 s loop continues at 0.02 s.
        // Without the duration test a loop of no length would never finish.
        if (loop && effectiveDuration() > 0) {
            elapsed_ -= effectiveDuration();
            apply(progress());
            return;
        }
        // A risen text stays up and faded until the next play; the other motions end at rest.
        if (motion == FeedbackMotion::RiseFade)
            apply(1);
        else
            restore();
        // Cleared before the hook fires, so an onStop action that plays this again is not
        // cancelled.
        playing_ = false;
        if (!onStop.empty()) onStop.fire();
        return;
    }
    apply(t);
}

void FeedbackPlayer::restore() {
    // Without this test a reset after a finished Pop would pull the object back from wherever game
    // code had moved it since.
    if (!applied_) return;
    applied_ = false;
    SceneObject& o = object();
    o.setLocalPosition(basePosition_);
    o.setLocalScale(baseScale_);
    opacity_ = 1;
    if (motion == FeedbackMotion::RiseFade)
        if (auto* label = o.getComponent<Label>()) label->color.a = baseAlpha_;
}

void FeedbackPlayer::apply(float t) {
    if (motion == FeedbackMotion::None) return;
    applied_ = true;
    SceneObject& o = object();
    const float bump = detSin(kPi * t);  // 0 → 1 → 0
    switch (motion) {
        case FeedbackMotion::None:
            break;
        case FeedbackMotion::Pop:
            o.setLocalScale(baseScale_ * (1 + amplitude * bump));
            break;
        case FeedbackMotion::Pulse: {
            const float n = static_cast<float>(repeat > 0 ? repeat : 1);
            // The fractional part restarts the bump: with repeat 2, t = 0.75 gives 1.5, then 0.5,
            // the peak of the second bump.
            const float s = detSin(kPi * (t * n - truncFloat(t * n)));
            o.setLocalScale(baseScale_ * (1 + amplitude * s));
            break;
        }
        case FeedbackMotion::RiseFade:
            o.setLocalPosition(basePosition_ + Vec3(0, distance * t, 0));
            opacity_ = 1 - t;
            break;
        case FeedbackMotion::Shake: {
            const float wave = detSin(kPi * 8 * t) * (1 - t);
            o.setLocalPosition(basePosition_ + Vec3(distance * wave, 0, 0));
            break;
        }
        case FeedbackMotion::Drop: {
            // The first 70 %: a fall that speeds up (t²); the rest: one small bounce.
            const float fall = t < 0.7f ? 1 - (t / 0.7f) * (t / 0.7f) : 0.0f;
            // Fall and bounce are both 0 at t = 0.7, so they join without a jump. The height is
            // 0.75 × distance at t = 0.35 and amplitude at t = 0.85.
            const float bounce = t < 0.7f ? 0.0f : detSin(kPi * (t - 0.7f) / 0.3f);
            o.setLocalPosition(basePosition_ + Vec3(0, distance * fall + amplitude * bounce, 0));
            break;
        }
    }
    if (motion == FeedbackMotion::RiseFade)
        if (auto* label = o.getComponent<Label>()) label->color.a = baseAlpha_ * opacity_;
}

void FeedbackPlayer::describe(TypeBuilder<FeedbackPlayer>& t) {
    t.field("duration", &FeedbackPlayer::duration)
        .field("durationMultiplier", &FeedbackPlayer::durationMultiplier)
        .field("motion", &FeedbackPlayer::motion)
        .field("amplitude", &FeedbackPlayer::amplitude)
        .field("distance", &FeedbackPlayer::distance)
        .field("repeat", &FeedbackPlayer::repeat)
        .field("loop", &FeedbackPlayer::loop)
        .field("playOnEnable", &FeedbackPlayer::playOnEnable)
        .field("onPlay", &FeedbackPlayer::onPlay)
        .field("onStop", &FeedbackPlayer::onStop);
    // A hook's Call action finds an operation by these names, so renaming one breaks the hooks
    // that use it.
    t.op("play", &FeedbackPlayer::play)
        .op("stop", &FeedbackPlayer::stop)
        .op("reset", &FeedbackPlayer::reset)
        .op("initialize", &FeedbackPlayer::initialize);
}

FR_DEFINE_COMPONENT(FeedbackPlayer)

}  // namespace fr
