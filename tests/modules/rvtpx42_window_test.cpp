// The module 進口常用分錄 as the host runs it: librvtpx42.so loaded by file, StartPlug called
// with the test host as owner, the context assigned through "Metaphor" and the window shown
// through "onVxShowIt" with style 2. The user works with real keys and mouse clicks; what
// was stored is read back from the test host's database. Every test runs on SQLite and, when
// QOR_PG_HOST names a server, on PostgreSQL.

#include "hostapp/core/test_host.h"
#include "platform/core/application.h"
#include "platform/core/host_events.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLibrary>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

using qor::Application;
using qor::MessageBoxRequest;
using qor::host::TestHost;

namespace
{

using StartPlugFunction = QObject *(*)(QObject *owner, const unsigned char *text);

// The message for an account code that does not exist; %1 takes the code, and tests compare whole
// box texts against it.
const QString kUnknownAccountText = QStringLiteral("會計科目「%1」不存在，請重新輸入。");

// Unlike the single-table fixture, SetUp only builds and activates the host; each test prepares
// the table and keysReceived first and then calls open, since the window starts in Insert on an
// empty table and in Browse on existing rows.
class Rvtpx42Window : public ::testing::TestWithParam<TestHost::Engine>
{
protected:
    void SetUp() override
    {
        // Set in the process environment before the TestHost below is constructed; the path comes
        // from a build-time macro.
        qputenv("QOR_SERVER_PATH", QOR_MODULE_SERVER_DIR);
        // GTEST_SKIP ends the test before its body runs, while TearDown still runs with host null,
        // hence its check of host.
        if (GetParam() == TestHost::Engine::PostgreSQL && !TestHost::postgreSqlAvailable())
            GTEST_SKIP() << "QOR_PG_HOST is not set: no PostgreSQL server to test on";
        host = std::make_unique<TestHost>(GetParam());
        host->resize(900, 700);
        host->show();
        // The host window itself is activated and awaited before any module starts.
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        Application::instance()->clearBoxLogs();
        // Fixed answers for the whole test: every Yes/No box gets Yes and every other box OK;
        // their texts are read back through boxTexts.
        Application::instance()->setMessageBoxResponder([](const MessageBoxRequest &box) {
            return box.flags == qor::mbYesNo ? int(qor::idYes) : int(qor::idOk);
        });
    }

    // Starts the module with the caller's parameters (none when empty).
    void open(const QStringList &parameters = {})
    {
        // open never deletes an earlier window; a test that opens several times deletes each one
        // itself. The library stays loaded after this QLibrary object goes out of scope.
        QLibrary library(QStringLiteral(QOR_MODULE_PLUG_PATH));
        ASSERT_TRUE(library.load()) << library.errorString().toStdString();
        const auto start = reinterpret_cast<StartPlugFunction>(library.resolve("StartPlug"));
        ASSERT_NE(start, nullptr);
        // Length first, then the seven characters of the module name.
        const unsigned char name[] = {7, 'R', 'V', 'T', 'P', 'X', '4', '2'};
        form = qobject_cast<QWidget *>(start(host.get(), name));
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->setProperty("Metaphor", contextDocument(parameters)));
        const auto show = form->property("onVxShowIt").value<TShowItEvent>();
        ASSERT_TRUE(static_cast<bool>(show));
        QString result;
        show(2, result);
        // The window must be shown by the style-2 call itself.
        ASSERT_TRUE(form->isVisible());
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        QTest::qWait(20); // the activation the window queued for itself
        // Looked up after showing; the data set belongs to this form.
        master = form->findChild<qor::DataSet *>(QStringLiteral("cdsMaster"));
        ASSERT_NE(master, nullptr);
    }

