#pragma once

#include <QString>

// Dates are stored as Gregorian digit texts "yyyymmdd" (or "yyyy", "yyyymm") and shown
// and typed either in the Gregorian calendar or in the Minguo calendar, whose year is the
// Gregorian year minus 1911, shown with three digits.

// The stored digits for a typed date: "/" and "-" are dropped, the year part (4 digits,
// or 3 in the Minguo calendar) becomes a Gregorian year and every other character stays
// a digit or becomes "0". "094/01/05" (Minguo) -> "20050105".
QString DateTextToStored(const QString &text, bool minguo);

// The display text of stored digits: "20050105" (Minguo, "/") -> "094/01/05",
// "200501" (Gregorian, "-") -> "2005-01", "2005" (Minguo) -> "094".
QString StoredDateToText(const QString &stored, bool minguo, const QString &separator);

// True when the text is 4, 6 or 8 digits of the expected length naming a real date (a
// missing month or day counts as 01). An empty text is valid exactly when the expected
// length is 0. Never raises.
bool IsValidDateDigits(const QString &text, int expectedLength);
