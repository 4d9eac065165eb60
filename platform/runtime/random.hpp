#pragma once
// The engine's random numbers: one seedable generator whose draws use integer arithmetic
// only, so that a seeded run replays the same on every target.

#include <cstdint>

#include "platform/runtime/math.hpp"

namespace fr {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x5eed) { setSeed(seed); }
    void setSeed(std::uint64_t seed);

    std::uint32_t nextU32();
    // A random integer from lo to hi, both ends inclusive; lo when hi < lo.
    std::int32_t rangeInclusive(std::int32_t lo, std::int32_t hi);
    // A float from 0 to 1, both ends inclusive.
    float value();
    // A float from lo to hi, both ends inclusive.
    float range(float lo, float hi);
    // A point inside (or on) the unit sphere.
    Vec3 insideUnitSphere();
    // A colour from hue, saturation and value ranges (each 0 … 1), opaque.
    Color colorHSV(float hueMin = 0, float hueMax = 1, float satMin = 0, float satMax = 1, float valMin = 0,
                   float valMax = 1);

private:
    std::uint32_t state_[4];
};

// HSV (each 0 … 1) to RGB.
Color hsvToRgb(float h, float s, float v);

}  // namespace fr
