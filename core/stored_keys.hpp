#pragma once
// Every stored key of the game in one place: name, type, the default its main reader
// falls back to and the range of values the game itself writes. Components read and write
// progress through these, never through bare strings. docs/STORED_PROGRESS.md lists who
// reads and writes each key and when, and how each key reads.
//
// One rule for every key: a stored value outside the key's range (a hand-edited or damaged
// store) reads as the nearest value of the range; a float that is NaN or infinite, or a key
// stored with another type, reads as absent (the default). Readers that know a tighter
// range from the scene (the harvester's platforms, the loader's levels) clamp further.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/services/settings.hpp"

namespace fr::keys {

inline constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
inline constexpr float kFloatMax = std::numeric_limits<float>::max();

// Ranges default to 0 … the largest value of the type: the game writes no negative figure.
struct IntKey {
    std::string_view name;
    std::int32_t fallback;
    std::int32_t lowest = 0;
    std::int32_t highest = kIntMax;
    std::int32_t within(std::int32_t v) const { return std::clamp(v, lowest, highest); }
};
struct FloatKey {
    std::string_view name;
    float fallback;
    float lowest = 0.0f;
    float highest = kFloatMax;
    float within(float v, float absent) const { return std::isfinite(v) ? std::clamp(v, lowest, highest) : absent; }
};
struct TextKey {
    std::string_view name;
};
// Keys made of a prefix and a number ("Prices" + 2 → "Prices2") or a scene name.
struct IntKeyFamily {
    std::string_view prefix;
    std::int32_t fallback;
    std::int32_t lowest = 0;
    std::int32_t highest = kIntMax;
    std::int32_t within(std::int32_t v) const { return std::clamp(v, lowest, highest); }
    std::string at(std::int64_t i) const { return std::string(prefix) + std::to_string(i); }
    std::string at(std::string_view suffix) const { return std::string(prefix) + std::string(suffix); }
};
struct FloatKeyFamily {
    std::string_view prefix;
    float fallback;
    float lowest = 0.0f;
    float highest = kFloatMax;
    float within(float v, float absent) const { return std::isfinite(v) ? std::clamp(v, lowest, highest) : absent; }
    std::string at(std::int64_t i) const { return std::string(prefix) + std::to_string(i); }
};

// Race and harvester.
inline constexpr FloatKey Money{"Money", 0.0f};
inline constexpr IntKey Golden{"Golden", 0};
inline constexpr IntKey Income{"Income", 0};  // the overtaking reads it with 1
inline constexpr IntKeyFamily Prices{"Prices", 0};
inline constexpr FloatKeyFamily PricesMult{"PricesMult", 0.0f};
inline constexpr IntKey decreaseMultiples{"decreaseMultiples", 0};
inline constexpr IntKey SpeedUpIndex{"SpeedUpIndex", 0};
inline constexpr IntKey indexNewHarvest{"indexNewHarvest", 0};
inline constexpr FloatKey fillNewHarvestValue{"fillNewHarvestValue", 0.0f};
inline constexpr TextKey harvestID{"harvestID"};
inline constexpr IntKey harvestPlatformIndex{"harvestPlatformIndex", 1};
inline constexpr IntKey harvestLoadersCount{"harvestLoadersCount", 2};
inline constexpr IntKeyFamily harvestLoaderLevel_{"harvestLoaderLevel_", 0};
inline constexpr IntKey harvestPosRnd{"harvestPosRnd", 100};  // 100: no race position yet
inline constexpr IntKey harvestToLoad{"harvestToLoad", 0};
inline constexpr IntKey maxPositionToSlider{"maxPositionToSlider", 0};

// The silo yard holds at most this many silos; "SilosCount" reads within it, in the race
// scene and in the store scene alike.
inline constexpr std::int32_t kSiloYardCapacity = 16;
// The highest silo level the race pays for: the yard's models are levels 0 … 10, and the
// yard reads "SilosLevel_" + i within its own models.
inline constexpr std::int32_t kSiloTopLevel = 10;

// Passive store income, silos and stores.
inline constexpr IntKey StorePassive{"StorePassive", 0};
inline constexpr IntKey IncomeStore{"IncomeStore", 1, 1};  // counts from 1
inline constexpr FloatKey moneyGainStore{"moneyGainStore", 0.0f};
inline constexpr IntKey SilosCount{"SilosCount", 0, 0, kSiloYardCapacity};
inline constexpr IntKeyFamily SilosLevel_{"SilosLevel_", 0, 0, kSiloTopLevel};
inline constexpr IntKey MaxPessoas{"MaxPessoas", 2};
inline constexpr IntKeyFamily PricesStore{"PricesStore", 0};
inline constexpr IntKeyFamily StoreIsOpened_{"StoreIsOpened_", 0};  // "StoreIsOpened_{0}"

// Levels, tutorials and the cable board.
inline constexpr IntKey CurrentLevelSaved{"CurrentLevelSaved", 0};
inline constexpr IntKey MaxLevelAlready{"MaxLevelAlready", 0};
// Any figure: the level flow takes only a level scene's index and draws a level otherwise.
inline constexpr IntKey LastRandomLevel{"LastRandomLevel", 0, kIntMin};
inline constexpr IntKey CurrentScene{"CurrentScene", 0};
inline constexpr IntKeyFamily curIndexTutorial{"curIndexTutorial", 0};  // + scene name
inline constexpr IntKeyFamily tutorialEnded{"tutorialEnded", 0};        // + scene name
inline constexpr IntKey TutStart{"TutStart", 0};
inline constexpr IntKeyFamily Tut{"Tut", 0};  // Tut0 … Tut3
inline constexpr IntKey TutComplete{"TutComplete", 0};
inline constexpr IntKey CurrentPlug{"CurrentPlug", 0};
inline constexpr IntKeyFamily Pipes{"Pipes", 0};  // + cable level

// The player's switches (1 on, 0 off): any figure but 0 reads as on.
inline constexpr IntKey SoundOn{"SoundOn", 1, kIntMin};
inline constexpr IntKey MusicOn{"MusicOn", 1, kIntMin};
inline constexpr IntKey VibrationOn{"VibrationOn", 1, kIntMin};

// Reads with the key's own default or another one the reader gives, within the key's range.
inline std::int32_t read(const SettingsStore& s, IntKey k) {
    return k.within(s.getInt(k.name, k.fallback));
}
inline std::int32_t read(const SettingsStore& s, IntKey k, std::int32_t fallback) {
    return k.within(s.getInt(k.name, fallback));
}
inline float read(const SettingsStore& s, FloatKey k) {
    return k.within(s.getFloat(k.name, k.fallback), k.fallback);
}
inline std::string read(const SettingsStore& s, TextKey k, std::string_view fallback) {
    return s.getString(k.name, fallback);
}
inline void write(SettingsStore& s, IntKey k, std::int32_t v) {
    s.setInt(k.name, v);
}
inline void write(SettingsStore& s, FloatKey k, float v) {
    s.setFloat(k.name, v);
}
inline void write(SettingsStore& s, TextKey k, std::string_view v) {
    s.setString(k.name, v);
}
inline std::int32_t read(const SettingsStore& s, const IntKeyFamily& k, std::int64_t i) {
    return k.within(s.getInt(k.at(i), k.fallback));
}
inline std::int32_t read(const SettingsStore& s, const IntKeyFamily& k, std::string_view suffix) {
    return k.within(s.getInt(k.at(suffix), k.fallback));
}
inline void write(SettingsStore& s, const IntKeyFamily& k, std::int64_t i, std::int32_t v) {
    s.setInt(k.at(i), v);
}
inline void erase(SettingsStore& s, const IntKeyFamily& k, std::int64_t i) {
    s.deleteKey(k.at(i));
}
inline bool has(const SettingsStore& s, const IntKeyFamily& k, std::int64_t i) {
    return s.hasKey(k.at(i));
}
inline float read(const SettingsStore& s, const FloatKeyFamily& k, std::int64_t i) {
    return k.within(s.getFloat(k.at(i), k.fallback), k.fallback);
}
inline void write(SettingsStore& s, const FloatKeyFamily& k, std::int64_t i, float v) {
    s.setFloat(k.at(i), v);
}
inline void erase(SettingsStore& s, const FloatKeyFamily& k, std::int64_t i) {
    s.deleteKey(k.at(i));
}
inline bool has(const SettingsStore& s, const FloatKeyFamily& k, std::int64_t i) {
    return s.hasKey(k.at(i));
}
inline bool has(const SettingsStore& s, IntKey k) {
    return s.hasKey(k.name);
}
inline void erase(SettingsStore& s, IntKey k) {
    s.deleteKey(k.name);
}
inline void erase(SettingsStore& s, FloatKey k) {
    s.deleteKey(k.name);
}
inline void erase(SettingsStore& s, TextKey k) {
    s.deleteKey(k.name);
}

}  // namespace fr::keys
