// The plug-in as the host runs it: the library loaded by file, StartPlug called with the
// test host as owner, the context assigned through "Metaphor", the window shown through
// "onVxShowIt" with style 2, and the user's work driven through the window's operations
// and real key events. What the module sends is read from the host's request log, and what
// it stored from the database file.

#include "hostapp/core/test_host.h"
#include "platform/core/application.h"
#include "platform/core/host_events.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"

#include <QApplication>
#include <QDomDocument>
#include <QLibrary>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTest>
#include <gtest/gtest.h>

using qor::Application;
using qor::MessageBoxRequest;
using qor::host::TestHost;

namespace
{

using StartPlugFunction = QObject *(*)(QObject *owner, const unsigned char *text);

const char *const kUsageCheck =
    "SELECT * FROM  sysobjects WHERE (name = 'SaveToQORBUE' or  name = 'QORBUE' )";

// The machine name the module logs: this computer's name ("PC" when it has none).
QString machineName()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("PC") : name;
}

// The usage-log statement exactly as the module writes it.
QString usageStatement(const QString &program, const QString &keyNames, const QString &keyValues,
                       const QString &operation, const QString &table, const QString &labels,
                       const QString &user)
{
    return QStringLiteral(" exec dbo.SaveToQORBUE @BUE002='%1',@BUE003='%2',@BUE004='%3',"
                          "@BUE005='%4',  @BUE006='%5', @BUE007='%6', @BUE008='%7',"
                          "@BUE901='%8',@BUE903='%9' ")
        .arg(program, keyNames, keyValues, machineName(), operation, table, labels, user, user);
}

// The SQL of a kind 0 request; other requests as they are.
QString sqlOf(const qor::host::RequestLogEntry &entry)
{
    if (entry.kind != 0)
        return entry.request;
    QDomDocument document;
    if (!document.setContent(entry.request))
        return entry.request;
    return document.documentElement()
        .firstChildElement("ServerPack")
        .firstChildElement("SQL")
        .text();
}

class EndToEnd : public ::testing::TestWithParam<TestHost::Engine>
{
protected:
    void SetUp() override
    {
        // The server registry finds "DataProxy.Proxy" in the folder the build put it in.
        qputenv("QOR_SERVER_PATH", QOR_INTEGRATION_SERVER_DIR);
        if (GetParam() == TestHost::Engine::PostgreSQL && !TestHost::postgreSqlAvailable())
            GTEST_SKIP() << "QOR_PG_HOST is not set: no PostgreSQL server to test on";
        host = std::make_unique<TestHost>(GetParam());
        host->resize(900, 700);
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        Application::instance()->clearBoxLogs();
        Application::instance()->setMessageBoxResponder([this](const MessageBoxRequest &box) {
            return box.flags == qor::mbYesNo ? confirmAnswer : int(qor::idOk);
        });

        QLibrary library(QStringLiteral(QOR_INTEGRATION_PLUG_PATH));
        ASSERT_TRUE(library.load()) << library.errorString().toStdString();
        const auto start = reinterpret_cast<StartPlugFunction>(library.resolve("StartPlug"));
        ASSERT_NE(start, nullptr);
        const unsigned char name[] = {5, 'J', 'D', 'F', '0', '1'};
        form = qobject_cast<QWidget *>(start(host.get(), name));
        ASSERT_NE(form, nullptr);

        ASSERT_TRUE(form->setProperty("Metaphor", contextDocument()));
        const QVariant showIt = form->property("onVxShowIt");
        ASSERT_TRUE(showIt.canConvert<TShowItEvent>());
        const auto show = showIt.value<TShowItEvent>();
        ASSERT_TRUE(static_cast<bool>(show));
        QString result = QStringLiteral("untouched");
        show(2, result);
        EXPECT_EQ(result, "");
        ASSERT_TRUE(form->isVisible());
        // The user brings the window to the front, as a click on it would.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        master = form->findChild<qor::DataSet *>(QStringLiteral("cdsMaster"));
        ASSERT_NE(master, nullptr);
    }

    void TearDown() override
    {
        // Nothing went to the host's exception handler on the way.
        if (host)
            for (const auto &reported : host->exceptions())
                ADD_FAILURE() << "reported to the host: " << reported.message.toStdString();
        delete form.data();
        Application::instance()->setExceptionHandler({});
        host.reset();
        Application::instance()->setMessageBoxResponder({});
        Application::instance()->clearBoxLogs();
    }

