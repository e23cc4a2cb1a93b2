/*
 * Exercises the host session end to end. A fixture builds a session over a new SQLite file in a
 * temporary folder and the fixture plugin folder. Each test then drives the session's catalog,
 * program opening, the OnLoadForm and OnLoadData callbacks held as main-window properties, and the
 * lookup query catalogue. Message boxes are answered with OK through the application's responder,
 * and their texts are read back from its log, so failures show up as logged texts rather than as
 * dialogs waiting for input. A last standalone test checks that the demo database file is created
 * only when absent.
 */
#include "hostapp/app/context_document.h"
#include "hostapp/app/demo_database.h"
#include "hostapp/app/host_main_window.h"
#include "hostapp/app/host_session.h"
#include "hostapp/app/lookup_request.h"
#include "hostapp/app/plugin_catalog.h"
#include "hostapp/core/database.h"
#include "hostapp/core/host_core.h"
#include "platform/core/application.h"
#include "platform/core/exceptions.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qor::hostapp;

namespace
{

// A session over a fresh SQLite database and the test program modules.
class HostSessionTest : public ::testing::Test
{
protected:
    // Clears the box log before each test so the size checks below count only this test's boxes,
    // and installs a responder answering OK so no box waits for a user.
    void SetUp() override
    {
        auto *app = qor::Application::instance();
        app->clearBoxLogs();
        app->setMessageBoxResponder([](const qor::MessageBoxRequest &) { return qor::idOk; });
        ASSERT_TRUE(dir.isValid());
        // Creates the SQLite file that the connect string built next points to.
        const QString path = dir.filePath(QStringLiteral("host.sqlite"));
        qor::host::Database::createSqliteFile(path);
        connect = QStringLiteral("Provider=SQLite;Data Source=") + path;
        settings.pluginsDir = QStringLiteral(HOSTAPP_FIXTURE_PLUGINS);
        settings.userId = QStringLiteral("T1");
        // The edition is checked later through the application tag, and the single parameter
        // reaches each program's context as _ParamValue1.
        settings.edition = 2;
        settings.params = {QStringLiteral("P-1")};
        // The session receives both the core and the same connect string the core was built from.
        session = std::make_unique<HostSession>(
            settings, std::make_unique<qor::host::HostCore>(connect), connect);
    }
    void TearDown() override
    {
        // The session is destroyed while the OK responder is still set, so any box raised during
        // its teardown is answered; the responder is cleared only afterwards.
        session.reset();
        qor::Application::instance()->setMessageBoxResponder({});
    }

    QTemporaryDir dir;
    QString connect;
    HostSettings settings;
    std::unique_ptr<HostSession> session;
};

// Collects module names in catalog order, so comparing with a fixed list also checks the order of
// discovery.
QStringList modules(const PluginCatalog &catalog)
{
    QStringList names;
    for (const PluginInfo &plugin : catalog.plugins())
        names.append(plugin.module);
    return names;
}

// Reads an attribute of the AppInfo element directly under the root of an XML context; if the text
// does not parse, the root is a null element and the result is an empty string.
QString appInfo(const QString &context, const QString &key)
{
    QDomDocument document;
    document.setContent(context);
    return document.documentElement().firstChildElement(QStringLiteral("AppInfo")).attribute(key);
}

} // namespace

// Only the two fixture libraries exporting the start entry are listed, the edition set in SetUp
// becomes the application tag, and the main window becomes the main form.
TEST_F(HostSessionTest, ListsOnlyLibrariesThatExportStartPlugAndSetsTheEdition)
{
    EXPECT_EQ(modules(session->catalog()),
              (QStringList{QStringLiteral("qortestnull"), QStringLiteral("qortestplug")}));
    EXPECT_EQ(qor::Application::instance()->tag(), 2);
    EXPECT_EQ(qor::Application::instance()->mainForm(), session->mainWindow());
}

TEST_F(HostSessionTest, OpeningAProgramAssignsMetaphorThenShowsItAsAnMdiChild)
{
    // The recorded call list proves that Metaphor runs before the show call; the form stores the
    // context it held at show time in a property so it can be inspected here.
    QWidget *form = session->openProgram(QStringLiteral("qortestplug"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->property("calls").toStringList(),
              (QStringList{QStringLiteral("Metaphor"), QStringLiteral("onVxShowIt:2")}));
    const QString context = form->property("metaphorAtShow").toString();
    // The module name appears upper-case in the context's AppInfo Name, and the session parameter
    // arrives as a CDATA value.
    EXPECT_EQ(appInfo(context, QStringLiteral("Name")), QStringLiteral("QORTESTPLUG"));
    EXPECT_TRUE(context.contains(QStringLiteral("<_ParamValue1><![CDATA[P-1]]></_ParamValue1>")));
    // The form did not place itself, so the host put it into the MDI area.
    QMdiArea *area = session->mainWindow()->mdiArea();
    EXPECT_TRUE(area->isAncestorOf(form));
    // Exactly one MDI child must exist, and it must wrap the form itself.
    ASSERT_EQ(area->subWindowList().size(), 1);
    EXPECT_EQ(area->subWindowList().first()->widget(), form);
    // A program that starts raises no box.
    EXPECT_TRUE(qor::Application::instance()->messageBoxLog().isEmpty());
}

TEST_F(HostSessionTest, ProgramsThatCannotStartAreReportedToTheUser)
{
    // A library that starts but gives no form, and a name absent from the catalog, each yield null
    // and one box with its own text, logged in call order.
    EXPECT_EQ(session->openProgram(QStringLiteral("qortestnull")), nullptr);
    EXPECT_EQ(session->openProgram(QStringLiteral("nosuchprogram")), nullptr);
    const auto &boxes = qor::Application::instance()->messageBoxLog();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].text, QStringLiteral("無法啟動程式：qortestnull"));
    EXPECT_EQ(boxes[1].text, QStringLiteral("找不到程式：nosuchprogram"));
    EXPECT_TRUE(session->mainWindow()->mdiArea()->subWindowList().isEmpty());
}

