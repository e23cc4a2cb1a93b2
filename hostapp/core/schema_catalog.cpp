#include "hostapp/core/schema_catalog.h"

namespace qor::host
{

SchemaCatalog::SchemaCatalog(QSqlDatabase db) : m_db(std::move(db))
{
    dialectOf(m_db); // refuses a driver the host cannot serve, as early as possible
}

bool SchemaCatalog::hasTable(const QString &table)
{
    return !columns(table).isEmpty();
}

const QList<CatalogColumn> &SchemaCatalog::columns(const QString &table)
{
    const QString key = table.toUpper();
    auto it = m_tables.find(key);
    if (it == m_tables.end())
        it = m_tables.insert(key, load(table));
    return *it;
}

const CatalogColumn *SchemaCatalog::column(const QString &table, const QString &column)
{
    for (const CatalogColumn &c : columns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

void SchemaCatalog::forget()
{
    m_tables.clear();
}

QList<CatalogColumn> SchemaCatalog::load(const QString &table)
{
    QList<CatalogColumn> columns = sql::readCatalogTable(m_db, table).columns;
    // PostgreSQL folds the unquoted names of our schema to lower case.
    if (dialectOf(m_db) == SqlDialect::PostgreSQL)
        for (CatalogColumn &c : columns)
            c.name = c.name.toUpper();
    return columns;
}

} // namespace qor::host
