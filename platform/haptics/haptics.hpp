#pragma once
// Haptics: a short buzz under the thumb for the moments that matter (a purchase, a merge, a
// win; never every coin). The engine owns the backend (Engine::setHaptics); effect hooks'
// haptic actions ({"haptic": "medium"}) pulse it. Backends: the browser's vibration motor
// (platform/web/web_haptics.hpp, where the device has one) and none on the desktop.

#include <cstdint>
#include <string_view>

namespace fr {

enum class HapticStrength : std::uint8_t { Light, Medium, Heavy };

// "light", "medium", "heavy"; false for any other name.
bool parseHapticStrength(std::string_view name, HapticStrength& out);
const char* hapticStrengthName(HapticStrength strength);
// How long the motor runs: short enough to feel like a tap, not a ring.
int hapticMillis(HapticStrength strength);

class Haptics {
public:
    virtual ~Haptics() = default;
    // Whether the device can vibrate at all.
    virtual bool available() const = 0;
    // A pulse, unless vibration is switched off.
    void pulse(HapticStrength strength) {
        if (enabled_) vibrate(hapticMillis(strength));
    }
    // The player's vibration switch.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }

protected:
    virtual void vibrate(int millis) = 0;

private:
    bool enabled_ = true;
};

// A device without a motor (the desktop).
class NullHaptics : public Haptics {
public:
    bool available() const override { return false; }

protected:
    void vibrate(int) override {}
};

}  // namespace fr
