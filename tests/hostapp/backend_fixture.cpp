/*
 * A parameterized fixture that runs host tests against SQLite always, and against PostgreSQL when
 * QOR_PG_HOST is set. SetUp opens a database under a unique connection name, either a fresh SQLite
 * file in the fixture's folder or a fresh schema on the PostgreSQL server, and builds HostCore on
 * it. TearDown destroys HostCore before dropping the schema and removing the connection. sql wraps
 * a statement in a ServerPack envelope and passes it through HostCore's onLoadData as a form
 * would, parse turns the reply into a Recordset, and scalar reads the first column of the first
 * row straight from the database.
 */
#include "backend_fixture.h"

#include "platform/core/exceptions.h"

#include <QSqlError>
#include <QUuid>

std::string backendName(const testing::TestParamInfo<Backend> &info)
{
    // Gives the readable parameter name shown in test names.
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

std::vector<Backend> availableBackends()
{
    std::vector<Backend> out{Backend::SQLite};
    // PostgreSQL is added only when a server host is configured, so runs without one cover SQLite
    // alone.
    if (!qEnvironmentVariableIsEmpty("QOR_PG_HOST"))
        out.push_back(Backend::PostgreSQL);
    return out;
}

void BackendTest::SetUp()
{
    // A fresh identifier of 32 hex digits keeps connection names apart between tests.
    m_connection = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::Id128);
    if (GetParam() == Backend::SQLite) {
        const QString path = m_dir.filePath(QStringLiteral("host.db"));
        // The SQLite file is prepared through createSqliteFile before Qt opens it; the PostgreSQL
        // branch instead calls Database::load after its schema is selected.
        qor::host::Database::createSqliteFile(path);
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
        db.setHostName(qEnvironmentVariable("QOR_PG_HOST"));
        db.setPort(qEnvironmentVariable("QOR_PG_PORT", QStringLiteral("5432")).toInt());
        db.setUserName(qEnvironmentVariable("QOR_PG_USER", QStringLiteral("postgres")));
        db.setPassword(qEnvironmentVariable("QOR_PG_PASSWORD"));
        db.setDatabaseName(qEnvironmentVariable("QOR_PG_DATABASE", QStringLiteral("postgres")));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        // mid(5) skips "test-" and left(12) keeps the first 12 hex digits, so the schema is "qor_"
        // followed by 12 lower-case hex digits.
        m_schema = QStringLiteral("qor_") + m_connection.mid(5).left(12).toLower();
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE SCHEMA ") + m_schema));
        // Setting the search path makes the statements that follow act inside the new schema.
        ASSERT_TRUE(q.exec(QStringLiteral("SET search_path TO ") + m_schema));
        qor::host::Database::load(db);
    }
    host = std::make_unique<qor::host::HostCore>(db);
}

void BackendTest::TearDown()
{
    // HostCore is destroyed first, before the database it was built on is closed.
    host.reset();
    // Only the PostgreSQL branch sets m_schema, so SQLite runs skip the drop.
    if (!m_schema.isEmpty() && db.isOpen()) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("DROP SCHEMA ") + m_schema + QStringLiteral(" CASCADE"));
    }
    db.close();
    // The handle is released before removeDatabase so no open copy of the connection is still held
    // when it is removed.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

QString BackendTest::sql(const QString &statement, int maxRows)
{
    const QString request =
        QStringLiteral(
            "<QOR><ServerPack MaxRows=\"%1\"><SQL><![CDATA[%2]]></SQL></ServerPack></QOR>")
            .arg(maxRows)
            .arg(statement);
    QString reply;
    // The request goes out with a null sender and kind 0, and the reply text is returned as the
    // host wrote it.
    host->onLoadData(nullptr, 0, request, reply);
    return reply;
}

qor::Recordset BackendTest::parse(const QString &reply)
{
    qor::Recordset rs;
    rs.loadXml(reply.toUtf8());
    return rs;
}

QVariant BackendTest::scalar(const QString &query)
{
    QSqlQuery q(db);
    // A failed query or one with no row throws, so callers never read a value from an empty
    // result.
    if (!q.exec(query) || !q.next())
        throw qor::EDatabaseError(q.lastError().text());
    return q.value(0);
}
