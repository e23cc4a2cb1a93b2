#pragma once

#include <QString>
#include <QStringList>

namespace qor::dataproxy
{

// What the server learns from the Metaphor project definition a client hands it: the
// maintained table, its key columns and the SELECT that reads it.
struct ProviderDefinition {
    QString table;
    QStringList keys; // Unique_Keys split at ";", trimmed, empty items dropped
    QString sql;

    // qor::EServerError when the text is not XML or lacks Projects/Project/TableInfo, the
    // table or the SQL. Each value is read from the attribute of TableInfo, else from the
    // child element of that name (its text or CDATA).
    static ProviderDefinition parse(const QString &metaphor);
};

} // namespace qor::dataproxy
