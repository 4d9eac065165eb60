/*
 * Expands a 64-bit seed into four state words and steps them with shifts, xors and rotations. The
 * integer, float, point and colour draws all come down to nextU32, so adding, dropping or
 * reordering one draw changes every later result for that seed. hsvToRgb uses no state.
 */
#include "platform/runtime/random.hpp"

#include <cmath>

namespace fr {
namespace {
std::uint64_t splitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
// k must be 1 to 31: with 0 the right shift would be by 32, which is undefined.
std::uint32_t rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
}  // namespace

void Random::setSeed(std::uint64_t seed) {
    // splitMix advances seed through its reference, so the two calls give different words;
    // declarators run left to right, which fixes their order.
    std::uint64_t a = splitMix(seed), b = splitMix(seed);
    state_[0] = static_cast<std::uint32_t>(a);
    state_[1] = static_cast<std::uint32_t>(a >> 32);
    state_[2] = static_cast<std::uint32_t>(b);
    state_[3] = static_cast<std::uint32_t>(b >> 32);
    // All-zero state would stay zero for ever under xor and shift.
    if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

// xoshiro128**
std::uint32_t Random::nextU32() {
    const std::uint32_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint32_t t = state_[1] << 9;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 11);
    return result;
}

std::int32_t Random::rangeInclusive(std::int32_t lo, std::int32_t hi) {
    if (hi <= lo) return lo;
    // Widened first, since hi - lo can overflow 32 bits; the full range gives a span of 2^32.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t draw;
    // For a span of 6, 2^32 leaves remainder 4, so the top 4 draws are thrown back.
    do draw = nextU32();
    while (draw >= limit);
    return static_cast<std::int32_t>(lo + static_cast<std::int64_t>(draw % span));
}

float Random::value() {
    // 2^24 + 1 equally spaced values from 0 to 1 inclusive.
    return static_cast<float>(rangeInclusive(0, 1 << 24)) / static_cast<float>(1 << 24);
}

float Random::range(float lo, float hi) {
    return lo + (hi - lo) * value();
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        // One draw per statement: the order of a call's arguments differs between compilers.
        const float x = range(-1, 1);
        const float y = range(-1, 1);
        const float z = range(-1, 1);
        const Vec3 p(x, y, z);
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

Color hsvToRgb(float h, float s, float v) {
    // Wraps the hue: 1.25 becomes 0.25 and -0.25 becomes 0.75.
    h = h - std::floor(h);
    float scaled = h * 6.0f;
    // The remainder matters when rounding brings h up to 1: sector 6 becomes 0.
    int sector = static_cast<int>(scaled) % 6;
    float f = scaled - std::floor(scaled);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

Color Random::colorHSV(float hueMin, float hueMax, float satMin, float satMax, float valMin, float valMax) {
    float h = range(hueMin, hueMax), s = range(satMin, satMax), v = range(valMin, valMax);
    return hsvToRgb(h, s, v);
}

}  // namespace fr
