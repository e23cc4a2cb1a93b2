#pragma once

#include "dataproxy/sql_tokenizer.h"

#include <QString>

namespace qor::dataproxy
{

// A parsed connection string: "Provider=SQLite;Data Source=<file>" or
// "Provider=PostgreSQL;Host=..;Port=..;Database=..;User ID=..;Password=..". Keys are
// case-insensitive; a value may be quoted with " or ' (a doubled quote stands for itself)
// to hold a ";".
struct ConnectionSettings {
    Dialect dialect = Dialect::SQLite;
    QString dataSource; // SQLite: the database file
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;

    // qor::EServerError naming the provider or the key that is wrong; never the password.
    static ConnectionSettings parse(const QString &connectionString);

    // The connection string with the password replaced by "***", for showing.
    static QString masked(const QString &connectionString);
};

} // namespace qor::dataproxy