    QString contextDocument() const
    {
        const QString folder = QString::fromUtf8(qgetenv("QOR_BINARY_DIR"));
        return QStringLiteral("<QOR>"
                              "<ConnectInfo ConnectString=\"%1\"/>"
                              "<UsrInfo ID=\"amy\"/>"
                              "<CompanyInfo ID=\"01\" ProductType=\"RVT\"/>"
                              "<PathInfo Install=\"%2\" System=\"%2\" Custom=\"%2\" LastCnd=\"\"/>"
                              "<AppInfo Name=\"JDF01\" Caption=\"進口常用分錄\" "
                              "AppPower=\"TTTTTTTTTT\" HelpContext=\"0\"/>"
                              "<Recive/>"
                              "<CommonInfo CAA002=\"F\" CAA003=\"/\" BAA021=\"\"/>"
                              "<Response/>"
                              "</QOR>")
            .arg(host->connectionString(), folder);
    }

    // Calls one of the window's operations by name; its answer.
    bool call(const char *operation, const QString &a = QString(), const QString &b = QString())
    {
        bool answer = false;
        bool invoked = false;
        if (a.isNull())
            invoked = QMetaObject::invokeMethod(form, operation, Qt::DirectConnection,
                                                Q_RETURN_ARG(bool, answer));
        else if (b.isNull())
            invoked = QMetaObject::invokeMethod(form, operation, Qt::DirectConnection,
                                                Q_RETURN_ARG(bool, answer), Q_ARG(QString, a));
        else
            invoked = QMetaObject::invokeMethod(form, operation, Qt::DirectConnection,
                                                Q_RETURN_ARG(bool, answer), Q_ARG(QString, a),
                                                Q_ARG(QString, b));
        EXPECT_TRUE(invoked) << operation;
        return answer;
    }

    QLineEdit *editor(const char *fieldName) const
    {
        return form->findChild<QLineEdit *>(QString::fromLatin1(fieldName));
    }
    QString text(const char *fieldName) const
    {
        return master->fieldByName(QString::fromLatin1(fieldName))->asString();
    }

    // The SQL texts of the kind 0 requests since the last clear, in order.
    QStringList sqls() const
    {
        QStringList texts;
        for (const auto &entry : host->requestLog().entries())
            if (entry.kind == 0)
                texts.append(sqlOf(entry));
        return texts;
    }
    QStringList usageStatements() const
    {
        QStringList texts;
        for (const QString &sql : sqls())
            if (sql.startsWith(QLatin1String(" exec dbo.SaveToQORBUE")))
                texts.append(sql);
        return texts;
    }
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const MessageBoxRequest &box : Application::instance()->messageBoxLog())
            texts.append(box.text);
        return texts;
    }

    QVariant scalar(const QString &sql) const
    {
        QSqlQuery query(host->database());
        if (!query.exec(sql) || !query.next())
            return QVariant();
        return query.value(0);
    }
    void exec(const QString &sql) const
    {
        QSqlQuery query(host->database());
        ASSERT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
    }

    std::unique_ptr<TestHost> host;
    QPointer<QWidget> form;
    qor::DataSet *master = nullptr;
    int confirmAnswer = qor::idYes;
};

} // namespace

