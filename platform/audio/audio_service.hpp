#pragma once
// The audio service: the game's side of the sound. The backend mixes (OpenAL: gain, pitch,
// looping); the service decides what plays on which voice: a cap of voices with stealing by
// priority and age, a cooldown per sound so that thirty coins a second stay a clear patter,
// pitch jitter and a rising pitch for quick series, one looping music voice under the
// effects, master, music and effects volumes and the sound and music switches.
// The engine owns it (Engine::setAudio): effect hooks' sound actions play through it, the
// end of every frame advances its clock (and has a loopback device mix the frame), and the
// application's pause holds every voice. docs/PLATFORM_SERVICES.md.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_backend.hpp"
#include "platform/runtime/random.hpp"

namespace fr {

class Log;
struct SampleBuffer;

// How one sound plays.
struct SoundRules {
    float gain = 1;         // its level in the mix, before the volumes
    int priority = 1;       // when every voice plays, a sound takes the voice of a lower or equal priority
    float cooldown = 0;     // seconds from one start to the next; a play sooner is dropped
    int maxVoices = 0;      // the most voices it holds at once, its oldest giving way (0: no limit of its own)
    float pitchJitter = 0;  // each start: pitch × (1 ± up to this)
    // Starts closer together than this (seconds) form a series: each climbs to the next of
    // `seriesSemitones`, round again after the last. 0: no series.
    float seriesWindow = 0;
    std::vector<float> seriesSemitones = {};
};

struct AudioConfig {
    std::uint64_t seed = 0xa0d1;  // of the pitch jitter (the game's own random numbers stay untouched)
};

struct AudioVolumes {
    float master = 1;
    float music = 1;
    float effects = 1;
    bool soundOn = true;
    bool musicOn = true;
};

struct AudioStats {
    std::int64_t started = 0;     // effect voices started
    std::int64_t cooledDown = 0;  // plays dropped by a cooldown
    std::int64_t stolen = 0;      // voices cut for a new start
    std::int64_t noVoice = 0;     // plays dropped: every voice held a higher priority
    std::int64_t silent = 0;      // plays dropped: muted, volume zero or paused
    std::int64_t unknown = 0;     // plays of a name the service does not hold
};

class AudioService {
public:
    // The backend's last voice plays the music, the others the effects (so their number is
    // the cap). `log` (optional) gets the start-up line and one line per unknown sound name.
    explicit AudioService(std::unique_ptr<AudioBackend> backend, Log* log = nullptr, AudioConfig config = {});
    ~AudioService();
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    // Stores a sound under a name (a second one replaces the first). False if the backend
    // cannot store it.
    bool addSound(std::string name, const SampleBuffer& samples, SoundRules rules = {});
    // Synthesises the game's sounds and its music loop (platform/audio/game_sounds.hpp) and
    // stores them; the log gets the time it took and the bytes.
    void addGameSounds();
    bool hasSound(std::string_view name) const;

    // Starts a sound effect; true if a voice took it.
    bool play(std::string_view name);
    // Loops a sound on the music voice (the same music again goes on playing); false if unknown.
    bool playMusic(std::string_view name);
    void stopMusic();
    bool musicPlaying() const;

    // Volumes from 0 to 1 (anything else is clamped; NaN is 0). Playing voices follow at once.
    void setMasterVolume(float volume);
    void setMusicVolume(float volume);
    void setEffectsVolume(float volume);
    // Sound off cuts every effect and drops new plays; music off stops the music, which
    // starts again from its top when turned on.
    void setSoundOn(bool on);
    void setMusicOn(bool on);
    const AudioVolumes& volumes() const { return volumes_; }

    // The end of a frame of `seconds`: the clock of cooldowns and series moves on, and a
    // loopback backend mixes the frame. A runner that keeps time while the game is paused
    // calls it for those frames too (a loopback then mixes silence).
    void update(double seconds);
    // The application went to the background or came back: every voice holds, and plays
    // meanwhile are dropped.
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    int voicesPlaying() const;  // effect voices
    double clock() const { return clock_; }
    const AudioStats& stats() const { return stats_; }
    AudioBackend& backend() { return *backend_; }

private:
    struct Sound {
        std::string name;
        int buffer = -1;
        std::size_t bytes = 0;
        SoundRules rules;
        double lastStart = -1e9;
        std::size_t seriesStep = 0;
    };
    struct Voice {
        int sound = -1;  // -1: free
        std::uint64_t serial = 0;
    };
    int findSound(std::string_view name) const;
    int takeVoice(int sound);
    float effectGain(const Sound& sound) const;
    float musicGain() const;
    void refreshGains();
    void startMusic();

    std::unique_ptr<AudioBackend> backend_;
    Log* log_;
    std::vector<Sound> sounds_;
    std::vector<Voice> voices_;  // the effect voices; the music plays on the voice after them
    int musicVoice_ = -1;
    int music_ = -1;  // the sound wanted on the music voice
    bool musicStarted_ = false;
    AudioVolumes volumes_;
    bool paused_ = false;
    double clock_ = 0;
    std::uint64_t serial_ = 0;
    Random random_;
    AudioStats stats_;
    std::vector<std::string> unknownNames_;
};

}  // namespace fr
