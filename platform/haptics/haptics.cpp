/*
 * One table links each strength to its name and pulse length, and all three functions search it. A
 * new strength needs a row here, or it gets the name "?" and a pulse of 0 ms.
 */
#include "platform/haptics/haptics.hpp"

namespace fr {

namespace {

struct StrengthInfo {
    HapticStrength strength;
    const char* name;
    int millis;
};
constexpr StrengthInfo kStrengths[] = {
    {HapticStrength::Light, "light", 12},
    {HapticStrength::Medium, "medium", 25},
    {HapticStrength::Heavy, "heavy", 45},
};

}  // namespace

// The match is exact and case-sensitive; `out` is left untouched on failure.
bool parseHapticStrength(std::string_view name, HapticStrength& out) {
    for (const StrengthInfo& s : kStrengths)
        if (name == s.name) {
            out = s.strength;
            return true;
        }
    return false;
}

const char* hapticStrengthName(HapticStrength strength) {
    for (const StrengthInfo& s : kStrengths)
        if (s.strength == strength) return s.name;
    return "?";
}

int hapticMillis(HapticStrength strength) {
    for (const StrengthInfo& s : kStrengths)
        if (s.strength == strength) return s.millis;
    return 0;
}

}  // namespace fr
