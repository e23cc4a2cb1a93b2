/*
 * Tests the base window TfrmRadical against FormHost, a main window whose load-data handler
 * answers message and help requests and records each SQL statement it is sent. SetUp makes the
 * host the application's main form and installs a message-box responder that answers No to Yes/No
 * boxes and OK to any other, so no box waits for a user. TearDown removes both of these, the
 * exception handler and the box log. Each test drives a TfrmAbc12 either by calling its methods
 * directly or by sending real key events to a shown, active window. It then compares the recorded
 * SQL, the box log, or the key and tutorial calls the subclass records. Two tests change
 * process-wide state, the application tag used as edition and the date separator, and set it back
 * at their end.
 */
#include "forms/frm_radical.h"
#include "host/plug_entry.h"
#include "host/property_routines.h"
#include "host/ur_decoder.h"
#include "platform/core/application.h"
#include "platform/core/exceptions.h"
#include "platform/core/method_ref.h"
#include "platform/core/text_format.h"
#include "platform/recordset/recordset.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// The host's main window: publishes OnLoadData and onAppExcep, answers message texts
// (kind 9) and help requests (kind 8), records every SQL request (kind 0) and answers the
// usage-log procedure check with `procedureRows` rows.
class FormHost : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(TLoadDataEvent OnLoadData READ onLoadData)
    Q_PROPERTY(TExceptionEvent onAppExcep READ onAppExcep)

public:
    // The READ accessor is const, so the returned handler casts away const to record SQL. It
    // captures this, so the host must outlive every form that calls it. For kind 9 an unknown id
    // gives an empty reply, which is how the ShowMessageById test reaches its missing-id text.
    TLoadDataEvent onLoadData() const
    {
        return [this](QObject *, int kind, const QString &request, QString &reply) {
            auto *self = const_cast<FormHost *>(this);
            if (kind == TurDecoder::kindMessage) {
                reply = messages.value(request);
            } else if (kind == TurDecoder::kindHelp) {
                // Wrapping the request in a fixed prefix and a semicolon lets the Ctrl+Alt+V test
                // find the host's help reply inside the box text.
                reply = QStringLiteral("Help:") + request + QStringLiteral(";");
            } else if (kind == TurDecoder::kindSql) {
                // Recorded before answering, so host.sql keeps the order in which the form sent
                // its statements, including the procedure check.
                const QString sql = sqlOf(request);
                self->sql.append(sql);
                // Only the existence check names sysobjects; every other statement gets an empty
                // reply.
                if (sql.contains(QLatin1String("sysobjects")))
                    reply = procedureReply();
            }
        };
    }
    TExceptionEvent onAppExcep() const
    {
        return [this](QObject *, const std::exception &error) {
            const_cast<FormHost *>(this)->exceptions.append(QString::fromUtf8(error.what()));
        };
    }

    // Takes the text between the first CDATA opener and the last closer. For "<SQL><![CDATA[select
    // 1]]></SQL>" the opener is at 5, so start is 14; the closer is at 22, so 8 characters,
    // "select 1", are returned.
    static QString sqlOf(const QString &request)
    {
        const qsizetype start = request.indexOf(QLatin1String("<![CDATA[")) + 9;
        return request.mid(start, request.lastIndexOf(QLatin1String("]]>")) - start);
    }
    // Builds a recordset with one 40-wide name column and procedureRows rows of QORBUE, serialised
    // as XML. The tests show the form judging from the row count: 2 rows enable logging, while 0
    // or 1 leave it off.
    QString procedureReply() const
    {
        qor::Recordset rs;
        qor::RecordsetColumn column;
        column.name = QStringLiteral("name");
        column.size = 40;
        rs.addColumn(column);
        for (int i = 0; i < procedureRows; ++i)
            rs.appendRow({QStringLiteral("QORBUE")});
        return QString::fromUtf8(rs.saveXml());
    }

    QHash<QString, QString> messages;
    QStringList sql;
    QStringList exceptions;
    // Tests that need the procedure to count as missing lower this before creating their form.
    int procedureRows = 2;
};

