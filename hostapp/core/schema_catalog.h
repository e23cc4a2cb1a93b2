#pragma once

#include "hostapp/core/sql_dialect.h"
#include "sqlcore/catalog_reader.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace qor::host
{

using CatalogColumn = sql::CatalogColumn;

// What the database knows about its tables: the host uses it to tell a missing table from
// other errors and to give reply columns their base table, size and key flag. Names are
// given in upper case, as the framework writes them. Answers are cached per table;
// forget() drops the cache after the schema changes. A catalogue query that fails raises
// EDatabaseError (sql::readCatalogTable) and caches nothing.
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

private:
    QSqlDatabase m_db;
    QHash<QString, QList<CatalogColumn>> m_tables; // key: upper-case table name

    QList<CatalogColumn> load(const QString &table);
};

} // namespace qor::host
