/*
 * Converts values between Qt variants, a column's FieldType, and the persisted recordset text.
 * columnValue turns any incoming value into the column's stored form: int for narrow integer
 * types, qlonglong for LargeInt, exact decimal text for BCD, QDate/QTime/QDateTime, and QByteArray
 * for blobs. It checks ranges and formats and raises EDatabaseError through badValue.
 * persistedTypeOf and fieldTypeFromPersisted map types to and from dt:type/rs:dbtype names.
 * valueToText spells stored values for the text. textToValue reads them back, checking hex and
 * float spellings before delegating to columnValue.
 */
#include "platform/recordset/recordset_types.h"

#include "platform/core/exceptions.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <QUuid>

#include <cmath>
#include <limits>

namespace qor
{

namespace
{

// Never returns. The message names the column, the offending value as shown, and the column's type
// name.
[[noreturn]] void badValue(const RecordsetColumn &column, const QString &shown)
{
    throw EDatabaseError(QStringLiteral("Column \"%1\": %2 is not a valid %3 value")
                             .arg(column.name, shown, fieldTypeName(column.type)));
}

// Texts over 40 characters are cut to 40 and followed by "...", then quoted. A 50-character text
// therefore shows its first 40 characters.
QString shownText(const QString &text)
{
    constexpr int Longest = 40;
    const QString cut = text.size() > Longest ? text.left(Longest) + QStringLiteral("...") : text;
    return QLatin1Char('"') + cut + QLatin1Char('"');
}

// Values convertible to text are quoted. Any other value is described by its type name, as in "a
// QPoint".
QString shownValue(const QVariant &value)
{
    if (value.canConvert<QString>())
        return shownText(value.toString());
    return QStringLiteral("a %1").arg(QString::fromLatin1(value.typeName()));
}

// The parts of "yyyy-MM-dd" / "HH:mm:ss[.fff]" texts; the fraction keeps milliseconds.
const QRegularExpression &dateExpression()
{
    // A function-local static, so the expression is compiled once and shared by every call.
    static const QRegularExpression e(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    return e;
}

const QRegularExpression &timeExpression()
{
    // Requires two-digit hour, minute and second. The optional fraction after the dot may have any
    // number of digits.
    static const QRegularExpression e(QStringLiteral("^(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d+))?$"));
    return e;
}

QDate parseDate(const QString &text)
{
    const auto m = dateExpression().match(text);
    if (!m.hasMatch())
        return {};
    // Out-of-range parts produce an invalid QDate rather than an error, for example month 13.
    // Every caller checks isValid.
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QTime parseTime(const QString &text)
{
    const auto m = timeExpression().match(text);
    if (!m.hasMatch())
        return {};
    // The fraction is padded with zeros and cut to three digits. ".5" gives 500 ms and ".123456"
    // gives 123 ms, so extra digits are truncated, not rounded.
    const QString fraction = (m.captured(4) + QStringLiteral("000")).left(3);
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                 fraction.toInt());
}

// "yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss[.fff]" or with a blank instead of the T.
QDateTime parseDateTime(const QString &text)
{
    // Only surrounding blanks are removed. Exactly 10 characters means a date alone, which becomes
    // midnight of that day.
    const QString t = text.trimmed();
    if (t.size() == 10) {
        const QDate d = parseDate(t);
        return d.isValid() ? d.startOfDay() : QDateTime();
    }
    // Any longer text needs at least "yyyy-MM-ddTHH:mm:ss", with 'T' or a blank at index 10. The
    // part after index 10 must match the time expression exactly.
    if (t.size() < 19 || (t.at(10) != QLatin1Char('T') && t.at(10) != QLatin1Char(' ')))
        return {};
    const QDate d = parseDate(t.left(10));
    const QTime tm = parseTime(t.mid(11));
    if (!d.isValid() || !tm.isValid())
        return {};
    return QDateTime(d, tm);
}

QString timeText(const QTime &t)
{
    // Milliseconds are written only when nonzero, so 08:30:00.000 is spelled "08:30:00". parseTime
    // reads both spellings.
    return t.msec() ? t.toString(QStringLiteral("HH:mm:ss.zzz"))
                    : t.toString(QStringLiteral("HH:mm:ss"));
}

// Exact decimal text: optional minus, digits, optional fraction; padded to the scale.
QString decimalText(const RecordsetColumn &column, const QString &text, bool *ok)
{
    // Accepts an optional sign, digits and an optional fraction, after trimming.
    static const QRegularExpression e(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    // The result is rejected when both digit groups are empty, as in "-" or ".". ".5" and "5."
    // pass.
    const auto m = e.match(text.trimmed());
    *ok = m.hasMatch() && !(m.captured(2).isEmpty() && m.captured(3).isEmpty());
    if (!*ok)
        return {};
    QString whole = m.captured(2);
    // Leading zeros are stripped down to one digit, and an empty whole part becomes "0".
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    QString fraction = m.captured(3);
    // Short fractions are padded to the column's scale. Longer fractions are kept as written.
    // Example with scale 2: "-007.5" gives whole "7" and fraction "50", so the result is "-7.50".
    if (fraction.size() < column.scale)
        fraction += QString(column.scale - fraction.size(), QLatin1Char('0'));
    QString result = whole;
    if (!fraction.isEmpty())
        result += QLatin1Char('.') + fraction;
    // A minus sign is kept only for nonzero results, so "-0.00" becomes "0.00". A leading '+' is
    // always dropped.
    const bool zero = !result.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (m.captured(1) == QLatin1String("-") && !zero)
        result.prepend(QLatin1Char('-'));
    return result;
}

qlonglong integerValue(const RecordsetColumn &column, const QVariant &value)
{
    bool ok = false;
    qlonglong n = 0;
    // Text is trimmed and parsed as a base-10 integer, so "12abc" and "1.0" fail.
    if (value.typeId() == QMetaType::QString) {
        n = value.toString().trimmed().toLongLong(&ok);
    } else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        // A double is accepted only when it is finite, whole and below 9.2e18 in magnitude, which
        // keeps the cast inside qlonglong. 3.5 fails; 3.0 gives 3.
        ok = std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18;
        n = static_cast<qlonglong>(d);
    } else if (value.typeId() == QMetaType::Bool) {
        ok = true;
        n = value.toBool() ? 1 : 0;
    } else {
        // Any other type, such as the integer types, goes through QVariant's own conversion.
        n = value.toLongLong(&ok);
    }
    if (!ok)
        badValue(column, shownValue(value));
    qlonglong low = std::numeric_limits<qlonglong>::min();
    qlonglong high = std::numeric_limits<qlonglong>::max();
    // Narrow types get their own bounds, while LargeInt and others keep the full qlonglong range.
    // A Word column rejects -1, and a SmallInt column rejects 40000.
    switch (column.type) {
    case FieldType::SmallInt:
        low = -32768;
        high = 32767;
        break;
    case FieldType::Word:
        low = 0;
        high = 65535;
        break;
    case FieldType::Integer:
    case FieldType::AutoInc:
        low = std::numeric_limits<qint32>::min();
        high = std::numeric_limits<qint32>::max();
        break;
    default:
        break;
    }
    if (n < low || n > high)
        badValue(column, shownValue(value));
    return n;
}

bool booleanValue(const RecordsetColumn &column, const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString t = value.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
            return false;
        // badValue throws, so unrecognised text never reaches the numeric branch.
        badValue(column, shownText(t));
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        badValue(column, shownValue(value));
    return d != 0;
}

double floatValue(const RecordsetColumn &column, const QVariant &value)
{
    bool ok = false;
    // Text is trimmed before parsing. Infinite or NaN results are rejected, so only finite doubles
    // are stored.
    const double d = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                          : value.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        badValue(column, shownValue(value));
    return d;
}

QByteArray hexBytes(const RecordsetColumn &column, const QString &text)
{
    // Requires an even number of hex digits in either case, with nothing else. Empty text matches
    // and yields an empty byte array.
    static const QRegularExpression e(QStringLiteral("^(?:[0-9A-Fa-f]{2})*$"));
    if (!e.match(text).hasMatch())
        badValue(column, shownText(text));
    return QByteArray::fromHex(text.toLatin1());
}

} // namespace

// Names each storable type for the text. The narrow string types carry rs:dbtype "str" to tell
// them from wide strings. Currency, BCD and TimeStamp likewise need a dbType next to a shared
// dt:type.
PersistedType persistedTypeOf(const RecordsetColumn &column)
{
    switch (column.type) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::Memo:
        return {QStringLiteral("string"), QStringLiteral("str")};
    case FieldType::WideString:
    case FieldType::WideMemo:
        return {QStringLiteral("string"), {}};
    case FieldType::Guid:
        return {QStringLiteral("uuid"), {}};
    case FieldType::SmallInt:
        return {QStringLiteral("i2"), {}};
    case FieldType::Integer:
    // AutoInc is written as plain "int". The reader restores AutoInc from the column's
    // rs:autoincrement flag.
    case FieldType::AutoInc:
        return {QStringLiteral("int"), {}};
    case FieldType::LargeInt:
        return {QStringLiteral("i8"), {}};
    case FieldType::Word:
        return {QStringLiteral("ui2"), {}};
    case FieldType::Boolean:
        return {QStringLiteral("boolean"), {}};
    case FieldType::Float:
        return {QStringLiteral("float"), {}};
    case FieldType::Currency:
        return {QStringLiteral("number"), QStringLiteral("currency")};
    case FieldType::BCD:
    case FieldType::FMTBcd:
        return {QStringLiteral("number"), QStringLiteral("numeric")};
    case FieldType::Date:
        return {QStringLiteral("date"), {}};
    case FieldType::Time:
        return {QStringLiteral("time"), {}};
    case FieldType::DateTime:
        return {QStringLiteral("dateTime"), {}};
    case FieldType::TimeStamp:
        return {QStringLiteral("dateTime"), QStringLiteral("timestamp")};
    case FieldType::Blob:
    case FieldType::Graphic:
        return {QStringLiteral("bin.hex"), {}};
    // Unknown, DataSet and Aggregate leave the switch and reach the throw below.
    case FieldType::Unknown:
    case FieldType::DataSet:
    case FieldType::Aggregate:
        break;
    }
    throw EDatabaseError(QStringLiteral("Column \"%1\" has the type %2, which a recordset text "
                                        "cannot hold")
                             .arg(column.name, fieldTypeName(column.type)));
}

// Both names are compared in lower case, so "dateTime" written by persistedTypeOf matches
// "datetime" here.
FieldType fieldTypeFromPersisted(const QString &dtType, const QString &dbType, bool fixedLength,
                                 bool isLong, int precision)
{
    const QString t = dtType.toLower();
    const QString db = dbType.toLower();
    if (t == QLatin1String("string")) {
        // For strings, isLong wins over fixedLength. A fixed-length column becomes FixedChar
        // whether or not it is narrow.
        const bool narrow = db == QLatin1String("str");
        if (isLong)
            return narrow ? FieldType::Memo : FieldType::WideMemo;
        if (fixedLength)
            return FieldType::FixedChar;
        return narrow ? FieldType::String : FieldType::WideString;
    }
    if (t == QLatin1String("uuid"))
        return FieldType::Guid;
    if (t == QLatin1String("i1") || t == QLatin1String("i2"))
        return FieldType::SmallInt;
    if (t == QLatin1String("ui1") || t == QLatin1String("ui2"))
        return FieldType::Word;
    if (t == QLatin1String("int") || t == QLatin1String("i4"))
        return FieldType::Integer;
    if (t == QLatin1String("i8") || t == QLatin1String("ui4") || t == QLatin1String("ui8"))
        return FieldType::LargeInt;
    if (t == QLatin1String("boolean"))
        return FieldType::Boolean;
    if (t == QLatin1String("float") || t == QLatin1String("r8") || t == QLatin1String("r4"))
        return FieldType::Float;
    if (t == QLatin1String("fixed.14.4"))
        return FieldType::Currency;
    if (t == QLatin1String("number")) {
        if (db == QLatin1String("currency"))
            return FieldType::Currency;
        // A currency dbType wins over precision. Otherwise precision 20 gives FMTBcd, and 18 or
        // less gives BCD.
        return precision > 18 ? FieldType::FMTBcd : FieldType::BCD;
    }
    if (t == QLatin1String("date"))
        return FieldType::Date;
    if (t == QLatin1String("time"))
        return FieldType::Time;
    if (t == QLatin1String("datetime"))
        return db == QLatin1String("timestamp") ? FieldType::TimeStamp : FieldType::DateTime;
    if (t == QLatin1String("bin.hex"))
        return FieldType::Blob;
    throw EDatabaseError(QStringLiteral("unknown column type \"%1\"").arg(dtType));
}

// An invalid or Null input yields a Null QVariant for every column type, before any type check.
QVariant columnValue(const RecordsetColumn &column, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (column.type) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::WideString:
    case FieldType::Memo:
    case FieldType::WideMemo:
    case FieldType::Guid:
        // A QUuid becomes upper-case text with braces in any text-like column, Guid included.
        if (value.typeId() == QMetaType::QUuid)
            return value.toUuid().toString(QUuid::WithBraces).toUpper();
        if (!value.canConvert<QString>())
            badValue(column, shownValue(value));
        return value.toString();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
        // The range check in integerValue keeps these values within 32 bits, so the cast to int
        // cannot overflow.
        return static_cast<int>(integerValue(column, value));
    case FieldType::LargeInt:
        return integerValue(column, value);
    case FieldType::Boolean:
        return booleanValue(column, value);
    case FieldType::Float:
    case FieldType::Currency:
        return floatValue(column, value);
    case FieldType::BCD:
    case FieldType::FMTBcd: {
        QString text;
        // A double is first checked by floatValue and printed in fixed notation at shortest
        // precision, then normalised by decimalText. Example: 1.5 in a scale-2 column becomes
        // "1.50".
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            text = QString::number(floatValue(column, value), 'f', QLocale::FloatingPointShortest);
        else if (value.canConvert<QString>())
            text = value.toString();
        else
            badValue(column, shownValue(value));
        bool ok = false;
        const QString exact = decimalText(column, text, &ok);
        if (!ok)
            badValue(column, shownValue(value));
        return exact;
    }
    case FieldType::Date: {
        QDate d;
        // Text goes through parseDateTime, so a date with a time part is accepted and the time is
        // dropped. Any other type leaves d invalid and is rejected.
        if (value.typeId() == QMetaType::QDate)
            d = value.toDate();
        else if (value.typeId() == QMetaType::QDateTime)
            d = value.toDateTime().date();
        else if (value.typeId() == QMetaType::QString)
            d = parseDateTime(value.toString()).date();
        if (!d.isValid())
            badValue(column, shownValue(value));
        return d;
    }
    case FieldType::Time: {
        QTime t;
        // Text must be exactly HH:mm:ss with an optional fraction after trimming. A date-time
        // string is not accepted here.
        if (value.typeId() == QMetaType::QTime)
            t = value.toTime();
        else if (value.typeId() == QMetaType::QDateTime)
            t = value.toDateTime().time();
        else if (value.typeId() == QMetaType::QString)
            t = parseTime(value.toString().trimmed());
        if (!t.isValid())
            badValue(column, shownValue(value));
        return t;
    }
    case FieldType::DateTime:
    case FieldType::TimeStamp: {
        QDateTime dt;
        // A QDate becomes the start of that day, and text may be a date alone or a date with time.
        if (value.typeId() == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (value.typeId() == QMetaType::QDate)
            dt = value.toDate().startOfDay();
        else if (value.typeId() == QMetaType::QString)
            dt = parseDateTime(value.toString());
        if (!dt.isValid())
            badValue(column, shownValue(value));
        return dt;
    }
    case FieldType::Blob:
    case FieldType::Graphic:
        // Text is stored as its UTF-8 bytes here. Hex text from the persisted format is decoded
        // earlier, by textToValue.
        if (value.typeId() == QMetaType::QByteArray)
            return value.toByteArray();
        if (value.typeId() == QMetaType::QString)
            return value.toString().toUtf8();
        // badValue never returns, so control does not fall into the cases below.
        badValue(column, shownValue(value));
    case FieldType::Unknown:
    case FieldType::DataSet:
    case FieldType::Aggregate:
        break;
    }
    // Reached only for Unknown, DataSet and Aggregate, which hold no storable value.
    badValue(column, shownValue(value));
}

// Expects a non-Null value already in the column's stored form. Float uses shortest 'g' notation
// so the text reads back to the same double. Blobs become lower-case hex. Everything else,
// including BCD text and integers, uses toString.
QString valueToText(const RecordsetColumn &column, const QVariant &value)
{
    switch (column.type) {
    case FieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case FieldType::Currency:
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case FieldType::Date:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case FieldType::Time:
        return timeText(value.toTime());
    case FieldType::DateTime:
    case FieldType::TimeStamp: {
        const QDateTime dt = value.toDateTime();
        return dt.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') +
               timeText(dt.time());
    }
    case FieldType::Blob:
    case FieldType::Graphic:
        return QString::fromLatin1(value.toByteArray().toHex());
    default:
        return value.toString();
    }
}

// Reverses valueToText. Blobs are decoded from hex rather than taken as UTF-8. Float and Currency
// text must match the strict spelling below before columnValue converts it.
QVariant textToValue(const RecordsetColumn &column, const QString &text)
{
    switch (column.type) {
    case FieldType::Blob:
    case FieldType::Graphic:
        return hexBytes(column, text);
    case FieldType::Float:
    case FieldType::Currency: {
        // Only the format's own spelling: no blanks, no "nan" or "inf".
        static const QRegularExpression e(
            QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
        // Example: "1e5" and ".5" pass, while " 1" fails here even though columnValue would trim
        // it.
        if (!e.match(text).hasMatch())
            badValue(column, shownText(text));
        return columnValue(column, text);
    }
    default:
        return columnValue(column, text);
    }
}

} // namespace qor
