/*
 * Turns calls for sounds by name into starts on the backend's numbered voices. Sounds sit in a
 * list and are held elsewhere by index. A play passes the mute, pause and cooldown tests, claims
 * an effect voice, gets its pitch and then starts. The music runs beside this on a voice of its
 * own, so effects can't steal it. Cooldowns, series and voice age rest on a clock that moves only
 * in update and on a serial that grows with each start, so the frame loop must keep calling
 * update.
 */
#include "platform/audio/audio_service.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/audio/game_sounds.hpp"
#include "platform/audio/synth.hpp"
#include "platform/services/log.hpp"

namespace fr {

namespace {

float clampVolume(float v) {
    return v > 0 ? std::min(v, 1.0f) : 0.0f;  // NaN fails the test and gives 0
}

// A microsecond of slack (the engine counts time in microseconds), so that a cooldown of
// 0.1f lets through a play six frames of 1/60 s later.
constexpr double kSlack = 1e-6;

}  // namespace

// A null backend is replaced by the silent one, so the other methods use backend_ without a check.
AudioService::AudioService(std::unique_ptr<AudioBackend> backend, Log* log, AudioConfig config)
    : backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>(kAudioVoices)),
      log_(log),
      random_(config.seed) {
    // With 13 voices, effects get 0 to 11 and music gets 12. With one voice there is only music,
    // and with none musicVoice_ stays -1 and plays find no voice.
    const int voices = backend_->voices();
    if (voices > 0) {
        musicVoice_ = voices - 1;
        voices_.resize(static_cast<std::size_t>(voices - 1));
    }
}

AudioService::~AudioService() = default;

bool AudioService::addSound(std::string name, const SampleBuffer& samples, SoundRules rules) {
    std::vector<std::int16_t> pcm(samples.samples.size());
    // Samples beyond full scale are clamped first, as they would overflow 16 bits: 1.0 gives
    // 32767, 0.5 gives 16384 and -1.0 gives -32767.
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples.samples[i], -1.0f, 1.0f) * 32767.0f));
    const int buffer = backend_->addBuffer(pcm, samples.sampleRate);
    if (buffer < 0) return false;
    Sound sound{std::move(name), buffer, pcm.size() * sizeof(std::int16_t), std::move(rules)};
    // A replacement keeps its index, because voices_ and music_ refer to sounds by index. Its
    // cooldown and series start afresh.
    if (int existing = findSound(sound.name); existing >= 0)
        sounds_[existing] = std::move(sound);
    else
        sounds_.push_back(std::move(sound));
    return true;
}

