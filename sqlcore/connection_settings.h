#pragma once

#include "sqlcore/dialect.h"

#include <QSqlDatabase>
#include <QString>

namespace qor::sql
{

// A parsed connection string: "Provider=SQLite;Data Source=<file>" or
// "Provider=PostgreSQL;Host=..;Port=..;Database=..;User ID=..;Password=..". Keys are
// compared without regard to case and blanks around keys and values are dropped; a value
// may be quoted with " or ' (a doubled quote stands for itself) to hold a ";". A key the
// provider does not know is an error rather than silently ignored.
struct ConnectionSettings {
    Dialect dialect = Dialect::SQLite;
    QString dataSource; // SQLite: the database file
    QString host;       // PostgreSQL: "localhost" when the string names none
    int port = 5432;
    QString database;
    QString user;
    QString password;

    // EDatabaseError naming the provider or the key that is wrong; never the password.
    static ConnectionSettings parse(const QString &connectionString);

    // The connection string with every password value replaced by "***", for showing; an
    // empty text when the string cannot be split (the password might be anywhere in it).
    static QString masked(const QString &connectionString);

    // "SQLite database '<file>'" or "PostgreSQL database '<db>' on <host>:<port> as '<user>'".
    QString describe() const;

    // Opens a connection registered under connectionName. The SQLite file must exist:
    // opening never creates a database by accident; readOnly opens it read-only. A failure
    // removes the registration and raises EDatabaseError without the password.
    QSqlDatabase open(const QString &connectionName, bool readOnly = false) const;
};

} // namespace qor::sql
