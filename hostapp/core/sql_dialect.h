#pragma once

#include "sqlcore/dialect.h"

#include <QString>

namespace qor::host
{

// The engines the host runs the framework's statements on (SQLite, PostgreSQL); SqlServer
// is the dialect the statements arrive in.
using SqlDialect = sql::Dialect;
using sql::dialectOf;

// The current local time as text "yyyy-MM-dd hh:mm:ss.zzz", the form audit and log columns
// hold, as an expression of the dialect.
inline QString nowExpression(SqlDialect dialect)
{
    switch (dialect) {
    case SqlDialect::SQLite:
        return QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')");
    case SqlDialect::PostgreSQL:
        return QStringLiteral("to_char(LOCALTIMESTAMP, 'YYYY-MM-DD HH24:MI:SS.MS')");
    case SqlDialect::SqlServer:
        break;
    }
    return QStringLiteral("CONVERT(varchar(23), GETDATE(), 121)");
}

} // namespace qor::host