    void TearDown() override
    {
        // Reports a test listed in expectedReports are expected and pass; any other report becomes
        // a failure.
        if (host)
            for (const auto &reported : host->exceptions())
                if (!expectedReports.contains(reported.message))
                    ADD_FAILURE() << "reported to the host: " << reported.message.toStdString();
        delete form.data();
        Application::instance()->setExceptionHandler({});
        host.reset();
        Application::instance()->setMessageBoxResponder({});
        Application::instance()->clearBoxLogs();
    }

    QString contextDocument(const QStringList &parameters) const
    {
        // Recive starts with the caller's key fragment, then _ParamCount and one _ParamValueN
        // element per parameter numbered from 1, each value in CDATA. For {1101, 1102} this
        // appends _ParamCount 2, _ParamValue1 1101 and _ParamValue2 1102; with no parameters not
        // even a count is written.
        QString received = keysReceived;
        auto value = [](const QString &name, const QString &text) {
            return QStringLiteral("<%1><![CDATA[%2]]></%1>").arg(name, text);
        };
        if (!parameters.isEmpty()) {
            received += value(QStringLiteral("_ParamCount"), QString::number(parameters.size()));
            for (int i = 0; i < parameters.size(); ++i)
                received += value(QStringLiteral("_ParamValue%1").arg(i + 1), parameters[i]);
        }
        // The binary folder from QOR_BINARY_DIR serves as Install, System and Custom path.
        const QString folder = QString::fromUtf8(qgetenv("QOR_BINARY_DIR"));
        return QStringLiteral("<QOR>"
                              "<ConnectInfo ConnectString=\"%1\"/>"
                              "<UsrInfo ID=\"amy\"/>"
                              "<CompanyInfo ID=\"01\" ProductType=\"RVT\"/>"
                              "<PathInfo Install=\"%2\" System=\"%2\" Custom=\"%2\" LastCnd=\"\"/>"
                              "<AppInfo Name=\"RVTPX42\" Caption=\"進口常用分錄\" "
                              "AppPower=\"TTTTTTTTTT\" HelpContext=\"0\"/>"
                              "<Recive>%3</Recive>"
                              "<CommonInfo CAA002=\"F\" CAA003=\"/\" BAA021=\"\"/>"
                              "<Response/>"
                              "</QOR>")
            .arg(host->connectionString(), folder, received);
    }

    void exec(const QString &sql) const
    {
        QSqlQuery query(host->database());
        // A statement that must work fails the test with the driver's error text.
        ASSERT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
    }
    QVariant scalar(const QString &sql) const
    {
        QSqlQuery query(host->database());
        // A failed query and an empty result both give an invalid QVariant, which reads as 0 or an
        // empty string.
        if (!query.exec(sql) || !query.next())
            return QVariant();
        return query.value(0);
    }

    QLineEdit *edit(const char *name) const
    {
        // Editors are named ed plus the field they edit, as edJDF002 for JDF002; null when none
        // exists.
        return form->findChild<QLineEdit *>(QString::fromLatin1(name));
    }
    QString text(const char *fieldName) const
    {
        // Reads the data set's value, not the editor's text.
        return master->fieldByName(QString::fromLatin1(fieldName))->asString();
    }
    // The toolbar's button of that identity (tbAdd 0, tbEdit 2, tbPrint 4, tbSave 10,
    // tbCancel 11, tbCopy 14).
    QWidget *toolButton(int identity) const
    {
        // Skips buttons hidden with hide(), so a hidden button gives null like a missing one.
        for (QWidget *w : form->findChildren<QWidget *>())
            if (w->property("ButtonName").isValid() &&
                w->property("ButtonName").toInt() == identity && !w->isHidden())
                return w;
        return nullptr;
    }
    QStringList boxTexts() const
    {
        // Every box text in the order shown since the last clear, so a test checks both the text
        // and that it appeared once.
        QStringList texts;
        for (const MessageBoxRequest &box : Application::instance()->messageBoxLog())
            texts.append(box.text);
        return texts;
    }
    // Focuses an edit with a click and types a text, ending with Tab.
    void typeInto(const char *name, const QString &typed)
    {
        // The click must give the edit the focus; select all and Backspace clear it, the text is
        // typed key by key and Tab leaves the edit, which is when the window checks the value, as
        // TypedAccountsAreCheckedAndNamed shows. An empty text just clears the edit.
        QLineEdit *target = edit(name);
        ASSERT_NE(target, nullptr) << name;
        QTest::mouseClick(target, Qt::LeftButton);
        ASSERT_TRUE(target->hasFocus()) << name;
        target->selectAll();
        QTest::keyClick(target, Qt::Key_Backspace);
        if (!typed.isEmpty())
            QTest::keyClicks(target, typed);
        QTest::keyClick(target, Qt::Key_Tab);
    }

