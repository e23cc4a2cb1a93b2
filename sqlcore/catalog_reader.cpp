/*
 * Reads a table's column list from the catalogue of a SQLite or PostgreSQL connection into a
 * CatalogTable, choosing the reader by the connection's dialect. Each reader first settles the
 * table name as the catalogue spells it. It then maps each declared type through
 * columnTypeFromDeclared and records nullability and primary-key membership. A failed catalogue
 * query raises EDatabaseError through readFailed.
 */
#include "sqlcore/catalog_reader.h"

#include "platform/core/exceptions.h"
#include "sqlcore/dialect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qor::sql
{

namespace
{

[[noreturn]] void readFailed(const QString &table, const QSqlQuery &q)
{
    throw EDatabaseError(
        QStringLiteral("Cannot read the columns of table %1: %2").arg(table, q.lastError().text()));
}

CatalogColumn columnOf(const QString &name, const ColumnType &type)
{
    CatalogColumn c;
    c.name = name;
    c.type = type.type;
    c.size = type.size;
    c.precision = type.precision;
    c.scale = type.scale;
    return c;
}

CatalogTable readSqlite(const QSqlDatabase &db, const QString &table)
{
    CatalogTable result;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                             "AND lower(name) = lower(?)"));
    q.addBindValue(table);
    if (!q.exec())
        readFailed(table, q);
    if (q.next())
        result.name = q.value(0).toString();
    q.finish();
    // No table or view matched, so an empty CatalogTable is returned without reading columns.
    if (result.name.isEmpty())
        return result;
    // The name travels as a bound value: the table-valued form of the pragma takes one.
    q.prepare(QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?) "
                             "ORDER BY cid"));
    q.addBindValue(result.name);
    if (!q.exec())
        readFailed(table, q);
    while (q.next()) {
        CatalogColumn c =
            columnOf(q.value(0).toString(), columnTypeFromDeclared(q.value(1).toString()));
        c.notNull = q.value(2).toInt() != 0;
        // pk holds the column's position in the primary key and 0 for other columns, so any
        // positive value marks a key column.
        c.key = q.value(3).toInt() > 0;
        result.columns.append(c);
    }
    return result;
}

CatalogTable readPostgres(const QSqlDatabase &db, const QString &table)
{
    CatalogTable result;
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "SELECT c.table_name, c.column_name, c.data_type, c.character_maximum_length, "
        "c.numeric_precision, c.numeric_scale, c.is_nullable, EXISTS (SELECT 1 FROM "
        "information_schema.table_constraints tc JOIN information_schema.key_column_usage k "
        "ON k.constraint_name = tc.constraint_name AND k.table_schema = tc.table_schema "
        "WHERE tc.constraint_type = 'PRIMARY KEY' AND tc.table_schema = c.table_schema AND "
        "tc.table_name = c.table_name AND k.column_name = c.column_name) AS is_key "
        "FROM information_schema.columns c WHERE c.table_schema = current_schema() AND "
        "(c.table_name = ? OR c.table_name = ?) "
        "ORDER BY (c.table_name = ?) DESC, c.ordinal_position"));
    q.addBindValue(table);
    // The name is bound both as written and lower-cased, since unquoted PostgreSQL names are
    // folded to lower case. The ORDER BY puts rows with the exact spelling first: if both Orders
    // and orders exist, Orders' columns come first and the loop stops at the first row of orders.
    q.addBindValue(table.toLower());
    q.addBindValue(table);
    if (!q.exec())
        readFailed(table, q);
    // A length, precision or scale the catalogue leaves NULL is passed on as -1.
    const auto number = [&q](int i) { return q.value(i).isNull() ? -1 : q.value(i).toInt(); };
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (result.name.isEmpty())
            result.name = name;
        if (name != result.name)
            break;
        CatalogColumn c =
            columnOf(q.value(1).toString(), columnTypeFromDeclared(q.value(2).toString(), number(3),
                                                                   number(4), number(5)));
        c.notNull = q.value(6).toString() == QLatin1String("NO");
        c.key = q.value(7).toBool();
        result.columns.append(c);
    }
    // Checked after the loop, so an error while fetching is not mistaken for the end of the
    // columns.
    if (q.lastError().isValid())
        readFailed(table, q);
    return result;
}

} // namespace

int CatalogTable::indexOf(const QString &column) const
{
    // Returns the first column whose name matches without regard to case.
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

CatalogTable readCatalogTable(const QSqlDatabase &db, const QString &table)
{
    // dialectOf throws for any other driver, so everything that is not SQLite here is PostgreSQL.
    return dialectOf(db) == Dialect::SQLite ? readSqlite(db, table) : readPostgres(db, table);
}

} // namespace qor::sql
