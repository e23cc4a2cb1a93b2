// The database failing under a save: the PostgreSQL server stopped at once in the middle
// of an apply of several changes, and the SQLite file locked by another writer, read-only
// or on a full file system. Each case checks the database afterwards (no partial change),
// that the user's changes are still there to be saved, and that the next save works once
// the database is back, through the same connection (no restart).

#include "hostapp/core/test_host.h"
#include "platform/core/application.h"
#include "platform/core/exceptions.h"
#include "platform/data/client_data_set.h"
#include "platform/server/server_connection.h"
#include "private_cluster.h"
#include "support/plug_client.h"

#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

using qor::host::TestHost;

namespace
{

const char *const kEntries =
    "<?xml version=\"1.0\"?><Projects Version=\"0.19\"><Project ProjectName=\"JDF01\">"
    "<TableInfo Unique_Table=\"NWFJDF\" Unique_Keys=\"JDF001\"><SQL><![CDATA[select NWFJDF.* "
    "from NWFJDF]]></SQL></TableInfo></Project></Projects>";

// Saves through the window. What the user is told: the message boxes, and the exceptions
// that reached the host's exception handler (which shows them) or left the operation (which
// the host's handler would show).
bool save(PlugClient &client, TestHost &host, QStringList &told)
{
    qor::Application::instance()->clearBoxLogs();
    host.clearRecords();
    bool saved = false;
    try {
        saved = client.call("Save");
    } catch (const qor::Exception &e) {
        told.append(e.message());
    }
    for (const qor::MessageBoxRequest &box : qor::Application::instance()->messageBoxLog())
        told.append(box.text);
    for (const auto &reported : host.exceptions())
        told.append(reported.message);
    return saved;
}

// A client dataset on its own application-server connection, as a data module holds one.
struct DirectClient {
    explicit DirectClient(const QString &connectionString)
    {
        connection.setServerName(QStringLiteral("DataProxy.Proxy"));
        connection.open();
        connection.appServer()->setProperty("ConnectionString", connectionString);
        connection.appServer()->setProperty("ProviderMetaData", QString::fromUtf8(kEntries));
        data.setAppServer(connection.appServer());
        data.setProviderName(QStringLiteral("dspProxy"));
        data.setOnReconcileError(
            [this](auto *, const QString &error, auto, auto &) { refusals.append(error); });
        data.open();
    }
    bool locate(const QString &key)
    {
        for (data.first(); !data.eof(); data.next())
            if (data.fieldByName(QStringLiteral("JDF001"))->asString() == key)
                return true;
        return false;
    }
    // Three changes in one apply: a changed, a new and a deleted entry.
    void makeThreeChanges()
    {
        ASSERT_TRUE(locate(QStringLiteral("A01")));
        data.edit();
        data.fieldByName(QStringLiteral("JDF003"))->setAsString(QStringLiteral("5126"));
        data.post();
        data.append();
        data.fieldByName(QStringLiteral("JDF001"))->setAsString(QStringLiteral("F01"));
        data.fieldByName(QStringLiteral("JDF002"))->setAsString(QStringLiteral("1101"));
        data.post();
        ASSERT_TRUE(locate(QStringLiteral("B01")));
        data.remove();
        ASSERT_EQ(data.changeCount(), 3);
    }

    // The reasons the server gave for the rows it refused, as the dataset reported them.
    QStringList refusals;

    qor::ServerConnection connection;
    qor::ClientDataSet data;
};

class DatabaseFault : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("QOR_SERVER_PATH", QOR_FAULTS_SERVER_DIR);
        qor::Application::instance()->clearBoxLogs();
        qor::Application::instance()->setMessageBoxResponder([](const qor::MessageBoxRequest &box) {
            return box.flags == qor::mbYesNo ? int(qor::idYes) : int(qor::idOk);
        });
    }
    void TearDown() override
    {
        qor::Application::instance()->setMessageBoxResponder({});
        qor::Application::instance()->clearBoxLogs();
    }

    // A value of the stored table, read on a connection of the test's own.
    static QVariant stored(const TestHost &host, const QString &sql)
    {
        // The test's own look at the table; its connection may have lost the server too.
        QSqlDatabase db = host.database();
        for (int attempt = 0; attempt < 2; ++attempt) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                return q.value(0);
            db.close();
            db.open();
        }
        return QStringLiteral("<%1>").arg(db.lastError().text());
    }
    // The three changes of makeThreeChanges are all there, or none of them.
    static void expectThreeChanges(const TestHost &host, bool applied)
    {
        EXPECT_EQ(stored(host, "select JDF003 from NWFJDF where JDF001 = 'A01'").toString(),
                  applied ? "5126" : "5125");
        EXPECT_EQ(stored(host, "select count(*) from NWFJDF where JDF001 = 'F01'").toInt(),
                  applied ? 1 : 0);
        EXPECT_EQ(stored(host, "select count(*) from NWFJDF where JDF001 = 'B01'").toInt(),
                  applied ? 0 : 1);
    }
};

