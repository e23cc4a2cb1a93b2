#pragma once

#include "hostapp/core/sql_dialect.h"
#include "platform/data/field_types.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace qor::host
{

// A column as the table defines it.
struct CatalogColumn {
    QString name; // as written in the schema (upper case for our tables)
    FieldType type = FieldType::String;
    int size = 0;
    int precision = 0;
    int scale = 0;
    bool nullable = true;
    bool key = false;
};

// What the database knows about its tables: the host uses it to tell a missing table from
// other errors and to give reply columns their base table, size and key flag. Answers are
// cached per table; forget() drops the cache after the schema changes.
class SchemaCatalog
{
public:
    explicit SchemaCatalog(QSqlDatabase db);

    bool hasTable(const QString &table);
    // The table's columns in order; empty when the table does not exist.
    const QList<CatalogColumn> &columns(const QString &table);
    // The column of the table, or nullptr.
    const CatalogColumn *column(const QString &table, const QString &column);
    void forget();

    // A declared column type ("VARCHAR(10)", "NUMERIC(13,4)", "INTEGER") as field facts.
    static CatalogColumn fromDeclaredType(const QString &name, const QString &declared);

private:
    QSqlDatabase m_db;
    SqlDialect m_dialect;
    QHash<QString, QList<CatalogColumn>> m_tables; // key: upper-case table name

    QList<CatalogColumn> load(const QString &table);
};

} // namespace qor::host
