/*
 * Checks the decimal digit helpers, which hold a number as separate strings of whole and fraction
 * digits. Rounding goes half away from zero to exactly the requested count of decimals, and a
 * carry may lengthen the whole part. Incrementing reports whether the string grew. A double is
 * turned into significant digits plus an exponent that places the decimal point.
 */
#include "platform/core/decimal_digits.h"

#include <gtest/gtest.h>

using namespace qor;

namespace
{

TEST(DecimalDigits, RoundsHalfAwayFromZeroToExactlyTheDecimalsAsked)
{
    struct Case {
        const char *whole, *fraction;
        int decimals;
        const char *expectWhole, *expectFraction;
    };
    // Worked: 9.995 to 2 decimals rounds 995 up and carries into the whole part, giving 10 and 00.
    // An empty whole part stays empty when rounding leaves no whole digit. A negative count yields
    // 7 with no fraction.
    const Case cases[] = {
        {"1", "005", 2, "1", "01"}, {"1", "004", 2, "1", "00"}, {"9", "995", 2, "10", "00"},
        {"", "5", 0, "1", ""},      {"", "4", 0, "", ""},       {"", "006", 2, "", "01"},
        {"", "0004", 2, "", "00"},  {"12", "", 3, "12", "000"}, {"99", "96", 1, "100", "0"},
        {"7", "25", -1, "7", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.whole) + "." + c.fraction);
        const DecimalDigits r = roundToDecimals({c.whole, c.fraction}, c.decimals);
        EXPECT_EQ(r.whole, c.expectWhole);
        EXPECT_EQ(r.fraction, c.expectFraction);
    }
}

TEST(DecimalDigits, IncrementsWithACarryThatGrowsTheString)
{
    const std::pair<const char *, const char *> cases[] = {
        {"0", "1"}, {"129", "130"}, {"99", "100"}, {"", "1"}};
    for (const auto &[from, to] : cases) {
        QString digits = from;
        // The return value is true only when the carry adds a digit, as from 99 to 100.
        EXPECT_EQ(incrementDigits(digits), QString(from).size() < QString(to).size()) << from;
        EXPECT_EQ(digits, to);
    }
}

TEST(DecimalDigits, SignificantDigitsReadAsPrintedAndPlaceThePoint)
{
    struct Case {
        double value;
        const char *digits;
        int exponent;
        const char *whole, *fraction;
    };
    // The exponent counts the digits before the point. 1234.5 gives 12345 with exponent 4. 0.0025
    // gives 25 with exponent -2, so two zeros lead the fraction. Zero gives no digits at all.
    const Case cases[] = {
        {1.005, "1005", 1, "1", "005"}, {-1234.5, "12345", 4, "1234", "5"},
        {0.0025, "25", -2, "", "0025"}, {1e20, "1", 21, "100000000000000000000", ""},
        {0.0, "", 0, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        const SignificantDigits d = significantDigits(c.value, 15);
        EXPECT_EQ(d.digits, c.digits);
        EXPECT_EQ(d.exponent, c.exponent);
        const DecimalDigits f = toDecimalDigits(d);
        EXPECT_EQ(f.whole, c.whole);
        EXPECT_EQ(f.fraction, c.fraction);
    }
    // Rounding 9996 to three significant digits carries to 1000, which is kept as 100 with the
    // exponent raised from 1 to 2.
    const SignificantDigits r = roundSignificant(significantDigits(9.996, 15), 3);
    EXPECT_EQ(r.digits, "100");
    EXPECT_EQ(r.exponent, 2);
}

} // namespace
