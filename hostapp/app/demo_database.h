#pragma once

#include <QString>

namespace qor::hostapp
{

// The demo database of a first run: qor-demo.sqlite in the user's data folder
// (~/.local/share/qor-host/ on Linux).
QString demoDatabasePath();

// Creates the demo database at path when no file is there (schema, messages, coded queries
// and demo data); an existing file is never touched. Returns true when it was created.
bool ensureDemoDatabase(const QString &path);

// Loads the schema, messages, coded queries and demo data into the empty database the
// connection string names (all or nothing). Raises qor::Exception when it cannot.
void initializeDatabase(const QString &connectString);

// The host connection string of a SQLite file.
QString sqliteConnectString(const QString &path);

} // namespace qor::hostapp