void AudioService::addGameSounds() {
    const auto started = std::chrono::steady_clock::now();
    std::size_t bytes = 0;
    for (const GameSound& g : gameSounds()) {
        addSound(g.name, synthesiseGameSound(g), g.rules);
        bytes += sounds_[findSound(g.name)].bytes;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (log_)
        log_->write("audio: " + std::to_string(gameSounds().size()) + " sounds synthesised in " +
                    std::to_string(static_cast<int>(std::lround(ms))) + " ms, " + std::to_string(bytes / 1024) +
                    " KiB of samples (" + backend_->name() + ")");
}

int AudioService::findSound(std::string_view name) const {
    for (std::size_t i = 0; i < sounds_.size(); ++i)
        if (sounds_[i].name == name) return static_cast<int>(i);
    return -1;
}

bool AudioService::hasSound(std::string_view name) const {
    return findSound(name) >= 0;
}

// The product of the volumes and the sound's own level, so a master of 0.5, effects of 0.5 and a
// gain of 0.8 give 0.2. play takes a result of 0 as muted.
float AudioService::effectGain(const Sound& sound) const {
    return volumes_.soundOn ? volumes_.master * volumes_.effects * sound.rules.gain : 0.0f;
}

float AudioService::musicGain() const {
    if (music_ < 0 || !volumes_.musicOn) return 0;
    return volumes_.master * volumes_.music * sounds_[music_].rules.gain;
}

// Picks the voice for a new start, or -1. The caller must start it and record it in voices_, since
// a stolen voice still carries its old sound here.
int AudioService::takeVoice(int sound) {
    // Finished voices are freed only here, so between plays an entry may name a sound that has
    // already ended.
    for (std::size_t v = 0; v < voices_.size(); ++v)
        if (voices_[v].sound >= 0 && !backend_->playing(static_cast<int>(v))) voices_[v].sound = -1;
    // The sound's own limit: its oldest voice gives way.
    const int maxVoices = sounds_[sound].rules.maxVoices;
    if (maxVoices > 0) {
        int held = 0, oldest = -1;
        for (std::size_t v = 0; v < voices_.size(); ++v)
            if (voices_[v].sound == sound) {
                ++held;
                if (oldest < 0 || voices_[v].serial < voices_[oldest].serial) oldest = static_cast<int>(v);
            }
        // At its limit a sound recycles its own oldest voice even when others are free. With
        // maxVoices 2 and serials 5 and 9 held, the voice with 5 goes.
        if (held >= maxVoices) {
            ++stats_.stolen;
            return oldest;
        }
    }
    int best = -1;
    for (std::size_t v = 0; v < voices_.size(); ++v) {
        if (voices_[v].sound < 0) return static_cast<int>(v);
        const auto rank = [&](std::size_t i) {
            return std::pair(sounds_[voices_[i].sound].rules.priority, voices_[i].serial);
        };
        // Pairs compare priority first, then serial. Among (1, 7), (1, 4) and (2, 1) the second is
        // lowest: a new sound of priority 1 takes it, one of priority 0 gets -1.
        if (best < 0 || rank(v) < rank(best)) best = static_cast<int>(v);
    }
    // Every voice plays: the oldest of the lowest priority gives way, unless it ranks above.
    if (best < 0 || sounds_[voices_[best].sound].rules.priority > sounds_[sound].rules.priority) return -1;
    ++stats_.stolen;
    return best;
}

bool AudioService::play(std::string_view name) {
    const int index = findSound(name);
    if (index < 0) {
        ++stats_.unknown;
        // Each unknown play is counted, but a name is logged once, so a repeated call can't flood
        // the log.
        if (log_ && std::find(unknownNames_.begin(), unknownNames_.end(), name) == unknownNames_.end()) {
            unknownNames_.emplace_back(name);
            log_->write("audio: no sound \"" + std::string(name) + "\"");
        }
        return false;
    }
    Sound& sound = sounds_[index];
    const float gain = effectGain(sound);
    // This and the cooldown test come before takeVoice, so a dropped play steals no voice and
    // leaves lastStart and the series as they were.
    if (paused_ || !(gain > 0)) {
        ++stats_.silent;
        return false;
    }
    const double since = clock_ - sound.lastStart;
    if (since + kSlack < sound.rules.cooldown) {
        ++stats_.cooledDown;
        return false;
    }
    const int voice = takeVoice(index);
    if (voice < 0) {
        ++stats_.noVoice;
        return false;
    }
    float semitones = 0;
    const SoundRules& rules = sound.rules;
    if (rules.seriesWindow > 0 && !rules.seriesSemitones.empty()) {
        // With a window of 0.5 and semitones 0, 2, 4, starts 0.2 s apart play 0, 2, 4, 0. A longer
        // gap returns to the first step.
        sound.seriesStep =
            since <= rules.seriesWindow + kSlack ? (sound.seriesStep + 1) % rules.seriesSemitones.size() : 0;
        semitones = rules.seriesSemitones[sound.seriesStep];
    }
    // Twelve semitones double the rate. The jitter then scales it: a random value of 0.75 with a
    // jitter of 0.1 multiplies the pitch by 1.05.
    float pitch = std::exp2(semitones / 12.0f);
    if (rules.pitchJitter > 0) pitch *= 1 + rules.pitchJitter * (random_.value() * 2 - 1);
    backend_->start(voice, sound.buffer, gain, pitch, false);
    voices_[voice] = Voice{index, ++serial_};
    sound.lastStart = clock_;
    ++stats_.started;
    return true;
}

// Brings the music voice in line with music_ and the switch. While music is off the choice stays
// in music_, so switching it on can start it.
void AudioService::startMusic() {
    if (musicVoice_ < 0 || music_ < 0) return;
    if (!volumes_.musicOn) {
        backend_->stop(musicVoice_);
        musicStarted_ = false;
        return;
    }
    backend_->start(musicVoice_, sounds_[music_].buffer, musicGain(), 1, true);
    musicStarted_ = true;
}

bool AudioService::playMusic(std::string_view name) {
    const int index = findSound(name);
    if (index < 0) {
        ++stats_.unknown;
        return false;
    }
    if (index == music_ && musicStarted_) return true;
    music_ = index;
    startMusic();
    return true;
}

void AudioService::stopMusic() {
    if (musicVoice_ >= 0) backend_->stop(musicVoice_);
    music_ = -1;
    musicStarted_ = false;
}

// Reports what was asked of the backend, not what it plays, so it stays true during a pause.
bool AudioService::musicPlaying() const {
    return music_ >= 0 && musicStarted_;
}

void AudioService::refreshGains() {
    for (std::size_t v = 0; v < voices_.size(); ++v)
        if (voices_[v].sound >= 0) backend_->setGain(static_cast<int>(v), effectGain(sounds_[voices_[v].sound]));
    if (musicStarted_) backend_->setGain(musicVoice_, musicGain());
}

void AudioService::setMasterVolume(float volume) {
    volumes_.master = clampVolume(volume);
    refreshGains();
}

void AudioService::setMusicVolume(float volume) {
    volumes_.music = clampVolume(volume);
    refreshGains();
}

void AudioService::setEffectsVolume(float volume) {
    volumes_.effects = clampVolume(volume);
    refreshGains();
}

void AudioService::setSoundOn(bool on) {
    volumes_.soundOn = on;
    // Voices are freed as they are cut, so later gain changes skip them.
    if (!on)
        for (std::size_t v = 0; v < voices_.size(); ++v)
            if (voices_[v].sound >= 0) {
                backend_->stop(static_cast<int>(v));
                voices_[v].sound = -1;
            }
}

void AudioService::setMusicOn(bool on) {
    // Without this test, setting the switch to on again would restart the music from its top.
    if (volumes_.musicOn == on) return;
    volumes_.musicOn = on;
    startMusic();
}

void AudioService::update(double seconds) {
    // The negated test also turns away NaN, which would spoil the clock for good.
    if (!(seconds > 0)) return;
    clock_ += seconds;
    backend_->endFrame(seconds);
}

void AudioService::setPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    backend_->setPaused(paused);
}

int AudioService::voicesPlaying() const {
    int n = 0;
    for (std::size_t v = 0; v < voices_.size(); ++v)
        if (voices_[v].sound >= 0 && backend_->playing(static_cast<int>(v))) ++n;
    return n;
}

}  // namespace fr