    std::unique_ptr<TestHost> host;
    QPointer<QWidget> form;
    qor::DataSet *master = nullptr;
    // Messages of host reports a test expects; TearDown lets them pass.
    QStringList expectedReports;
    // Key parameters of the caller (the rows the window opens with).
    QString keysReceived;
};

// Button numbers the tests press; toolButton looks them up through ButtonName.
enum ToolButton { tbAdd = 0, tbEdit = 2, tbPrint = 4, tbSave = 10, tbCancel = 11, tbCopy = 14 };

} // namespace

TEST_P(Rvtpx42Window, EmptyTableStartsTheFirstRecordWithTheCallersAccounts)
{
    // An empty table makes the window begin the first record at once, in Insert.
    exec(QStringLiteral("DELETE FROM NWFJDF"));
    // The two caller parameters fill JDF002 and JDF003 in order, and each account's name is looked
    // up into its C field; JDF004 gets nothing.
    open({QStringLiteral("1101"), QStringLiteral("1102")});
    EXPECT_EQ(master->state(), qor::DataSetState::Insert);
    EXPECT_EQ(text("JDF002"), "1101");
    EXPECT_EQ(text("JDF002C"), "現金");
    EXPECT_EQ(text("JDF003"), "1102");
    EXPECT_EQ(text("JDF003C"), "零用金");
    EXPECT_EQ(text("JDF004"), "");
    EXPECT_FALSE(master->controlsDisabled());
    EXPECT_TRUE(boxTexts().isEmpty());
    // The editors show what was filled.
    EXPECT_EQ(edit("edJDF002")->text(), "1101");
    EXPECT_EQ(edit("edJDF003")->text(), "1102");
}

TEST_P(Rvtpx42Window, RowsInTheTableStartInBrowse)
{
    // With the caller's key A01 the window opens on existing rows and stays in Browse, editors
    // disabled, whatever parameters are passed.
    keysReceived = QStringLiteral("<_KeyCount><![CDATA[1]]></_KeyCount><_KeyName1><![CDATA["
                                  "JDF001]]></_KeyName1><_KeyValue1><![CDATA[A01]]></_KeyValue1>");
    open({QStringLiteral("1101")});
    EXPECT_EQ(master->state(), qor::DataSetState::Browse);
    EXPECT_FALSE(master->isEmpty());
    EXPECT_FALSE(edit("edJDF002")->isEnabled());
}

// A refused parameter is reported once; the others still go in and the controls come back.
struct RefusedParameterCase {
    const char *name;
    QStringList parameters;
    const char *filledField; // still filled despite the refused one
    const char *filledValue;
    bool refusedByAccountRule; // else reported to the host's exception handler
};

