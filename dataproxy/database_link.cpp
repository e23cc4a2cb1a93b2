/*
 * Manages the server's pair of named Qt SQL connections to one database: opening them, reopening
 * them after failures, caching table catalogue entries and running read-only SELECTs. On
 * PostgreSQL each read is wrapped in a READ ONLY transaction that is always rolled back
 * afterwards. noteFailure sets a flag that makes the next ensureUsable reopen or probe both
 * connections, and read calls ensureUsable before its statement and noteFailure when it fails.
 */
#include "dataproxy/database_link.h"
#include "dataproxy/server_log.h"

#include "platform/core/exceptions.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>

namespace qor::dataproxy
{

namespace
{

// Gives each link unique connection names, starting at 1; atomic so links created on different
// threads never share a number.
std::atomic<int> linkCounter{0};

} // namespace

void DatabaseLink::beginReadOnly(QSqlDatabase &db)
{
    qCDebug(qorServerLog) << "Read-only transaction on" << db.connectionName();
    if (!db.transaction())
        throw EServerError(QStringLiteral("Cannot start a read: %1").arg(db.lastError().text()));
    // SET TRANSACTION has to follow the begin directly; on failure the statement is finished
    // before the rollback.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SET TRANSACTION READ ONLY"))) {
        const QString error = q.lastError().text();
        q.finish();
        db.rollback();
        throw EServerError(QStringLiteral("Cannot make the read read-only: %1").arg(error));
    }
}

DatabaseLink::DatabaseLink(const ConnectionSettings &settings) : m_settings(settings)
{
    const int id = ++linkCounter;
    m_readName = QStringLiteral("qor.dataproxy.%1.read").arg(id);
    m_writeName = QStringLiteral("qor.dataproxy.%1.write").arg(id);
    try {
        asServerError([&] {
            // If either open throws, both names are removed so no registered connection is left
            // behind.
            settings.open(m_writeName, false);
            settings.open(m_readName, true);
        });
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
            // The handle lives only inside these braces so no QSqlDatabase copy is alive when
            // removeDatabase runs, which Qt needs to remove the connection without a warning.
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
        // Without a prior failure an open connection is kept as it is; after noteFailure SQLite is
        // always reopened and PostgreSQL is probed with SELECT 1.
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
                                   .arg(m_settings.describe(), db.lastError().text()));
    }
    // Cleared only when both connections are usable; a throw leaves it set so the next call checks
    // again.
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
    // Embedded double quotes are doubled: a"b becomes "a""b".
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString DatabaseLink::presentedName(const QString &name) const
{
    // customer becomes CUSTOMER on PostgreSQL, while Customer and every SQLite name stay
    // unchanged.
    if (m_settings.dialect == Dialect::PostgreSQL && name == name.toLower())
        return name.toUpper();
    return name;
}

const TableColumns &DatabaseLink::tableColumns(const QString &table)
{
    // Cached by lower-cased name; a failed lookup is not cached and is tried again next time.
    const QString key = table.toLower();
    const auto cached = m_tables.constFind(key);
    if (cached != m_tables.cend())
        return *cached;

    TableColumns result;
    QSqlDatabase db = readDatabase();
    const bool pg = m_settings.dialect == Dialect::PostgreSQL;
    // Inside a read-only transaction like every other read.
    if (pg)
        beginReadOnly(db);
    try {
        // On PostgreSQL the catalogue read runs in the read-only transaction, which is rolled back
        // whether it succeeds or throws.
        result = asServerError([&] { return sql::readCatalogTable(db, table); });
    } catch (...) {
        if (pg)
            db.rollback();
        throw;
    }
    if (pg)
        db.rollback();
    if (result.name.isEmpty() || result.columns.isEmpty())
        throw EServerError(
            QStringLiteral("Table %1 does not exist in the %2").arg(table, m_settings.describe()));
    return *m_tables.insert(key, result);
}

// onOpen runs once after the statement executes and before the first row, then row runs once per
// row. An exception from either is rethrown after the statement is finished and the transaction
// rolled back, without noteFailure.
void DatabaseLink::read(const QString &sql, const std::function<void(QSqlQuery &)> &onOpen,
                        const std::function<void(QSqlQuery &)> &row)
{
    ensureUsable();
    QSqlDatabase db = readDatabase();
    const bool pg = m_settings.dialect == Dialect::PostgreSQL;
    if (pg) {
        try {
            beginReadOnly(db);
        } catch (...) {
            noteFailure();
            throw;
        }
    }
    QString error;
    QSqlQuery q(db);
    // Forward-only keeps the driver from buffering rows for scrolling; high precision returns
    // numeric values without conversion to double.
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
        // An error while fetching ends next() like the end of the rows, so it is detected here.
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
