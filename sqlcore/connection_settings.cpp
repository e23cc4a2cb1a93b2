/*
 * Parses semicolon-separated key=value connection strings into ConnectionSettings for SQLite or
 * PostgreSQL, masks passwords for display, and opens the described connection. splitItems is the
 * single tokenizer behind both parse and masked: it yields each key, the unquoted value and that
 * value's span in the original text. parse reads Provider before the other keys, because which
 * keys are accepted depends on the dialect, and then checks the required settings. open registers
 * a Qt connection under the caller's name and removes it again if opening fails.
 */
#include "sqlcore/connection_settings.h"

#include "platform/core/exceptions.h"

#include <QFileInfo>
#include <QList>
#include <QSqlError>
#include <initializer_list>

namespace qor::sql
{

namespace
{

struct Item {
    QString key;   // as written, trimmed
    QString value; // quotes removed
    // The span of the value in the original text, including quotes for a quoted value; masked
    // replaces exactly this span.
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
};

QList<Item> splitItems(const QString &text)
{
    QList<Item> items;
    qsizetype i = 0;
    int index = 0;
    while (i < text.size()) {
        const qsizetype start = i;
        // A key runs up to the first "=" or ";". Items are counted from 1 for messages, empty ones
        // included: "a=1;;b" fails with item 3.
        while (i < text.size() && text[i] != u'=' && text[i] != u';')
            ++i;
        ++index;
        // An empty or blank item between semicolons, or at the end, is skipped; any other text
        // without "=" is an error.
        if (i >= text.size() || text[i] == u';') {
            if (!text.mid(start, i - start).trimmed().isEmpty())
                throw EDatabaseError(
                    QStringLiteral("Item %1 of the connection string has no \"=\"").arg(index));
            ++i;
            continue;
        }
        Item item;
        item.key = text.mid(start, i - start).trimmed();
        ++i; // "="
        // Only plain spaces are skipped here, so valueStart points at an opening quote or at the
        // first character of the value.
        while (i < text.size() && text[i] == u' ')
            ++i;
        item.valueStart = i;
        // Inside quotes a doubled quote stands for one, so 'a''b' gives a'b, and a quoted value
        // may contain ";".
        if (i < text.size() && (text[i] == u'"' || text[i] == u'\'')) {
            const QChar quote = text[i++];
            bool closed = false;
            while (i < text.size()) {
                if (text[i] == quote) {
                    if (i + 1 < text.size() && text[i + 1] == quote) {
                        item.value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                item.value += text[i++];
            }
            if (!closed)
                throw EDatabaseError(QStringLiteral("The value of \"%1\" in the connection "
                                                    "string has no closing quote")
                                         .arg(item.key));
            // valueEnd lies just past the closing quote, and only blanks may follow before the
            // ";".
            item.valueEnd = i;
            while (i < text.size() && text[i] != u';') {
                if (!text[i].isSpace())
                    throw EDatabaseError(QStringLiteral("Unexpected text after the quoted value "
                                                        "of \"%1\" in the connection string")
                                             .arg(item.key));
                ++i;
            }
        } else {
            while (i < text.size() && text[i] != u';')
                ++i;
            // Unquoted values are trimmed, and their span ends after the trimmed text.
            item.value = text.mid(item.valueStart, i - item.valueStart).trimmed();
            item.valueEnd = item.valueStart + item.value.size();
        }
        // Steps over the ";", or past the end, which ends the loop.
        ++i; // ";"
        items.append(item);
    }
    return items;
}

bool isKey(const Item &item, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (item.key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

ConnectionSettings ConnectionSettings::parse(const QString &connectionString)
{
    const QList<Item> items = splitItems(connectionString);
    QString provider;
    // If Provider appears more than once, the last value counts.
    for (const Item &item : items)
        if (isKey(item, {"Provider"}))
            provider = item.value;
    ConnectionSettings s;
    if (provider.isEmpty())
        throw EDatabaseError(QStringLiteral("The connection string names no Provider: use "
                                            "Provider=SQLite or Provider=PostgreSQL"));
    if (provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0)
        s.dialect = Dialect::SQLite;
    else if (provider.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0 ||
             provider.compare(QLatin1String("Postgres"), Qt::CaseInsensitive) == 0)
        s.dialect = Dialect::PostgreSQL;
    else
        throw EDatabaseError(QStringLiteral("Provider \"%1\" is not supported: use SQLite or "
                                            "PostgreSQL")
                                 .arg(provider));
    const bool pg = s.dialect == Dialect::PostgreSQL;
    for (const Item &item : items) {
        if (isKey(item, {"Provider"}))
            continue;
        if (!pg && isKey(item, {"Data Source"})) {
            s.dataSource = item.value;
        } else if (pg && isKey(item, {"Host", "Server", "Data Source"})) {
            s.host = item.value;
        } else if (pg && isKey(item, {"Port"})) {
            bool ok = false;
            s.port = item.value.toInt(&ok);
            // A value that is not a number, or is 0, negative or above 65535, is refused.
            if (!ok || s.port <= 0 || s.port > 65535)
                throw EDatabaseError(
                    QStringLiteral("Port \"%1\" in the connection string is not a port number")
                        .arg(item.value));
        } else if (pg && isKey(item, {"Database", "Initial Catalog"})) {
            s.database = item.value;
        } else if (pg && isKey(item, {"User ID", "User", "Username"})) {
            s.user = item.value;
        } else if (pg && isKey(item, {"Password"})) {
            s.password = item.value;
        } else {
            // Any key not listed for the chosen dialect is refused, for example Host under SQLite
            // or Password under SQLite.
            throw EDatabaseError(
                QStringLiteral("Connection string key \"%1\" is not known for provider %2")
                    .arg(item.key, dialectName(s.dialect)));
        }
    }
    if (!pg && s.dataSource.isEmpty())
        throw EDatabaseError(
            QStringLiteral("The SQLite connection string names no Data Source (database file)"));
    if (pg && s.database.isEmpty())
        throw EDatabaseError(QStringLiteral("The PostgreSQL connection string names no Database"));
    // Host falls back to localhost; user and password may stay empty.
    if (pg && s.host.isEmpty())
        s.host = QStringLiteral("localhost");
    return s;
}

QString ConnectionSettings::masked(const QString &connectionString)
{
    QList<Item> items;
    try {
        items = splitItems(connectionString);
    } catch (const EDatabaseError &) {
        // A string that cannot be split gives an empty result, so its text, password included, is
        // never shown.
        return {};
    }
    QString out = connectionString;
    // Replacing from the last item backwards keeps the offsets of earlier items valid while
    // lengths change. Pwd is masked here although parse refuses that key: Pwd='x;y' becomes
    // Pwd=***, quotes included.
    for (auto it = items.crbegin(); it != items.crend(); ++it)
        if (isKey(*it, {"Password", "Pwd"}))
            out.replace(it->valueStart, it->valueEnd - it->valueStart, QStringLiteral("***"));
    return out;
}

QString ConnectionSettings::describe() const
{
    // The password is never part of the description.
    if (dialect == Dialect::SQLite)
        return QStringLiteral("SQLite database '%1'").arg(dataSource);
    return QStringLiteral("PostgreSQL database '%1' on %2:%3 as '%4'")
        .arg(database, host)
        .arg(port)
        .arg(user);
}

QSqlDatabase ConnectionSettings::open(const QString &connectionName, bool readOnly) const
{
    // Checked before opening, because the SQLite driver would otherwise create an empty file at
    // that path.
    if (dialect == Dialect::SQLite && !QFileInfo(dataSource).isFile())
        throw EDatabaseError(
            QStringLiteral("The SQLite database file '%1' does not exist").arg(dataSource));
    QSqlDatabase db = QSqlDatabase::addDatabase(driverName(dialect), connectionName);
    if (dialect == Dialect::SQLite) {
        db.setDatabaseName(dataSource);
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    } else {
        db.setHostName(host);
        db.setPort(port);
        db.setDatabaseName(database);
        db.setUserName(user);
        db.setPassword(password);
        // connect_timeout limits the wait for an unreachable server to ten seconds.
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    if (!db.open()) {
        const QString message = db.lastError().text();
        // The local handle is reset first, so no copy of the connection is in use when
        // removeDatabase runs.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw EDatabaseError(QStringLiteral("Cannot open the %1: %2").arg(describe(), message));
    }
    return db;
}

} // namespace qor::sql
