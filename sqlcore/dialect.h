#pragma once

#include <QSqlDatabase>
#include <QString>

namespace qor::sql
{

// The SQL dialects the system reads or runs. SqlServer is the dialect the framework writes
// its statements in (the original server's); the host translates it and never runs it.
// SQLite and PostgreSQL are the engines statements run on.
enum class Dialect { SQLite, PostgreSQL, SqlServer };

// The dialect of an open connection from its Qt driver name; EDatabaseError names a driver
// that is neither SQLite nor PostgreSQL.
Dialect dialectOf(const QSqlDatabase &db);

// The Qt driver name for a dialect that runs statements; EDatabaseError for SqlServer.
QString driverName(Dialect dialect);

// "SQLite", "PostgreSQL" or "SQL Server", for messages.
QString dialectName(Dialect dialect);

} // namespace qor::sql
