#pragma once

#include <QString>

// Times are stored as four digits "hhmm".

// True for an empty text, and for a text whose first four characters hold no blank and
// name a time of day (hours from characters 1-2, minutes from 3-4, each 0 when not a
// number). A text shorter than four characters is not a time.
bool IsValidTimeDigits(const QString &text);