TEST_P(Rvtpx42Window, RefusedParametersAreReportedOnceAndTheRestIsFilled)
{
    // Twenty values, one more than the nineteen allowed: the first is 1101, the last X and the
    // rest empty.
    QStringList twenty;
    for (int i = 0; i < 20; ++i)
        twenty.append(i == 0 ? QStringLiteral("1101") : QString());
    twenty[19] = QStringLiteral("X");
    // Eighteen values; the value at index i fills field JDF number i+2, so index 0 is JDF002 and
    // index 17 reaches JDF019.
    QStringList numericText(18);
    numericText[0] = QStringLiteral("1101");
    numericText[17] = QStringLiteral("abc"); // JDF019, a number
    // For the unknown account a message box reports it and the next value still goes in; for the
    // other two the host's exception handler gets one report and the first value is still filled.
    const RefusedParameterCase cases[] = {
        {"unknown account",
         {QStringLiteral("ZZ99"), QStringLiteral("1102")},
         "JDF003",
         "1102",
         true},
        {"more than nineteen values", twenty, "JDF002", "1101", false},
        {"text in a numeric reserved field", numericText, "JDF002", "1101", false},
    };
    for (const RefusedParameterCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty table and clean logs so the window opens in Insert and
        // the single box or report can be counted.
        exec(QStringLiteral("DELETE FROM NWFJDF"));
        host->clearRecords();
        Application::instance()->clearBoxLogs();
        open(c.parameters);
        EXPECT_EQ(master->state(), qor::DataSetState::Insert);
        EXPECT_FALSE(master->controlsDisabled());
        EXPECT_EQ(text(c.filledField), QString::fromUtf8(c.filledValue));
        EXPECT_EQ(
            edit(qPrintable(QStringLiteral("ed") + QString::fromLatin1(c.filledField)))->text(),
            QString::fromUtf8(c.filledValue));
        // The account rule refuses ZZ99 with exactly one box and leaves JDF002 empty without any
        // report.
        if (c.refusedByAccountRule) {
            EXPECT_EQ(boxTexts(), QStringList{kUnknownAccountText.arg("ZZ99")});
            EXPECT_EQ(text("JDF002"), "");
            EXPECT_TRUE(host->exceptions().isEmpty());
        } else {
            EXPECT_EQ(host->exceptions().size(), 1);
            // These reports are expected, so TearDown will not fail on them.
            for (const auto &reported : host->exceptions())
                expectedReports.append(reported.message);
        }
        // The window answers keys again: a typed account is validated and named.
        typeInto("edJDF004", QStringLiteral("1103"));
        EXPECT_EQ(text("JDF004C"), "銀行存款");
        // Deleted here because the next open does not remove this window.
        delete form.data();
    }
}