// A concrete window that records its key hooks.
class TfrmAbc12 : public TfrmRadical
{
    Q_OBJECT
public:
    using TfrmRadical::TfrmRadical;
    // Each hook appends the key code it was given and the control it names, without changing the
    // key. The tests expect 113, 114 and 123 for F2, F3 and F12.
    void OnLookupKey(quint16 &key, QWidget *control) override { calls.append({key, control}); }
    void OnF3Key(quint16 &key, QWidget *control) override { calls.append({key, control}); }
    void OnF12Key(quint16 &key, QWidget *control) override { calls.append({key, control}); }
    QList<QPair<int, QWidget *>> calls;
    // Holds one "program|parameter" string per LaunchTutorial call, so a case compares a list
    // instead of a started process.
    QStringList launches;

protected:
    // Overridden so that no process is started; an empty program still leaves a "|parameter"
    // entry.
    void LaunchTutorial(const QString &program, const QString &parameter) override
    {
        launches.append(program + QLatin1Char('|') + parameter);
    }
};

// A stand-in for the grid class, which handles Enter its own way: a grid has "Options".
class TwwDBGrid : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int Options MEMBER options)
public:
    using QLineEdit::QLineEdit;
    // Only published as the Options property; no test sets or reads the value.
    int options = 0;
    // Counts the Tab presses the grid took. The Enter test expects 1 after Enter on the grid, and
    // still 1 after Enter in the grid's child editor.
    int tabs = 0;

protected:
    // A grid takes Tab itself (to move between its cells) before focus navigation sees it.
    bool event(QEvent *event) override
    {
        // Returning true marks the event handled, so the widget's own Tab focus move never runs
        // and focus stays on the grid.
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
            ++tabs;
            return true;
        }
        return QLineEdit::event(event);
    }
};

// A control with an input method fixed at design time.
class ImeEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString ImeName MEMBER imeName)
public:
    using QLineEdit::QLineEdit;
    // Non-empty by default, so the InitForm test can see the form clear it to an empty string.
    QString imeName = QStringLiteral("Chinese (Traditional) - New Phonetic");
};

// A labelled button edit whose button stands for a key.
class HotkeyEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int HotKey MEMBER hotkey)
public:
    using QLineEdit::QLineEdit;
    // Defaults to the form's F3 code, so a button-edit dialog on this control must call the F3
    // hook (114) instead of the F2 one.
    int hotkey = TfrmRadical::vkF3;
};

// Every test below gets a fresh FormHost, which the fixture installs as main form before the test
// body runs.
class FrmRadicalTest : public ::testing::Test
{
protected:
    // The host must be the main form before any TfrmRadical is constructed, since construction
    // installs a handler forwarding to the host's onAppExcep. The responder makes ShowMessageById
    // return idNo for mbYesNo and idOk otherwise.
    void SetUp() override
    {
        auto *app = qor::Application::instance();
        app->setMainForm(&host);
        app->clearBoxLogs();
        app->setMessageBoxResponder([](const qor::MessageBoxRequest &r) {
            return r.flags == qor::mbYesNo ? qor::idNo : qor::idOk;
        });
    }
    // The exception handler is cleared too, because it forwards into this host, which is destroyed
    // with the fixture.
    void TearDown() override
    {
        auto *app = qor::Application::instance();
        app->setMainForm(nullptr);
        app->setExceptionHandler({});
        app->setMessageBoxResponder({});
        app->clearBoxLogs();
    }
    // Fills in a minimal metaphor. appInfo goes in as raw attribute text and usrId unescaped, so
    // callers write XML entities themselves. For example, context("Name=\"X\"") gives
    // <QOR><ConnectInfo/><UsrInfo ID="u1"/><CompanyInfo/><PathInfo/><AppInfo Name="X"/></QOR>.
    static QString context(const QString &appInfo, const QString &usrId = QStringLiteral("u1"))
    {
        return QStringLiteral("<QOR><ConnectInfo/><UsrInfo ID=\"%1\"/><CompanyInfo/>"
                              "<PathInfo/><AppInfo %2/></QOR>")
            .arg(usrId, appInfo);
    }
    // Keeps only calls of the usage-log procedure, dropping the sysobjects check and the delete of
    // the running row, so tests can count log rows alone.
    QStringList logStatements() const
    {
        QStringList result;
        for (const QString &s : host.sql)
            if (s.contains(QLatin1String("SaveToQORBUE @")))
                result.append(s);
        return result;
    }

