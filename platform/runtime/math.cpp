/*
 * Supplies the runtime's trigonometry, rotation conversions and saturating number conversions.
 * Angles and ratios are first reduced to a small range, then summed as a polynomial in double and
 * rounded to float once at the end. The rotation functions build on these results, so they inherit
 * the same reproducible bits. Vectors and quaternions too short to divide by give a fixed or
 * caller-supplied value instead.
 */
#include "platform/runtime/math.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fr {
namespace {

// Arithmetic in double with only + - * / and floor, so that every target rounds the same.
constexpr double kHalfPi = 1.57079632679489661923;
// The high part has enough trailing zero bits that k times it is exact for moderate k; the low
// part then restores what it leaves out.
constexpr double kHalfPiHi = 1.5707963267341256e+00;  // kHalfPi split for exact reduction
constexpr double kHalfPiLo = 6.0771005065061922e-11;

double sinPoly(double r) {  // |r| <= pi/4
    double r2 = r * r;
    return r * (1.0 +
                r2 * (-1.0 / 6 +
                      r2 * (1.0 / 120 + r2 * (-1.0 / 5040 + r2 * (1.0 / 362880 + r2 * (-1.0 / 39916800 +
                                                                                       r2 * (1.0 / 6227020800.0)))))));
}

double cosPoly(double r) {
    double r2 = r * r;
    return 1.0 +
           r2 * (-0.5 + r2 * (1.0 / 24 + r2 * (-1.0 / 720 +
                                               r2 * (1.0 / 40320 + r2 * (-1.0 / 3628800 + r2 * (1.0 / 479001600.0))))));
}

// sin (wantCos false) or cos of x.
double sinCos(double x, bool wantCos) {
    if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
    // k is the nearest multiple of pi/2, which leaves r within about pi/4 of zero. For x = 2, k =
    // floor(1.273 + 0.5) = 1 and r is about 0.429; quadrant 1 then gives sin 2 = cos 0.429, about
    // 0.909.
    double k = std::floor(x / kHalfPi + 0.5);
    double r = (x - k * kHalfPiHi) - k * kHalfPiLo;
    long long quadrant = static_cast<long long>(std::fmod(k, 4.0));
    // fmod keeps the sign of k: k = -1 gives -1, which becomes quadrant 3.
    if (quadrant < 0) quadrant += 4;
    // cos x is sin(x + pi/2), one quadrant further on.
    if (wantCos) quadrant = (quadrant + 1) % 4;
    switch (quadrant) {
        case 0:
            return sinPoly(r);
        case 1:
            return cosPoly(r);
        case 2:
            return -sinPoly(r);
        default:
            return -cosPoly(r);
    }
}

double atanReduced(double x) {  // 0 <= x <= 1
    // atan(x) = pi/6 + atan((x - c) / (1 + c x)) with c = 1/sqrt(3) brings x under 0.27.
    constexpr double kTan15 = 0.26794919243112270647;
    constexpr double kInvSqrt3 = 0.57735026918962576451;
    constexpr double kPiOver6 = 0.52359877559829887308;
    double offset = 0;
    if (x > kTan15) {
        x = (x - kInvSqrt3) / (1.0 + kInvSqrt3 * x);
        offset = kPiOver6;
    }
    double x2 = x * x, term = x, sum = x;
    // The series x - x^3/3 + x^5/5 and so on; term holds the signed power without its divisor.
    // With x under 0.27, what follows x^31 is below a double's rounding.
    for (int n = 3; n <= 31; n += 2) {
        term *= -x2;
        sum += term / n;
    }
    return offset + sum;
}

double atan2d(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
    if (x == 0 && y == 0) return 0;
    double ax = std::fabs(x), ay = std::fabs(y);
    double angle;
    // Dividing the smaller magnitude by the larger keeps a finite ratio in 0 … 1, and the divisor
    // is not zero since (0, 0) has returned. For y = 1, x = -1 the angle is pi/4, mirrored below
    // to 3pi/4.
    if (ay <= ax)
        angle = atanReduced(ay / ax);
    else
        angle = kHalfPi - atanReduced(ax / ay);
    if (x < 0) angle = 2 * kHalfPi - angle;
    return y < 0 ? -angle : angle;
}

float wrap360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative remainder such as -1e-6 plus 360 rounds to 360 exactly, which has to become
    // 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

}  // namespace

float detSin(float radians) {
    return static_cast<float>(sinCos(radians, false));
}
float detCos(float radians) {
    return static_cast<float>(sinCos(radians, true));
}
float detAtan2(float y, float x) {
    return static_cast<float>(atan2d(y, x));
}
float detAsin(float x) {
    double v = clampLowerFirst(static_cast<double>(x), -1.0, 1.0);
    // asin v is the angle of the point (sqrt(1 - v²), v); the clamp keeps the root real.
    return static_cast<float>(atan2d(v, std::sqrt(1.0 - v * v)));
}

