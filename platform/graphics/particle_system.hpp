#pragma once
// A particle emitter's settings and play state. Particles are not simulated here: a
// renderer draws particle i of a play from (play time, i, the settings) alone, so that the
// same run looks the same. While playing, `rate` particles a second are emitted (plus
// `burst` at the start of each play); a play lasts `duration` seconds, or until stop()
// when looping.

#include <cstdint>

#include "platform/runtime/engine.hpp"

namespace fr {

class ParticleSystem : public Component {
    FR_COMPONENT(ParticleSystem)
public:
    Color color{1, 1, 1, 1};
    float rate = 10;         // particles per second
    std::int32_t burst = 0;  // particles at the start of a play
    float duration = 1;      // seconds
    bool loop = false;
    bool playOnAwake = false;
    float startLifetime = 1;  // seconds
    float startSpeed = 2;     // world units per second
    float startSize = 0.2f;   // world units

    void play();
    void stop();
    void setColor(Color c) { color = c; }
    bool isPlaying() const { return playing_; }
    float playTime() const { return playTime_; }       // seconds since the play started
    std::int64_t emitted() const { return emitted_; }  // particles emitted in this play
    std::int32_t plays() const { return plays_; }      // plays since the component was made

    void awake() override {
        if (playOnAwake) play();
    }
    void update() override;
    static void describe(TypeBuilder<ParticleSystem>& t);

private:
    bool playing_ = false;
    float playTime_ = 0;
    double emitCarry_ = 0;
    std::int64_t emitted_ = 0;
    std::int32_t plays_ = 0;
};

}  // namespace fr