    FormHost host;
};

} // namespace

// Construction must give the form its own decoder, mode 3, free-on-close and no checked usage log,
// and must route application exceptions to the host.
TEST_F(FrmRadicalTest, CreationInstallsTheHostsHandlerAndStartsInModeThree)
{
    TfrmAbc12 form;
    ASSERT_NE(form.Decoder(), nullptr);
    EXPECT_EQ(form.Decoder()->parent(), &form);
    EXPECT_EQ(form.Mode(), 3);
    EXPECT_TRUE(form.FreeOnClose);
    EXPECT_FALSE(form.UsageLogReady);
    EXPECT_EQ(form.ProgramId(), "ABC12");

    const TExceptionEvent handler = qor::Application::instance()->exceptionHandler();
    ASSERT_TRUE(static_cast<bool>(handler));
    // Calling the application's handler with a qor::Exception must land its message in
    // host.exceptions, proving it forwards to the host's onAppExcep.
    handler(&form, qor::Exception("boom"));
    EXPECT_EQ(host.exceptions, QStringList{"boom"});

    // getExcep is read back as a method-valued property by name; with no error recorded it returns
    // an empty string.
    const auto getExcep =
        GetMethodPropByName(&form, QStringLiteral("getExcep")).as<TGetExcepEvent>();
    ASSERT_TRUE(static_cast<bool>(getExcep));
    EXPECT_EQ(getExcep(&form), QString());

    form.SetMode(2);
    EXPECT_EQ(form.Mode(), 2);
}

TEST_F(FrmRadicalTest, MetaphorTakesCaptionAndRights)
{
    struct Case {
        const char *power;
        TPowerSet rights;
    };
    // Each AppPower letter string maps to a rights set. The second case shows a trailing F
    // clearing the top bit, so 1023 becomes 511, and a lone F still yields poSale.
    const Case cases[] = {
        {"TTTTTTTTT", TPowerSet(quint16(1023))},
        {"TTTTTTTTTF", TPowerSet(quint16(511))},
        {"F", TPowerSet{poSale}},
        {"TFTFTFTFTF", TPowerSet{poExec, poQuery, poDelete, poTrans, poCost}},
    };
    for (const Case &c : cases) {
        TfrmAbc12 form;
        // Set through the Qt property rather than SetMetaphor, so the property path is covered.
        // The title comes from AppInfo Caption and the user id from UsrInfo.
        form.setProperty("Metaphor",
                         context(QStringLiteral("Caption=\"進口常用分錄\" AppPower=\"%1\"")
                                     .arg(QLatin1String(c.power))));
        EXPECT_EQ(form.Rights.Bits(), c.rights.Bits()) << c.power;
        EXPECT_EQ(form.windowTitle(), "進口常用分錄");
        EXPECT_EQ(form.Decoder()->ReadValue("UsrInfo", "ID"), "u1");
    }
}

TEST_F(FrmRadicalTest, MalformedMetaphorKeepsThePreviousContext)
{
    TfrmAbc12 form;
    form.SetMetaphor(context(QStringLiteral("Caption=\"A\" AppPower=\"F\"")));
    // Unclosed XML must throw qor::Exception and leave both the caption and the rights from the
    // earlier good metaphor.
    EXPECT_THROW(form.SetMetaphor(QStringLiteral("<QOR><AppInfo>")), qor::Exception);
    EXPECT_EQ(form.Decoder()->ReadValue("AppInfo", "Caption"), "A");
    EXPECT_EQ(form.Rights, TPowerSet{poSale});
}

