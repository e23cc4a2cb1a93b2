/*
 * Parses a connection string into a map of lower-cased keys, then opens a named Qt SQL connection
 * for the SQLite or PostgreSQL provider that the map names.
 */
#include "hostapp/core/connection_string.h"

#include "platform/core/exceptions.h"

#include <QFileInfo>
#include <QSqlError>

namespace qor::host
{

QHash<QString, QString> parseConnectionString(const QString &text)
{
    QHash<QString, QString> values;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const int eq = text.indexOf(u'=', i);
        if (eq < 0)
            break;
        // Keys are trimmed and lower-cased, so "Data Source", " data source " and "DATA SOURCE"
        // all land under "data source"; a repeated key keeps its last value.
        const QString key = text.mid(i, eq - i).trimmed().toLower();
        int j = eq + 1;
        while (j < n && text[j] == u' ')
            ++j;
        QString value;
        // A quoted value runs to the next quote and may hold ";", as in Data Source="a;b.db";
        // anything between that quote and the next ";" is dropped. An unclosed quote takes the
        // rest of the text.
        if (j < n && text[j] == u'"') {
            const int close = text.indexOf(u'"', j + 1);
            value = text.mid(j + 1, (close < 0 ? n : close) - j - 1);
            j = close < 0 ? n : close + 1;
            const int semi = text.indexOf(u';', j);
            i = semi < 0 ? n : semi + 1;
        } else {
            const int semi = text.indexOf(u';', j);
            value = text.mid(j, (semi < 0 ? n : semi) - j).trimmed();
            i = semi < 0 ? n : semi + 1;
        }
        if (!key.isEmpty())
            values.insert(key, value);
    }
    return values;
}

QSqlDatabase openConnection(const QString &connectionString, const QString &connectionName)
{
    const auto values = parseConnectionString(connectionString);
    const QString provider = values.value(QStringLiteral("provider")).toLower();
    QSqlDatabase db;
    if (provider == QLatin1String("sqlite")) {
        const QString file = values.value(QStringLiteral("data source"));
        if (file.isEmpty())
            throw EDatabaseError(
                QStringLiteral("The connection string names no SQLite file (Data Source=...)."));
        // The file must exist beforehand, because opening a missing SQLite file would create an
        // empty database.
        if (!QFileInfo::exists(file))
            throw EDatabaseError(
                QStringLiteral("The database file \"%1\" does not exist.").arg(file));
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(file);
    } else if (provider == QLatin1String("postgresql") || provider == QLatin1String("postgres")) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        // Host and port fall back to localhost and 5432. User ID is preferred, with User as its
        // fallback.
        db.setHostName(values.value(QStringLiteral("host"), QStringLiteral("localhost")));
        db.setPort(values.value(QStringLiteral("port"), QStringLiteral("5432")).toInt());
        db.setDatabaseName(values.value(QStringLiteral("database")));
        db.setUserName(
            values.value(QStringLiteral("user id"), values.value(QStringLiteral("user"))));
        db.setPassword(values.value(QStringLiteral("password")));
    } else {
        throw EDatabaseError(QStringLiteral("The database provider \"%1\" is not available; "
                                            "use Provider=SQLite or Provider=PostgreSQL.")
                                 .arg(values.value(QStringLiteral("provider"))));
    }
    if (!db.open()) {
        const QString message = db.lastError().text();
        // The local handle is released first so that removeDatabase finds the connection unused
        // and drops it, which leaves the name free for a later attempt.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw EDatabaseError(QStringLiteral("The database could not be opened: %1").arg(message));
    }
    return db;
}

} // namespace qor::host
