#pragma once

#include "dataproxy/server_sql.h"

#include <QHash>
#include <QList>
#include <QString>

namespace qor::dataproxy
{

// One item of a select list.
struct SelectItem {
    QString expression;    // as written, without the alias
    QString alias;         // empty when the item has none
    QString starQualifier; // "T" for "T.*"; "*" for a bare "*"; empty otherwise
    // For a plain column reference "Q.COL" or "COL": its qualifier and column.
    QString qualifier;
    QString column;
};

// A table named in the FROM clause, with the name the statement calls it by.
struct FromTable {
    QString table;
    QString alias; // the table's own name when the statement gives no alias
};

// A SELECT taken apart at its top-level clauses, so a filter and an order can be joined to
// it and its select list can be mapped to columns.
struct SelectStatement {
    QList<SelectItem> items;
    QString selectList; // text between SELECT and FROM
    QString from;       // text after FROM up to the next clause
    QString where;
    QString groupBy;
    QString having;
    QString orderBy;
    QList<FromTable> tables;

    // qor::EServerError when the text is not one plain SELECT.
    static SelectStatement parse(const QString &sql, Dialect dialect);

    // The table a qualifier (an alias or a table name) stands for; empty when none.
    QString tableOf(const QString &qualifier) const;

    // The statement with the filter joined to its own condition (both parenthesised),
    // ordered by `order` (else by its own order), limited to `limit` rows (negative: no
    // limit) after skipping `offset`.
    QString compose(const QString &filter, const QString &order, qint64 limit, qint64 offset,
                    Dialect dialect) const;
};

} // namespace qor::dataproxy
