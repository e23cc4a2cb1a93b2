/*
 * Checks the data proxy server opened by the program name DataProxy.Proxy, outside the fixture. It
 * covers the server's empty starting state and how the ConnectionString property is checked and
 * read back. openServer gives each test its own connection, and errorOf turns an EServerError into
 * its message so that cases can test its words. Every refused connection string must name what was
 * wrong and must never echo the password.
 */
#include "provider_fixture.h"

#include "platform/core/exceptions.h"

using namespace qor;

namespace
{

std::unique_ptr<ServerConnection> openServer()
{
    auto connection = std::make_unique<ServerConnection>();
    connection->setServerName("DataProxy.Proxy");
    connection->open();
    return connection;
}

QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EServerError &e) {
        return e.message();
    }
    // A marker text instead of an empty string, so a check for an expected word fails when nothing
    // was thrown.
    return QStringLiteral("<no error>");
}

} // namespace

TEST(DataProxyServer, IsFoundByProgramIdAndAnswersLateBoundCalls)
{
    auto connection = openServer();
    ASSERT_TRUE(connection->connected());
    AppServer *server = connection->appServer();
    ASSERT_NE(server, nullptr);
    // A new server has no definition, so ProviderMetaData reads back empty.
    EXPECT_EQ(server->property("ProviderMetaData").toString(), "");
    // Without a connection string and a definition nothing can be served yet.
    EXPECT_TRUE(errorOf([&] { server->invoke("GetFieldTable", {}); }).contains("ConnectionString"));
}

TEST(DataProxyServer, ConnectionStringsAreCheckedWithoutRevealingThePassword)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("there.sqlite");
    {
        // An empty file is enough to pass the check that a SQLite Data Source exists.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case {
        QString text;
        QStringList mentions;
    };
    // The refused strings are an unsupported provider, no Provider key, no Data Source, a missing
    // file, a Password on SQLite, a port that is not a number, no Database, an unreachable server
    // on port 1, an unclosed quote and a part without '='. Expected words are matched ignoring
    // case.
    const QList<Case> cases = {
        {"Provider=SQLOLEDB.1;Password=Secret-7;Initial Catalog=QOR", {"SQLOLEDB.1"}},
        {"Data Source=x.db;Password=Secret-7", {"no Provider"}},
        {"Provider=SQLite", {"Data Source"}},
        {"Provider=SQLite;Data Source=" + dir.filePath("missing.sqlite"),
         {"missing.sqlite", "does not exist"}},
        {"Provider=SQLite;Data Source=" + file + ";Password=Secret-7", {"Password", "SQLite"}},
        {"Provider=PostgreSQL;Host=h;Port=eighty;Database=d;Password=Secret-7", {"eighty"}},
        {"Provider=PostgreSQL;Host=h;Password=Secret-7", {"Database"}},
        {"Provider=PostgreSQL;Host=127.0.0.1;Port=1;Database=d;User ID=u;Password=Secret-7",
         {"PostgreSQL database 'd'", "127.0.0.1:1"}},
        {"Provider=SQLite;Password=\"Secret-7", {"closing quote"}},
        {"Provider=SQLite;Secret-7", {"no \"=\""}},
    };
    auto connection = openServer();
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.text));
        const QString message =
            errorOf([&] { connection->appServer()->setProperty("ConnectionString", c.text); });
        for (const QString &m : c.mentions)
            EXPECT_TRUE(message.contains(m, Qt::CaseInsensitive)) << qPrintable(message);
        // Whatever went wrong, the password text never appears in the message.
        EXPECT_FALSE(message.contains("Secret-7")) << qPrintable(message);
    }

    // Keys ignore case; the property reads back with the password hidden.
    const QString good = "provider=sqlite; DATA SOURCE=" + file;
    connection->appServer()->setProperty("ConnectionString", good);
    // This string has no password, so it reads back exactly as written, with its key case and
    // spacing kept.
    EXPECT_EQ(connection->appServer()->property("ConnectionString").toString(), good);
}

TEST(DataProxyServer, ThePasswordIsMaskedWhenTheConnectionStringIsReadBack)
{
    // A wrong password is only found on connecting, so this test needs a real server.
    if (qEnvironmentVariableIsEmpty("QOR_PG_HOST"))
        GTEST_SKIP() << "QOR_PG_HOST is not set: no PostgreSQL server to test on";
    const QString text =
        QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=%4;Password='%5'")
            .arg(qEnvironmentVariable("QOR_PG_HOST"), qEnvironmentVariable("QOR_PG_PORT"),
                 qEnvironmentVariable("QOR_PG_DATABASE"), qEnvironmentVariable("QOR_PG_USER"),
                 qEnvironmentVariable("QOR_PG_PASSWORD"));
    auto connection = openServer();
    connection->appServer()->setProperty("ConnectionString", text);
    const QString back = connection->appServer()->property("ConnectionString").toString();
    // The quoted password reads back as Password=*** at the end of the string.
    EXPECT_TRUE(back.endsWith("Password=***")) << qPrintable(back);
    EXPECT_FALSE(back.contains(qEnvironmentVariable("QOR_PG_PASSWORD")));

    // Swapping in a wrong password makes the set connect and fail. The message reports the failed
    // authentication without repeating the wrong text.
    const QString wrong = QString(text).replace(qEnvironmentVariable("QOR_PG_PASSWORD"), "Wrong-9");
    const QString message =
        errorOf([&] { connection->appServer()->setProperty("ConnectionString", wrong); });
    EXPECT_TRUE(message.contains("password authentication failed")) << qPrintable(message);
    EXPECT_FALSE(message.contains("Wrong-9"));
}