std::unique_ptr<PrivateCluster> startCluster()
{
    auto cluster = std::make_unique<PrivateCluster>();
    return cluster->running() ? std::move(cluster) : nullptr;
}

} // namespace

TEST_F(DatabaseFault, PostgreSqlStoppedDuringAnApplyOfSeveralChanges)
{
    auto cluster = startCluster();
    if (!cluster)
        GTEST_SKIP() << "no PostgreSQL cluster could be started";
    auto host = std::make_unique<TestHost>(TestHost::Engine::PostgreSQL);
    DirectClient client(host->connectionString());
    client.makeThreeChanges();

    // Another session holds the deleted row, so the apply is caught half-way through its
    // changes when the server goes.
    {
        QSqlDatabase db = host->database();
        QSqlQuery hold(db);
        ASSERT_TRUE(db.transaction());
        ASSERT_TRUE(hold.exec("select * from NWFJDF where JDF001 = 'B01' for update"));
    }
    std::thread power([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        cluster->crash();
    });
    int errors = -1;
    QString failure;
    try {
        errors = client.data.applyUpdates(0);
    } catch (const qor::Exception &e) {
        failure = e.message();
    }
    power.join();
    EXPECT_TRUE(errors > 0 || !failure.isEmpty()) << "an apply that never reached the "
                                                     "database was reported as done";
    // The user's changes are all still there to be saved again.
    EXPECT_EQ(client.data.changeCount(), 3);

    ASSERT_TRUE(cluster->resume()) << cluster->error().toStdString();
    expectThreeChanges(*host, false);

    // The next save goes through on the same connection.
    EXPECT_EQ(client.data.applyUpdates(0), 0) << client.refusals.join('\n').toStdString();
    EXPECT_EQ(client.data.changeCount(), 0);
    expectThreeChanges(*host, true);
}

TEST_F(DatabaseFault, PostgreSqlStoppedBeforeASaveKeepsTheUsersValuesInTheWindow)
{
    auto cluster = startCluster();
    if (!cluster)
        GTEST_SKIP() << "no PostgreSQL cluster could be started";
    auto host = std::make_unique<TestHost>(TestHost::Engine::PostgreSQL);
    PlugClient client(*host, QStringLiteral("amy"), QStringLiteral(QOR_FAULTS_PLUG_PATH));
    ASSERT_TRUE(client.ready());
    ASSERT_TRUE(client.call("OpenRows", "JDF001 = 'A02'"));
    ASSERT_TRUE(client.call("Edit"));
    ASSERT_TRUE(client.call("SetFieldText", "JDF002", "1101"));

    ASSERT_TRUE(cluster->crash()) << cluster->error().toStdString();
    QStringList told;
    EXPECT_FALSE(save(client, *host, told));
    // The user is told, and what was typed stays in the window to be saved again.
    // The user is told what failed (the database's own message).
    EXPECT_FALSE(told.filter("server closed the connection").isEmpty())
        << told.join('\n').toStdString();
    EXPECT_EQ(client.text("JDF002"), "1101");

    // Host and server find the database again by themselves.
    ASSERT_TRUE(cluster->resume()) << cluster->error().toStdString();
    EXPECT_EQ(stored(*host, "select JDF002 from NWFJDF where JDF001 = 'A02'").toString(), "1232");
    told.clear();
    EXPECT_TRUE(save(client, *host, told)) << told.join('\n').toStdString();
    EXPECT_EQ(stored(*host, "select JDF002 from NWFJDF where JDF001 = 'A02'").toString(), "1101");
    EXPECT_EQ(stored(*host, "select JDF903 from NWFJDF where JDF001 = 'A02'").toString(), "amy");
}