TEST_F(FrmRadicalTest, ShowMessageByIdFormatsTheHostsTextOrNamesTheMissingId)
{
    // The host text holds a %s placeholder, which the form replaces with the given argument to
    // give the first logged text.
    host.messages.insert(QStringLiteral("110001003"), QStringLiteral("欄位 %s 不可空白"));
    host.messages.insert(QStringLiteral("110001005"), QStringLiteral("確定刪除?"));
    TfrmAbc12 form;
    form.setWindowTitle(QStringLiteral("Entries"));

    EXPECT_EQ(form.ShowMessageById("110001003", {QStringLiteral("科目")}), qor::idOk);
    // The responder answers idNo to a Yes/No box, and the explicit caption replaces the window
    // title used by the other calls.
    EXPECT_EQ(form.ShowMessageById("110001005", {}, qor::mbYesNo, "Delete"), qor::idNo);
    // No host text exists for 999, so the form builds its own text naming the id and the argument
    // goes unused.
    EXPECT_EQ(form.ShowMessageById("999", {QStringLiteral("x")}), qor::idOk);

    const auto &log = qor::Application::instance()->messageBoxLog();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0].text, "欄位 科目 不可空白");
    EXPECT_EQ(log[0].caption, "Entries");
    EXPECT_EQ(log[0].flags, qor::mbOk);
    EXPECT_EQ(log[1].caption, "Delete");
    EXPECT_EQ(log[1].flags, qor::mbYesNo);
    EXPECT_EQ(log[2].text, "Message ID[999] not define");
}

// The first write runs the sysobjects check and then the exec. The expected statement's spacing is
// compared exactly, so any change to its layout breaks this test.
TEST_F(FrmRadicalTest, UsageLogChecksTheProcedureOnceAndQuotesEveryValue)
{
    TfrmAbc12 form;
    form.WriteUsageLog({"ABC12", "", "", "PC1", "2A", "", "", "u1", "u1"});
    ASSERT_EQ(host.sql.size(), 2);
    EXPECT_EQ(host.sql[0],
              "SELECT * FROM  sysobjects WHERE (name = 'SaveToQORBUE' or  name = 'QORBUE' )");
    EXPECT_EQ(host.sql[1], " exec dbo.SaveToQORBUE @BUE002='ABC12',@BUE003='',@BUE004='',"
                           "@BUE005='PC1',  @BUE006='2A', @BUE007='', @BUE008='',"
                           "@BUE901='u1',@BUE903='u1' ");
    // Once ready, later writes skip the check, as the third statement shows.
    EXPECT_TRUE(form.UsageLogReady);

    // Quotes in any value stay inside their literal.
    form.WriteUsageLog({"ABC12", "K", "o'brien", "PC'1", "4A", "T", "L", "x');drop--", "u"});
    ASSERT_EQ(host.sql.size(), 3); // no second check
    // Each single quote is doubled, so o'brien becomes o''brien and the value holding a comment
    // marker stays one quoted literal.
    EXPECT_EQ(host.sql[2], " exec dbo.SaveToQORBUE @BUE002='ABC12',@BUE003='K',"
                           "@BUE004='o''brien',@BUE005='PC''1',  @BUE006='4A', @BUE007='T', "
                           "@BUE008='L',@BUE901='x'');drop--',@BUE903='u' ");
}

TEST_F(FrmRadicalTest, UsageLogIsSkippedWhileTheProcedureIsMissing)
{
    // Both 0 and 1 rows count as missing: each write repeats the check (two statements for two
    // writes), nothing is logged and the ready flag stays off.
    for (int rows : {0, 1}) {
        host.sql.clear();
        host.procedureRows = rows;
        TfrmAbc12 form;
        form.WriteUsageLog({"ABC12"});
        form.WriteUsageLog({"ABC12"});
        EXPECT_EQ(host.sql.size(), 2) << rows; // checked each time, nothing logged
        EXPECT_TRUE(logStatements().isEmpty());
        EXPECT_FALSE(form.UsageLogReady);
    }
}