Quat normalized(Quat q) {
    float len = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    // Written as a negation so that a NaN length also gives identity.
    if (!(len > 1e-20f)) return identityQuat();
    return Quat(q.w / len, q.x / len, q.y / len, q.z / len);
}

Quat angleAxis(float degrees, Vec3 axis) {
    Vec3 n = normalizedOrZero(axis);
    if (n == Vec3(0)) return identityQuat();
    // A quaternion holds half the angle: 90 degrees about y gives w and y of about 0.7071.
    float half = degrees * kDegToRad * 0.5f;
    float s = detSin(half);
    return Quat(detCos(half), n.x * s, n.y * s, n.z * s);
}

Quat eulerToQuat(Vec3 degrees) {
    Quat qx = angleAxis(degrees.x, Vec3(1, 0, 0));
    Quat qy = angleAxis(degrees.y, Vec3(0, 1, 0));
    Quat qz = angleAxis(degrees.z, Vec3(0, 0, 1));
    // The rightmost factor acts first.
    return qy * qx * qz;
}

Vec3 quatToEuler(Quat q) {
    q = normalized(q);
    float sinPitch = 2.0f * (q.w * q.x - q.y * q.z);
    float x, y, z;
    // This threshold is reached within about 0.26 degrees of vertical, where the general yaw and
    // roll formulas approach atan2(0, 0).
    if (std::fabs(sinPitch) > 0.99999f) {
        // Looking straight up or down: yaw and roll share one axis; put it all in yaw.
        x = sinPitch > 0 ? 90.0f : -90.0f;
        y = detAtan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * kRadToDeg;
        z = 0;
    } else {
        x = detAsin(sinPitch) * kRadToDeg;
        y = detAtan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * kRadToDeg;
        z = detAtan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * kRadToDeg;
    }
    // Negative angles wrap round: a pitch of -30 comes back as 330.
    return Vec3(wrap360(x), wrap360(y), wrap360(z));
}

Quat lookRotation(Vec3 forward, Quat current, Vec3 up) {
    Vec3 f = normalizedOrZero(forward);
    if (f == Vec3(0)) return current;
    Vec3 r = normalizedOrZero(glm::cross(up, f));
    if (r == Vec3(0)) {
        // Forward parallel to up: keep the current roll axis as right.
        r = normalizedOrZero(glm::cross(current * Vec3(0, 1, 0), f));
        // The current up axis lies along forward too, so a fixed axis stands in.
        if (r == Vec3(0)) r = Vec3(1, 0, 0);
    }
    Vec3 u = glm::cross(f, r);
    // Columns r, u, f form the rotation matrix; convert to a quaternion.
    float m00 = r.x, m11 = u.y, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // s is four times the component found by the root, and the branches pick one that is not
    // small, so the divisions stay accurate. Trace above 0 means w is above 1/2; for identity the
    // trace is 3, s is 4 and w is 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = Quat(0.25f * s, (u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s);
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = Quat((u.z - f.y) / s, 0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s);
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = Quat((f.x - r.z) / s, (u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s);
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = Quat((r.y - u.x) / s, (f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s);
    }
    return normalized(q);
}

Quat blend(Quat a, Quat b, float t) {
    float dot = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    // b and -b are the same rotation; flipping the sign when the dot is negative blends the
    // shorter way.
    if (dot < 0) b = Quat(-b.w, -b.x, -b.y, -b.z);
    float u = 1.0f - t;
    return normalized(Quat(a.w * u + b.w * t, a.x * u + b.x * t, a.y * u + b.y * t, a.z * u + b.z * t));
}

float length(Vec3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
float distance(Vec3 a, Vec3 b) {
    return length(a - b);
}

Vec3 normalizedOrZero(Vec3 v) {
    float len = length(v);
    // The negated test catches NaN; the finite test catches a length that overflowed, as with a
    // component of 1e20.
    if (!(len >= 1e-5f) || !std::isfinite(len)) return Vec3(0);
    return v / len;
}

std::int32_t saturatingToInt(double value) {
    if (std::isnan(value)) return 0;
    // Both bounds are tested before the cast, since converting an out-of-range double to an
    // integer is undefined.
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::int32_t saturatingToInt(float value) {
    return saturatingToInt(static_cast<double>(value));
}

std::int32_t saturate32(std::int64_t value) {
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::int32_t roundHalfToEven(double value) {
    if (std::isnan(value)) return 0;
    double nearest = std::floor(value);
    const double rest = value - nearest;
    // -0.5 has floor -1, which is odd, so it moves up to 0; -1.5 has floor -2, which is even, and
    // stays there.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(nearest, 2.0) != 0)) nearest += 1;
    return saturatingToInt(nearest);
}

std::int32_t roundHalfToEven(float value) {
    return roundHalfToEven(static_cast<double>(value));
}

float truncFloat(float value) {
    return std::trunc(value);
}

float saturatingFloat(double value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    // Tested first because std::clamp hands NaN through unchanged.
    if (std::isnan(value)) return 0.0f;
    return static_cast<float>(std::clamp(value, -kMax, kMax));
}

}  // namespace fr
