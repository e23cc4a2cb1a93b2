/*
 * Builds the XML recordset text sent back for row-returning statements. recordsetReply first
 * buffers the rows. It then types each column from the catalogue entry its SelectColumn
 * description points to, or otherwise from the buffered values through fromValues. Before
 * serialising, it makes the column names unique and widens string sizes to the longest value.
 * markerReply wraps a single text in a marker recordset.
 */
#include "hostapp/core/recordset_reply.h"

#include "platform/recordset/recordset.h"
#include "sqlcore/type_mapping.h"

#include <QSqlField>
#include <QSqlRecord>
#include <limits>

namespace qor::host
{

namespace
{

RecordsetColumn fromCatalog(const QString &name, const CatalogColumn &c)
{
    // Only string types keep the catalogue size and every other type reports 0; FixedChar sets the
    // fixed-length flag and Memo the long flag.
    RecordsetColumn col;
    col.name = name;
    col.type = c.type;
    col.size = isStringType(c.type) ? c.size : 0;
    col.precision = c.precision;
    col.scale = c.scale;
    col.nullable = !c.notNull;
    col.fixedLength = c.type == FieldType::FixedChar;
    col.isLong = c.type == FieldType::Memo;
    return col;
}

// A column nothing in the statement describes: its type follows the values it holds.
RecordsetColumn fromValues(const QString &name, const QSqlField &field,
                           const QList<QVariantList> &rows, int index)
{
    RecordsetColumn col;
    col.name = name;
    // Nulls are skipped, and each non-null value can only clear the all-integer, all-number and
    // all-boolean flags, so one string among numbers makes the column a String.
    bool allIntegers = true, allNumbers = true, allBools = true, any = false;
    qlonglong maxMagnitude = 0;
    int maxLength = 0;
    for (const QVariantList &row : rows) {
        const QVariant &v = row[index];
        if (v.isNull())
            continue;
        any = true;
        const int type = v.metaType().id();
        const bool integer = type == QMetaType::Int || type == QMetaType::LongLong ||
                             type == QMetaType::UInt || type == QMetaType::ULongLong;
        const bool number = integer || type == QMetaType::Double;
        allIntegers = allIntegers && integer;
        allNumbers = allNumbers && number;
        allBools = allBools && type == QMetaType::Bool;
        // Only integers feed maxMagnitude, so a column holding 5 and 3000000000 becomes LargeInt,
        // while 5 and 7 stay Integer.
        if (integer)
            maxMagnitude = std::max(maxMagnitude, std::abs(v.toLongLong()));
        maxLength = std::max(maxLength, int(v.toString().size()));
    }
    if (!any) {
        // No values to judge by: the type the driver reports.
        col.type = sql::fieldTypeFromDriverType(field.metaType());
        if (isStringType(col.type))
            col.size = std::max(field.length(), 1);
        return col;
    }
    // A Bool value does not count as an integer; a mix of 1 and 2.5 is all numbers but not all
    // integers, so it becomes Float.
    if (allBools && any) {
        col.type = FieldType::Boolean;
    } else if (allIntegers) {
        col.type = maxMagnitude > std::numeric_limits<int>::max() ? FieldType::LargeInt
                                                                  : FieldType::Integer;
    } else if (allNumbers) {
        col.type = FieldType::Float;
    } else {
        col.type = FieldType::String;
        // The size is the largest of the longest value's text, the driver-reported length and 1.
        col.size = std::max({maxLength, field.length(), 1});
    }
    return col;
}

} // namespace

QString recordsetReply(QSqlQuery &query, const QList<SelectColumn> &described,
                       SchemaCatalog &catalog, int maxRows)
{
    const QSqlRecord record = query.record();
    const int count = record.count();
    QList<QVariantList> rows;
    // maxRows is checked before next(), so reaching the limit never moves the query onto a row it
    // will not keep; 0 or less reads to the end.
    while ((maxRows <= 0 || rows.size() < maxRows) && query.next()) {
        QVariantList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row.push_back(query.value(i));
        rows.push_back(std::move(row));
    }

    // The statement's own description is used when it accounts for every column;
    // otherwise each column is matched by name.
    const bool positional = described.size() == count;
    Recordset rs;
    QStringList used;
    for (int i = 0; i < count; ++i) {
        const QSqlField field = record.field(i);
        const SelectColumn *d = nullptr;
        // Positional matching trusts the description's order; with a count mismatch, a column no
        // description names falls through to value-based typing.
        if (positional) {
            d = &described[i];
        } else {
            for (const SelectColumn &c : described)
                if (c.name.compare(field.name(), Qt::CaseInsensitive) == 0) {
                    d = &c;
                    break;
                }
        }
        QString name = d && !d->name.isEmpty() ? d->name : field.name();
        // Two result columns of one name (a join of tables with shared column names): the
        // later ones get a number, as the original server's clients see them.
        QString unique = name;
        // Suffixes count from 1 and skip names already taken, ignoring case: ID, id and ID become
        // ID, id1 and ID2.
        for (int n = 1; used.contains(unique, Qt::CaseInsensitive); ++n)
            unique = name + QString::number(n);
        used.push_back(unique);

        RecordsetColumn col;
        // A column taken from a table carries its base table, the catalogue's spelling of the
        // column name and its key flag.
        const CatalogColumn *base =
            d && !d->baseTable.isEmpty() ? catalog.column(d->baseTable, d->baseColumn) : nullptr;
        const CatalogColumn *typed =
            d && !d->typeTable.isEmpty() ? catalog.column(d->typeTable, d->typeColumn) : nullptr;
        if (base) {
            col = fromCatalog(unique, *base);
            col.baseTable = d->baseTable;
            col.baseColumn = base->name;
            col.keyColumn = base->key;
        } else if (typed) {
            // A column typed after a table column without coming from it keeps that type but may
            // always be null.
            col = fromCatalog(unique, *typed);
            col.nullable = true;
        } else {
            col = fromValues(unique, field, rows, i);
        }
        if (isStringType(col.type)) {
            // A value longer than the declared size (SQLite does not enforce sizes) must
            // still travel whole.
            for (const QVariantList &row : rows)
                col.size = std::max(col.size, int(row[i].toString().size()));
            // Non-null values are stored as text to match the column's string type; nulls stay
            // null.
            for (QVariantList &row : rows)
                if (!row[i].isNull())
                    row[i] = row[i].toString();
        }
        rs.addColumn(col);
    }
    // Rows are appended only after every column has been added.
    for (const QVariantList &row : rows)
        rs.appendRow(row);
    return QString::fromUtf8(rs.saveXml());
}

QString markerReply(const QString &text)
{
    return QString::fromUtf8(Recordset::marker(text).saveXml());
}

} // namespace qor::host
