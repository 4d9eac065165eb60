#pragma once
// Maths with the meanings the game data assume. Left-handed, y up, z forward, x right.
// Rotations are unit quaternions; Euler angles are degrees applied about z, then x, then y,
// so a yaw of +90 turns +z towards +x. Trigonometry here is the project's own (plain IEEE
// arithmetic only), so that a seeded run gives the same bits natively and in the browser.

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace fr {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // glm's constructor order is (w, x, y, z)

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1) : r(red), g(green), b(blue), a(alpha) {}
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

// Deterministic trigonometry, radians. Accurate to the float's last bit or so.
float detSin(float radians);
float detCos(float radians);
float detAtan2(float y, float x);
float detAsin(float x);  // x clamped to -1 … 1

inline Quat identityQuat() {
    return Quat(1, 0, 0, 0);
}
// Rotation by `degrees` about `axis` (normalised here; a zero axis gives identity).
Quat angleAxis(float degrees, Vec3 axis);
// Euler degrees (x pitch, y yaw, z roll) applied z, then x, then y.
Quat eulerToQuat(Vec3 degrees);
// The inverse of eulerToQuat, each angle in 0 … 360.
Vec3 quatToEuler(Quat q);
// A rotation whose forward (+z) looks along `forward` with world up; a forward shorter than
// 1e-5 leaves `current` unchanged.
Quat lookRotation(Vec3 forward, Quat current = identityQuat(), Vec3 up = Vec3(0, 1, 0));
// Normalised linear blend of two rotations (shortest way round).
Quat blend(Quat a, Quat b, float t);
Quat normalized(Quat q);

// Vectors shorter than 1e-5 normalise to zero.
Vec3 normalizedOrZero(Vec3 v);
float length(Vec3 v);
float distance(Vec3 a, Vec3 b);

// Tests the lower bound first: crossed bounds (lo > hi) give lo for values below lo.
template <class T>
constexpr T clampLowerFirst(T value, T lo, T hi) {
    if (value < lo) return lo;
    if (value > hi) return hi;
    return value;
}

// Float to int32 in one saturating step: truncates toward zero, NaN gives 0, values beyond
// the range give INT32_MIN / INT32_MAX.
std::int32_t saturatingToInt(float value);
std::int32_t saturatingToInt(double value);
// A 64-bit figure stored as int32, saturated.
std::int32_t saturate32(std::int64_t value);
// The nearest int32, halves to the even neighbour (11.5 gives 12, 12.5 gives 12, -0.5 gives
// 0), saturating as saturatingToInt does; NaN gives 0.
std::int32_t roundHalfToEven(float value);
std::int32_t roundHalfToEven(double value);
// Products that can pass 2^31, computed in 64 bits.
inline std::int64_t mul64(std::int64_t a, std::int64_t b) {
    return a * b;
}
// Truncation toward zero of a float, kept in floating point (figures past 2^31).
float truncFloat(float value);
// Single-precision sums and products that saturate at the largest finite float instead of
// becoming infinite (balances and the figures that feed them). Computed in double and
// rounded once, which gives the float operation's own result wherever that is finite.
// NaN gives 0.
float saturatingFloat(double value);
inline float saturatingAdd(float a, float b) {
    return saturatingFloat(static_cast<double>(a) + static_cast<double>(b));
}
inline float saturatingMul(float a, float b) {
    return saturatingFloat(static_cast<double>(a) * static_cast<double>(b));
}

// Sizes compared as signed numbers: `index < count(container)` without unsigned wrap.
template <class C>
constexpr std::int64_t count(const C& container) {
    return static_cast<std::int64_t>(container.size());
}

}  // namespace fr
