/*
 * Checks "hhmm" text by reading the hours and minutes as numbers, each 0 when unreadable, and
 * asking QTime whether they form a time of day. Characters after the fourth are ignored.
 */
#include "util/time_text.h"

#include <QTime>

bool IsValidTimeDigits(const QString &text)
{
    if (text.isEmpty())
        return true;
    if (text.size() < 4)
        return false;
    for (QChar c : text.left(4))
        if (c == QLatin1Char(' '))
            return false;
    bool ok = false;
    int hours = text.left(2).toInt(&ok);
    if (!ok)
        hours = 0;
    int minutes = text.mid(2, 2).toInt(&ok);
    if (!ok)
        minutes = 0;
    return QTime::isValid(hours, minutes, 0, 0);
}
