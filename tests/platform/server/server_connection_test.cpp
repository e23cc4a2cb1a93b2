/*
 * Tests ServerConnection and ServerRegistry. A connection resolves a server name through the
 * process-wide registry to a factory-built AppServer. It owns that server between open and close,
 * and it refuses to open with a message naming the cause. FakeServer counts live instances through
 * an int the test owns, so a test can see when servers are created and destroyed. errorOf turns a
 * thrown EServerError into its message, and ScopedEnv sets an environment variable for one scope.
 * Each test unregisters the ids it registered, because the registry instance outlives the test.
 */
#include "platform/core/exceptions.h"
#include "platform/server/server_connection.h"
#include "platform/server/server_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qor;

namespace
{

// Minimal AppServer: every override returns empty, except property, which echoes the requested
// name so a test can prove a call reached this object.
class FakeServer : public AppServer
{
public:
    // The counter is shared with the test and decremented by the destructor, so the int must
    // outlive every FakeServer built with it.
    explicit FakeServer(int *alive) : m_alive(alive) { ++*m_alive; }
    ~FakeServer() override { --*m_alive; }
    QByteArray dataRequest(const QString &, const QVariant &) override { return {}; }
    QByteArray getRecords(const QString &, int, int &recordsOut) override
    {
        recordsOut = 0;
        return {};
    }
    QByteArray applyUpdates(const QString &, const QByteArray &, int, int &errorCount) override
    {
        errorCount = 0;
        return {};
    }
    // Echoing the name lets the test at 80 check that "X" comes back unchanged.
    QVariant property(const QString &name) const override { return name; }
    void setProperty(const QString &, const QVariant &) override {}
    QVariant invoke(const QString &, const QVariantList &) override { return {}; }

private:
    int *m_alive;
};

// Returns the message of an EServerError, or "<no error>" when nothing is thrown, so a contains()
// check fails visibly. Other exception types propagate out of the test.
QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EServerError &e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

class ScopedEnv
{
public:
    // Saves the variable's current value before overwriting it, and the destructor writes that
    // saved value back.
    ScopedEnv(const char *name, const QByteArray &value) : m_name(name), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv() { qputenv(m_name, m_old); }

private:
    const char *m_name;
    QByteArray m_old;
};

} // namespace

TEST(ServerConnection, OpensARegisteredServerAndDestroysItAtClose)
{
    int alive = 0;
    ServerRegistry::instance().registerFactory(
        "Test.Fake", [&alive] { return std::make_unique<FakeServer>(&alive); });
    QObject owner;
    // Parented to owner, so owner's destructor deletes the connection and nothing else has to.
    auto *connection = new ServerConnection(&owner);
    connection->setServerName("test.FAKE"); // program IDs ignore case
    EXPECT_FALSE(connection->connected());
    EXPECT_EQ(connection->appServer(), nullptr);

    connection->open();
    ASSERT_TRUE(connection->connected());
    ASSERT_NE(connection->appServer(), nullptr);
    EXPECT_EQ(connection->appServer()->property("X").toString(), "X");
    EXPECT_EQ(alive, 1);
    // A second open on a connected connection keeps alive at 1, so no second server is created.
    connection->open(); // already open: the same server stays
    EXPECT_EQ(alive, 1);

    connection->close();
    EXPECT_FALSE(connection->connected());
    EXPECT_EQ(alive, 0);

    // Setting the property through its string name opens a fresh server, so alive goes from 0 back
    // to 1.
    connection->setProperty("Connected", true); // by name, as a dispatch client sets it
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(errorOf([&] { connection->setServerName("Other"); }).contains("ServerName"), true);
    EXPECT_EQ(connection->serverName(), "test.FAKE");
    // The id must leave the shared registry because a later test registers "Test.Fake" again with
    // its own counter.
    ServerRegistry::instance().unregister("Test.Fake");
    // The owner frees the connection, and the connection its server.
}

