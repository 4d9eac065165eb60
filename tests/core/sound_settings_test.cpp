/*
 * Tests that the stored sound, music and vibration switches reach the audio and haptics services
 * and the panel's labels, and that a toggle travels back to the settings. The fixture gives the
 * engine null services, and build() lays out the panel and runs one frame, in which the stored
 * values are applied. A test that wants a stored value to count at the start therefore writes it
 * before build().
 */
#include "core/sound_settings.hpp"

#include <gtest/gtest.h>

#include "platform/audio/audio_backend.hpp"
#include "platform/audio/audio_service.hpp"
#include "platform/haptics/haptics.hpp"

namespace fr {
namespace {

struct SoundSettingsTest : ::testing::Test {
    Engine engine;
    SettingsPanel* panel = nullptr;
    SceneObject* window = nullptr;
    Label* sound = nullptr;
    Label* music = nullptr;
    Label* vibration = nullptr;

    SoundSettingsTest() {
        // The services exist before any panel does, so the first frame has something to apply the
        // switches to.
        engine.setAudio(std::make_unique<AudioService>(std::make_unique<NullAudioBackend>(kAudioVoices)));
        engine.setHaptics(std::make_unique<NullHaptics>());
    }
    void build() {
        SceneObject* root = engine.createObject("Settings");
        window = engine.createObject("Panel", root);
        sound = engine.createObject("Sound", window)->addComponent<Label>();
        music = engine.createObject("Music", window)->addComponent<Label>();
        vibration = engine.createObject("Vibration", window)->addComponent<Label>();
        panel = root->addComponent<SettingsPanel>();
        // The references are set before the first frame, because the panel hides its window and
        // fills its labels there.
        panel->panel = ObjectRef(window);
        panel->soundLabel = sound;
        panel->musicLabel = music;
        panel->vibrationLabel = vibration;
        engine.frame(1.0 / 60);
    }
    const AudioVolumes& volumes() { return engine.audio()->volumes(); }
};

TEST_F(SoundSettingsTest, StoredSwitchesApplyAtStartAndUnknownValuesReadAsOn) {
    // A fresh progress has everything on; 0 is off; a value the game never writes is on.
    struct Row {
        const char* stored;
        int value;
        bool on;
    };
    // Only 0 reads as off, so -7 counts as on just like 1.
    for (const Row row : {Row{"SoundOn", 0, false}, Row{"SoundOn", 1, true}, Row{"SoundOn", -7, true}}) {
        engine.settings().setInt(row.stored, row.value);
        EXPECT_EQ(readSoundSwitches(engine.settings()).sound, row.on) << row.value;
    }
    engine.settings().setInt("SoundOn", 0);
    engine.settings().setInt("VibrationOn", 0);
    build();
    EXPECT_FALSE(volumes().soundOn);
    EXPECT_TRUE(volumes().musicOn);
    EXPECT_FALSE(engine.haptics()->enabled());
    EXPECT_FALSE(window->activeSelf());  // the panel waits for the gear
    EXPECT_EQ(sound->text(), "Sound: OFF");
    EXPECT_EQ(music->text(), "Music: ON");
    EXPECT_EQ(vibration->text(), "Vibration: OFF");
}

TEST_F(SoundSettingsTest, TogglesSwitchStoreAtOnceAndShow) {
    build();
    panel->Open();
    EXPECT_TRUE(window->activeSelf());
    panel->ToggleMusic();
    EXPECT_FALSE(volumes().musicOn);
    // The fallback of -1 is neither on nor off, so a 0 here proves the toggle wrote the key.
    EXPECT_EQ(engine.settings().getInt("MusicOn", -1), 0);
    EXPECT_FALSE(engine.settings().dirty());  // persisted, not left to the write-behind
    EXPECT_EQ(music->text(), "Music: OFF");
    panel->ToggleMusic();
    panel->ToggleVibration();
    EXPECT_TRUE(volumes().musicOn);
    EXPECT_FALSE(engine.haptics()->enabled());
    panel->Close();
    EXPECT_FALSE(window->activeSelf());
}

TEST_F(SoundSettingsTest, WithoutServicesTheSwitchesAreOnlyStored) {
    // The fixture's engine has both services, so a second one without them is needed here.
    Engine silent;
    applySoundSettings(silent);  // no audio, no haptics: nothing to apply, nothing breaks
    SceneObject* root = silent.createObject("Settings");
    SettingsPanel* bare = root->addComponent<SettingsPanel>();  // no panel, no labels
    silent.frame(1.0 / 60);
    bare->ToggleSound();
    bare->Open();
    EXPECT_EQ(silent.settings().getInt("SoundOn", -1), 0);
}

}  // namespace
}  // namespace fr
