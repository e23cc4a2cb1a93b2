#pragma once

#include "sqlcore/type_mapping.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace qor::sql
{

// A column as the table declares it.
struct CatalogColumn {
    QString name; // as the catalogue spells it
    FieldType type = FieldType::String;
    int size = 0;
    int precision = 0;
    int scale = 0;
    bool notNull = false;
    bool key = false; // part of the primary key
};

// A table as the catalogue describes it; an empty name means there is no such table.
struct CatalogTable {
    QString name; // as the catalogue spells it
    QList<CatalogColumn> columns;

    bool exists() const { return !name.isEmpty(); }
    int indexOf(const QString &column) const; // without regard to case; -1 when absent
};

// Reads a table's or view's columns in their order from the connection's catalogue: in
// SQLite the name is matched without regard to case; in PostgreSQL (current schema) the
// exact spelling wins over the folded lower-case one. A table that does not exist gives an
// empty CatalogTable; a catalogue query that fails raises EDatabaseError with the
// database's message, so a failure is never mistaken for a missing table. The caller
// chooses the transaction the reads run in.
CatalogTable readCatalogTable(const QSqlDatabase &db, const QString &table);

} // namespace qor::sql
