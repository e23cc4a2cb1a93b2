/*
 * Converts values read from the database into the form a packet carries for each field type, so
 * the packet writer receives integers, doubles, dates or decimal text whatever type the driver
 * returned. packetValue chooses by field type; decimalText, dateOf and dateTimeOf handle the types
 * whose driver values may arrive as text. Date and time values that cannot be parsed are passed on
 * as their text rather than dropped.
 */
#include "dataproxy/column_types.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace qor::dataproxy
{

namespace
{

// The exact decimal text of a numeric value with at least `scale` digits after ".".
QString decimalText(const QVariant &value, int scale)
{
    // Doubles are formatted directly to exactly scale digits, which rounds them; other values keep
    // their text, so a high-precision decimal string, as the policy that DatabaseLink::read sets
    // can return, keeps all its digits.
    QString text;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'f', qMax(scale, 0));
    default:
        text = value.toString().trimmed();
    }
    // Exponent notation is expanded to fixed digits: "1.5E3" at scale 2 becomes "1500.00".
    if (text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (ok)
            return QString::number(d, 'f', qMax(scale, 0));
    }
    // Text is only padded, never cut: "12" at scale 2 becomes "12.00", while "1.23456" at scale 2
    // stays as it is.
    if (scale <= 0)
        return text;
    qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        text += QLatin1Char('.');
        dot = text.size() - 1;
    }
    const qsizetype digits = text.size() - dot - 1;
    if (digits < scale)
        text += QString(scale - digits, QLatin1Char('0'));
    return text;
}

// The first ten characters are tried as an ISO date so timestamp text still yields its date part;
// otherwise the compact yyyyMMdd form is tried, and an invalid date is returned when neither fits.
QDate dateOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate();
    const QString s = v.toString().trimmed();
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(s, QStringLiteral("yyyyMMdd"));
    return d;
}

// A QDate becomes the start of that day; text is tried as ISO with milliseconds, then as plain
// ISO.
QDateTime dateTimeOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString s = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODate);
    return dt;
}

} // namespace

// Null or invalid input gives an invalid QVariant for every type, so a null travels as null.
QVariant packetValue(const QVariant &value, FieldType type, int scale)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
        return value.toInt();
    case FieldType::LargeInt:
        return value.toLongLong();
    case FieldType::Boolean:
        // Only t, true, 1 and y are true in text, in any case and trimmed; any other string, "yes"
        // included, is false.
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed().toLower();
            return s == QLatin1String("t") || s == QLatin1String("true") ||
                   s == QLatin1String("1") || s == QLatin1String("y");
        }
        return value.toBool();
    case FieldType::Float:
    case FieldType::Currency:
        return value.toDouble();
    case FieldType::BCD:
    case FieldType::FMTBcd:
        return decimalText(value, scale);
    case FieldType::Date: {
        const QDate d = dateOf(value);
        return d.isValid() ? QVariant(d) : QVariant(value.toString());
    }
    case FieldType::Time: {
        const QTime t = value.typeId() == QMetaType::QTime
                            ? value.toTime()
                            : QTime::fromString(value.toString().trimmed(), Qt::ISODateWithMs);
        return t.isValid() ? QVariant(t) : QVariant(value.toString());
    }
    case FieldType::DateTime:
    case FieldType::TimeStamp: {
        const QDateTime dt = dateTimeOf(value);
        return dt.isValid() ? QVariant(dt) : QVariant(value.toString());
    }
    case FieldType::Blob:
    case FieldType::Graphic:
        return value.toByteArray();
    default:
        return value.toString();
    }
}

} // namespace qor::dataproxy
