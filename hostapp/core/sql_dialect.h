#pragma once

#include <QSqlDatabase>
#include <QString>

namespace qor::host
{

// The database engines the host runs the framework's statements on.
enum class SqlDialect { SQLite, PostgreSQL };

// The dialect of an open connection, from its Qt driver name; EDatabaseError for a driver
// the host does not support.
SqlDialect dialectOf(const QSqlDatabase &db);

// The current local time as text "yyyy-MM-dd hh:mm:ss.zzz", the form audit and log columns
// hold, as an expression of the dialect.
QString nowExpression(SqlDialect dialect);

} // namespace qor::host
