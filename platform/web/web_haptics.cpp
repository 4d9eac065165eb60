#include "platform/web/web_haptics.hpp"

#include <emscripten/emscripten.h>

namespace {

EM_JS(int, fr_haptics_available, (),
      { return typeof navigator != "undefined" && typeof navigator.vibrate == "function" ? 1 : 0; });

// A page without user activation refuses (and some browsers throw): a pulse is never worth an error.
EM_JS(void, fr_haptics_vibrate, (int millis), {
    if (typeof navigator == "undefined" || typeof navigator.vibrate != "function") return;
    try {
        navigator.vibrate(millis);
    } catch (e) {
    }
});

}  // namespace

namespace fr {

bool WebHaptics::available() const {
    return fr_haptics_available() != 0;
}

void WebHaptics::vibrate(int millis) {
    fr_haptics_vibrate(millis);
}

}  // namespace fr