TEST(ServerConnection, OwnerDestructionFreesTheServer)
{
    int alive = 0;
    ServerRegistry::instance().registerFactory(
        "Test.Owned", [&alive] { return std::make_unique<FakeServer>(&alive); });
    {
        // The owner lives in an inner scope, and the connection is never closed, so leaving the
        // scope alone must free the server.
        QObject owner;
        auto *connection = new ServerConnection(&owner);
        connection->setServerName("Test.Owned");
        connection->open();
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
    ServerRegistry::instance().unregister("Test.Owned");
}

TEST(ServerConnection, RefusesWhatItCannotOpenWithAClearMessage)
{
    int alive = 0;
    ServerRegistry::instance().registerFactory(
        "Test.Fake", [&alive] { return std::make_unique<FakeServer>(&alive); });
    // A factory that returns nullptr exercises the "could not be created" case.
    ServerRegistry::instance().registerFactory("Test.Null", [] { return nullptr; });
    // Registers a module name that no search folder holds, so creation must fail while searching
    // for it.
    ServerRegistry::instance().registerModule("Test.Missing", "QorNoSuchModule");
    struct Case {
        const char *computer;
        const char *server;
        QStringList mentions;
    };
    // Each case lists the substrings the message must contain. The first case uses a registered
    // server but a non-empty computer name, which is refused as "this machine only".
    const QList<Case> cases = {
        {"ACCOUNTING-PC", "Test.Fake", {"ACCOUNTING-PC", "this machine only"}},
        {"", "", {"No server name"}},
        {"", "Nobody.Server", {"Nobody.Server", "not registered"}},
        {"", "Test.Null", {"Test.Null", "could not be created"}},
        {"", "Test.Missing", {"QorNoSuchModule", "Test.Missing", "not found"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.server);
        // A fresh connection without an owner per case, destroyed at the end of each iteration.
        ServerConnection connection;
        connection.setComputerName(c.computer);
        connection.setServerName(c.server);
        const QString message = errorOf([&] { connection.open(); });
        for (const QString &m : c.mentions)
            EXPECT_TRUE(message.contains(m)) << qPrintable(message);
        EXPECT_FALSE(connection.connected());
    }
    // No case leaves a FakeServer alive, including the refused remote "Test.Fake" case.
    EXPECT_EQ(alive, 0);
    for (const char *id : {"Test.Fake", "Test.Null", "Test.Missing"})
        ServerRegistry::instance().unregister(id);
}

TEST(ServerRegistry, KnowsTheApplicationServerBuiltIn)
{
    // No test registers this id, and the second lookup shows the match ignores case.
    EXPECT_TRUE(ServerRegistry::instance().isRegistered("DataProxy.Proxy"));
    EXPECT_TRUE(ServerRegistry::instance().isRegistered("dataproxy.proxy"));
    EXPECT_FALSE(ServerRegistry::instance().isRegistered("DataProxy.Other"));
}

TEST(ServerRegistry, SearchesTheServerPathInOrderAndOnlyByName)
{
    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    // The file holds plain bytes, not a library; findModule only needs a file with the right name
    // to exist.
    auto touch = [](const QString &path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a library");
    };
    // Only the second folder holds the module at first.
    touch(second.filePath("libQorProbe.so"));
    // The two folders are joined with the platform's list separator, first before second.
    const ScopedEnv env("QOR_SERVER_PATH",
                        (first.path() + QDir::listSeparator() + second.path()).toLocal8Bit());
    const QStringList folders = ServerRegistry::searchFolders();
    // searchFolders may list other folders ahead of these, so only the last two entries are
    // checked.
    ASSERT_GE(folders.size(), 2);
    EXPECT_EQ(folders[folders.size() - 2], QDir(first.path()).absolutePath());
    EXPECT_EQ(folders.last(), QDir(second.path()).absolutePath());

    EXPECT_EQ(ServerRegistry::findModule("QorProbe"), second.filePath("libQorProbe.so"));
    touch(first.filePath("libQorProbe.so"));
    // Once the first folder also holds the module, it wins, which shows the folders are searched
    // in order.
    EXPECT_EQ(ServerRegistry::findModule("QorProbe"), first.filePath("libQorProbe.so"));

    // A registration names a module, never a path to somewhere else.
    for (const char *name : {"../QorProbe", "sub/QorProbe", "", ".hidden"})
        EXPECT_TRUE(ServerRegistry::findModule(name).isEmpty()) << name;
}

TEST(ServerRegistry, AModuleThatIsNoLibraryIsRefusedNamingIt)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("libQorBroken.so"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a library");
    f.close();
    const ScopedEnv env("QOR_SERVER_PATH", dir.path().toLocal8Bit());
    ServerRegistry::instance().registerModule("Test.Broken", "QorBroken");
    // The module is found by name but fails to load, and the error names both the file and the
    // failure.
    const QString message = errorOf([] { ServerRegistry::instance().create("Test.Broken"); });
    EXPECT_TRUE(message.contains("libQorBroken.so")) << qPrintable(message);
    EXPECT_TRUE(message.contains("could not be loaded")) << qPrintable(message);
    ServerRegistry::instance().unregister("Test.Broken");
}
