#pragma once

#include <QString>

// Conventions for field texts that the data module's field handlers follow.

// "0930" -> "09:30"; texts shorter than four characters keep what they have.
QString StoredTimeToText(const QString &stored);
// "09:30" -> "0930": the part before the first ":" followed by the rest; no ":" keeps the
// text.
QString TimeTextToStored(const QString &text);
// A stored time is valid when empty, or when none of its first four characters is a blank
// and characters 1-2 (hours, 0 when not a number) and 3-4 (minutes, likewise) form a time
// of day.
bool IsValidStoredTime(const QString &stored);
// The number a display text stands for: grouping separators (",") are layout and dropped;
// 0 when the rest is not a number.
double DisplayTextToFloat(const QString &text);
