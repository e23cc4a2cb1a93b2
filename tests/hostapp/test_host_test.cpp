/*
 * Checks the test host from a module's side: its three event handlers are published as method-kind
 * properties that a module can fetch by name and call, and each call is recorded for later
 * inspection. While alive, the host is the application's main form, and the previous main form is
 * back once the host is destroyed. Form requests are answered from a script set with
 * setFormAnswer, and exceptions are logged with a silent-abort flag; clearRecords empties both
 * form-call and exception logs. Data requests run framework SQL on a database the host creates
 * itself: SQLite by default, or a throwaway PostgreSQL database when QOR_PG_HOST names a server.
 */
#include "hostapp/core/test_host.h"
#include "platform/core/application.h"
#include "platform/core/exceptions.h"
#include "platform/core/method_ref.h"
#include "platform/recordset/recordset.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using qor::host::TestHost;

TEST(TestHost, PublishesTheHostEventsAsMethodProperties)
{
    TestHost host;
    // Each event must be a valid, non-empty method value, or a module looking the property up by
    // name would get nothing it can call.
    for (const char *name : {"OnLoadData", "OnLoadForm", "onAppExcep"}) {
        SCOPED_TRACE(name);
        const QVariant value = host.property(name);
        ASSERT_TRUE(value.isValid());
        EXPECT_TRUE(qor::isMethodType(value.metaType()));
        EXPECT_FALSE(qor::isEmptyMethod(value));
    }
    // A module finds them by name and calls them.
    const auto loadData = qor::MethodRef(host.property("OnLoadData")).as<TLoadDataEvent>();
    ASSERT_TRUE(loadData);
    QString reply;
    // Kind 9 with this request text is answered with a fixed prompt string, and the request is
    // also added to the host's request log, so exactly one entry with the same text is expected.
    loadData(&host, 9, "110001006", reply);
    EXPECT_EQ(reply, "資料尚未存檔，是否先存檔？");
    ASSERT_EQ(host.requestLog().entries().size(), 1);
    EXPECT_EQ(host.requestLog().entries().front().request, "110001006");
}

TEST(TestHost, IsTheMainFormWhileAlive)
{
    // Captured before the host exists, so the test can check that the main-form slot is handed
    // back when the host's scope ends.
    QWidget *before = qor::Application::instance()->mainForm();
    {
        TestHost host;
        EXPECT_EQ(qor::Application::instance()->mainForm(), &host);
    }
    EXPECT_EQ(qor::Application::instance()->mainForm(), before);
}

TEST(TestHost, AnswersFormsFromItsScriptAndRecordsCallsAndExceptions)
{
    TestHost host;
    // Scripts form UWcommon to reply with a tab-separated pair and return 1; a form with no script
    // leaves the reply as it was and returns 0, as the UWgoods call shows.
    host.setFormAnswer("UWcommon", "1141\t應收帳款", 1);
    const auto loadForm = host.onLoadForm();
    QString reply;
    EXPECT_EQ(loadForm("UWcommon", &host, reply, "<TableName><![CDATA[VMKNDA]]></TableName>", 1),
              1);
    EXPECT_EQ(reply, "1141\t應收帳款");
    QString untouched = "before";
    EXPECT_EQ(loadForm("UWgoods", &host, untouched, "", 1), 0);
    EXPECT_EQ(untouched, "before");
    // Both calls are recorded, answered or not, with their form name and the raw parameter text.
    ASSERT_EQ(host.formCalls().size(), 2);
    EXPECT_EQ(host.formCalls()[0].params, "<TableName><![CDATA[VMKNDA]]></TableName>");
    EXPECT_EQ(host.formCalls()[1].formName, "UWgoods");

    // An ordinary database error keeps its message and is not a silent abort, while EAbort is
    // logged with silentAbort set.
    host.onAppExcep()(&host, qor::EDatabaseError("boom"));
    host.onAppExcep()(&host, qor::EAbort());
    ASSERT_EQ(host.exceptions().size(), 2);
    EXPECT_EQ(host.exceptions()[0].message, "boom");
    EXPECT_FALSE(host.exceptions()[0].silentAbort);
    EXPECT_TRUE(host.exceptions()[1].silentAbort);

    host.clearRecords();
    EXPECT_TRUE(host.formCalls().isEmpty());
    EXPECT_TRUE(host.exceptions().isEmpty());
}

