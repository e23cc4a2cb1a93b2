/*
 * Checks the helpers that keep decimals as exact text: parseDecimal with rounding to a fixed
 * scale, compareDecimal, trimDecimal and decimalFromDouble.
 */
#include "platform/data/decimal_text.h"

#include <gtest/gtest.h>

using namespace qor;

TEST(DecimalText, ParsingRoundsHalfAwayFromZero)
{
    struct Case {
        const char *text;
        int scale;
        const char *result; // nullptr: not a number
    };
    // 9999.99995 at scale 4 rounds up and carries into a fifth integer digit; -0.00004 rounds to
    // zero and loses its sign; scale -1 keeps the digits as written; exponents, a leading plus and
    // leading zeros are accepted.
    const Case cases[] = {
        {"1234.5", 4, "1234.5000"}, {" -1.23456 ", 4, "-1.2346"},
        {"0.00005", 4, "0.0001"},   {"-0.00005", 4, "-0.0001"},
        {"-0.00004", 4, "0.0000"},  {"9999.99995", 4, "10000.0000"},
        {"+007", 2, "7.00"},        {".5", 0, "1"},
        {"1e3", 2, "1000.00"},      {"12.345", -1, "12.345"},
        {"abc", 4, nullptr},        {"", 4, nullptr},
        {"1.2.3", 4, nullptr},
    };
    for (const Case &c : cases) {
        QString result;
        const bool ok = parseDecimal(c.text, c.scale, result);
        // ok must be false exactly for the cases with no expected text, and result is compared
        // only when parsing succeeded.
        EXPECT_EQ(ok, c.result != nullptr) << c.text;
        if (c.result) {
            EXPECT_EQ(result, c.result) << c.text;
        }
    }
}

TEST(DecimalText, CompareAndTrim)
{
    EXPECT_EQ(compareDecimal("10.0000", "9.9999"), 1);
    EXPECT_EQ(compareDecimal("-10", "-9.5"), -1);
    // Comparison is by value, so trailing zeros and a negative zero do not count.
    EXPECT_EQ(compareDecimal("1.5000", "1.5"), 0);
    EXPECT_EQ(compareDecimal("-0.0000", "0"), 0);
    EXPECT_EQ(compareDecimal("0.1", "0.0999"), 1);
    EXPECT_EQ(trimDecimal("1234.5000"), "1234.5");
    EXPECT_EQ(trimDecimal("10.000"), "10");
    EXPECT_EQ(trimDecimal("70"), "70");
    // 0.1 + 0.2 is not exactly 0.3 as a double, yet rounding to scale 4 gives 0.3000.
    EXPECT_EQ(decimalFromDouble(0.1 + 0.2, 4), "0.3000");
}
