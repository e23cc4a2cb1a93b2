#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>

namespace qor::host
{

// "Key=Value;Key=Value" with keys compared case-insensitively (returned in lower case) and
// values optionally in double quotes. Blank pieces are skipped.
QHash<QString, QString> parseConnectionString(const QString &text);

// Opens a connection named connectionName from a host connection string:
//   SQLite:     "Provider=SQLite;Data Source=<file>"
//   PostgreSQL: "Provider=PostgreSQL;Host=..;Port=..;Database=..;User ID=..;Password=.."
// An unknown provider or a failed open raises EDatabaseError (the message never holds the
// password). The SQLite file must exist: opening never creates a database by accident.
QSqlDatabase openConnection(const QString &connectionString, const QString &connectionName);

} // namespace qor::host