TEST_F(FrmRadicalTest, ClosingDeletesTheRunningRowLogsAndFrees)
{
    // A heap form owned by nobody; the QPointer becomes null once the deferred delete triggered by
    // closing runs.
    QPointer<TfrmAbc12> form = new TfrmAbc12;
    // The user id is written as an XML entity and decodes to o'k, which appears doubled in both
    // the delete and the log.
    form->SetMetaphor(context(QStringLiteral("Name=\"rvtpx42\""), QStringLiteral("o&apos;k")));
    form->show();
    form->close();
    // Closing only schedules deletion; flushing the DeferredDelete events performs it inside the
    // test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());

    // Three statements are expected: the delete of the running row, the procedure check and the
    // usage log. The lowercase Name rvtpx42 is expected upper-cased as BWA003.
    ASSERT_EQ(host.sql.size(), 3);
    EXPECT_TRUE(host.sql[0].startsWith("delete from QORBWA where (BWA001='"));
    EXPECT_TRUE(host.sql[0].endsWith("' and BWA002='o''k' and BWA003='RVTPX42')"));
    const QStringList logs = logStatements();
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs[0].contains("@BUE002='ABC12',@BUE003='',@BUE004=''"));
    // The close log is expected with '2C' where the opening log in the InitForm test carries '2A'.
    EXPECT_TRUE(logs[0].contains("@BUE006='2C'"));
    EXPECT_TRUE(logs[0].endsWith("@BUE901='o''k',@BUE903='o''k' "));
}

// FormClose is called directly. With FreeOnClose off, the action passed in stays caHide, and
// without a Name the running-row delete uses the program id ABC12.
TEST_F(FrmRadicalTest, ClosingWithoutNameUsesTheProgramIdAndKeepsTheFormWhenAsked)
{
    TfrmAbc12 form;
    form.FreeOnClose = false;
    TCloseAction action = caHide;
    form.FormClose(&form, action);
    EXPECT_EQ(action, caHide);
    ASSERT_FALSE(host.sql.isEmpty());
    EXPECT_TRUE(host.sql[0].endsWith("BWA003='ABC12')"));
}

TEST_F(FrmRadicalTest, FunctionKeysReachTheirHooksAndAreConsumed)
{
    TfrmAbc12 form;
    auto *edit = new QLineEdit(&form);
    form.show();
    edit->setFocus();
    // Key events reach the window only once it is active, so each key test waits for activation
    // after show and focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // F2, F3 and F12 pressed in the child edit must reach the form's hooks with that edit as the
    // control.
    QTest::keyClick(edit, Qt::Key_F2);
    QTest::keyClick(edit, Qt::Key_F3);
    QTest::keyClick(edit, Qt::Key_F12);
    QTest::keyClick(edit, Qt::Key_F10); // no tutorial: nothing but consumed
    ASSERT_EQ(form.calls.size(), 3);
    EXPECT_EQ(form.calls[0], qMakePair(113, static_cast<QWidget *>(edit)));
    EXPECT_EQ(form.calls[1], qMakePair(114, static_cast<QWidget *>(edit)));
    EXPECT_EQ(form.calls[2], qMakePair(123, static_cast<QWidget *>(edit)));

    // Other keys reach the control.
    QTest::keyClicks(edit, "ab");
    EXPECT_EQ(edit->text(), "ab");
}