TEST(TestHost, RunsTheFrameworkSqlOnItsOwnDatabase)
{
    // Content::Schema creates the tables without demo rows, so the count read below is 0.
    TestHost host(qor::host::Database::Content::Schema);
    QString reply;
    // The reply is recordset XML, read back through Recordset::loadXml to get the single count
    // row.
    host.onLoadData()(&host, 0,
                      "<QOR><ServerPack MaxRows=\"0\"><SQL><![CDATA[select count(*) from VMKNDA"
                      "]]></SQL></ServerPack></QOR>",
                      reply);
    qor::Recordset rs;
    rs.loadXml(reply.toUtf8());
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(0).toInt(), 0); // schema only: no demo data
    // The SQLite host exposes its connection as a provider string that points at its own file.
    EXPECT_TRUE(host.connectionString().startsWith("Provider=SQLite;Data Source="));
}

TEST(TestHost, MakesAndDropsItsOwnPostgreSqlDatabase)
{
    // The PostgreSQL tests need a server named by QOR_PG_HOST; without one the test is skipped,
    // not failed.
    if (!TestHost::postgreSqlAvailable())
        GTEST_SKIP() << "QOR_PG_HOST is not set: no PostgreSQL server to test on";
    QString database;
    {
        TestHost host(TestHost::Engine::PostgreSQL);
        EXPECT_EQ(host.engine(), TestHost::Engine::PostgreSQL);
        // A PostgreSQL host has no file, so databasePath is empty; the database name carries the
        // qor_test_ prefix and is kept to check later that it was dropped.
        EXPECT_TRUE(host.databasePath().isEmpty());
        EXPECT_TRUE(host.connectionString().startsWith("Provider=PostgreSQL;"));
        database = host.database().databaseName();
        EXPECT_TRUE(database.startsWith("qor_test_"));
        QString reply;
        host.onLoadData()(&host, 0,
                          "<QOR><ServerPack MaxRows=\"0\"><SQL><![CDATA[select count(*) from "
                          "VMKNDA]]></SQL></ServerPack></QOR>",
                          reply);
        qor::Recordset rs;
        rs.loadXml(reply.toUtf8());
        ASSERT_EQ(rs.recordCount(), 1);
        // Default content loads demo data, so the count is above zero, unlike the schema-only
        // SQLite host.
        EXPECT_GT(rs.value(0).toInt(), 0); // demo data loaded
        QString text;
        host.onLoadData()(&host, 9, "110001006", text);
        EXPECT_EQ(text, "資料尚未存檔，是否先存檔？");
    }
    // Gone with the host: a second host of its own sees no such database.
    TestHost other(TestHost::Engine::PostgreSQL, qor::host::Database::Content::Schema);
    QSqlQuery query(other.database());
    ASSERT_TRUE(query.exec("select count(*) from pg_database where datname = '" + database + "'"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 0);
}

TEST(TestHost, PostgreSqlWithoutAServerIsAClearError)
{
    // The variable is saved and removed so that construction must fail, then restored afterwards;
    // an empty saved value is not put back.
    const QByteArray saved = qgetenv("QOR_PG_HOST");
    qunsetenv("QOR_PG_HOST");
    try {
        TestHost host(TestHost::Engine::PostgreSQL);
        ADD_FAILURE() << "a host without a server";
    } catch (const qor::EDatabaseError &error) {
        // The error text must name QOR_PG_HOST, so the user learns which setting is missing.
        EXPECT_NE(std::string(error.what()).find("QOR_PG_HOST"), std::string::npos);
    }
    if (!saved.isEmpty())
        qputenv("QOR_PG_HOST", saved);
}