TEST_P(Rvtpx42Window, TypedAccountsAreCheckedAndNamed)
{
    exec(QStringLiteral("DELETE FROM NWFJDF"));
    open();
    ASSERT_EQ(master->state(), qor::DataSetState::Insert);
    // Tab after typing 1103 checks the code and fills its name.
    typeInto("edJDF004", QStringLiteral("1103"));
    EXPECT_EQ(text("JDF004"), "1103");
    EXPECT_EQ(text("JDF004C"), "銀行存款");
    EXPECT_TRUE(boxTexts().isEmpty());

    // A code that does not exist: the message with the code, the value refused, the focus kept.
    QLineEdit *account = edit("edJDF004");
    // Here the old text is replaced by selecting it, without Backspace, so the typed 9999 is the
    // whole value.
    QTest::mouseClick(account, Qt::LeftButton);
    account->selectAll();
    QTest::keyClicks(account, QStringLiteral("9999"));
    QTest::keyClick(account, Qt::Key_Tab);
    // The box names the refused code; the stored code and name stay those of 1103, and the focus
    // stays in the edit for another try.
    EXPECT_EQ(boxTexts(), QStringList{kUnknownAccountText.arg("9999")});
    EXPECT_EQ(text("JDF004"), "1103");
    EXPECT_EQ(text("JDF004C"), "銀行存款");
    EXPECT_TRUE(account->hasFocus());

    // Clearing the code clears its name.
    Application::instance()->clearBoxLogs();
    typeInto("edJDF004", QString());
    EXPECT_EQ(text("JDF004"), "");
    EXPECT_EQ(text("JDF004C"), "");
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_P(Rvtpx42Window, AccountLookupFillsOnlyAccountFields)
{
    exec(QStringLiteral("DELETE FROM NWFJDF"));
    open();
    ASSERT_EQ(master->state(), qor::DataSetState::Insert);
    // Any call of the UWcommon form on the host gets this reply, so the lookup gets 1104 back.
    host->setFormAnswer(QStringLiteral("UWcommon"), QStringLiteral("1104\r"));

    // F2 in the entry code opens nothing and leaves the key alone.
    QLineEdit *code = edit("edJDF001");
    QTest::mouseClick(code, Qt::LeftButton);
    ASSERT_TRUE(code->hasFocus());
    // F2 in the entry code makes no host call and leaves JDF001 empty.
    QTest::keyClick(code, Qt::Key_F2);
    EXPECT_TRUE(host->formCalls().isEmpty());
    EXPECT_EQ(text("JDF001"), "");

    // F2 in an account edit: the host's account lookup, the choice filled and named.
    QLineEdit *account = edit("edJDF005");
    QTest::mouseClick(account, Qt::LeftButton);
    QTest::keyClick(account, Qt::Key_F2);
    ASSERT_EQ(host->formCalls().size(), 1);
    EXPECT_EQ(host->formCalls()[0].formName, "UWcommon");
    // The lookup names VMKNDA, the account table the window's definition also joins.
    EXPECT_TRUE(host->formCalls()[0].params.contains("VMKNDA"));
    EXPECT_EQ(text("JDF005"), "1104");
    EXPECT_EQ(text("JDF005C"), "外幣存款");

    // The side button of the payable account does the same.
    host->setFormAnswer(QStringLiteral("UWcommon"), QStringLiteral("2142\r"));
    QLineEdit *payable = edit("edJFA009");
    ASSERT_NE(payable, nullptr);
    QWidget *side = nullptr;
    // The side button is the TurSpeedButton placed against edJFA009's right edge at the same top;
    // the loop keeps the last such widget it meets.
    for (QWidget *w : payable->parentWidget()->findChildren<QWidget *>())
        if (w->inherits("TurSpeedButton") && w->x() == payable->x() + payable->width() &&
            w->y() == payable->y())
            side = w;
    ASSERT_NE(side, nullptr);
    QTest::mouseClick(side, Qt::LeftButton);
    // Two calls in all, and the chosen 2142 lands in JDF009 with a name, so edJFA009 edits JDF009.
    EXPECT_EQ(host->formCalls().size(), 2);
    EXPECT_EQ(text("JDF009"), "2142");
    EXPECT_FALSE(text("JDF009C").isEmpty());
}

TEST_P(Rvtpx42Window, AddPrintAndCopyStayDisabled)
{
    keysReceived = QStringLiteral("<_KeyCount><![CDATA[1]]></_KeyCount><_KeyName1><![CDATA["
                                  "JDF001]]></_KeyName1><_KeyValue1><![CDATA[A01]]></_KeyValue1>");
    open();
    ASSERT_EQ(master->state(), qor::DataSetState::Browse);
    // Checks that Add, Print and Copy are present but disabled; used in browse, in edit and after
    // cancelling.
    auto expectDisabled = [this](const char *state) {
        SCOPED_TRACE(state);
        for (int identity : {tbAdd, tbPrint, tbCopy}) {
            QWidget *button = toolButton(identity);
            ASSERT_NE(button, nullptr) << identity;
            EXPECT_FALSE(button->isEnabled()) << identity;
        }
    };
    expectDisabled("browse");
    // Their shortcuts do nothing either.
    QTest::keyClick(form, Qt::Key_Insert);
    EXPECT_EQ(master->state(), qor::DataSetState::Browse);
    // Edit and Cancel work; the three buttons stay disabled in between.
    QTest::mouseClick(toolButton(tbEdit), Qt::LeftButton);
    ASSERT_EQ(master->state(), qor::DataSetState::Edit);
    expectDisabled("edit");
    QTest::mouseClick(toolButton(tbCancel), Qt::LeftButton);
    ASSERT_EQ(master->state(), qor::DataSetState::Browse);
    expectDisabled("browse again");
}

TEST_P(Rvtpx42Window, SavedRecordIsStoredWithItsAuditColumns)
{
    exec(QStringLiteral("DELETE FROM NWFJDF"));
    // The single parameter fills JDF002 with 1231.
    open({QStringLiteral("1231")});
    ASSERT_EQ(master->state(), qor::DataSetState::Insert);
    // Key and payable account typed; edJFA009 fills JDF009.
    typeInto("edJDF001", QStringLiteral("Z01"));
    typeInto("edJFA009", QStringLiteral("2142"));
    QWidget *save = toolButton(tbSave);
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    QSqlQuery row(host->database());
    ASSERT_TRUE(row.exec(QStringLiteral("SELECT JDF002, JDF009, JDF901, JDF902, JDF903, JDF904 "
                                        "FROM NWFJDF WHERE JDF001 = 'Z01'")));
    // If no row was stored, the box texts are printed to show why.
    ASSERT_TRUE(row.next()) << boxTexts().join('\n').toStdString();
    EXPECT_EQ(row.value(0).toString(), "1231");
    EXPECT_EQ(row.value(1).toString(), "2142");
    // Creator and modifier are the context's user amy; the modification time only has to be set.
    EXPECT_EQ(row.value(2).toString(), "amy");
    EXPECT_EQ(row.value(4).toString(), "amy");
    EXPECT_FALSE(row.value(5).toString().isEmpty());
    // The creation time is the database's, in the audit columns' text form.
    const QRegularExpression stamp(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}$)"));
    EXPECT_TRUE(stamp.match(row.value(3).toString()).hasMatch())
        << row.value(3).toString().toStdString();
    // The window goes on with the next Add, which the user ends with Cancel.
    EXPECT_EQ(master->state(), qor::DataSetState::Insert);
    // Cancel ends the fresh record the save began.
    QTest::mouseClick(toolButton(tbCancel), Qt::LeftButton);
    EXPECT_EQ(master->state(), qor::DataSetState::Browse);
}

