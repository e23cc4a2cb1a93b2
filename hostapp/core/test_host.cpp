/*
 * Builds a throwaway database for tests, starts a HostCore on it, and stands in as the
 * application's main form. The constructor makes either a SQLite file in a temporary folder or a
 * uniquely named PostgreSQL database, created through a separate admin connection and then loaded
 * with the requested contents. It then installs the three event handlers: OnLoadData goes to the
 * core, OnLoadForm logs each call and returns scripted answers, and onAppExcep logs the exception.
 * The destructor restores the previous main form, releases the core before dropping the PostgreSQL
 * database, and logs a failed drop instead of throwing.
 */
#include "hostapp/core/test_host.h"
#include "hostapp/core/host_core_log.h"

#include "hostapp/core/database.h"
#include "platform/core/application.h"
#include "platform/core/exceptions.h"

#include "hostapp/core/connection_string.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace qor::host
{

namespace
{

// An unset variable gives the fallback, which is empty by default, so a missing password becomes
// an empty value.
QString pgSetting(const char *name, const QString &fallback = QString())
{
    return qEnvironmentVariable(name, fallback);
}

QString pgConnectionString(const QString &database)
{
    return QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=%4;"
                          "Password=%5")
        .arg(pgSetting("QOR_PG_HOST"), pgSetting("QOR_PG_PORT", QStringLiteral("5432")), database,
             pgSetting("QOR_PG_USER", QStringLiteral("postgres")), pgSetting("QOR_PG_PASSWORD"));
}

// Runs one statement on the server's own database (creating and dropping databases cannot
// run inside the database concerned).
void runOnServer(const QString &statement)
{
    // A unique connection name keeps this admin connection apart from every other registered Qt
    // connection.
    const QString name = QStringLiteral("testhost-admin-") + QUuid::createUuid().toString();
    {
        QSqlDatabase admin = openConnection(
            pgConnectionString(pgSetting("QOR_PG_DATABASE", QStringLiteral("postgres"))), name);
        QSqlQuery query(admin);
        const bool ok = query.exec(statement);
        const QString error = query.lastError().text();
        // The query is finished and the connection closed inside the block, so no handle to the
        // connection is live when removeDatabase runs.
        query.finish();
        admin.close();
        if (!ok) {
            QSqlDatabase::removeDatabase(name);
            throw EDatabaseError(
                QStringLiteral("PostgreSQL refused \"%1\": %2").arg(statement, error));
        }
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

TestHost::TestHost(Database::Contents contents, QWidget *parent)
    : TestHost(Engine::SQLite, contents, parent)
{
}

TestHost::TestHost(Engine engine, Database::Contents contents, QWidget *parent)
    : QWidget(parent), m_engine(engine)
{
    registerHostEventTypes();
    setObjectName(QStringLiteral("TestHost"));
    if (engine == Engine::PostgreSQL) {
        createPostgreSqlDatabase(contents);
    } else {
        if (!m_dir.isValid())
            throw EDatabaseError(QStringLiteral("No temporary folder for the test database."));
        m_path = m_dir.filePath(QStringLiteral("qor.db"));
        Database::createSqliteFile(m_path, contents);
        m_connection = QStringLiteral("Provider=SQLite;Data Source=") + m_path;
    }
    // If the core cannot start, a PostgreSQL database made above is dropped before the error goes
    // on. For SQLite the drop returns at once because m_pgDatabase is empty.
    try {
        m_core = std::make_unique<HostCore>(m_connection);
    } catch (...) {
        dropPostgreSqlDatabase();
        throw;
    }

    m_loadData = m_core->loadDataEvent();
    // Each call is recorded before the lookup, so windows without a scripted answer are logged
    // too; they get 0 and reply is left untouched.
    m_loadForm = [this](const QString &formName, QObject *, QString &reply, const QString &params,
                        int flag) {
        m_formCalls.push_back({formName, params, flag});
        const auto it = m_answers.constFind(formName);
        if (it == m_answers.constEnd())
            return 0;
        reply = it->reply;
        return it->result;
    };
    m_appExcep = [this](QObject *sender, const std::exception &error) {
        // silentAbort is true when the error is an EAbort or derives from one.
        m_exceptions.push_back(
            {sender, exceptionMessage(error), dynamic_cast<const EAbort *>(&error) != nullptr});
    };

    m_previousMainForm = Application::instance()->mainForm();
    Application::instance()->setMainForm(this);
}

TestHost::~TestHost()
{
    if (Application::instance()->mainForm() == this)
        Application::instance()->setMainForm(m_previousMainForm);
    // The core is reset first so that its connection no longer uses the database being dropped.
    m_core.reset();
    try {
        dropPostgreSqlDatabase();
    } catch (const std::exception &error) {
        // A database left behind goes with the throwaway cluster.
        qCInfo(qorHostCoreLog) << "Test database not dropped:" << error.what();
    }
}

bool TestHost::postgreSqlAvailable()
{
    // Only QOR_PG_HOST decides; the other settings have defaults or may be empty.
    return !qEnvironmentVariableIsEmpty("QOR_PG_HOST");
}

void TestHost::createPostgreSqlDatabase(Database::Contents contents)
{
    if (!postgreSqlAvailable())
        throw EDatabaseError(QStringLiteral("QOR_PG_HOST is not set: no PostgreSQL server to "
                                            "make the test database on."));
    // A name of letters and digits only: it goes into the statement as an identifier.
    m_pgDatabase = QStringLiteral("qor_test_") + QUuid::createUuid().toString(QUuid::Id128);
    runOnServer(QStringLiteral("CREATE DATABASE ") + m_pgDatabase);
    m_connection = pgConnectionString(m_pgDatabase);
    const QString name = QStringLiteral("testhost-load-") + QUuid::createUuid().toString();
    try {
        {
            QSqlDatabase db = openConnection(m_connection, name);
            Database::load(db, contents);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    } catch (...) {
        // On a failed load, the loading connection is removed and the half-filled database is
        // dropped before rethrowing.
        QSqlDatabase::removeDatabase(name);
        dropPostgreSqlDatabase();
        throw;
    }
}

void TestHost::dropPostgreSqlDatabase()
{
    if (m_pgDatabase.isEmpty())
        return;
    // The name is cleared before the drop, so a later call returns at once even if this drop
    // throws.
    const QString database = m_pgDatabase;
    m_pgDatabase.clear();
    // FORCE ends the sessions the application server may still hold on it.
    runOnServer(QStringLiteral("DROP DATABASE IF EXISTS ") + database +
                QStringLiteral(" WITH (FORCE)"));
}

void TestHost::setFormAnswer(const QString &formName, const QString &reply, int result)
{
    // A second answer for the same window name replaces the first.
    m_answers.insert(formName, {reply, result});
}

void TestHost::clearRecords()
{
    m_formCalls.clear();
    m_exceptions.clear();
    // The core's request log is cleared as well; scripted answers are kept.
    m_core->requestLog().clear();
}

} // namespace qor::host
