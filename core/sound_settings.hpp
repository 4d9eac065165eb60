#pragma once
// The player's switches for sound, music and vibration, and the small panel that sets them.
//
// Stored as "SoundOn", "MusicOn" and "VibrationOn" (ints: 1 on, 0 off; on when absent; any
// other stored value reads as on). applySoundSettings hands them to the engine's audio and
// haptics services, which may be absent (a run without sound): then it only reads them.
// Every scene carries the panel (assets/templates/settings_panel.json): a gear button in a
// corner opens it over the scene, three toggles switch and store at once, "Close" hides it.

#include "platform/runtime/engine.hpp"
#include "platform/ui/label.hpp"

namespace fr {

struct SoundSwitches {
    bool sound = true;
    bool music = true;
    bool vibration = true;
};

SoundSwitches readSoundSwitches(const SettingsStore& settings);
// Reads the switches and applies them to the engine's audio and haptics.
void applySoundSettings(Engine& engine);

class SettingsPanel : public Behaviour {
    FR_COMPONENT(SettingsPanel)
public:
    ObjectRef panel;  // shown by Open, hidden by Close (hidden at start)
    Handle<Label> soundLabel;
    Handle<Label> musicLabel;
    Handle<Label> vibrationLabel;

    void start() override;
    void Open();
    void Close();
    void ToggleSound();
    void ToggleMusic();
    void ToggleVibration();
    static void describe(TypeBuilder<SettingsPanel>& t);

private:
    void toggle(std::string_view key);
    void refresh();
};

}  // namespace fr
