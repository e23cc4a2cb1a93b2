#pragma once

#include "platform/core/exceptions.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace qor
{

// Separators, patterns and names used by date/time and money formatting. The decimal point is
// always "." and the thousands separator always ",", whatever the locale: stored texts, SQL
// and the product's messages depend on that.
struct FormatSettings {
    QChar dateSeparator = QLatin1Char('/');
    QChar timeSeparator = QLatin1Char(':');
    QString shortDateFormat = QStringLiteral("yyyy/mm/dd");
    QString longDateFormat = QStringLiteral("yyyy/mm/dd dddd");
    QString shortTimeFormat = QStringLiteral("hh:nn");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QString timeAMString = QStringLiteral("AM");
    QString timePMString = QStringLiteral("PM");
    QStringList shortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QStringList longMonthNames = {"January",   "February", "March",    "April",
                                  "May",       "June",     "July",     "August",
                                  "September", "October",  "November", "December"};
    // Sunday first.
    QStringList shortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    QStringList longDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                "Thursday", "Friday", "Saturday"};
    QString currencyString = QStringLiteral("$");
    int currencyDecimals = 2;
};

// The process-wide settings every function below uses unless given its own.
FormatSettings &formatSettings();

// Printf-like formatting with the product's placeholders:
//   %[index:][-][width][.precision]type, type one of d u x e f g n m p s (any case);
//   "*" for index, width or precision takes the next argument; "%%" is a percent sign.
// Raises EConvertError "Format '<fmt>' invalid or incompatible with argument" for a bad
// placeholder, a missing argument or an argument of the wrong kind.
QString format(const QString &fmt, const QVariantList &args);
QString format(const QString &fmt, const QVariantList &args, const FormatSettings &settings);

// Display formats: "0" digit, "#" optional digit, ".", ",", "E+"/"E-", quoted literals,
// sections "positive;negative;zero". An empty format gives floatToStr().
QString formatFloat(const QString &fmt, double value);

// Shortest text of a value with up to 15 significant digits ("0.1", "1E20", "-2.5").
QString floatToStr(double value);
QString intToStr(qint64 value);
// Upper-case hexadecimal, zero-padded to at least digits characters.
QString intToHex(qint64 value, int digits);

// Integer and float parsing: blanks around the text are ignored, "+" and "-" accepted, "$FF"
// and "0xFF" are hexadecimal (integers only), "." is the decimal point, exponents allowed.
int strToInt(const QString &text);
int strToIntDef(const QString &text, int defaultValue);
bool tryStrToInt(const QString &text, int &value);
qint64 strToInt64(const QString &text);
qint64 strToInt64Def(const QString &text, qint64 defaultValue);
bool tryStrToInt64(const QString &text, qint64 &value);
double strToFloat(const QString &text);
double strToFloatDef(const QString &text, double defaultValue);
bool tryStrToFloat(const QString &text, double &value);

// Date/time formatting with the product's pattern letters (see docs/text-formatting.md).
// An empty format means "c" (short date, then the long time when it is not midnight).
QString formatDateTime(const QString &fmt, const QDateTime &value);
QString formatDateTime(const QString &fmt, const QDateTime &value, const FormatSettings &settings);

// Reads "yyyy/mm/dd", "yyyy/mm/dd hh:nn", "yyyy/mm/dd hh:nn:ss[.zzz]" (date separator of the
// settings, "/" or "-") and ISO text ("yyyy-mm-ddThh:nn:ss[.zzz]"). Local time.
QDateTime strToDateTime(const QString &text);
bool tryStrToDateTime(const QString &text, QDateTime &value);
QDate strToDate(const QString &text);
bool tryStrToDate(const QString &text, QDate &value);

} // namespace qor
