/*
 * Checks that ConnectionSettings::parse reads a provider-specific connection string into typed
 * fields and refuses input it cannot use. It matches keys regardless of case and honours quoted
 * values, and the error it raises must never repeat the password. The file also checks that
 * masked() hides every password and that open() accepts only an existing SQLite file, optionally
 * read-only. Each table-driven test puts its input under SCOPED_TRACE, so a failing case names
 * itself.
 */
#include "platform/core/exceptions.h"
#include "sqlcore/connection_settings.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qor::sql;

namespace
{

TEST(ConnectionSettings, ParsesKeysWithoutRegardToCaseAndQuotedValues)
{
    // One input string and every field parse must fill from it; an empty string means the field
    // stays unset.
    struct Case {
        const char *text;
        Dialect dialect;
        const char *dataSource, *host;
        int port;
        const char *database, *user, *password;
    };
    // Aliases map to one field: Server and Host, Initial Catalog and Database, User and User ID. A
    // doubled single quote escapes itself, so 'it''s' reads as it's. A semicolon inside quotes is
    // part of the value. The port stays 5432 even for SQLite. Only PostgreSQL gets localhost when
    // no host is given.
    const Case cases[] = {
        {"Provider=SQLite;Data Source=/tmp/a.sqlite", Dialect::SQLite, "/tmp/a.sqlite", "", 5432,
         "", "", ""},
        {"provider = sqlite ; DATA SOURCE = \"/tmp/a;b.sqlite\" ;", Dialect::SQLite,
         "/tmp/a;b.sqlite", "", 5432, "", "", ""},
        {"Provider=PostgreSQL; Host = db.local ;Port=5433;User ID=qor;Password=\"a;b\";"
         "Database=x",
         Dialect::PostgreSQL, "", "db.local", 5433, "x", "qor", "a;b"},
        {"Provider=Postgres;Server=h;Initial Catalog=d;User=u;Password='it''s'",
         Dialect::PostgreSQL, "", "h", 5432, "d", "u", "it's"},
        {"Provider=PostgreSQL;Database=d", Dialect::PostgreSQL, "", "localhost", 5432, "d", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const ConnectionSettings s = ConnectionSettings::parse(c.text);
        EXPECT_EQ(s.dialect, c.dialect);
        EXPECT_EQ(s.dataSource, c.dataSource);
        EXPECT_EQ(s.host, c.host);
        EXPECT_EQ(s.port, c.port);
        EXPECT_EQ(s.database, c.database);
        EXPECT_EQ(s.user, c.user);
        EXPECT_EQ(s.password, c.password);
    }
}

TEST(ConnectionSettings, RefusesWhatItCannotUseWithoutShowingThePassword)
{
    // Each pair is an input and a fragment its error must contain. The fragment names the unknown
    // provider, the missing key, a key the dialect does not take (Password for SQLite), the bad
    // port text or the position of a malformed item ("Item 2").
    const std::pair<const char *, const char *> cases[] = {
        {"Provider=SQLOLEDB.1;Password=Secret-7;Initial Catalog=QOR", "SQLOLEDB.1"},
        {"Data Source=x.db;Password=Secret-7", "no Provider"},
        {"Provider=SQLite", "Data Source"},
        {"Provider=SQLite;Data Source=x;Password=Secret-7", "\"Password\" is not known"},
        {"Provider=PostgreSQL;Port=eighty;Database=d;Password=Secret-7", "eighty"},
        {"Provider=PostgreSQL;Host=h;Password=Secret-7", "no Database"},
        {"Provider=PostgreSQL;Database=d;Password=\"Secret-7", "no closing quote"},
        {"Provider=PostgreSQL;Database=d;Password=\"Secret\"-7", "after the quoted value"},
        {"Provider=SQLite;junk;Data Source=x", "Item 2"},
    };
    for (const auto &[text, mentions] : cases) {
        SCOPED_TRACE(text);
        try {
            ConnectionSettings::parse(text);
            ADD_FAILURE() << "accepted";
        } catch (const qor::EDatabaseError &e) {
            EXPECT_TRUE(e.message().contains(mentions)) << qPrintable(e.message());
            // This is checked for every case, including an unclosed quote or trailing text after a
            // quoted password, where the faulty value is the password itself.
            EXPECT_FALSE(e.message().contains("Secret")) << qPrintable(e.message());
        }
    }
}

TEST(ConnectionSettings, MasksEveryPassword)
{
    // Both Password and Pwd are masked, and a quoted value is replaced whole with its inner
    // semicolon.
    EXPECT_EQ(ConnectionSettings::masked("Provider=PostgreSQL;Password=abc;Database=d;Pwd='x;y'"),
              "Provider=PostgreSQL;Password=***;Database=d;Pwd=***");
    // A string that cannot be parsed masks to empty rather than to a partly hidden password.
    EXPECT_EQ(ConnectionSettings::masked("Password=\"never closed"), "");
}

TEST(ConnectionSettings, OpensAnExistingSqliteFileOnlyAndReadOnlyWhenAsked)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("there.sqlite");
    const ConnectionSettings missing =
        ConnectionSettings::parse("Provider=SQLite;Data Source=" + dir.filePath("gone.sqlite"));
    // A missing file must fail without SQLite creating it and without leaving a named connection
    // registered.
    EXPECT_THROW(missing.open("settings-missing"), qor::EDatabaseError);
    EXPECT_FALSE(QFile::exists(dir.filePath("gone.sqlite")));
    EXPECT_FALSE(QSqlDatabase::contains("settings-missing"));
    {
        // An empty file is enough, because SQLite treats a zero-length file as an empty database.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const ConnectionSettings s = ConnectionSettings::parse("Provider=SQLite;Data Source=" + file);
    {
        // The handles and queries live in this block so they are gone before removeDatabase runs;
        // otherwise Qt reports the connection as still in use.
        QSqlDatabase writer = s.open("settings-writer");
        QSqlQuery q(writer);
        EXPECT_TRUE(q.exec("CREATE TABLE T (A INTEGER)"));
        // A second name on the same file, opened read-only, sees the writer's table and may select
        // but not insert.
        QSqlDatabase reader = s.open("settings-reader", true);
        QSqlQuery r(reader);
        EXPECT_FALSE(r.exec("INSERT INTO T VALUES (1)"));
        EXPECT_TRUE(r.exec("SELECT COUNT(*) FROM T"));
    }
    QSqlDatabase::removeDatabase("settings-writer");
    QSqlDatabase::removeDatabase("settings-reader");
}

} // namespace
