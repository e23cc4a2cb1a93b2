#pragma once

#include "dataproxy/column_types.h"
#include "dataproxy/connection_settings.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <functional>

class QSqlQuery;

namespace qor::dataproxy
{

// The server's two connections to one database: reads go through a connection that cannot
// write (SQLite opened read-only; PostgreSQL inside READ ONLY transactions), changes
// through the other. Connections are named per link, so several servers share a process.
class DatabaseLink
{
public:
    explicit DatabaseLink(const ConnectionSettings &settings); // opens; qor::EServerError
    ~DatabaseLink();
    DatabaseLink(const DatabaseLink &) = delete;
    DatabaseLink &operator=(const DatabaseLink &) = delete;

    Dialect dialect() const { return m_settings.dialect; }
    QSqlDatabase readDatabase() const;
    QSqlDatabase writeDatabase() const;

    // The declared columns of a table; qor::EServerError when the table does not exist.
    const TableColumns &tableColumns(const QString &table);
    // A name as the statement must write it to reach the catalogue's spelling.
    QString quoteName(const QString &catalogueName) const;
    // The name a client sees for a column or result name: PostgreSQL folds unquoted names
    // to lower case, so folded names are shown in the upper case they were written in.
    QString presentedName(const QString &name) const;

    // Makes both connections usable before a request. After a failure (noteFailure) each
    // connection is checked: a SQLite file is opened again (a file that could not be written
    // stays open read-only), a PostgreSQL session that no longer answers is replaced; a
    // connection the driver closed when it lost the server is always opened again. So the
    // next request works once the database is back, without restarting the server. Raises
    // qor::EServerError naming the database when it cannot be reached.
    void ensureUsable();
    // Called after a read or a change failed.
    void noteFailure() { m_check = true; }

    // Runs one read-only SELECT and hands each row to `row` while the statement is open.
    void read(const QString &sql, const std::function<void(QSqlQuery &)> &onOpen,
              const std::function<void(QSqlQuery &)> &row);

private:
    // Starts a transaction that cannot write on a PostgreSQL connection; EServerError when
    // either step fails, so nothing runs outside the read-only guard.
    static void beginReadOnly(QSqlDatabase &db);

    ConnectionSettings m_settings;
    QString m_readName;
    QString m_writeName;
    QHash<QString, TableColumns> m_tables; // key: table name in lower case
    bool m_check = false;
};

} // namespace qor::dataproxy
