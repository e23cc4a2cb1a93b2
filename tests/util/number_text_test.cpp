/*
 * Checks two numeric helpers. TruncViaText keeps the whole part of a value as printed with three
 * decimals, so rounding at the third decimal can carry into the whole part. RoundHalfAway rounds
 * to a given count of decimals, with halves going away from zero. Cases run from tables that
 * stream each input into its failure message.
 */
#include "util/number_text.h"

#include <QLocale>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{

TEST(TruncViaText, TakesTheWholePartOfTheThreeDecimalText)
{
    struct Case {
        double value;
        qint64 whole;
    };
    // The three-decimal text decides the result: 2.9996 prints as 3.000 and gives 3, while -0.0001
    // prints as -0.000 and gives 0, not -1.
    const Case cases[] = {
        {2.9996, 3},   // prints 3.000
        {2.9994, 2},   // prints 2.999
        {-1.9999, -2}, // prints -2.000
        {-0.0001, 0},  // prints -0.000
        {100.99999999999999, 101},
        {123456789.4, 123456789},
        {-123456789.9, -123456789},
        {1234567890.5, 1234567890}, // ten characters: 64-bit conversion
        {-9876543210.25, -9876543210},
        {9.0e15, 9000000000000000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TruncViaText(c.value), c.whole) << c.value;
}

TEST(TruncViaText, ValuesThatAreNotNumbersGiveZeroAndHugeOnesTheLimit)
{
    EXPECT_EQ(TruncViaText(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(TruncViaText(std::numeric_limits<double>::infinity()), 0);
    // Values beyond the 64-bit range clamp to the nearest limit instead of wrapping.
    EXPECT_EQ(TruncViaText(1.0e30), std::numeric_limits<qint64>::max());
    EXPECT_EQ(TruncViaText(-1.0e30), std::numeric_limits<qint64>::min());
}

TEST(TruncViaText, DecimalPointIgnoresTheLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char *cLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(TruncViaText(1234.5678), 1234);
    EXPECT_EQ(RoundHalfAway(2, 2.675), 2.68);
    // setlocale gives null when the German locale is not installed, so the C locale is untouched
    // and only the Qt default was swapped.
    if (cLocale != nullptr)
        std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(saved);
}

TEST(RoundHalfAway, RoundsHalvesAwayFromZero)
{
    struct Case {
        int decimals;
        double value;
        double rounded;
    };
    const Case cases[] = {
        {2, 2.675, 2.68},
        {2, 1.005, 1.01},
        {0, -2.5, -3.0},
        {0, 2.5, 3.0},
        {2, 0.000001, 0.0},
        {2, -0.004, 0.0},
        {2, -1.005, -1.01},
        {0, 0.49, 0.0},
        {3, 1.2345, 1.235},
        {1, 0.05, 0.1},
        {4, 0.000004, 0.0},
        {4, 0.00005, 0.0001},
        {2, 123456789.125, 123456789.13},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RoundHalfAway(c.decimals, c.value), c.rounded) << c.value << " to " << c.decimals;
}

TEST(RoundHalfAway, TinyResultsAreExactlyZero)
{
    const double r = RoundHalfAway(6, -0.000001);
    EXPECT_EQ(r, 0.0);
    // EXPECT_EQ alone would accept negative zero, so the sign bit is checked separately.
    EXPECT_FALSE(std::signbit(r));
}

} // namespace
