/*
 * Pins the runtime's float-to-integer conversions, clamp, vector and rotation helpers and own
 * trigonometry to known results. The conversion tests run tables of edge inputs, while the
 * rotation tests turn the +z axis and compare where it lands. The tests share two special floats
 * and a component-wise comparison, and none depends on another.
 */
#include "platform/runtime/math.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace fr;

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Math, SaturatingConversionsAtTheirEdges) {
    struct Row {
        float in;
        std::int32_t out;
    };
    // Floats just under 2^31 lie 128 apart, so 2147483520 is the largest that fits and must come
    // through unchanged, while 2147483648 already saturates. Fractions are cut towards zero, so
    // -1.9 gives -1.
    const Row rows[] = {
        {2147483520.0f, 2147483520},
        {2147483648.0f, 2147483647},
        {3e9f, 2147483647},
        {-3e9f, std::numeric_limits<std::int32_t>::min()},
        {kNaN, 0},
        {kInf, 2147483647},
        {-kInf, std::numeric_limits<std::int32_t>::min()},
        {-1.9f, -1},
        {1.9f, 1},
        {0.0f, 0},
    };
    for (const Row& r : rows) EXPECT_EQ(saturatingToInt(r.in), r.out) << r.in;
    // 4194304 * 550 is 2306867200, above 2147483647, so the product must be formed in 64 bits
    // before it is saturated.
    EXPECT_EQ(saturate32(mul64(4194304, 50 * 11)), 2147483647);
    EXPECT_EQ(saturate32(-3000000000LL), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(mul64(4194304, 50 * 11), 2306867200LL);
}

TEST(Math, RoundHalfToEvenGoesToTheEvenNeighbourAndSaturates) {
    struct Row {
        float in;
        std::int32_t out;
    };
    // 2.4999998f and 2.5000002f are the floats on either side of the tie at 2.5. 16777215 is 2^24
    // - 1: adding 0.5 to it in float would already give 16777216, so rounding by adding a half
    // fails here.
    const Row rows[] = {
        {11.5f, 12},
        {12.5f, 12},
        {0.5f, 0},
        {-0.5f, 0},
        {-1.5f, -2},
        {-2.5f, -2},
        {2.4999998f, 2},
        {2.5000002f, 3},
        {7.0f, 7},
        {kNaN, 0},
        {3e9f, 2147483647},
        {-kInf, std::numeric_limits<std::int32_t>::min()},
        {16777215.0f, 16777215},
    };
    for (const Row& r : rows) EXPECT_EQ(roundHalfToEven(r.in), r.out) << r.in;
    // These ties exist only in double; as a float, 2147483646.5 would become 2147483648 and
    // saturate.
    EXPECT_EQ(roundHalfToEven(2147483646.5), 2147483646);
    EXPECT_EQ(roundHalfToEven(2147483647.5), 2147483647);
}

TEST(Math, ClampTestsTheLowerBoundFirst) {
    EXPECT_EQ(clampLowerFirst(5.0f, 1.0f, 3.0f), 3.0f);
    EXPECT_EQ(clampLowerFirst(0.0f, 1.0f, 3.0f), 1.0f);
    // Crossed bounds: a value below the lower bound gets the lower bound.
    EXPECT_EQ(clampLowerFirst(24.7f, 25.0f, 20.0f), 25.0f);
    // 26 is not below 25, so the upper bound applies and gives 20.
    EXPECT_EQ(clampLowerFirst(26.0f, 25.0f, 20.0f), 20.0f);
}

TEST(Math, ShortVectorsNormaliseToZero) {
    EXPECT_EQ(normalizedOrZero(Vec3(0)), Vec3(0));
    EXPECT_EQ(normalizedOrZero(Vec3(9e-6f, 0, 0)), Vec3(0));
    EXPECT_EQ(normalizedOrZero(Vec3(kNaN, 0, 0)), Vec3(0));
    EXPECT_EQ(normalizedOrZero(Vec3(kInf, 0, 0)), Vec3(0));
    expectNear(normalizedOrZero(Vec3(0, 3, 4)), Vec3(0, 0.6f, 0.8f));
}

TEST(Math, LookAlongZeroKeepsTheRotation) {
    Quat current = eulerToQuat(Vec3(0, 45, 0));
    Quat same = lookRotation(Vec3(0), current);
    // Compared exactly: a zero direction must hand back the given rotation without recomputing it.
    EXPECT_EQ(same, current);
    expectNear(lookRotation(Vec3(1, 0, 0)) * Vec3(0, 0, 1), Vec3(1, 0, 0));
    expectNear(lookRotation(Vec3(0, 0, -1)) * Vec3(0, 0, 1), Vec3(0, 0, -1));
}

TEST(Math, EulerOrderAndHeading) {
    // A yaw of +90 turns +z towards +x; a heading a is (sin a, 0, cos a).
    expectNear(eulerToQuat(Vec3(0, 90, 0)) * Vec3(0, 0, 1), Vec3(1, 0, 0));
    expectNear(eulerToQuat(Vec3(0, 30, 0)) * Vec3(0, 0, 1), Vec3(0.5f, 0, std::sqrt(3.0f) / 2));
    // z first, then x, then y.
    Quat q = eulerToQuat(Vec3(30, 40, 50));
    // The rightmost factor acts first, so z stands last in the product.
    Quat manual = angleAxis(40, Vec3(0, 1, 0)) * angleAxis(30, Vec3(1, 0, 0)) * angleAxis(50, Vec3(0, 0, 1));
    expectNear(q * Vec3(1, 2, 3), manual * Vec3(1, 2, 3));
    const Vec3 angles[] = {{324, 106, 68}, {10, 20, 30}, {0, 0, 0}, {350, 1, 359}};
    for (Vec3 a : angles) expectNear(quatToEuler(eulerToQuat(a)), a, 2e-3f);
}

TEST(Math, OwnTrigonometryIsAccurate) {
    // The range covers about three turns each way, so reduction of the angle is tested too.
    for (float x = -20.0f; x <= 20.0f; x += 0.37f) {
        EXPECT_NEAR(detSin(x), std::sin(x), 4e-7f) << x;
        EXPECT_NEAR(detCos(x), std::cos(x), 4e-7f) << x;
        EXPECT_NEAR(detAtan2(x, 3.0f), std::atan2(x, 3.0f), 4e-7f) << x;
        EXPECT_NEAR(detAtan2(-3.0f, x), std::atan2(-3.0f, x), 4e-7f) << x;
    }
    EXPECT_TRUE(std::isnan(detSin(kInf)));
}