// The creation time is the database's: a row inserted without it gets the local time in
// the audit columns' text form.
TEST_P(Rvtpx42Window, CreationTimeIsFilledByTheDatabaseAtInsert)
{
    // Inserted directly with JDF902 left out, so its value can only come from the database.
    exec(QStringLiteral("INSERT INTO NWFJDF (JDF001, JDF002) VALUES ('T01', '1231')"));
    const QString created =
        scalar(QStringLiteral("SELECT JDF902 FROM NWFJDF WHERE JDF001 = 'T01'")).toString();
    const QRegularExpression stamp(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}$)"));
    EXPECT_TRUE(stamp.match(created).hasMatch()) << created.toStdString();
    // An update must leave the creation time as it was.
    exec(QStringLiteral("UPDATE NWFJDF SET JDF002 = '1232' WHERE JDF001 = 'T01'"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT JDF902 FROM NWFJDF WHERE JDF001 = 'T01'")).toString(),
              created);
}

// The definition the server receives and the fields the window works with.
TEST_P(Rvtpx42Window, DefinitionAndFieldsAreTheTables)
{
    open();
    // ipMaster holds the definition as a list of text lines, compared line by line with the
    // expected XML.
    QObject *interpreter = form->findChild<QObject *>(QStringLiteral("ipMaster"));
    ASSERT_NE(interpreter, nullptr);
    const QStringList lines = interpreter->property("Metaphor").toStringList();
    // The query takes every NWFJDF column and, for each of the eleven accounts JDF002 to JDF012,
    // the account name NDA002 from its own left join on VMKNDA, named after the account with a C
    // suffix.
    const QStringList expected = {
        "<?xml version=\"1.0\"?>",
        "<Projects Version=\"0.19\">",
        "<Project ProjectName=\"RVTPX42\" ProjectVersion=\"1.0.0.1\">",
        "<TableInfo Unique_Table=\"NWFJDF\" Unique_Keys=\"JDF001\">",
        "<SQL><![CDATA[select NWFJDF.* ,",
        "NDA02.NDA002 as JDF002C,NDA03.NDA002 as JDF003C,",
        "NDA04.NDA002 as JDF004C,NDA05.NDA002 as JDF005C,",
        "NDA06.NDA002 as JDF006C,NDA07.NDA002 as JDF007C,",
        "NDA08.NDA002 as JDF008C,NDA09.NDA002 as JDF009C,",
        "NDA10.NDA002 as JDF010C,NDA11.NDA002 as JDF011C,",
        "NDA12.NDA002 as JDF012C",
        "  from NWFJDF",
        "left join VMKNDA as NDA02 on (NDA02.NDA001=JDF002)",
        "left join VMKNDA as NDA03 on (NDA03.NDA001=JDF003)",
        "left join VMKNDA as NDA04 on (NDA04.NDA001=JDF004)",
        "left join VMKNDA as NDA05 on (NDA05.NDA001=JDF005)",
        "left join VMKNDA as NDA06 on (NDA06.NDA001=JDF006)",
        "left join VMKNDA as NDA07 on (NDA07.NDA001=JDF007)",
        "left join VMKNDA as NDA08 on (NDA08.NDA001=JDF008)",
        "left join VMKNDA as NDA09 on (NDA09.NDA001=JDF009)",
        "left join VMKNDA as NDA10 on (NDA10.NDA001=JDF010)",
        "left join VMKNDA as NDA11 on (NDA11.NDA001=JDF011)",
        "left join VMKNDA as NDA12 on (NDA12.NDA001=JDF012)]]></SQL>",
        "</TableInfo>",
        "</Project>",
        "</Projects>",
    };
    EXPECT_EQ(lines, expected);

    using qor::ProviderFlag;
    // update is InUpdate only and audit adds InWhere; JDF001 is audit plus InKey, name fields
    // carry no flags and JDF902 is InWhere only.
    const qor::ProviderFlags update = ProviderFlag::InUpdate;
    const qor::ProviderFlags audit =
        qor::ProviderFlags(ProviderFlag::InUpdate) | ProviderFlag::InWhere;
    struct Expected {
        const char *name;
        const char *label;
        int size;
        qor::ProviderFlags flags;
        bool visible;
    };
    // Defined visible, the audit columns start hidden: the base module toggles them away
    // until the user asks for them.
    const Expected fields[] = {
        {"JDF001", "分錄代號", 6, audit | ProviderFlag::InKey, true},
        {"JDF002", "存貨科目", 10, update, true},
        {"JDF002C", "存貨科目名稱", 20, {}, true},
        {"JDF009", "應付帳款科目", 10, update, true},
        {"JDF012C", "貸方自訂科目3名稱", 20, {}, true},
        {"JDF013", "預留欄位", 10, update, false},
        {"JDF015", "預留欄位", 2, update, false},
        {"JDF016", "預留欄位", 1, update, false},
        {"JDF018", "預留欄位", 20, update, false},
        {"JDF901", "建立者代號", 8, update, false},
        {"JDF902", "建立時間", 24, ProviderFlag::InWhere, false},
        {"JDF903", "修改者代號", 8, update, false},
        {"JDF904", "修改時間", 24, audit, false},
    };
    for (const Expected &e : fields) {
        SCOPED_TRACE(e.name);
        // Each listed field must exist under the object name cdsMaster plus its field name, with
        // its label, size, flags and visibility.
        qor::Field *field = master->findField(QString::fromLatin1(e.name));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->objectName(), QStringLiteral("cdsMaster") + QString::fromLatin1(e.name));
        EXPECT_EQ(field->displayLabel(), QString::fromUtf8(e.label));
        EXPECT_EQ(field->size(), e.size);
        EXPECT_EQ(field->providerFlags(), e.flags);
        EXPECT_EQ(field->visible(), e.visible);
    }
    // The numeric reserved fields.
    for (const char *name : {"JDF019", "JDF020"}) {
        qor::Field *field = master->findField(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->dataType(), qor::FieldType::BCD);
        EXPECT_EQ(field->precision(), 13);
        EXPECT_EQ(field->scale(), 4);
        EXPECT_FALSE(field->visible());
    }
    // Field order: every account followed by its name, the reserved fields, the audit columns.
    QStringList order;
    // 1 key, 11 accounts with their names (22), 8 reserved fields and 4 audit columns make 35, so
    // the audit columns start at index 31.
    for (int i = 0; i < master->fieldCount(); ++i)
        order.append(master->field(i)->fieldName());
    EXPECT_EQ(order.size(), 35);
    EXPECT_EQ(order.mid(0, 5), (QStringList{"JDF001", "JDF002", "JDF002C", "JDF003", "JDF003C"}));
    EXPECT_EQ(order.mid(31), (QStringList{"JDF901", "JDF902", "JDF903", "JDF904"}));
}

