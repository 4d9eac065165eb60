// The browser's OpenAL (the web toolchain's, over Web Audio) where there is no page: node
// has no AudioContext, so the service starts without sound and keeps its rules.

#include <gtest/gtest.h>

#include "platform/audio/audio_service.hpp"
#include "platform/openal/openal_backend.hpp"
#include "platform/services/log.hpp"

TEST(WebAudio, WithoutAnAudioContextTheGamePlaysSilently) {
    fr::Log log;
    log.setEcho(nullptr);
    fr::AudioService audio(fr::openAudioBackend(fr::kAudioVoices, log), &log);
    EXPECT_TRUE(log.contains("audio: no audio output device; playing without sound"));
    EXPECT_EQ(audio.backend().name(), "no audio");
    audio.addGameSounds();
    EXPECT_TRUE(log.contains("audio: 18 sounds synthesised in"));
    EXPECT_TRUE(audio.play("coin"));
    EXPECT_FALSE(audio.play("coin")) << "the cooldown still holds";
    EXPECT_TRUE(audio.playMusic("music"));
}
