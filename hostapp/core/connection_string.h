#pragma once

#include "sqlcore/connection_settings.h"

#include <QSqlDatabase>
#include <QString>

namespace qor::host
{

// Opens a connection named connectionName from a connection string as the shared parser
// reads it (sql::ConnectionSettings):
//   SQLite:     "Provider=SQLite;Data Source=<file>"
//   PostgreSQL: "Provider=PostgreSQL;Host=..;Port=..;Database=..;User ID=..;Password=.."
// A string the parser refuses or a failed open raises EDatabaseError (the message never
// holds the password). The SQLite file must exist: opening never creates a database by
// accident.
inline QSqlDatabase openConnection(const QString &connectionString, const QString &connectionName)
{
    return sql::ConnectionSettings::parse(connectionString).open(connectionName);
}

} // namespace qor::host
