/*
 * Maps declared column types and driver value types to FieldType. A declaration is split by one
 * pattern into a base name and up to two numbers. Catalogue numbers override those numbers, and
 * the upper-cased, blank-collapsed base is tested against fixed name lists in order. Columns with
 * no declaration are mapped from the QMetaType id the driver reports.
 */
#include "sqlcore/type_mapping.h"

#include <QRegularExpression>
#include <initializer_list>

namespace qor::sql
{

ColumnType columnTypeFromDeclared(const QString &declared, int length, int precision, int scale)
{
    // The base match is lazy, so trailing blanks are left to \s*. The optional group takes "(13)"
    // or "(13, 4)". "VARCHAR(MAX)" fails the match, so its whole text becomes the base, matches no
    // list, and is Memo unless a length is passed.
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*([A-Za-z_ 0-9]*?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(declared);
    // simplified turns "character   varying" into "CHARACTER VARYING" before the comparison.
    const QString base = (m.hasMatch() ? m.captured(1) : declared).simplified().toUpper();
    const int first = m.hasMatch() && !m.captured(2).isEmpty() ? m.captured(2).toInt() : -1;
    const int second = m.hasMatch() && !m.captured(3).isEmpty() ? m.captured(3).toInt() : -1;
    // A catalogue length wins over the text: "VARCHAR(10)" with length 20 gets size 20.
    const int size = length >= 0 ? length : first;

    const auto is = [&base](std::initializer_list<const char *> names) {
        for (const char *n : names)
            if (base == QLatin1String(n))
                return true;
        return false;
    };
    ColumnType c;
    // A size of 0 or -1 gives Memo with size 0. "CHAR(5)" gives FixedChar with size 5.
    const auto text = [&c, size](FieldType type) {
        c.type = size > 0 ? type : FieldType::Memo;
        c.size = qMax(size, 0);
    };
    if (is({"CHAR", "CHARACTER", "NCHAR", "BPCHAR", "NATIONAL CHARACTER"})) {
        text(FieldType::FixedChar);
    } else if (is({"VARCHAR", "NVARCHAR", "CHARACTER VARYING", "VARCHAR2", "NVARCHAR2",
                   "NATIONAL CHARACTER VARYING", "VARYING CHARACTER", "NATIVE CHARACTER",
                   "STRING"})) {
        text(FieldType::String);
    } else if (is({"TEXT", "CLOB", "NTEXT", "LONGTEXT", "MEDIUMTEXT", ""})) {
        c.type = FieldType::Memo;
    } else if (is({"INT", "INTEGER", "MEDIUMINT", "INT4", "SERIAL"})) {
        c.type = FieldType::Integer;
    } else if (is({"SMALLINT", "INT2", "TINYINT", "SMALLSERIAL"})) {
        c.type = FieldType::SmallInt;
    } else if (is({"BIGINT", "INT8", "BIGSERIAL", "UNSIGNED BIG INT"})) {
        c.type = FieldType::LargeInt;
    } else if (is({"NUMERIC", "DECIMAL", "DEC", "NUMBER"})) {
        // "NUMERIC(13,4)" gives precision 13, scale 4 and BCD. "NUMERIC(20)" and a bare "NUMERIC"
        // (precision 0) both become FMTBcd.
        c.precision = qMax(precision >= 0 ? precision : first, 0);
        c.scale = qMax(scale >= 0 ? scale : second, 0);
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
        text(FieldType::String);
    }
    return c;
}

FieldType fieldTypeFromDriverType(QMetaType type)
{
    // Any id not listed, QString and unknown ids included, falls to String.
    switch (type.id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return FieldType::SmallInt;
    case QMetaType::Int:
    case QMetaType::UInt:
        return FieldType::Integer;
    case QMetaType::Long:
    case QMetaType::ULong:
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

} // namespace qor::sql
