#pragma once

#include <QString>

// A part of a text cut by its Big5 (code page 950) bytes without splitting a double-byte
// character: the bytes from `start` (1-based; 0 counts as 1) for `count` bytes, beginning
// at the first character boundary at or after `start`. A double-byte character is taken
// only when both of its bytes lie inside the range, and the cut stops at the first one
// that does not fit. Of the single bytes only printable ones (32 to 126) are kept, plus
// tab, line feed and carriage return when `keepLineBreaks` is set.
//
// A character Big5 cannot encode is taken as one double-byte character and copied
// unchanged, so a cut never replaces or loses characters it keeps.
void MbcsCopy(const QString &text, int start, int count, QString &result, bool keepLineBreaks);
