/*
 * Converts between typed date text and stored Gregorian digit strings, and checks stored digits.
 * DateTextToStored drops the separators, reads the year part and shifts Minguo years by 1911.
 * StoredDateToText undoes that: it pads the stored digits and shows the longest form whose parts
 * are set. IsValidDateDigits fills a missing month or day with 01 before asking QDate. The
 * numberOr helper refuses blanks, so a partly typed field falls back instead of being read as a
 * number.
 */
#include "util/date_text.h"

#include <QDate>

namespace
{

// Integer value of a text, or `fallback` when the text is not a number. A blank anywhere
// makes it no number (the conversion itself would skip blanks around the digits).
int numberOr(const QString &text, int fallback)
{
    for (QChar c : text)
        if (c.isSpace())
            return fallback;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

QString DateTextToStored(const QString &text, bool minguo)
{
    QString digits = text;
    digits.remove(QLatin1Char('/')).remove(QLatin1Char('-'));
    digits = digits.trimmed();
    if (digits.isEmpty())
        return {};

    // A Minguo year takes up to three characters, fewer when the text is shorter. For "94" the
    // length is 2, "940000" gives "94", and 94 + 1911 = 2005. A Gregorian year always takes four.
    const int yearLength = minguo ? std::min<int>(3, static_cast<int>(digits.size())) : 4;
    // The zero padding turns a short Gregorian year such as "20" into 2000. A year part that is
    // not a number counts as 0.
    int year = numberOr((digits + QStringLiteral("0000")).left(yearLength), 0);
    if (minguo)
        year += 1911;

    // "%.4d" pads the year to four digits, so a year of 5 becomes "0005".
    QString stored = QString::asprintf("%.4d", year);
    // After the year, each character that is not a digit becomes '0'. For "094/0a/05" the rest
    // "0a05" becomes "0005", which gives "20050005".
    for (QChar c : digits.mid(yearLength))
        stored += (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c : QLatin1Char('0');
    return stored;
}

QString StoredDateToText(const QString &stored, bool minguo, const QString &separator)
{
    const QString trimmed = stored.trimmed();
    // A text of fewer than four characters has no full year, so it comes back trimmed and
    // unconverted.
    if (trimmed.size() < 4)
        return trimmed;

    // The padding makes the missing parts read as 00, that is 0. Only a part that is not a number
    // gives -1.
    const QString padded = trimmed + QStringLiteral("00000000");
    int year = numberOr(padded.mid(0, 4), -1);
    const int month = numberOr(padded.mid(4, 2), -1);
    const int day = numberOr(padded.mid(6, 2), -1);
    int width = 4;
    if (minguo) {
        year -= 1911;
        width = 3;
    }

    const QByteArray sep = separator.toUtf8();
    // The first test that passes picks the form. "200501" pads to month 01 and day 00, so it shows
    // as "2005-01".
    if (day >= 1)
        return QString::asprintf("%.*d%s%.2d%s%.2d", width, year, sep.constData(), month,
                                 sep.constData(), day);
    if (month >= 1)
        return QString::asprintf("%.*d%s%.2d", width, year, sep.constData(), month);
    if (year > 0)
        return QString::asprintf("%.*d", width, year);
    // A year that is not positive after the Minguo shift comes back as stored, for example "1900"
    // (1900 - 1911 = -11).
    return trimmed;
}

bool IsValidDateDigits(const QString &text, int expectedLength)
{
    if (text.isEmpty())
        return expectedLength == 0;
    const qsizetype length = text.size();
    if (length != expectedLength || (length != 4 && length != 6 && length != 8))
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;

    // A missing month or day becomes 01: "2005" becomes "20050101". QDate then rejects dates such
    // as "20050230".
    const QString full = length == 4   ? text + QStringLiteral("0101")
                         : length == 6 ? text + QStringLiteral("01")
                                       : text;
    return QDate::isValid(full.left(4).toInt(), full.mid(4, 2).toInt(), full.mid(6, 2).toInt());
}