// A record saved a moment ago is edited and saved again in the same window.
TEST_P(Rvtpx42Window, ARecordJustAddedIsEditedAndSavedAgain)
{
    exec(QStringLiteral("DELETE FROM NWFJDF"));
    open({QStringLiteral("1231")});
    typeInto("edJDF001", QStringLiteral("Z01"));
    typeInto("edJFA009", QStringLiteral("2142"));
    // Save stores Z01 and begins the next record; Cancel drops that empty record and Edit returns
    // to the saved row.
    QTest::mouseClick(toolButton(tbSave), Qt::LeftButton);
    QTest::mouseClick(toolButton(tbCancel), Qt::LeftButton);
    QTest::mouseClick(toolButton(tbEdit), Qt::LeftButton);
    typeInto("edJDF003", QStringLiteral("5125"));
    QTest::mouseClick(toolButton(tbSave), Qt::LeftButton);
    EXPECT_EQ(master->state(), qor::DataSetState::Browse);
    // The edited account is stored and the untouched payable account is kept.
    EXPECT_EQ(scalar(QStringLiteral("SELECT JDF003 FROM NWFJDF WHERE JDF001 = 'Z01'")).toString(),
              "5125");
    EXPECT_EQ(scalar(QStringLiteral("SELECT JDF009 FROM NWFJDF WHERE JDF001 = 'Z01'")).toString(),
              "2142");
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
}

// A host that answers the account check with its "no such table" marker: the code counts as
// not found, and the marker never becomes an account name.
TEST_P(Rvtpx42Window, AMarkerReplyIsNoAccount)
{
    exec(QStringLiteral("DELETE FROM NWFJDF"));
    open();
    ASSERT_EQ(master->state(), qor::DataSetState::Insert);
    // The account table is dropped after the window opened, so only the check on leaving the edit
    // meets the missing table.
    exec(QStringLiteral("DROP TABLE VMKNDA"));
    typeInto("edJDF002", QStringLiteral("1231"));
    // The code is refused with the usual message and neither code nor name is kept.
    EXPECT_EQ(boxTexts(), QStringList{kUnknownAccountText.arg("1231")});
    EXPECT_EQ(text("JDF002"), "");
    EXPECT_EQ(text("JDF002C"), "");
}

// The same two engine instances, named by the generic lambda.
INSTANTIATE_TEST_SUITE_P(Engines, Rvtpx42Window,
                         ::testing::Values(TestHost::Engine::SQLite, TestHost::Engine::PostgreSQL),
                         [](const auto &info) {
                             return info.param == TestHost::Engine::SQLite ? "SQLite"
                                                                           : "PostgreSQL";
                         });
