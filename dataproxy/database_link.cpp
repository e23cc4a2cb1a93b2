#include "dataproxy/database_link.h"

#include "platform/core/exceptions.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>

namespace qor::dataproxy
{

namespace
{

std::atomic<int> linkCounter{0};

QString describe(const ConnectionSettings &s)
{
    if (s.dialect == Dialect::SQLite)
        return QStringLiteral("SQLite database '%1'").arg(s.dataSource);
    return QStringLiteral("PostgreSQL database '%1' on %2:%3 as '%4'")
        .arg(s.database, s.host)
        .arg(s.port)
        .arg(s.user);
}

void openConnection(const QString &name, const ConnectionSettings &s, bool readOnly)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(
        s.dialect == Dialect::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name);
    if (s.dialect == Dialect::SQLite) {
        db.setDatabaseName(s.dataSource);
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    } else {
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setDatabaseName(s.database);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    if (!db.open())
        throw EServerError(
            QStringLiteral("Cannot open the %1: %2").arg(describe(s), db.lastError().text()));
}

} // namespace

DatabaseLink::DatabaseLink(const ConnectionSettings &settings) : m_settings(settings)
{
    if (settings.dialect == Dialect::SQLite && !QFileInfo(settings.dataSource).isFile())
        throw EServerError(QStringLiteral("The SQLite database file '%1' does not exist")
                               .arg(settings.dataSource));
    const int id = ++linkCounter;
    m_readName = QStringLiteral("qor.dataproxy.%1.read").arg(id);
    m_writeName = QStringLiteral("qor.dataproxy.%1.write").arg(id);
    try {
        openConnection(m_writeName, settings, false);
        openConnection(m_readName, settings, true);
    } catch (...) {
        QSqlDatabase::removeDatabase(m_readName);
        QSqlDatabase::removeDatabase(m_writeName);
        throw;
    }
    m_settings.password.clear(); // the open connections no longer need it here
}

DatabaseLink::~DatabaseLink()
{
    for (const QString &name : {m_readName, m_writeName}) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

void DatabaseLink::ensureUsable()
{
    for (const QString &name : {m_writeName, m_readName}) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        bool reopen = !db.isOpen();
        if (!reopen && m_check) {
            if (m_settings.dialect == Dialect::SQLite) {
                reopen = true; // a local file: opening again costs nothing
            } else {
                QSqlQuery probe(db);
                reopen = !probe.exec(QStringLiteral("SELECT 1"));
            }
        }
        if (!reopen)
            continue;
        db.close();
        if (!db.open())
            throw EServerError(QStringLiteral("Cannot reach the %1: %2")
                                   .arg(describe(m_settings), db.lastError().text()));
    }
    m_check = false;
}

QSqlDatabase DatabaseLink::readDatabase() const
{
    return QSqlDatabase::database(m_readName, false);
}

QSqlDatabase DatabaseLink::writeDatabase() const
{
    return QSqlDatabase::database(m_writeName, false);
}

QString DatabaseLink::quoteName(const QString &catalogueName) const
{
    QString inner = catalogueName;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString DatabaseLink::presentedName(const QString &name) const
{
    if (m_settings.dialect == Dialect::PostgreSQL && name == name.toLower())
        return name.toUpper();
    return name;
}

const TableColumns &DatabaseLink::tableColumns(const QString &table)
{
    const QString key = table.toLower();
    const auto cached = m_tables.constFind(key);
    if (cached != m_tables.cend())
        return *cached;

    TableColumns result;
    QSqlQuery q(readDatabase());
    if (m_settings.dialect == Dialect::SQLite) {
        q.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                                 "AND lower(name) = lower(?)"));
        q.addBindValue(table);
        if (q.exec() && q.next())
            result.name = q.value(0).toString();
        q.finish();
        if (!result.name.isEmpty()) {
            if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(result.name))))
                throw EServerError(QStringLiteral("Cannot read the columns of table %1: %2")
                                       .arg(table, q.lastError().text()));
            while (q.next()) {
                ColumnInfo c = columnFromDeclaredType(q.value(1).toString(), q.value(2).toString());
                c.notNull = q.value(3).toInt() != 0;
                result.columns.append(c);
            }
        }
    } else {
        // Inside a read-only transaction like every other read.
        readDatabase().transaction();
        q.exec(QStringLiteral("SET TRANSACTION READ ONLY"));
        q.prepare(QStringLiteral(
            "SELECT table_name, column_name, data_type, character_maximum_length, "
            "numeric_precision, numeric_scale, is_nullable FROM information_schema.columns "
            "WHERE table_schema = current_schema() AND (table_name = ? OR table_name = ?) "
            "ORDER BY (table_name = ?) DESC, ordinal_position"));
        q.addBindValue(table);
        q.addBindValue(table.toLower());
        q.addBindValue(table);
        const bool ok = q.exec();
        const QString error = q.lastError().text();
        QString first;
        while (ok && q.next()) {
            const QString name = q.value(0).toString();
            if (first.isEmpty())
                first = name;
            if (name != first)
                break;
            const auto number = [&q](int i) {
                return q.value(i).isNull() ? -1 : q.value(i).toInt();
            };
            ColumnInfo c = columnFromDeclaredType(q.value(1).toString(), q.value(2).toString(),
                                                  number(3), number(4), number(5));
            c.notNull = q.value(6).toString() == QLatin1String("NO");
            result.columns.append(c);
        }
        result.name = first;
        q.finish();
        readDatabase().rollback();
        if (!ok)
            throw EServerError(
                QStringLiteral("Cannot read the columns of table %1: %2").arg(table, error));
    }
    if (result.name.isEmpty() || result.columns.isEmpty())
        throw EServerError(
            QStringLiteral("Table %1 does not exist in the %2").arg(table, describe(m_settings)));
    return *m_tables.insert(key, result);
}

void DatabaseLink::read(const QString &sql, const std::function<void(QSqlQuery &)> &onOpen,
                        const std::function<void(QSqlQuery &)> &row)
{
    ensureUsable();
    QSqlDatabase db = readDatabase();
    const bool pg = m_settings.dialect == Dialect::PostgreSQL;
    if (pg) {
        if (!db.transaction()) {
            noteFailure();
            throw EServerError(
                QStringLiteral("Cannot start a read: %1").arg(db.lastError().text()));
        }
    }
    QString error;
    QSqlQuery q(db);
    if (pg && !q.exec(QStringLiteral("SET TRANSACTION READ ONLY")))
        error = q.lastError().text();
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Prepared: the drivers refuse to run more than one statement.
    if (error.isEmpty() && (!q.prepare(sql) || !q.exec()))
        error = q.lastError().text();
    if (error.isEmpty()) {
        try {
            onOpen(q);
            while (q.next())
                row(q);
        } catch (...) {
            q.finish();
            if (pg)
                db.rollback();
            throw;
        }
        if (q.lastError().isValid())
            error = q.lastError().text();
    }
    q.finish();
    // Nothing to keep: the transaction only read. Ended while the statement still exists,
    // so the statement is released outside a failed transaction.
    if (pg)
        db.rollback();
    if (!error.isEmpty()) {
        noteFailure();
        throw EServerError(QStringLiteral("The data request failed: %1").arg(error));
    }
}

} // namespace qor::dataproxy
