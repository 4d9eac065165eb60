/*
 * Keeps the time and the particle count of a play: play() resets both, and update() advances them
 * until the duration ends a play that does not loop.
 */
#include "platform/graphics/particle_system.hpp"

#include "platform/runtime/reflect_impl.hpp"

namespace fr {

void ParticleSystem::play() {
    playing_ = true;
    playTime_ = 0;
    emitCarry_ = 0;
    emitted_ = burst > 0 ? burst : 0;
    ++plays_;
}

void ParticleSystem::stop() {
    // Time and count keep their values until the next play().
    playing_ = false;
}

void ParticleSystem::update() {
    if (!playing_) return;
    const float dt = engine().time().deltaTime;
    playTime_ += dt;
    // The carry holds the fraction of a particle between frames: at rate 8 and 1/16 s it gains
    // 0.5, so every second frame emits one. Without it none would ever be emitted.
    emitCarry_ += static_cast<double>(rate > 0 ? rate : 0) * dt;
    const auto whole = static_cast<std::int64_t>(emitCarry_);
    emitted_ += whole;
    emitCarry_ -= static_cast<double>(whole);
    // Tested after emission, so the last frame's particles still count.
    if (!loop && playTime_ >= duration) playing_ = false;
}

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& t) {
    t.field("color", &ParticleSystem::color)
        .field("rate", &ParticleSystem::rate)
        .field("burst", &ParticleSystem::burst)
        .field("duration", &ParticleSystem::duration)
        .field("loop", &ParticleSystem::loop)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize);
    t.op("play", &ParticleSystem::play).op("stop", &ParticleSystem::stop);
}

FR_DEFINE_COMPONENT(ParticleSystem)

}  // namespace fr
