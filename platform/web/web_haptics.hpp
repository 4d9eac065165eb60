#pragma once
// Haptics in the browser: navigator.vibrate, where the device has a motor (phones with
// Chromium-based browsers; desktops and iOS Safari have none, and the pulse is skipped).

#include "platform/haptics/haptics.hpp"

namespace fr {

class WebHaptics final : public Haptics {
public:
    bool available() const override;

protected:
    void vibrate(int millis) override;
};

}  // namespace fr
