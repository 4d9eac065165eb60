#pragma once
// The game's sounds, made by the synthesiser when the audio service starts: seventeen effects
// and a music loop, each with the rules it plays by. Scene files name them in sound
// actions ({"sound": "coin"}). docs/PLATFORM_SERVICES.md gives the reasoning behind each.

#include <string>
#include <vector>

#include "platform/audio/audio_service.hpp"
#include "platform/audio/synth.hpp"

namespace fr {

inline constexpr int kSoundRate = 48000;
// The music holds nothing above 8 kHz worth keeping: half the rate, half the memory and
// half the time to make it.
inline constexpr int kMusicRate = 24000;
inline constexpr float kEffectPeakDbfs = -3;    // every effect's peak
inline constexpr float kMusicPeakDbfs = -10;    // the music sits under the effects
inline constexpr double kMusicLoopSeconds = 8;  // four bars at 120 beats a minute

struct GameSound {
    std::string name;
    SoundRules rules;
    bool music = false;
    std::vector<Note> (*notes)();
};

// The table, effects first and the music ("music") last.
const std::vector<GameSound>& gameSounds();
// Renders and finishes one sound (at kSoundRate; the music at kMusicRate).
SampleBuffer synthesiseGameSound(const GameSound& sound);

}  // namespace fr
