#include "dataproxy/column_types.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

namespace qor::dataproxy
{

int TableColumns::indexOf(const QString &column) const
{
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

ColumnInfo columnFromDeclaredType(const QString &name, const QString &declared, int length,
                                  int precision, int scale)
{
    ColumnInfo c;
    c.name = name;
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*([A-Za-z_ ]*?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(declared);
    const QString base = (m.hasMatch() ? m.captured(1) : declared).trimmed().toUpper();
    const int first = m.hasMatch() && !m.captured(2).isEmpty() ? m.captured(2).toInt() : -1;
    const int second = m.hasMatch() && !m.captured(3).isEmpty() ? m.captured(3).toInt() : -1;
    const int size = length >= 0 ? length : first;

    auto is = [&base](std::initializer_list<const char *> names) {
        for (const char *n : names)
            if (base == QLatin1String(n))
                return true;
        return false;
    };
    if (is({"CHAR", "CHARACTER", "NCHAR", "BPCHAR", "NATIONAL CHARACTER"})) {
        c.type = FieldType::FixedChar;
        c.size = qMax(size, 0);
    } else if (is({"VARCHAR", "NVARCHAR", "CHARACTER VARYING", "VARCHAR2", "NVARCHAR2",
                   "NATIONAL CHARACTER VARYING", "VARYING CHARACTER", "NATIVE CHARACTER",
                   "STRING"})) {
        c.type = FieldType::String;
        c.size = qMax(size, 0);
    } else if (is({"TEXT", "CLOB", "NTEXT", "LONGTEXT", "MEDIUMTEXT"})) {
        c.type = FieldType::Memo;
    } else if (is({"INT", "INTEGER", "MEDIUMINT", "INT4", "SERIAL"})) {
        c.type = FieldType::Integer;
    } else if (is({"SMALLINT", "INT2", "TINYINT", "SMALLSERIAL"})) {
        c.type = FieldType::SmallInt;
    } else if (is({"BIGINT", "INT8", "BIGSERIAL", "UNSIGNED BIG INT"})) {
        c.type = FieldType::LargeInt;
    } else if (is({"NUMERIC", "DECIMAL", "DEC", "NUMBER"})) {
        c.precision = precision >= 0 ? precision : first;
        c.scale = scale >= 0 ? scale : second;
        c.precision = qMax(c.precision, 0);
        c.scale = qMax(c.scale, 0);
        // Exact decimals that fit 18 digits are BCD; wider or unsized ones FMTBcd.
        c.type = c.precision > 0 && c.precision <= 18 ? FieldType::BCD : FieldType::FMTBcd;
    } else if (is({"REAL", "FLOAT", "DOUBLE", "DOUBLE PRECISION", "FLOAT4", "FLOAT8"})) {
        c.type = FieldType::Float;
    } else if (is({"MONEY", "SMALLMONEY"})) {
        c.type = FieldType::Currency;
    } else if (is({"BOOLEAN", "BOOL", "BIT"})) {
        c.type = FieldType::Boolean;
    } else if (is({"DATE"})) {
        c.type = FieldType::Date;
    } else if (is({"TIME", "TIME WITHOUT TIME ZONE", "TIME WITH TIME ZONE"})) {
        c.type = FieldType::Time;
    } else if (is({"DATETIME", "SMALLDATETIME", "DATETIME2"})) {
        c.type = FieldType::DateTime;
    } else if (is({"TIMESTAMP", "TIMESTAMP WITHOUT TIME ZONE", "TIMESTAMP WITH TIME ZONE",
                   "TIMESTAMPTZ"})) {
        c.type = FieldType::TimeStamp;
    } else if (is({"BLOB", "BYTEA", "BINARY", "VARBINARY", "IMAGE", "LONGBLOB"})) {
        c.type = FieldType::Blob;
        c.size = qMax(size, 0);
    } else if (is({"UUID", "UNIQUEIDENTIFIER"})) {
        c.type = FieldType::Guid;
        c.size = 38;
    } else {
        // A type the mapping does not know travels as text rather than being lost.
        c.type = FieldType::String;
        c.size = qMax(size, 0);
    }
    return c;
}

FieldType fieldTypeFromMetaType(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        return FieldType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return FieldType::LargeInt;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QTime:
        return FieldType::Time;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    default:
        return FieldType::String;
    }
}

namespace
{

// The exact decimal text of a numeric value with at least `scale` digits after ".".
QString decimalText(const QVariant &value, int scale)
{
    QString text;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'f', qMax(scale, 0));
    default:
        text = value.toString().trimmed();
    }
    if (text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (ok)
            return QString::number(d, 'f', qMax(scale, 0));
    }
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
