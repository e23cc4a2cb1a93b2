#pragma once

#include <QColor>
#include <QString>

namespace qor
{

// Colour texts as the colour scheme and the form definitions hold them: a colour identifier
// ("clWhite", "clWindowText"; letter case ignored), "$" followed by hexadecimal digits in
// the order 00BBGGRR (blue, green, red), "0x" hexadecimal, or a decimal number.

// The numeric colour value of a text. A text that is none of the forms above raises
// EConvertError naming it; so a bad scheme entry fails where the colour is applied.
qint32 colorTextToValue(const QString &text);

// The colour a value stands for. −1 ("$FFFFFFFF"), "clNone" and "clDefault" mean "no colour
// of its own" and give an invalid QColor: whoever applies it falls back to the widget's
// default. Values with the high byte 0xFF name a system colour (the low byte is its index),
// taken from the application palette; an unknown index gives an invalid QColor as well.
QColor colorFromValue(qint32 value);

// colorFromValue(colorTextToValue(text)).
QColor colorFromText(const QString &text);

} // namespace qor
