/*
 * Builds an in-memory Recordset from an active QSqlQuery. It first reads every row from the
 * query's current position, then builds one column per record field, and finally appends the rows
 * and moves to the first one. Rows are read before columns because some column facts depend on the
 * values. Integer columns widen to LargeInt when a value leaves 32 bits, and text or blob columns
 * with no reported length take the longest value. Caller-supplied origins, matched by position,
 * override the driver's table and column names.
 */
#include "platform/core/exceptions.h"
#include "platform/recordset/recordset.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <limits>

namespace qor
{

namespace
{

// Maps a field's meta type to a FieldType. Any type not listed here, including strings, becomes
// WideString.
FieldType typeOfField(const QSqlField &field)
{
    switch (field.metaType().id()) {
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::Short:
    case QMetaType::SChar:
        return FieldType::SmallInt;
    case QMetaType::UShort:
    case QMetaType::UChar:
        return FieldType::Word;
    case QMetaType::Int:
        return FieldType::Integer;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        return FieldType::LargeInt;
    // Example: a NUMERIC(10,2) field reported as Double with length 10 and precision 2 becomes
    // BCD. A double with length 0 stays Float.
    case QMetaType::Double:
    case QMetaType::Float:
        // Drivers report NUMERIC(p,s) as a double with length p and precision s.
        return field.length() > 0 && field.precision() > 0 ? FieldType::BCD : FieldType::Float;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QTime:
        return FieldType::Time;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    case QMetaType::QUuid:
        return FieldType::Guid;
    default:
        return FieldType::WideString;
    }
}

// Values that fail conversion to a long long count as fitting, so they never force a column to
// widen. A converted value such as 3000000000 does not fit.
bool fitsInteger(const QVariant &v)
{
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    return !ok ||
           (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max());
}

} // namespace

Recordset Recordset::fromQuery(QSqlQuery &query, const QList<ColumnOrigin> &origins)
{
    if (!query.isActive())
        throw EDatabaseError(QStringLiteral("The query has not run, so it has no rows to return"));
    const QSqlRecord record = query.record();
    const int count = record.count();

    // Read the rows first: drivers that do not know a text column's length (SQLite) get
    // the longest value, and integer columns holding values beyond 32 bits widen.
    QList<QVariantList> rows;
    // Reading starts wherever the query stands. Rows before a cursor already past the first row
    // are not collected, and a query positioned after the last row yields no rows.
    if (query.at() == QSql::BeforeFirstRow || query.isValid()) {
        // Steps onto the first row only when the query is still before it.
        if (!query.isValid())
            query.next();
        while (query.isValid()) {
            QVariantList row;
            row.reserve(count);
            for (int i = 0; i < count; ++i)
                row << query.value(i);
            rows << row;
            query.next();
        }
    }

    Recordset rs;
    for (int i = 0; i < count; ++i) {
        const QSqlField field = record.field(i);
        RecordsetColumn c;
        c.name = field.name();
        // Unnamed fields get a 1-based placeholder name, so an unnamed third field becomes
        // "Column3".
        if (c.name.isEmpty())
            c.name = QStringLiteral("Column%1").arg(i + 1);
        c.type = typeOfField(field);
        // A field counts as nullable unless the driver reports it as Required. An unknown required
        // status therefore counts as nullable.
        c.nullable = field.requiredStatus() != QSqlField::Required;
        // std::all_of is true for no rows, so an empty result keeps the driver's Integer type.
        if (c.type == FieldType::Integer &&
            !std::all_of(rows.cbegin(), rows.cend(),
                         [i](const QVariantList &r) { return fitsInteger(r.at(i)); }))
            c.type = FieldType::LargeInt;
        if (c.type == FieldType::BCD) {
            c.precision = field.length();
            c.scale = field.precision();
        } else if (c.type == FieldType::WideString || c.type == FieldType::Blob) {
            // Example: for a SQLite text column holding "ab" and "hello", the size is 5. With no
            // rows, the size is 1. Blobs are measured in bytes and text in QString units.
            int size = field.length();
            if (size <= 0) {
                size = 1;
                for (const QVariantList &r : std::as_const(rows))
                    size = std::max<int>(size, c.type == FieldType::Blob
                                                   ? int(r.at(i).toByteArray().size())
                                                   : int(r.at(i).toString().size()));
            }
            c.size = size;
        }
        // Origins shorter than the column list leave the remaining columns with an empty origin,
        // so the driver's table name is used for them.
        const ColumnOrigin origin = i < origins.size() ? origins.at(i) : ColumnOrigin();
        c.baseTable = origin.baseTable.isEmpty() ? field.tableName() : origin.baseTable;
        // The base column and key flag are set only when some base table is known.
        if (!c.baseTable.isEmpty()) {
            c.baseColumn = origin.baseColumn.isEmpty() ? field.name() : origin.baseColumn;
            c.keyColumn = origin.keyColumn;
        }
        rs.addColumn(c);
    }
    for (const QVariantList &row : std::as_const(rows))
        rs.appendRow(row);
    // Leaves the recordset positioned on its first row before handing it back.
    rs.moveFirst();
    return rs;
}

} // namespace qor
