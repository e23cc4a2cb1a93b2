#pragma once

#include <QString>

namespace qor
{

// The one digit-string decimal engine of the platform: display formatting of doubles and
// the exact decimals of BCD fields both round here, half away from zero, on decimal digits
// rather than on binary approximations.

// An unsigned decimal: whole digits without leading zeros ("" for zero) and fraction
// digits as given.
struct DecimalDigits {
    QString whole;
    QString fraction;

    bool isZero() const;
};

// |value| as its significant digits: value = 0.d1d2d3... x 10^exponent, digits without
// trailing zeros (empty for zero).
struct SignificantDigits {
    QString digits;
    int exponent = 0;
};

// Adds one unit in the last place of a digit string; returns true when it grew a digit on
// the left ("99" -> "100", "" -> "1").
bool incrementDigits(QString &digits);

// The decimal rounded half away from zero to exactly `decimals` fraction digits (padded
// with zeros when it has fewer).
DecimalDigits roundToDecimals(const DecimalDigits &d, int decimals);

// The first `significant` digits of |value| as printed, so 1.005 is "1005" x 10^1 as a
// user reads it rather than its binary approximation.
SignificantDigits significantDigits(double value, int significant);

// The same number written as whole and fraction digits.
DecimalDigits toDecimalDigits(const SignificantDigits &d);

// Exactly `significant` digits of d rounded half away from zero; a carry that adds a digit
// ("999" -> "100") raises the exponent. Zero gives `significant` zeros.
SignificantDigits roundSignificant(const SignificantDigits &d, int significant);

} // namespace qor