// Each case pairs a tutorial list with whether the player file exists under the install path, and
// gives the launch expected.
TEST_F(FrmRadicalTest, F10StartsTheTutorialPlayerOrTheTutorialProgram)
{
    QTemporaryDir install;
    ASSERT_TRUE(install.isValid());
    // Built from the same directory the metaphor passes as PathInfo Install.
    const QString player = install.path() + QStringLiteral("/HelpMediaPlayer.exe");
    struct Case {
        QString tutorial;
        bool playerExists;
        QString launch; // empty: nothing started
    };
    // A list of media files starts the player with the list as parameter, and an .exe list is
    // recorded with an empty program. Without the player file or without a tutorial, nothing
    // starts.
    const Case cases[] = {
        {QStringLiteral("\"/v/a.avi\";\"/v/b.avi\";"), true,
         player + QStringLiteral("|\"/v/a.avi\";\"/v/b.avi\";")},
        {QStringLiteral("\"/v/setup.exe\";"), true, QStringLiteral("|\"/v/setup.exe\";")},
        // A list without any dot has no extension: the player is started, even when the
        // path happens to hold the letters "exe".
        {QStringLiteral("\"/v/exercises/intro\";"), true,
         player + QStringLiteral("|\"/v/exercises/intro\";")},
        {QStringLiteral("\"/v/a.avi\";"), false, QString()},
        {QString(), true, QString()},
    };
    for (const Case &c : cases) {
        // Removed each round so the file exists only in the cases that create it; the empty file
        // written below must be accepted as the player.
        QFile::remove(player);
        if (c.playerExists) {
            QFile file(player);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        TfrmAbc12 form;
        form.SetMetaphor(
            QStringLiteral("<QOR><PathInfo Install=\"%1\"/></QOR>").arg(install.path()));
        form.TutorialFile = c.tutorial;
        quint16 key = TfrmRadical::vkF10;
        // FormKeyDown is called directly. In every case the key must come back as 0, consumed even
        // when nothing is launched.
        form.FormKeyDown(&form, key, Qt::NoModifier);
        EXPECT_EQ(key, 0);
        EXPECT_EQ(form.launches, c.launch.isEmpty() ? QStringList() : QStringList{c.launch})
            << c.tutorial.toStdString();
    }
}

TEST_F(FrmRadicalTest, CtrlAltVOpensTheVersionBoxOnlyWithExactlyCtrlAlt)
{
    TfrmAbc12 form;
    form.SetMetaphor(context(QStringLiteral("Name=\"RVTPX42\" HelpContext=\"77\"")));
    auto *edit = new QLineEdit(&form);
    form.show();
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // With Shift held as well, nothing must open.
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_TRUE(qor::Application::instance()->messageBoxLog().isEmpty());
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    const auto &log = qor::Application::instance()->messageBoxLog();
    ASSERT_EQ(log.size(), 1);
    // The text holds the host's Help: reply for the window's Name together with the HelpContext
    // value.
    EXPECT_EQ(log[0].text, "Help:RVTPX42;HelpContextID=77");
}

// Escape in a child edit closes the form, and because FreeOnClose is on by default, the closed
// form is deleted.
TEST_F(FrmRadicalTest, EscapeClosesTheWindow)
{
    QPointer<TfrmAbc12> form = new TfrmAbc12;
    auto *edit = new QLineEdit(form);
    form->show();
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QTest::keyClick(edit, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST_F(FrmRadicalTest, EnterActsAsTabByKindOfControl)
{
    // Children are created in focus-chain order, so Enter on first moves to memo. The widget last
    // gives the grid a following widget and is otherwise unused.
    TfrmAbc12 form;
    auto *first = new QLineEdit(&form);
    auto *memo = new QPlainTextEdit(&form);
    auto *grid = new TwwDBGrid(&form);
    auto *gridEditor = new QLineEdit(grid);
    auto *last = new QLineEdit(&form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // An edit passes the focus on.
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), memo);

    // A memo keeps Enter as a line break.
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->toPlainText(), "\n");
    EXPECT_EQ(QApplication::focusWidget(), memo);

    // A grid receives Tab instead.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->tabs, 1);

    // The grid's in-place editor swallows it and keeps the focus.
    gridEditor->setFocus();
    QTest::keyClick(gridEditor, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), gridEditor);
    EXPECT_EQ(grid->tabs, 1);
    (void)last;
}

// The edition comes from the application tag. In edition 0 the file follows the object name
// (frmWeq01 gives YUN.Chm, frmAbc01 gives Abc.chm), while editions 1 to 3 expect their own files.
// HelpContext is read as a 64-bit number, as 9000000000 shows, with non-numeric or empty text
// giving 0.
TEST_F(FrmRadicalTest, InitHelpChoosesTheHelpFileByEdition)
{
    struct Case {
        int edition;
        const char *name;
        const char *helpContext;
        const char *file;
        qint64 context;
    };
    const Case cases[] = {
        {0, "frmWeq01", "12", "YUN.Chm", 12},
        {0, "frmAbc01", "x", "Abc.chm", 0},
        {1, "frmAbc01", "", "VMKLite.chm", 0},
        {2, "frmAbc01", "9000000000", "NWFLite.chm", 9000000000},
        {3, "frmAbc01", "7", "DsvLite.chm", 7},
    };
    for (const Case &c : cases) {
        qor::Application::instance()->setTag(c.edition);
        TfrmAbc12 form;
        // The object name must be set before InitHelp reads it.
        form.setObjectName(QLatin1String(c.name));
        form.SetMetaphor(
            context(QStringLiteral("HelpContext=\"%1\"").arg(QLatin1String(c.helpContext))));
        EXPECT_TRUE(form.InitHelp());
        EXPECT_EQ(form.HelpFile, QLatin1String(c.file)) << c.name;
        EXPECT_EQ(form.HelpContext, c.context) << c.helpContext;
    }
    // Reset so later tests run under edition 0.
    qor::Application::instance()->setTag(0);
}

