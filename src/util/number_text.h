#pragma once

#include <QtGlobal>

// Amounts are rounded through their text so that representation error is absorbed.

// The integer part of the value printed with three decimals (decimal point "." whatever
// the locale): 2.9996 -> 3, -1.9999 -> -2. A value that is not a number gives 0; a
// finite value beyond the 64-bit range gives the nearest 64-bit limit.
qint64 TruncViaText(double value);

// The value rounded to `decimals` places, halves away from zero: (2, 2.675) -> 2.68,
// (0, -2.5) -> -3, (2, 1.005) -> 1.01. Results below 0.00001 in size are exactly 0.
double RoundHalfAway(int decimals, double value);