TEST_P(EndToEnd, StartUpOpensTheTableEmptyAndLogsTheOpening)
{
    const auto &entries = host->requestLog().entries();
    // The usage log, then the saved column layout: shown and hidden columns, each after
    // the check that the layout table exists.
    ASSERT_EQ(entries.size(), 6);
    const QString layoutCheck =
        "<QOR><ServerPack MaxRows=\"-1\"><SQL><![CDATA[SELECT * FROM  sysobjects where (name "
        "='QORBCB')]]></SQL></ServerPack></QOR>";
    EXPECT_EQ(entries[2].request, layoutCheck);
    EXPECT_EQ(entries[3].request,
              "<QOR><ServerPack MaxRows=\"-1\"><SQL><![CDATA[ Select * from QORBCB where "
              "BCB001='amy' and BCB002='JDF01' and BCB005='F' order by BCB007 "
              "]]></SQL></ServerPack></QOR>");
    EXPECT_EQ(entries[4].request, layoutCheck);
    EXPECT_EQ(entries[5].request,
              "<QOR><ServerPack MaxRows=\"-1\"><SQL><![CDATA[ Select * from QORBCB where "
              "BCB001='amy' and BCB002='JDF01' and BCB005='T' order by BCB007 "
              "]]></SQL></ServerPack></QOR>");
    EXPECT_EQ(entries[0].kind, 0);
    EXPECT_EQ(entries[0].request, QStringLiteral("<QOR><ServerPack MaxRows=\"0\"><SQL><![CDATA[") +
                                      kUsageCheck + "]]></SQL></ServerPack></QOR>");
    EXPECT_EQ(entries[1].kind, 0);
    EXPECT_EQ(entries[1].request,
              "<QOR><ServerPack MaxRows=\"0\"><SQL><![CDATA[ exec dbo.SaveToQORBUE "
              "@BUE002='JDF01',@BUE003='',@BUE004='',@BUE005='" +
                  machineName() +
                  "',  @BUE006='2A', @BUE007='', @BUE008='',@BUE901='amy',@BUE903='amy' "
                  "]]></SQL></ServerPack></QOR>");
    EXPECT_EQ(scalar("select count(*) from QORBUE where BUE002 = 'JDF01' and BUE006 = '2A' "
                     "and BUE901 = 'amy'")
                  .toInt(),
              1);

    // The window took the caption from the context and holds the table's structure, empty.
    EXPECT_EQ(form->windowTitle(), "進口常用分錄");
    EXPECT_TRUE(master->active());
    EXPECT_TRUE(master->isEmpty());
    EXPECT_EQ(master->fieldByName("JDF002")->displayLabel(), "存貨科目");
    // The field table was fetched from the server during start-up.
    QVariant table;
    ASSERT_TRUE(QMetaObject::invokeMethod(form, "FieldTable", Qt::DirectConnection,
                                          Q_RETURN_ARG(QVariant, table)));
    const QVariantList rows = table.toList();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first().toList(), (QVariantList{"JDF001", "NWFJDF.JDF001"}));
    EXPECT_TRUE(rows.contains(QVariant(QVariantList{"JDF002C", "NDA02.NDA002"})));
}

TEST_P(EndToEnd, AnAddedRecordIsStampedSavedReReadAndLogged)
{
    host->clearRecords();
    ASSERT_TRUE(call("Append"));
    // The user types the values; Enter takes the focus from one editor to the next.
    editor("JDF001")->setFocus();
    QTest::keyClicks(editor("JDF001"), "Z01");
    QTest::keyClick(editor("JDF001"), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), editor("JDF002"));
    QTest::keyClicks(editor("JDF002"), "1101");
    QTest::keyClick(editor("JDF002"), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), editor("JDF003"));
    QTest::keyClicks(editor("JDF003"), "5125");

    ASSERT_TRUE(call("Post"));
    EXPECT_EQ(master->state(), qor::DataSetState::Browse);
    EXPECT_EQ(text("JDF001"), "Z01");
    EXPECT_EQ(text("JDF002"), "1101");
    EXPECT_EQ(text("JDF003"), "5125");
    EXPECT_EQ(text("JDF901"), "amy");
    EXPECT_EQ(text("JDF902"), "");
    EXPECT_EQ(text("JDF903"), "amy");
    EXPECT_TRUE(
        QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.)").match(text("JDF904")).hasMatch())
        << text("JDF904").toStdString();
    const QString stamp = text("JDF904");
    EXPECT_EQ(scalar("select count(*) from NWFJDF where JDF001 = 'Z01'").toInt(), 0);

    ASSERT_TRUE(call("Save"));
    EXPECT_EQ(scalar("select JDF002 from NWFJDF where JDF001 = 'Z01'").toString(), "1101");
    EXPECT_EQ(scalar("select JDF003 from NWFJDF where JDF001 = 'Z01'").toString(), "5125");
    EXPECT_EQ(scalar("select JDF901 from NWFJDF where JDF001 = 'Z01'").toString(), "amy");
    EXPECT_EQ(scalar("select JDF904 from NWFJDF where JDF001 = 'Z01'").toString(), stamp);
    // Re-read from the server: the account names come with the row.
    EXPECT_EQ(text("JDF002C"), "現金");
    EXPECT_EQ(master->recordCount(), 1);
    EXPECT_EQ(editor("JDF002")->text(), "1101");
    const QStringList logged = usageStatements();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0],
              usageStatement("JDF01", "JDF001", "Z01", "3A", "NWFJDF", "分錄代號", "amy"));
    EXPECT_EQ(scalar("select BUE004 from QORBUE where BUE006 = '3A'").toString(), "Z01");
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_P(EndToEnd, ABlankRequiredFieldIsReportedWithItsLabelAndTakesTheFocus)
{
    struct Case {
        const char *key;
        const char *account;
        QString message;
        const char *focused;
    };
    const QList<Case> cases = {
        {"", "1101", "「分錄代號」不可空白，請輸入資料。", "JDF001"},
        {"Z02", "  ", "「存貨科目」不可空白，請輸入資料。", "JDF002"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.focused);
        Application::instance()->clearBoxLogs();
        host->clearRecords();
        ASSERT_TRUE(call("Append"));
        editor("JDF003")->setFocus();
        ASSERT_TRUE(call("SetFieldText", "JDF001", c.key));
        ASSERT_TRUE(call("SetFieldText", "JDF002", c.account));
        EXPECT_FALSE(call("Post"));
        EXPECT_EQ(boxTexts(), QStringList{c.message});
        ASSERT_FALSE(Application::instance()->messageBoxLog().isEmpty());
        EXPECT_EQ(Application::instance()->messageBoxLog().first().caption, "進口常用分錄");
        EXPECT_EQ(QApplication::focusWidget(), editor(c.focused));
        EXPECT_EQ(master->state(), qor::DataSetState::Insert);
        EXPECT_TRUE(usageStatements().isEmpty());
        ASSERT_TRUE(call("Cancel"));
    }
    EXPECT_EQ(scalar("select count(*) from NWFJDF where JDF001 = 'Z02'").toInt(), 0);
    // Cancel dropped the record and the editors show nothing again.
    EXPECT_TRUE(master->isEmpty());
    EXPECT_EQ(master->state(), qor::DataSetState::Browse);
    EXPECT_EQ(editor("JDF001")->text(), "");
}