TEST_F(HostSessionTest, TheReasonAProgramCouldNotStartIsShown)
{
    // The fixture plugin reads this main-window property and fails its start with the given
    // reason; the property is cleared straight afterwards so later calls start normally.
    session->mainWindow()->setProperty("FixtureStartFailure", QStringLiteral("科目資料表無法讀取"));
    EXPECT_EQ(session->openProgram(QStringLiteral("qortestplug")), nullptr);
    session->mainWindow()->setProperty("FixtureStartFailure", QVariant());
    const auto &boxes = qor::Application::instance()->messageBoxLog();
    ASSERT_EQ(boxes.size(), 1);
    // The reason follows the standard failure text on a second line.
    EXPECT_EQ(boxes[0].text, QStringLiteral("無法啟動程式：qortestplug\n科目資料表無法讀取"));
    EXPECT_TRUE(session->mainWindow()->mdiArea()->subWindowList().isEmpty());
}

TEST_F(HostSessionTest, ACallOutToAProgramModuleStartsItModallyWithTheCallersBlock)
{
    // The callback is stored as a property of the main window; an empty one would mean the session
    // never installed it.
    const auto onLoadForm = session->mainWindow()->property("OnLoadForm").value<TLoadFormEvent>();
    ASSERT_TRUE(onLoadForm);
    const QString block = QStringLiteral("<_Parent><![CDATA[RVTPX42]]></_Parent>"
                                         "<_ParamCount><![CDATA[1]]></_ParamCount>"
                                         "<_ParamValue1><![CDATA[A01]]></_ParamValue1>");
    QString reply;
    // The catalog entry is lower-case while the call names it upper-case; the call's result is 1.
    EXPECT_EQ(onLoadForm(QStringLiteral("QORTESTPLUG"), nullptr, reply, block, 1), 1);
    // The test form answers the modal style with the length of the context it was given.
    const PluginInfo *plugin = session->catalog().find(QStringLiteral("qortestplug"));
    ASSERT_NE(plugin, nullptr);
    // The expected context is rebuilt from the same three block values, so the reply length
    // matches only if the block was parsed into exactly these pairs.
    const QString expected = session->contextFor(
        *plugin, {{"_Parent", "RVTPX42"}, {"_ParamCount", "1"}, {"_ParamValue1", "A01"}});
    EXPECT_EQ(reply, QStringLiteral("length=%1").arg(expected.size()));
    // A modal start leaves no MDI child behind.
    EXPECT_TRUE(session->mainWindow()->mdiArea()->subWindowList().isEmpty());
}

TEST_F(HostSessionTest, OnLoadDataIsAnsweredFromTheDatabase)
{
    const auto onLoadData = session->mainWindow()->property("OnLoadData").value<TLoadDataEvent>();
    ASSERT_TRUE(onLoadData);
    QString reply;
    // A DELETE matching no rows still succeeds, so the reply is the core's fixed true reply.
    onLoadData(nullptr, 0,
               QStringLiteral("<QOR><ServerPack MaxRows=\"0\"><SQL><![CDATA[DELETE FROM QORBWA "
                              "WHERE BWA001 = 'none']]></SQL></ServerPack></QOR>"),
               reply);
    EXPECT_EQ(reply, qor::host::HostCore::trueReply());
}

TEST_F(HostSessionTest, LookupRowsComeFromTheCodedQueryCatalogue)
{
    LookupRequest request;
    request.windowName = QStringLiteral("UWcommon");
    request.tableName = QStringLiteral("VMKNDA");
    request.seqId = QStringLiteral("001");
    // Query 001 of the common window for this table yields two columns and at least one row, and
    // every row has a filled first field.
    const LookupTable table = session->lookupRows(request);
    EXPECT_EQ(table.columns, (QStringList{QStringLiteral("NDA001"), QStringLiteral("NDA002")}));
    ASSERT_FALSE(table.rows.isEmpty());
    for (const QStringList &row : table.rows) {
        ASSERT_EQ(row.size(), 2);
        EXPECT_FALSE(row[0].isEmpty());
    }
    request.seqId = QStringLiteral("no-such-query");
    // An unknown query id is an error, not an empty table.
    EXPECT_THROW(session->lookupRows(request), qor::Exception);
}

TEST(DemoDatabase, IsCreatedOnceAndNeverOverwritten)
{
    QTemporaryDir dir;
    // The sub folder does not exist yet, so creation must make it as well.
    const QString path = dir.filePath(QStringLiteral("sub/qor-demo.sqlite"));
    EXPECT_TRUE(ensureDemoDatabase(path));
    const qint64 size = QFileInfo(path).size();
    EXPECT_GT(size, 0);
    {
        QFile file(path);
        // Appending six bytes marks the file, so an overwrite would show in the size: the expected
        // size is the first size plus 6.
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("marker");
    }
    // False means the file was already there and was left alone.
    EXPECT_FALSE(ensureDemoDatabase(path));
    EXPECT_EQ(QFileInfo(path).size(), size + 6);
    EXPECT_EQ(sqliteConnectString(path), QStringLiteral("Provider=SQLite;Data Source=") + path);
}
