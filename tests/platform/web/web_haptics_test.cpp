/*
 * Checks which vibration lengths reach navigator.vibrate by replacing node's navigator with a fake
 * that appends each length to a global array. Each test installs its fake first, which also
 * empties the array, and then builds the haptics object.
 */
#include "platform/web/web_haptics.hpp"

#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// A page's navigator with (or without) a vibration motor that records its calls.
EM_JS(void, fakeVibrationMotor, (int withMotor), {
    globalThis.vibrations = [];
    globalThis.navigator = {};
    if (withMotor) {
        globalThis.navigator.vibrate = function(ms) {
            globalThis.vibrations.push(ms);
            return true;
        };
    }
});

EM_JS(void, hapticVibrationsJson, (char* out, int capacity),
      { stringToUTF8(JSON.stringify(globalThis.vibrations || null), out, capacity); });

std::string vibrations() {
    char text[256];
    hapticVibrationsJson(text, sizeof text);
    return text;
}

}  // namespace

TEST(WebHaptics, PulsesGoToTheMotorUnlessSwitchedOff) {
    fakeVibrationMotor(1);
    fr::WebHaptics haptics;
    EXPECT_TRUE(haptics.available());
    haptics.pulse(fr::HapticStrength::Light);
    haptics.pulse(fr::HapticStrength::Heavy);
    haptics.setEnabled(false);
    haptics.pulse(fr::HapticStrength::Medium);
    // Light asked for 12 ms and Heavy for 45; the Medium pulse came after the switch-off and left
    // no entry.
    EXPECT_EQ(vibrations(), "[12,45]");
}

TEST(WebHaptics, ADeviceWithoutAMotorIsSkipped) {
    fakeVibrationMotor(0);
    fr::WebHaptics haptics;
    EXPECT_FALSE(haptics.available());
    haptics.pulse(fr::HapticStrength::Heavy);  // nothing to call, nothing thrown
    EXPECT_EQ(vibrations(), "[]");
}