TEST_P(EndToEnd, AnExistingKeyStopsTheAddWithTheKeyLabels)
{
    ASSERT_TRUE(call("OpenRows", "JDF001 like 'C%'"));
    ASSERT_EQ(master->recordCount(), 1);
    host->clearRecords();
    ASSERT_TRUE(call("Append"));
    ASSERT_TRUE(call("SetFieldText", "JDF001", "A01"));
    ASSERT_TRUE(call("SetFieldText", "JDF002", "1101"));
    EXPECT_FALSE(call("Post"));
    EXPECT_EQ(boxTexts(), QStringList{"「分錄代號」已存在，不可重複。"});
    EXPECT_TRUE(sqls().contains("select * from NWFJDF where     NWFJDF.JDF001 = 'A01' "))
        << sqls().join('\n').toStdString();
    EXPECT_EQ(master->state(), qor::DataSetState::Insert);
    // The stored row is untouched.
    EXPECT_EQ(scalar("select JDF002 from NWFJDF where JDF001 = 'A01'").toString(), "1231");

    // Saving the same record does not store it either, and logs the failed add.
    EXPECT_FALSE(call("Save"));
    EXPECT_EQ(boxTexts().size(), 2);
    EXPECT_EQ(usageStatements(), QStringList{usageStatement("JDF01", "JDF001", "A01", "3B",
                                                            "NWFJDF", "分錄代號", "amy")});
    EXPECT_EQ(scalar("select count(*) from NWFJDF where JDF001 = 'A01'").toInt(), 1);
    EXPECT_EQ(scalar("select JDF002 from NWFJDF where JDF001 = 'A01'").toString(), "1231");
}

// The window opens with an empty list, so the first record a user adds is inserted into an
// empty master, whose record count stays 0 while the record is being added. Its key must
// still be compared with the snapshot's, so the duplicate is caught at the post rather than
// failing later on the server.
TEST_P(EndToEnd, AnExistingKeyStopsTheFirstAddIntoAnEmptyList)
{
    ASSERT_TRUE(master->isEmpty());
    host->clearRecords();
    ASSERT_TRUE(call("Append"));
    ASSERT_TRUE(call("SetFieldText", "JDF001", "A01"));
    ASSERT_TRUE(call("SetFieldText", "JDF002", "1101"));
    EXPECT_FALSE(call("Post"));
    EXPECT_EQ(boxTexts(), QStringList{"「分錄代號」已存在，不可重複。"});
    EXPECT_EQ(master->state(), qor::DataSetState::Insert);
}

