#pragma once

#include <QColor>

class QWidget;

namespace qor
{

// The platform's "no colour" value ($1FFFFFFF): what a colour property reads when the
// control has nothing to colour.
inline constexpr quint32 clNone = 0x1FFFFFFF;

// The colours a published "Color" and "FontColor" stand for, kept in the widget's palette.
// An invalid colour puts the application's standard colour back.
void setBackgroundColor(QWidget *widget, const QColor &colour);
QColor backgroundColor(const QWidget *widget);
void setTextColor(QWidget *widget, const QColor &colour);
QColor textColor(const QWidget *widget);

} // namespace qor
