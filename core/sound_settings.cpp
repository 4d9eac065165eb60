/*
 * Keeps the three switches in the stored settings and carries them to the engine's services and
 * the panel's labels. The settings store is the single source: the panel holds no copy of a
 * switch, and both applySoundSettings and refresh read the store again. A toggle therefore has to
 * write first, then apply and refresh.
 */
#include "core/sound_settings.hpp"

#include "core/stored_keys.hpp"
#include "platform/audio/audio_service.hpp"
#include "platform/haptics/haptics.hpp"
#include "platform/runtime/reflect_impl.hpp"

namespace fr {

namespace {

// The three switch keys allow the whole int range, so a stored -1 is not clamped to 0 and reads as
// on.
bool isOn(const SettingsStore& settings, keys::IntKey key) {
    return keys::read(settings, key) != 0;  // 0 is off; anything else the game never writes reads as on
}

std::string switchText(const char* what, bool on) {
    return std::string(what) + (on ? ": ON" : ": OFF");
}

}  // namespace

SoundSwitches readSoundSwitches(const SettingsStore& settings) {
    return {isOn(settings, keys::SoundOn), isOn(settings, keys::MusicOn), isOn(settings, keys::VibrationOn)};
}

void applySoundSettings(Engine& engine) {
    const SoundSwitches on = readSoundSwitches(engine.settings());
    if (AudioService* audio = engine.audio()) {
        audio->setSoundOn(on.sound);
        audio->setMusicOn(on.music);
    }
    if (Haptics* haptics = engine.haptics()) haptics->setEnabled(on.vibration);
}

// The stored switches are applied here although the panel stays hidden, so the services take up
// the player's choice without the panel being opened.
void SettingsPanel::start() {
    if (SceneObject* p = panel.get()) p->setActive(false);
    applySoundSettings(engine());
    refresh();
}

void SettingsPanel::Open() {
    if (SceneObject* p = panel.get()) p->setActive(true);
    refresh();
}

void SettingsPanel::Close() {
    if (SceneObject* p = panel.get()) p->setActive(false);
}

void SettingsPanel::ToggleSound() {
    toggle(keys::SoundOn.name);
}

void SettingsPanel::ToggleMusic() {
    toggle(keys::MusicOn.name);
}

void SettingsPanel::ToggleVibration() {
    toggle(keys::VibrationOn.name);
}

// The fallback 1 repeats the default of the three switch keys, so the first toggle of an absent
// key turns it off. A stored 5 counts as on and becomes 0; the next toggle writes 1.
void SettingsPanel::toggle(std::string_view key) {
    SettingsStore& settings = engine().settings();
    const bool on = settings.getInt(key, 1) != 0;
    settings.setInt(key, on ? 0 : 1);
    settings.persist();  // a switch is kept at once
    applySoundSettings(engine());
    refresh();
}

void SettingsPanel::refresh() {
    const SoundSwitches on = readSoundSwitches(engine().settings());
    if (soundLabel) soundLabel->setText(switchText("Sound", on.sound));
    if (musicLabel) musicLabel->setText(switchText("Music", on.music));
    if (vibrationLabel) vibrationLabel->setText(switchText("Vibration", on.vibration));
}

void SettingsPanel::describe(TypeBuilder<SettingsPanel>& t) {
    t.field("panel", &SettingsPanel::panel)
        .field("soundLabel", &SettingsPanel::soundLabel)
        .field("musicLabel", &SettingsPanel::musicLabel)
        .field("vibrationLabel", &SettingsPanel::vibrationLabel)
        .op("Open", &SettingsPanel::Open)
        .op("Close", &SettingsPanel::Close)
        .op("ToggleSound", &SettingsPanel::ToggleSound)
        .op("ToggleMusic", &SettingsPanel::ToggleMusic)
        .op("ToggleVibration", &SettingsPanel::ToggleVibration);
}

FR_DEFINE_COMPONENT(SettingsPanel)

}  // namespace fr
