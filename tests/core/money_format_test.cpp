#include "core/money_format.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "platform/runtime/engine.hpp"
#include "platform/services/culture.hpp"

using namespace fr;

namespace {

// The money format reads the running culture: the current engine's.
struct MoneyFormat : ::testing::Test {
    Engine engine;
    void use(const char* name) { engine.setCulture(*findCulture(name)); }
};

TEST_F(MoneyFormat, SuffixRowsInACommaGroupingCulture) {
    use("en-US");
    struct Row {
        float figure;
        const char* text;
    };
    const Row rows[] = {
        {0, "$0"},
        {950, "$950"},
        {12345, "$12.345"},
        {99999, "$99.999"},
        {100000, "$100.00K"},
        {123456, "$123.46K"},
        {1234567, "$1.235M"},
        {2.5e9f, "$2.5000B"},
        {99999.5f, "$100.000"},
        {1.5e6f, "$1.500M"},
        {2e18f, "$2.000.000000Q"},
        {-50, "-$50"},
    };
    for (const Row& r : rows) EXPECT_EQ(moneyText(r.figure), r.text) << r.figure;
}

TEST_F(MoneyFormat, NotFiniteFiguresTakeTheirRows) {
    use("en-US");
    EXPECT_EQ(moneyText(std::numeric_limits<float>::quiet_NaN()), "NaN");
    EXPECT_EQ(moneyText(std::numeric_limits<float>::infinity()), "InfinityQ");
    // The largest float is formatted from its decimal digits, never through an integer.
    EXPECT_EQ(moneyText(std::numeric_limits<float>::max()), "$340.282.400.000.000.000.000.000.000000Q");
}

TEST_F(MoneyFormat, RealSymbolIsRemovedAndItsSpacingStays) {
    use("pt-BR");
    EXPECT_EQ(moneyText(12345), " 12.345");
    EXPECT_EQ(moneyText(123456), " 123.46K");  // the decimal comma has become a point too
    use("de-DE");
    EXPECT_EQ(moneyText(1234567), "1.235 €M");
}

}  // namespace
