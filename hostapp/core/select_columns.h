#pragma once

#include "hostapp/core/schema_catalog.h"
#include "hostapp/core/sql_tokenizer.h"

#include <QList>
#include <QString>

namespace qor::host
{

// What the host can tell about one column of a SELECT's result from the statement itself:
// its name as the statement writes it, and the table column it comes from or takes its
// type and size from.
struct SelectColumn {
    QString name;       // alias or column name as written; empty when unknown
    QString baseTable;  // set when the value is the table column itself
    QString baseColumn; //
    QString typeTable;  // set when the type and size follow a table column (max(col))
    QString typeColumn; //
};

// The result columns of a translated SELECT, in order, with "*" and "alias.*" expanded
// from the catalogue. An empty list when the statement is not a plain SELECT the host can
// read (callers then use the driver's record alone).
QList<SelectColumn> describeSelect(const SqlTokens &tokens, SchemaCatalog &catalog);

} // namespace qor::host