TEST_P(EndToEnd, AChangedRecordIsSavedAndLogged)
{
    ASSERT_TRUE(call("OpenRows", "JDF001 = 'A02'"));
    ASSERT_EQ(master->recordCount(), 1);
    EXPECT_EQ(editor("JDF002")->text(), "1232");
    host->clearRecords();
    ASSERT_TRUE(call("Edit"));
    editor("JDF002")->setFocus();
    editor("JDF002")->selectAll();
    QTest::keyClicks(editor("JDF002"), "1101");
    // Save writes the focused editor into the record first.
    ASSERT_TRUE(call("Save"));
    EXPECT_EQ(scalar("select JDF002 from NWFJDF where JDF001 = 'A02'").toString(), "1101");
    EXPECT_EQ(scalar("select JDF903 from NWFJDF where JDF001 = 'A02'").toString(), "amy");
    EXPECT_EQ(scalar("select JDF901 from NWFJDF where JDF001 = 'A02'").toString(), "ADMIN");
    EXPECT_EQ(text("JDF002C"), "現金");
    EXPECT_EQ(master->state(), qor::DataSetState::Browse);
    EXPECT_EQ(usageStatements(), QStringList{usageStatement("JDF01", "JDF001", "A02", "4A",
                                                            "NWFJDF", "分錄代號", "amy")});
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_P(EndToEnd, ADeletedRecordTakesItsSideEntriesAndIsLogged)
{
    exec("INSERT INTO QORBGA (BGA001, BGA002, BGA003, BGA004) VALUES ('JDF01', 'B01', 1, 'a.pdf')");
    exec("INSERT INTO QORBGA (BGA001, BGA002, BGA003, BGA004) VALUES ('JDF01', 'A01', 1, 'b.pdf')");
    ASSERT_TRUE(call("OpenRows", "JDF001 like 'B%'"));
    ASSERT_EQ(text("JDF001"), "B01");

    // Anything but Yes keeps the record.
    confirmAnswer = qor::idNo;
    host->clearRecords();
    EXPECT_FALSE(call("Delete"));
    EXPECT_EQ(boxTexts(), QStringList{"確定要刪除這筆資料嗎？"});
    ASSERT_FALSE(Application::instance()->messageBoxLog().isEmpty());
    EXPECT_EQ(Application::instance()->messageBoxLog().first().flags, int(qor::mbYesNo));
    EXPECT_EQ(scalar("select count(*) from NWFJDF where JDF001 = 'B01'").toInt(), 1);
    EXPECT_TRUE(usageStatements().isEmpty());

    confirmAnswer = qor::idYes;
    ASSERT_TRUE(call("Delete"));
    EXPECT_EQ(scalar("select count(*) from NWFJDF where JDF001 = 'B01'").toInt(), 0);
    EXPECT_TRUE(master->isEmpty());
    const QStringList sent = sqls();
    ASSERT_GE(sent.size(), 2);
    EXPECT_EQ(sent[sent.size() - 2], "delete QORBGA where BGA001='JDF01' and BGA002='B01' ");
    EXPECT_EQ(sent.last(),
              usageStatement("JDF01", "JDF001", "B01", "5A", "NWFJDF", "分錄代號", "amy"));
    EXPECT_EQ(scalar("select count(*) from QORBGA where BGA002 = 'B01'").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from QORBGA where BGA002 = 'A01'").toInt(), 1);
}

TEST_P(EndToEnd, ASaveRefusedBecauseAnotherUserChangedTheRowKeepsTheUsersValues)
{
    ASSERT_TRUE(call("OpenRows", "JDF001 = 'A01'"));
    ASSERT_TRUE(call("Edit"));
    // Another client changes the row through a connection of its own.
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(host->database(), "other-client");
        ASSERT_TRUE(other.open());
        QSqlQuery query(other);
        ASSERT_TRUE(query.exec("UPDATE NWFJDF SET JDF003 = '5122', JDF904 = "
                               "'2026-12-12 10:00:00.000' WHERE JDF001 = 'A01'"))
            << query.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase("other-client");

    host->clearRecords();
    ASSERT_TRUE(call("SetFieldText", "JDF002", "1101"));
    EXPECT_FALSE(call("Save"));
    EXPECT_EQ(boxTexts(),
              QStringList{"資料存檔或刪除失敗，可能已被其他使用者異動，資料已重新讀取。"});
    // The user's value stays on screen to be saved again; the other user's row stays stored.
    EXPECT_EQ(text("JDF002"), "1101");
    EXPECT_EQ(editor("JDF002")->text(), "1101");
    EXPECT_EQ(scalar("select JDF002 from NWFJDF where JDF001 = 'A01'").toString(), "1231");
    EXPECT_EQ(scalar("select JDF003 from NWFJDF where JDF001 = 'A01'").toString(), "5122");
    EXPECT_EQ(usageStatements(), QStringList{usageStatement("JDF01", "JDF001", "A01", "4B",
                                                            "NWFJDF", "分錄代號", "amy")});
}

// A program of the "QORSC" family logging a modification also logs every field of the
// current record, in field order, as "6A" (completed) or "6B" (failed).
TEST_P(EndToEnd, AModifyOfTheSettingsFamilyLogsEveryFieldOfTheRecord)
{
    ASSERT_TRUE(call("OpenRows", "JDF001 = 'A01'"));
    ASSERT_EQ(master->recordCount(), 1);
    struct Case {
        QString program;
        QString operation;
        QString detail; // empty: no detail lines
    };
    const Case cases[] = {
        {"QORSC01", "4A", "6A"},
        {"QORSC01", "4B", "6B"},
        {"QORSC01", "3A", ""},
        {"JDF01", "4A", ""},
    };
    for (const Case &c : cases) {
        host->clearRecords();
        ASSERT_TRUE(call("LogUsage", c.program, c.operation));
        QStringList expected{usageStatement(c.program, "", "", c.operation, "", "", "amy")};
        if (!c.detail.isEmpty())
            for (int i = 0; i < master->fieldCount(); ++i)
                expected.append(usageStatement(c.program, master->field(i)->fieldName(),
                                               master->field(i)->text(), c.detail, "", "", "amy"));
        EXPECT_EQ(usageStatements(), expected)
            << c.program.toStdString() << " " << c.operation.toStdString();
    }
    // The values went into the log as they stand (the record's name of account 1231 too).
    EXPECT_GT(scalar("select count(*) from QORBUE where BUE006 = '6A' and BUE003 = 'JDF002' "
                     "and BUE004 = '1231'")
                  .toInt(),
              0);
}

TEST_P(EndToEnd, EnterMovesBetweenEditorsAndEscapeClosesTheWindow)
{
    exec("INSERT INTO QORBWA (BWA001, BWA002, BWA003) VALUES ('" + machineName() +
         "', 'amy', 'JDF01')");
    exec("INSERT INTO QORBWA (BWA001, BWA002, BWA003) VALUES ('" + machineName() +
         "', 'bob', 'JDF01')");
    ASSERT_TRUE(call("Append"));
    QSignalSpy firstReturn(editor("JDF001"), &QLineEdit::returnPressed);
    QSignalSpy secondReturn(editor("JDF002"), &QLineEdit::returnPressed);
    editor("JDF001")->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), editor("JDF001"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), editor("JDF002"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), editor("JDF003"));
    // The window takes Enter before the editors see it.
    EXPECT_EQ(firstReturn.count(), 0);
    EXPECT_EQ(secondReturn.count(), 0);
    // Other keys reach the editor.
    QTest::keyClicks(QApplication::focusWidget(), "5125");
    EXPECT_EQ(editor("JDF003")->text(), "5125");

    host->clearRecords();
    // Closing with a record being added asks whether to save it first; No drops it.
    confirmAnswer = qor::idNo;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(boxTexts().last(), "資料尚未存檔，是否先存檔？");
    const QStringList sent = sqls();
    ASSERT_EQ(sent.size(), 2) << sent.join('\n').toStdString();
    EXPECT_EQ(sent[0], "delete from QORBWA where (BWA001='" + machineName() +
                           "' and BWA002='amy' and BWA003='JDF01')");
    EXPECT_EQ(sent[1], usageStatement("JDF01", "", "", "2C", "", "", "amy"));
    EXPECT_EQ(scalar("select count(*) from QORBWA where BWA002 = 'amy'").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from QORBWA where BWA002 = 'bob'").toInt(), 1);
    // The window is freed once control is back in the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

INSTANTIATE_TEST_SUITE_P(Engines, EndToEnd,
                         ::testing::Values(TestHost::Engine::SQLite, TestHost::Engine::PostgreSQL),
                         [](const ::testing::TestParamInfo<TestHost::Engine> &info) {
                             return info.param == TestHost::Engine::SQLite ? "SQLite"
                                                                           : "PostgreSQL";
                         });