TEST_F(DatabaseFault, SqliteLockedByAnotherWriterRefusesTheSaveAndTheNextOneWorks)
{
    auto host = std::make_unique<TestHost>(TestHost::Engine::SQLite);
    PlugClient client(*host, QStringLiteral("amy"), QStringLiteral(QOR_FAULTS_PLUG_PATH));
    ASSERT_TRUE(client.ready());
    ASSERT_TRUE(client.call("OpenRows", "JDF001 = 'A02'"));
    ASSERT_TRUE(client.call("Edit"));
    ASSERT_TRUE(client.call("SetFieldText", "JDF002", "1101"));

    // Another program holds the file's write lock.
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "faults-writer");
    other.setDatabaseName(host->databasePath());
    ASSERT_TRUE(other.open());
    {
        QSqlQuery lock(other);
        ASSERT_TRUE(lock.exec("BEGIN EXCLUSIVE")) << lock.lastError().text().toStdString();
    }
    QStringList told;
    EXPECT_FALSE(save(client, *host, told));
    EXPECT_TRUE(told.contains("database is locked")) << told.join('\n').toStdString();
    EXPECT_EQ(client.text("JDF002"), "1101");
    {
        QSqlQuery unlock(other);
        ASSERT_TRUE(unlock.exec("ROLLBACK"));
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec("select JDF002 from NWFJDF where JDF001 = 'A02'") && q.next());
        EXPECT_EQ(q.value(0).toString(), "1232");
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("faults-writer");

    told.clear();
    EXPECT_TRUE(save(client, *host, told)) << told.join('\n').toStdString();
    EXPECT_EQ(stored(*host, "select JDF002 from NWFJDF where JDF001 = 'A02'").toString(), "1101");
}

// The file system under the SQLite file turned read-only, or full, during the session: a
// small file system of its own, mounted for the test (needs root; skipped otherwise).
class SqliteFileSystemFault : public DatabaseFault,
                              public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        DatabaseFault::SetUp();
        if (geteuid() != 0)
            GTEST_SKIP() << "mounting a small file system needs root";
        ASSERT_TRUE(dir.isValid());
        mountPoint = dir.filePath("fs");
        QDir().mkpath(mountPoint);
        if (::mount("tmpfs", mountPoint.toLocal8Bit().constData(), "tmpfs", 0, "size=16m") != 0)
            GTEST_SKIP() << "tmpfs cannot be mounted here";
        mounted = true;
    }
    void TearDown() override
    {
        if (mounted)
            ::umount2(mountPoint.toLocal8Bit().constData(), MNT_DETACH);
        DatabaseFault::TearDown();
    }
    bool remount(unsigned long flags)
    {
        return ::mount("tmpfs", mountPoint.toLocal8Bit().constData(), "tmpfs", MS_REMOUNT | flags,
                       "size=16m") == 0;
    }
    // Fills the file system up to its last byte.
    void fill()
    {
        QFile filler(mountPoint + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
    }

    QTemporaryDir dir;
    QString mountPoint;
    bool mounted = false;
};

TEST_P(SqliteFileSystemFault, SeveralChangesAreRefusedWholeAndSavedOnceTheFileSystemIsBack)
{
    const bool readOnly = QString::fromLatin1(GetParam()) == "read-only";
    // The test host's database, moved onto the small file system.
    auto host = std::make_unique<TestHost>(TestHost::Engine::SQLite);
    const QString file = mountPoint + "/entries.sqlite";
    QSqlDatabase hostDb = host->database();
    hostDb.close();
    ASSERT_TRUE(QFile::copy(host->databasePath(), file));
    hostDb.setDatabaseName(file);
    // A file system is read-only from mounting on (Linux refuses to turn one read-only
    // under files open for writing), so the workstation starts on it that way.
    if (readOnly) {
        ASSERT_TRUE(remount(MS_RDONLY));
    }
    ASSERT_TRUE(hostDb.open());

    DirectClient client(QStringLiteral("Provider=SQLite;Data Source=%1").arg(file));
    client.makeThreeChanges();
    if (!readOnly)
        fill();

    int errors = -1;
    QString failure;
    try {
        errors = client.data.applyUpdates(0);
    } catch (const qor::Exception &e) {
        failure = e.message();
    }
    EXPECT_TRUE(errors > 0 || !failure.isEmpty()) << "the save was reported as done";
    EXPECT_FALSE(failure.isEmpty() && client.refusals.isEmpty());
    EXPECT_EQ(client.data.changeCount(), 3);
    expectThreeChanges(*host, false);

    if (readOnly) {
        hostDb.close();
        ASSERT_TRUE(remount(0));
        ASSERT_TRUE(hostDb.open());
    } else {
        ASSERT_TRUE(QFile::remove(mountPoint + "/filler"));
    }
    EXPECT_EQ(client.data.applyUpdates(0), 0) << client.refusals.join('\n').toStdString();
    EXPECT_EQ(client.data.changeCount(), 0);
    expectThreeChanges(*host, true);
    hostDb.close();
}

INSTANTIATE_TEST_SUITE_P(Faults, SqliteFileSystemFault, ::testing::Values("read-only", "full"),
                         [](const auto &info) {
                             return std::string(info.param) == "full" ? "Full" : "ReadOnly";
                         });