// A window created by the plug-in entry without a name of its own takes the name its form
// resource would give it, so edition 0 finds its help file; a name it was given stays.
TEST_F(FrmRadicalTest, CreatedWindowIsNamedAfterItsClassForTheHelpFile)
{
    qor::Application::instance()->setTag(0);
    QObject owner;
    auto *created = qobject_cast<TfrmAbc12 *>(CreatePlugForm<TfrmAbc12>(&owner));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->objectName(), "frmAbc12");
    EXPECT_EQ(created->HelpFile, "Abc.chm");

    // A name set before AfterConstruction must survive it, so frmWeq01 still resolves to YUN.Chm.
    auto *named = new TfrmAbc12(&owner);
    named->setObjectName(QStringLiteral("frmWeq01"));
    named->AfterConstruction();
    EXPECT_EQ(named->objectName(), "frmWeq01");
    EXPECT_EQ(named->HelpFile, "YUN.Chm");
}

TEST_F(FrmRadicalTest, InitFormSetsTheDateSeparatorLogsTheOpeningAndClearsInputMethods)
{
    // The separator is process-wide, so it is saved here and restored after the loop.
    const QChar saved = qor::formatSettings().dateSeparator;
    struct Case {
        const char *setting;
        QChar expected;
    };
    // '-' and '/' are expected as given, while a '.' setting is expected to leave '/', the value
    // set just before the loop.
    const Case cases[] = {
        {"-", QLatin1Char('-')}, {"/", QLatin1Char('/')}, {".", QLatin1Char('/')}};
    qor::formatSettings().dateSeparator = QLatin1Char('/');
    for (const Case &c : cases) {
        host.sql.clear();
        TfrmAbc12 form;
        auto *edit = new ImeEdit(&form);
        form.SetMetaphor(
            QStringLiteral("<QOR><UsrInfo ID=\"u9\"/><CommonInfo CAA003=\"%1\"/></QOR>")
                .arg(QLatin1String(c.setting)));
        // InitForm must succeed without a data module, clear the ImeEdit's property, leave no
        // tutorial, and write exactly one opening log with u9 as both users.
        EXPECT_TRUE(form.InitForm());
        EXPECT_EQ(qor::formatSettings().dateSeparator, c.expected) << c.setting;
        EXPECT_EQ(form.DataModule(), nullptr);
        EXPECT_EQ(edit->imeName, QString());
        EXPECT_TRUE(form.TutorialFile.isEmpty());
        const QStringList logs = logStatements();
        ASSERT_EQ(logs.size(), 1);
        EXPECT_TRUE(logs[0].contains("@BUE002='ABC12',@BUE003='',@BUE004='',@BUE005='"));
        EXPECT_TRUE(
            logs[0].contains("@BUE006='2A', @BUE007='', @BUE008='',@BUE901='u9',@BUE903='u9' "));
    }
    qor::formatSettings().dateSeparator = saved;
}

// The hook codes below show which key each control chose: 113 for the plain edit, and 114 from
// HotkeyEdit's default.
TEST_F(FrmRadicalTest, ButtonEditDialogRunsItsHotkeyOrF2)
{
    TfrmAbc12 form;
    auto *plain = new QLineEdit(&form);
    auto *hotkeyEdit = new HotkeyEdit(&form);
    form.show();
    plain->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    form.urDBButtonEditDialog(plain);      // no HotKey: F2, focus unchanged
    form.urDBButtonEditDialog(hotkeyEdit); // its F3, after taking the focus
    ASSERT_EQ(form.calls.size(), 2);
    EXPECT_EQ(form.calls[0], qMakePair(113, static_cast<QWidget *>(plain)));
    EXPECT_EQ(form.calls[1], qMakePair(114, static_cast<QWidget *>(hotkeyEdit)));
}

#include "frm_radical_test.moc"
