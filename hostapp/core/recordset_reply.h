#pragma once

#include "hostapp/core/schema_catalog.h"
#include "hostapp/core/select_columns.h"

#include <QSqlQuery>
#include <QString>

namespace qor::host
{

// The reply text of a statement that returned rows: the recordset (XML persistence
// format) of the query from its current position, at most maxRows rows (0 or less: all).
// Columns the statement names from a table carry its base table, base column, key flag
// and declared size; computed columns carry the type their values have.
QString recordsetReply(QSqlQuery &query, const QList<SelectColumn> &described,
                       SchemaCatalog &catalog, int maxRows);

// The marker reply: a recordset whose first field holds text ("TABLE NO EXIST").
QString markerReply(const QString &text);

} // namespace qor::host
