// The single-table window as a user works it: the plug-in started in the test host, every
// step taken through the toolbar's buttons and shortcut keys (real mouse and key events),
// the rows read back from the database the real application server wrote to, on SQLite
// and on PostgreSQL.

#include "hostapp/core/test_host.h"
#include "platform/core/application.h"
#include "platform/core/desktop_services.h"
#include "platform/core/host_events.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLibrary>
#include <QLineEdit>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using qor::Application;
using qor::MessageBoxRequest;
using qor::host::TestHost;

namespace
{

using StartPlugFunction = QObject *(*)(QObject *owner, const unsigned char *text);

// The toolbar's button identities the tests press.
enum Button { tbAdd = 0, tbFind = 1, tbEdit = 2, tbDelete = 3, tbNext = 7, tbLast = 8 };
// Values the form's CurrentMode method returns, read through mode(); mode() itself gives -1 when
// the call yields no value, which matches none of these.
enum Mode { Browse = 0, EditMode = 1, AddMode = 2 };

// Each test gets its own TestHost on the engine given by the parameter, a freshly started window
// and answerers for message and input boxes. The answerers read confirmAnswer and inputAnswer at
// the moment a box appears, so a test steers the next dialog by setting those fields just before
// the key or click that raises it.
class SingleWindow : public ::testing::TestWithParam<TestHost::Engine>
{
protected:
    void SetUp() override
    {
        // Set in the process environment before the TestHost below is constructed; the path comes
        // from a build-time macro.
        qputenv("QOR_SERVER_PATH", QOR_INTEGRATION_SERVER_DIR);
        // GTEST_SKIP here ends the test before its body runs, but TearDown still runs with host
        // still null, which is why TearDown checks host before reading its reports.
        if (GetParam() == TestHost::Engine::PostgreSQL && !TestHost::postgreSqlAvailable())
            GTEST_SKIP() << "QOR_PG_HOST is not set: no PostgreSQL server to test on";
        host = std::make_unique<TestHost>(GetParam());
        host->resize(900, 700);
        host->show();
        Application::instance()->clearBoxLogs();
        // Yes/No boxes return confirmAnswer, read through the captured this when the box is shown,
        // so a change made mid-test applies to the next box; every other kind of box is
        // acknowledged with OK.
        Application::instance()->setMessageBoxResponder([this](const MessageBoxRequest &box) {
            return box.flags == qor::mbYesNo ? confirmAnswer : int(qor::idOk);
        });
        // An input box gets inputAnswer as its value and counts as confirmed only when that text
        // is not empty; the false returned for an empty answer is the case
        // CopyAsksForTheNewKeyAndEndsInBrowse uses for a copy given no key.
        Application::instance()->setInputBoxResponder(
            [this](const qor::InputBoxRequest &, QString &value) {
                value = inputAnswer;
                return !inputAnswer.isEmpty();
            });
        // Opened with the default context; tests that need other caller keys, company options or a
        // system folder call startWindow again, which replaces this window.
        startWindow();
    }

    // Starts the window the way the host does, with the caller's parameters (Recive), the
    // company options (CommonInfo attributes) and the System folder given.
    void startWindow(const QString &received = QString(),
                     const QString &common = QStringLiteral("CAA002=\"F\" CAA003=\"/\""),
                     const QString &systemFolder = QString::fromUtf8(qgetenv("QOR_BINARY_DIR")))
    {
        // The QPointer is null on the first call and deleting null does nothing; on a restart the
        // previous window is destroyed first, so this fixture keeps one window of the module open
        // at a time.
        delete form.data();
        // Loaded on every start from the path a build-time macro gives; the library stays loaded
        // after this QLibrary object goes out of scope, since QLibrary only unloads on an explicit
        // unload call.
        QLibrary library(QStringLiteral(QOR_INTEGRATION_PLUG_PATH));
        ASSERT_TRUE(library.load()) << library.errorString().toStdString();
        // The exported StartPlug entry is cast to the owner-and-name signature; resolve returns
        // null when the symbol is not there, which the next check turns into a failure.
        const auto start = reinterpret_cast<StartPlugFunction>(library.resolve("StartPlug"));
        ASSERT_NE(start, nullptr);
        // The name is passed with its length first: the leading count 5 equals the number of
        // characters after it.
        const unsigned char name[] = {5, 'J', 'D', 'F', '0', '1'};
        // The test host becomes the owner; qobject_cast yields null when the returned object is
        // not a widget.
        form = qobject_cast<QWidget *>(start(host.get(), name));
        ASSERT_NE(form, nullptr);
        // QObject::setProperty returns true only for a property the class declares, so this also
        // checks that the form really exposes Metaphor instead of gaining a dynamic property; the
        // value is the whole XML context built below.
        ASSERT_TRUE(form->setProperty("Metaphor", contextDocument(received, common, systemFolder)));
        // onVxShowIt is read back as a callable; the next check fails when it is empty.
        const auto show = form->property("onVxShowIt").value<TShowItEvent>();
        ASSERT_TRUE(static_cast<bool>(show));
        QString result;
        // Called with style 2; the text it fills into result is not checked.
        show(2, result);
        form->activateWindow();
        // Keys are later sent to the focus widget, so the window must be active before any test
        // presses a key.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        // Looked up again on every start, since each start makes a new form; the data set belongs
        // to that form.
        master = form->findChild<qor::DataSet *>(QStringLiteral("cdsMaster"));
        ASSERT_NE(master, nullptr);
    }

    void TearDown() override
    {
        // Each problem the module reported to the host during the test becomes a failure, read
        // before the window and the host are destroyed.
        if (host)
            for (const auto &reported : host->exceptions())
                ADD_FAILURE() << "reported to the host: " << reported.message.toStdString();
        // The window goes before its owner, the host; the box answerers, whose lambdas capture
        // this fixture, are removed after the host is gone so none of them outlives the test.
        delete form.data();
        Application::instance()->setExceptionHandler({});
        host.reset();
        Application::instance()->setMessageBoxResponder({});
        Application::instance()->setInputBoxResponder({});
        Application::instance()->clearBoxLogs();
    }

    // Builds the XML context the window receives: this host's connection string, user amy, company
    // 01, one folder for Install, System and Custom (QString::arg fills every %2), the application
    // name and rights, the caller's fragment inside Recive and the company options as CommonInfo
    // attributes. Received text and options go in as they are, so callers pass ready XML elements
    // and attributes.
    QString contextDocument(const QString &received, const QString &common,
                            const QString &systemFolder) const
    {
        return QStringLiteral("<QOR><ConnectInfo ConnectString=\"%1\"/><UsrInfo ID=\"amy\"/>"
                              "<CompanyInfo ID=\"01\" ProductType=\"RVT\"/>"
                              "<PathInfo Install=\"%2\" System=\"%2\" Custom=\"%2\"/>"
                              "<AppInfo Name=\"JDF01\" Caption=\"進口常用分錄\" "
                              "AppPower=\"TTTTTTTTTT\" HelpContext=\"0\"/><Recive>%3</Recive>"
                              "<CommonInfo %4/><Response/></QOR>")
            .arg(host->connectionString(), systemFolder, received, common);
    }

    // Finds a toolbar button by its ButtonName number, skipping buttons hidden with hide(); a
    // hidden or missing button gives null, which TheCompanyOptionHidesCopyAndMemo relies on to
    // tell that copy and memo are gone.
    QWidget *button(int identity) const
    {
        for (QWidget *w : form->findChildren<QWidget *>())
            if (w->property("ButtonName").isValid() &&
                w->property("ButtonName").toInt() == identity && !w->isHidden())
                return w;
        return nullptr;
    }
    void click(int identity)
    {
        // A missing button fails the check and returns from this helper without clicking.
        QWidget *b = button(identity);
        ASSERT_NE(b, nullptr) << identity;
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(17, 20));
    }
    // A key pressed wherever the focus is in the window.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The focused widget is used only when it lies inside this window; otherwise the key goes
        // to the form itself, so a key pressed after the focus left the window still reaches it.
        QWidget *target = QApplication::focusWidget();
        if (!target || !form->isAncestorOf(target))
            target = form;
        QTest::keyClick(target, key, modifiers);
    }
    int mode() const
    {
        int value = -1;
        // Called directly on the form; if the method cannot be invoked, value keeps its -1.
        QMetaObject::invokeMethod(form, "CurrentMode", Qt::DirectConnection,
                                  Q_RETURN_ARG(int, value));
        return value;
    }
    void findAll(const QString &condition = QString())
    {
        // The query is set up before Find is clicked: true with the condition as the where text
        // here, while the first test passes false to have the query declined. The click then runs
        // it as a user would.
        QMetaObject::invokeMethod(form, "ScriptQuery", Qt::DirectConnection, Q_ARG(bool, true),
                                  Q_ARG(QString, condition), Q_ARG(QString, QString()),
                                  Q_ARG(QString, QString()), Q_ARG(int, 1000));
        click(tbFind);
    }
    QLineEdit *editor(const char *fieldName) const
    {
        // Editors carry the name of the field they show, so JDF001's editor is the line edit named
        // JDF001; null when there is none.
        return form->findChild<QLineEdit *>(QString::fromLatin1(fieldName));
    }
    QString text(const char *fieldName) const
    {
        // Reads the data set's current value, not the editor's text; tests compare both where the
        // two could differ, as after a cancelled edit.
        return master->fieldByName(QString::fromLatin1(fieldName))->asString();
    }
    QVariant scalar(const QString &sql) const
    {
        // Reads through the host's own database connection, apart from the window's data set.
        QSqlQuery query(host->database());
        // A failed query and an empty result both give an invalid QVariant, which reads as 0 or as
        // an empty string.
        if (!query.exec(sql) || !query.next())
            return QVariant();
        return query.value(0);
    }
    void exec(const QString &sql) const
    {
        QSqlQuery query(host->database());
        // A statement that must work fails the test with the driver's error text.
        ASSERT_TRUE(query.exec(sql)) << query.lastError().text().toStdString();
    }
    QString lastBox() const
    {
        // The text of the latest message box since the log was last cleared, or empty when none
        // has been shown.
        const auto &log = Application::instance()->messageBoxLog();
        return log.isEmpty() ? QString() : log.last().text;
    }
    // The page control and its pages by object name: tbsPage1 holds the detail editors and
    // tbsPage9 is the grid page, as the edit tests show.
    QTabWidget *pages() const { return form->findChild<QTabWidget *>(QStringLiteral("pgMaster")); }
    QWidget *page(const char *name) const
    {
        return form->findChild<QWidget *>(QString::fromLatin1(name));
    }

    std::unique_ptr<TestHost> host;
    QPointer<QWidget> form;
    // Set by startWindow and owned by the current form.
    qor::DataSet *master = nullptr;
    // The answer to the next Yes/No box; tests set idNo to decline.
    int confirmAnswer = qor::idYes;
    // The text the next input box returns; empty means the box is cancelled.
    QString inputAnswer;
};

} // namespace

TEST_P(SingleWindow, FindShowsTheRowsAndCountsThemInTheCaption)
{
    EXPECT_EQ(mode(), Browse);
    EXPECT_FALSE(button(tbEdit)->isEnabled()); // nothing to edit yet
    // Find with no condition loads every row; five are expected and the caption counts them.
    findAll();
    EXPECT_EQ(mode(), Browse);
    EXPECT_EQ(master->recordCount(), 5);
    EXPECT_EQ(form->windowTitle(), "進口常用分錄- 共 5筆資料");
    EXPECT_TRUE(button(tbEdit)->isEnabled());
    // A declined dialog changes nothing; the dialog is made once and kept.
    QMetaObject::invokeMethod(form, "ScriptQuery", Qt::DirectConnection, Q_ARG(bool, false),
                              Q_ARG(QString, "JDF001 = 'none'"), Q_ARG(QString, QString()),
                              Q_ARG(QString, QString()), Q_ARG(int, 1000));
    // F2 raises the same query as the Find button, this time declined.
    press(Qt::Key_F2);
    EXPECT_EQ(master->recordCount(), 5);
    int created = 0;
    QMetaObject::invokeMethod(form, "QueryDialogsCreated", Qt::DirectConnection,
                              Q_RETURN_ARG(int, created));
    // Two queries, one dialog.
    EXPECT_EQ(created, 1);
}

TEST_P(SingleWindow, TheFixedFilterKeepsItsMeaningWhateverTheConditionSays)
{
    // Both counts come straight from the database; the guard below makes sure the fixed filter
    // really leaves rows out, otherwise every case would match the total and prove nothing.
    const int total = scalar("select count(*) from NWFJDF").toInt();
    const int fixedRows = scalar("select count(*) from NWFJDF where JDF001 like 'A%'").toInt();
    ASSERT_GT(total, fixedRows);
    QMetaObject::invokeMethod(form, "SetFixedFilter", Qt::DirectConnection,
                              Q_ARG(QString, "JDF001 like 'A%'"));
    struct Case {
        QString condition;
        QString where;
    };
    // Each condition is wrapped in its own parentheses after the fixed filter and closed after a
    // CR LF line break: for 1=1 -- the clause becomes (JDF001 like 'A%') and (1=1 -- then the
    // break and the closing parenthesis, so the comment ends before it, and the or of the first
    // case stays inside its parentheses. A blank condition leaves the fixed filter alone.
    const QList<Case> cases = {
        {"1=1 or 1=1", "(JDF001 like 'A%') and (1=1 or 1=1\r\n)"},
        {"1=1 --", "(JDF001 like 'A%') and (1=1 --\r\n)"},
        {"  ", "JDF001 like 'A%'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.condition.toStdString());
        findAll(c.condition);
        QString where;
        QMetaObject::invokeMethod(form, "CurrentWhereClause", Qt::DirectConnection,
                                  Q_RETURN_ARG(QString, where));
        EXPECT_EQ(where, c.where);
        // Whatever the condition, the rows found are exactly those the fixed filter allows.
        EXPECT_EQ(master->recordCount(), fixedRows);
    }
}

TEST_P(SingleWindow, AddedRecordsAreSavedOneAfterAnotherFromTheKeyboard)
{
    findAll();
    // Insert is the Add shortcut; the record starts on the detail page with the key editor enabled
    // and Find disabled.
    press(Qt::Key_Insert);
    ASSERT_EQ(mode(), AddMode);
    EXPECT_EQ(form->windowTitle(), "進口常用分錄- 新增");
    EXPECT_EQ(pages()->currentWidget(), page("tbsPage1"));
    EXPECT_TRUE(page("tbsPage1")->isEnabled());
    EXPECT_TRUE(editor("JDF001")->isEnabled());
    EXPECT_FALSE(button(tbFind)->isEnabled());
    // The first key field takes the focus.
    EXPECT_EQ(QApplication::focusWidget(), editor("JDF001"));
    QTest::keyClicks(editor("JDF001"), "Z01");
    // JDF002 is required, as the refused-save test shows, so it is filled before saving.
    editor("JDF002")->setFocus();
    QTest::keyClicks(editor("JDF002"), "1101");
    // F4 saves; the stored row is read from the database rather than from the data set.
    press(Qt::Key_F4);
    EXPECT_EQ(scalar("select JDF002 from NWFJDF where JDF001 = 'Z01'").toString(), "1101");
    // Saved with Add: the next record starts at once, empty.
    EXPECT_EQ(mode(), AddMode);
    EXPECT_EQ(text("JDF001"), "");
    EXPECT_EQ(editor("JDF001")->text(), "");
    // F5 cancels the fresh empty record and returns to browsing, with the detail page disabled
    // again.
    press(Qt::Key_F5);
    EXPECT_EQ(mode(), Browse);
    EXPECT_EQ(form->windowTitle(), "進口常用分錄- 瀏覽");
    EXPECT_FALSE(page("tbsPage1")->isEnabled());
}

TEST_P(SingleWindow, ARefusedSaveKeepsTheTypedValuesAndTheState)
{
    findAll();
    click(tbAdd);
    ASSERT_EQ(mode(), AddMode);
    // The account is required: saving without it is refused with its label.
    QTest::keyClicks(editor("JDF001"), "Z02");
    press(Qt::Key_F4);
    EXPECT_EQ(mode(), AddMode);
    // The message names the missing field by its label; the box text is printed when the check
    // fails.
    EXPECT_TRUE(lastBox().contains("存貨科目")) << lastBox().toStdString();
    // The refused save keeps the typed key in the editor and writes nothing.
    EXPECT_EQ(editor("JDF001")->text(), "Z02");
    EXPECT_EQ(scalar("select count(*) from NWFJDF where JDF001 = 'Z02'").toInt(), 0);
    editor("JDF002")->setFocus();
    QTest::keyClicks(editor("JDF002"), "1101");
    press(Qt::Key_F4);
    // With the account filled, the second F4 stores exactly one row.
    EXPECT_EQ(scalar("select count(*) from NWFJDF where JDF001 = 'Z02'").toInt(), 1);
}

TEST_P(SingleWindow, EditSavesAndCancelRestores)
{
    findAll("JDF001 = 'A01'");
    ASSERT_EQ(master->recordCount(), 1);
    // Editing is started from the grid page to check the switch to the detail page.
    pages()->setCurrentWidget(page("tbsPage9"));
    press(Qt::Key_F3);
    ASSERT_EQ(mode(), EditMode);
    EXPECT_EQ(form->windowTitle(), "進口常用分錄- 修改");
    // Edit from the grid page shows the detail page; the key cannot change.
    EXPECT_EQ(pages()->currentWidget(), page("tbsPage1"));
    EXPECT_FALSE(editor("JDF001")->isEnabled());
    // The grid page cannot be reached while editing.
    press(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(pages()->currentWidget(), page("tbsPage1"));
    editor("JDF003")->setFocus();
    // selectAll before typing makes the keys replace the old text instead of appending to it.
    editor("JDF003")->selectAll();
    QTest::keyClicks(editor("JDF003"), "1102");
    press(Qt::Key_F4);
    EXPECT_EQ(mode(), Browse);
    EXPECT_EQ(scalar("select JDF003 from NWFJDF where JDF001 = 'A01'").toString(), "1102");

    // The stored value before the change, for comparing after Cancel.
    const QString before = scalar("select JDF009 from NWFJDF where JDF001 = 'A01'").toString();
    press(Qt::Key_F3);
    ASSERT_EQ(mode(), EditMode);
    editor("JDF009")->setFocus();
    editor("JDF009")->selectAll();
    QTest::keyClicks(editor("JDF009"), "9999");
    // Button 11 is the toolbar's Cancel.
    click(11 /* Cancel */);
    EXPECT_EQ(mode(), Browse);
    // Cancel puts the stored value back into the editor and nothing reaches the database.
    EXPECT_EQ(editor("JDF009")->text(), before);
    EXPECT_EQ(scalar("select JDF009 from NWFJDF where JDF001 = 'A01'").toString(), before);
}

TEST_P(SingleWindow, EditingARecordAnotherUserDeletedStaysInBrowse)
{
    findAll();
    // locate makes A02 the current record; the row is then deleted in the database behind the
    // window.
    ASSERT_TRUE(master->locate("JDF001", "A02"));
    exec("delete from NWFJDF where JDF001 = 'A02'");
    // F3 finds the row gone: the window shows the message, stays browsing and drops the row from
    // the data set, so five rows become four.
    press(Qt::Key_F3);
    EXPECT_EQ(mode(), Browse);
    EXPECT_EQ(lastBox(), "這筆資料已不存在，可能已被其他使用者刪除。");
    EXPECT_EQ(master->state(), qor::DataSetState::Browse);
    EXPECT_FALSE(master->locate("JDF001", "A02"));
    EXPECT_EQ(master->recordCount(), 4);
}

TEST_P(SingleWindow, DeleteAsksAndRemovesOnlyTheCurrentRecord)
{
    findAll();
    ASSERT_TRUE(master->locate("JDF001", "A02"));
    // Declined first: Ctrl+Delete asks and the row stays.
    confirmAnswer = qor::idNo;
    press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(lastBox(), "確定要刪除這筆資料嗎？");
    EXPECT_EQ(scalar("select count(*) from NWFJDF where JDF001 = 'A02'").toInt(), 1);
    confirmAnswer = qor::idYes;
    // Confirmed through the button: only A02 is removed, leaving four of the five rows.
    click(tbDelete);
    EXPECT_EQ(scalar("select count(*) from NWFJDF where JDF001 = 'A02'").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from NWFJDF").toInt(), 4);
    EXPECT_EQ(mode(), Browse);
    EXPECT_EQ(form->windowTitle(), "進口常用分錄- 瀏覽");
    // Delete with Shift is swallowed by the window.
    const int left = master->recordCount();
    press(Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(master->recordCount(), left);
}

TEST_P(SingleWindow, RefreshReadsWhatAnotherUserChanged)
{
    findAll("JDF001 = 'A01'");
    // Changed directly in the database; F6 rereads it into both the data set and the editor
    // without leaving browse.
    exec("update NWFJDF set JDF003 = '1103' where JDF001 = 'A01'");
    press(Qt::Key_F6);
    EXPECT_EQ(text("JDF003"), "1103");
    EXPECT_EQ(editor("JDF003")->text(), "1103");
    EXPECT_EQ(mode(), Browse);
}

TEST_P(SingleWindow, CopyAsksForTheNewKeyAndEndsInBrowse)
{
    findAll("JDF001 = 'A01'");
    inputAnswer = QStringLiteral("Z09");
    // F9 copies the current record and asks for the new key through the input box, answered with
    // Z09.
    press(Qt::Key_F9);
    ASSERT_EQ(mode(), AddMode);
    EXPECT_EQ(text("JDF001"), "Z09");
    // JDF002 is required for a save; it is set in the data set in case the copy left it empty.
    if (text("JDF002").isEmpty())
        master->fieldByName("JDF002")->setText("1101");
    press(Qt::Key_F4);
    EXPECT_EQ(mode(), Browse);
    EXPECT_EQ(scalar("select count(*) from NWFJDF where JDF001 = 'Z09'").toInt(), 1);
    // No key given: the copy is dropped.
    inputAnswer.clear();
    press(Qt::Key_F9);
    EXPECT_EQ(mode(), Browse);
    EXPECT_EQ(master->state(), qor::DataSetState::Browse);
}

TEST_P(SingleWindow, ArrowsMoveTheRecordOnlyWhileBrowsing)
{
    findAll();
    // Ctrl+Home goes to the first record; recNo counts from 1.
    press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(master->recNo(), 1);
    press(Qt::Key_Down);
    EXPECT_EQ(master->recNo(), 2);
    // tbLast jumps to the fifth and last row; Up then moves back one.
    click(tbLast);
    EXPECT_EQ(master->recNo(), 5);
    press(Qt::Key_Up);
    EXPECT_EQ(master->recNo(), 4);
    press(Qt::Key_F3);
    ASSERT_EQ(mode(), EditMode);
    // While editing, Down does not change the record.
    press(Qt::Key_Down);
    EXPECT_EQ(master->recNo(), 4);
    // F5 cancels the edit before the test ends.
    press(Qt::Key_F5);
}

TEST_P(SingleWindow, WithdrawnRightsDisableTheirButtonsAndKeys)
{
    findAll();
    // Execute and query only: no add, delete or edit.
    QMetaObject::invokeMethod(form, "SetRightsText", Qt::DirectConnection,
                              Q_ARG(QString, "TFTFFFFFFF"));
    EXPECT_FALSE(button(tbAdd)->isEnabled());
    EXPECT_FALSE(button(tbEdit)->isEnabled());
    EXPECT_FALSE(button(tbDelete)->isEnabled());
    EXPECT_TRUE(button(tbFind)->isEnabled());
    // The shortcuts of the withdrawn actions do nothing: no mode change, no row lost and not even
    // a message box.
    press(Qt::Key_F3);
    press(Qt::Key_Insert);
    press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(mode(), Browse);
    EXPECT_EQ(scalar("select count(*) from NWFJDF").toInt(), 5);
    EXPECT_TRUE(Application::instance()->messageBoxLog().isEmpty());
}

TEST_P(SingleWindow, ClosingWhileEditingSavesOrCancelsFirst)
{
    findAll("JDF001 = 'A01'");
    press(Qt::Key_F3);
    ASSERT_EQ(mode(), EditMode);
    editor("JDF003")->setFocus();
    editor("JDF003")->selectAll();
    QTest::keyClicks(editor("JDF003"), "XXXX");
    // Yes with a save that fails (an account is cleared that is required) keeps it open.
    master->fieldByName("JDF002")->setText("");
    confirmAnswer = qor::idYes;
    // Yes asks for a save; the failed save keeps the window open, close returns false and the edit
    // goes on.
    EXPECT_FALSE(form->close());
    EXPECT_EQ(mode(), EditMode);
    EXPECT_TRUE(form->isVisible());
    // No cancels the change and closes.
    confirmAnswer = qor::idNo;
    // No cancels the edit, so the close goes ahead and the typed XXXX never reaches the database.
    EXPECT_TRUE(form->close());
    EXPECT_NE(scalar("select JDF003 from NWFJDF where JDF001 = 'A01'").toString(), "XXXX");
}

TEST_P(SingleWindow, MemoOpensTheRulesWindowWithProgramAndCaption)
{
    findAll();
    // The host's recorded calls are cleared after the query, so only the call made by F11 is
    // counted.
    host->clearRecords();
    press(Qt::Key_F11);
    // One call to qorgc30, carrying the program name and the window caption as it stands after the
    // query.
    ASSERT_EQ(host->formCalls().size(), 1);
    EXPECT_EQ(host->formCalls()[0].formName, "qorgc30");
    EXPECT_TRUE(host->formCalls()[0].params.contains("JDF01"));
    EXPECT_TRUE(host->formCalls()[0].params.contains("進口常用分錄- 共 5筆資料"));
}

TEST_P(SingleWindow, ThePagesShowEveryCaptionWhole)
{
    findAll();
    // Resized to the design size and laid out before measuring.
    form->resize(715, 518);
    QCoreApplication::processEvents();
    // Every toolbar caption fits its button, and the buttons stand side by side.
    int right = 0;
    // The identities in the order the buttons stand from left to right; right holds where the
    // previous button ended, so each button must start exactly there, the first at x 0, and its
    // caption must fit its width in its own font.
    for (int identity : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 10, 11, 70}) {
        QWidget *b = button(identity);
        ASSERT_NE(b, nullptr) << identity;
        const QString caption = b->property("Caption").toString();
        EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(caption), b->width()) << identity;
        EXPECT_EQ(b->x(), right) << identity;
        right = b->x() + b->width();
    }
    // The quick-search box has room at the design width and stays inside the window.
    auto *search = form->findChild<QLineEdit *>(QStringLiteral("usSearch"));
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->isVisible());
    EXPECT_LE(search->mapTo(form, QPoint(search->width(), 0)).x(), form->width());
    EXPECT_GE(search->mapTo(form, QPoint(0, 0)).x(), right);

    // Pictures of both pages when a folder is named for them.
    const QString folder = QString::fromUtf8(qgetenv("QOR_SCREENSHOT_DIR"));
    pages()->setCurrentWidget(page("tbsPage9"));
    // A short wait lets the grid page paint before it is grabbed.
    QTest::qWait(100);
    if (!folder.isEmpty())
        form->grab().save(folder + QStringLiteral("/single-window-browse.png"));
    press(Qt::Key_F3);
    ASSERT_EQ(mode(), EditMode);
    QCoreApplication::processEvents();
    if (!folder.isEmpty())
        form->grab().save(folder + QStringLiteral("/single-window-detail.png"));
    // Leaves edit mode before the test ends.
    press(Qt::Key_F5);
}

TEST_P(SingleWindow, TheCallersKeysOpenTheirRowsQuotedAsText)
{
    struct Case {
        QString received;
        QString where;
        int rows;
    };
    // Each case gives the Recive fragment, the where clause the window should build and the rows
    // it should find. Two keys are joined with and, each value quoted as text with its single
    // quote doubled (y'z becomes 'y''z'), which matches no row; one key finds A01; a key count
    // that is not a number gives no where clause and no rows.
    const QList<Case> cases = {
        {"<_KeyCount><![CDATA[2]]></_KeyCount><_KeyName1><![CDATA[JDF001]]></"
         "_KeyName1><_KeyValue1><![CDATA[A01]]></_KeyValue1>"
         "<_KeyName2><![CDATA[JDF002]]></_KeyName2><_KeyValue2><![CDATA[y'z]]></_KeyValue2>",
         "JDF001='A01' and JDF002='y''z'", 0},
        {"<_KeyCount><![CDATA[1]]></_KeyCount><_KeyName1><![CDATA[JDF001]]></"
         "_KeyName1><_KeyValue1><![CDATA[A01]]></_KeyValue1>",
         "JDF001='A01'", 1},
        {"<_KeyCount><![CDATA[x]]></_KeyCount><_KeyName1><![CDATA[JDF001]]></"
         "_KeyName1><_KeyValue1><![CDATA[A01]]></_KeyValue1>",
         "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.received.toStdString());
        // Each case restarts the window with its own caller's keys; the window opens straight into
        // its rows, in browse, without pressing Find.
        startWindow(c.received);
        QString where;
        QMetaObject::invokeMethod(form, "CurrentWhereClause", Qt::DirectConnection,
                                  Q_RETURN_ARG(QString, where));
        EXPECT_EQ(where, c.where);
        EXPECT_EQ(master->recordCount(), c.rows);
        EXPECT_EQ(mode(), Browse);
    }
}

TEST_P(SingleWindow, TheCompanyOptionHidesCopyAndMemo)
{
    // With the default options both buttons 14 and 13 are shown.
    EXPECT_NE(button(14), nullptr);
    EXPECT_NE(button(13), nullptr);
    // Restarted with CAA002 and BAA021 set to T; the buttons are then hidden, so button() no
    // longer finds them.
    startWindow(QString(), QStringLiteral("CAA002=\"T\" BAA021=\"T\""));
    EXPECT_EQ(button(14), nullptr);
    EXPECT_EQ(button(13), nullptr);
    // The buttons after them close the gap.
    EXPECT_EQ(button(10)->x(), button(9)->x() + button(9)->width());
    findAll();
    // The copy and memo shortcuts, F9 and F11, do nothing either: no mode change and no form
    // called on the host.
    press(Qt::Key_F9);
    press(Qt::Key_F11);
    EXPECT_EQ(mode(), Browse);
    EXPECT_TRUE(host->formCalls().isEmpty());
}

TEST_P(SingleWindow, PagesTurnWithControlArrowsWrappingInBrowse)
{
    findAll();
    ASSERT_EQ(pages()->currentWidget(), page("tbsPage1"));
    // In browse the page keys wrap: Ctrl+Left from the first page goes to the grid page and
    // Ctrl+Right comes back.
    press(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(pages()->currentWidget(), page("tbsPage9"));
    press(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(pages()->currentWidget(), page("tbsPage1"));
    // A click on the grid's tab while editing is refused.
    press(Qt::Key_F3);
    ASSERT_EQ(mode(), EditMode);
    QTabBar *tabs = pages()->tabBar();
    // Tab index 1 is the grid's tab, clicked at its centre as a user would.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(pages()->currentWidget(), page("tbsPage1"));
    press(Qt::Key_F5);
    // After F5 the same click is accepted.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(pages()->currentWidget(), page("tbsPage9"));
}

TEST_P(SingleWindow, TheAttachmentButtonOpensTheAttachmentsOfTheRecord)
{
    findAll("JDF001 = 'A01'");
    host->clearRecords();
    // Button 70 is the attachment button; the call carries the record's key A01 and the rights
    // from the context.
    click(70);
    ASSERT_EQ(host->formCalls().size(), 1);
    EXPECT_EQ(host->formCalls()[0].formName, "qorfc07");
    const QString params = host->formCalls()[0].params;
    EXPECT_TRUE(params.contains("A01")) << params.toStdString();
    EXPECT_TRUE(params.contains("TTTTTTTTTT")) << params.toStdString();
    // Without a record there is nothing to attach to.
    findAll("JDF001 = 'none'");
    host->clearRecords();
    click(70);
    EXPECT_TRUE(host->formCalls().isEmpty());
}

TEST_P(SingleWindow, ResettingTheGridLayoutDeletesItAndCloses)
{
    QWidget *grid = form->findChild<QWidget *>(QStringLiteral("gdMaster"));
    ASSERT_NE(grid, nullptr);
    host->clearRecords();
    // Posted with the grid as its parameter and handled once events are processed.
    Application::instance()->postMessage(form, 1133, reinterpret_cast<qintptr>(grid), 0);
    QCoreApplication::processEvents();
    QStringList sqls;
    // Only entries of kind 0 are collected; the first of them must delete the layout row for user
    // amy, program JDF01 and grid gdMaster, the user and application named in the context.
    for (const auto &entry : host->requestLog().entries())
        if (entry.kind == 0)
            sqls.append(entry.request);
    ASSERT_FALSE(sqls.isEmpty());
    EXPECT_TRUE(sqls.first().contains(
        "delete from QORBCB  where BCB001='amy' and BCB002='JDF01' and BCB004='gdMaster' "))
        << sqls.first().toStdString();
    // Afterwards the window is either destroyed, leaving the QPointer null, or hidden.
    EXPECT_FALSE(form && form->isVisible());
}

TEST_P(SingleWindow, PrintCallsTheProgramWithTheRecordsKeys)
{
    findAll("JDF001 = 'A01'");
    host->clearRecords();
    press(Qt::Key_F7); // no print program: nothing
    EXPECT_TRUE(host->formCalls().isEmpty());
    QMetaObject::invokeMethod(form, "SetPrintProgram", Qt::DirectConnection,
                              Q_ARG(QString, "qorpr42"));
    // After SetPrintProgram, F7 calls that program once, passing the record's key name and value
    // and a parameter value, and the window stays browsing.
    press(Qt::Key_F7);
    ASSERT_EQ(host->formCalls().size(), 1);
    EXPECT_EQ(host->formCalls()[0].formName, "qorpr42");
    const QString params = host->formCalls()[0].params;
    for (const char *piece : {"_KeyName1", "JDF001", "_KeyValue1", "A01", "_ParamValue1"})
        EXPECT_TRUE(params.contains(QString::fromLatin1(piece))) << piece;
    EXPECT_EQ(mode(), Browse);
}

TEST_P(SingleWindow, AHiddenFieldTakesItsEditorWithIt)
{
    findAll("JDF001 = 'A01'");
    // HideField hides the field and unbinds its editor, whose DataField becomes empty; in edit
    // mode that editor stays disabled while the others are enabled.
    QMetaObject::invokeMethod(form, "HideField", Qt::DirectConnection, Q_ARG(QString, "JDF003"));
    EXPECT_FALSE(master->fieldByName("JDF003")->visible());
    EXPECT_EQ(editor("JDF003")->property("DataField").toString(), "");
    press(Qt::Key_F3);
    ASSERT_EQ(mode(), EditMode);
    EXPECT_FALSE(editor("JDF003")->isEnabled());
    EXPECT_TRUE(editor("JDF009")->isEnabled());
    press(Qt::Key_F5);
}

TEST_P(SingleWindow, ControlMTogglesTheAuditColumns)
{
    findAll();
    // Ctrl+M flips the visibility of the audit columns, JDF901 among them; two presses give back
    // the starting state, whatever it was.
    const bool before = master->fieldByName("JDF901")->visible();
    press(Qt::Key_M, Qt::ControlModifier);
    EXPECT_NE(master->fieldByName("JDF901")->visible(), before);
    press(Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(master->fieldByName("JDF901")->visible(), before);
}

#ifdef QOR_INTEGRATION_EXPORT_DIR
TEST_P(SingleWindow, TheGridsMenuExportsWhatTheUserSees)
{
    // Restarted with the export folder as the system folder and only CAA002 among the company
    // options.
    startWindow(QString(), QStringLiteral("CAA002=\"F\""),
                QStringLiteral(QOR_INTEGRATION_EXPORT_DIR));
    auto *excel = form->findChild<QAction *>(QStringLiteral("excel1"));
    ASSERT_NE(excel, nullptr);
    // Nothing to export before a query, and nothing while editing.
    EXPECT_FALSE(excel->isVisible());
    findAll();
    EXPECT_TRUE(excel->isVisible());
    EXPECT_EQ(excel->text(), "匯出資料至 Excel");
    press(Qt::Key_F3);
    EXPECT_FALSE(excel->isVisible());
    press(Qt::Key_F5);
    ASSERT_TRUE(excel->isVisible());

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("entries.xlsx"));
    auto *desktop = qor::DesktopServices::instance();
    desktop->clearLogs();
    // The save dialog is answered with a file in the temporary folder and opening the written
    // document is answered as done, so no other program is started.
    desktop->setSaveFileResponder([&](const qor::SaveFileRequest &, QString &path) {
        path = file;
        return true;
    });
    desktop->setDocumentOpener([](const QString &) { return true; });
    // Declined: no question where to save.
    confirmAnswer = qor::idNo;
    excel->trigger();
    EXPECT_EQ(lastBox(), "確定要將資料匯出至 Excel 嗎？");
    EXPECT_TRUE(desktop->saveFileLog().isEmpty());
    confirmAnswer = qor::idYes;
    // Accepted: one save request, and the written file begins with the two bytes PK.
    excel->trigger();
    EXPECT_EQ(desktop->saveFileLog().size(), 1);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.read(2), "PK"); // a zip package, as .xlsx files are
    // The desktop answerers and logs are reset so later tests see none of them.
    desktop->setSaveFileResponder({});
    desktop->setDocumentOpener({});
    desktop->clearLogs();
}
#endif

// Each test runs once per engine; the lambda names the instances SQLite and PostgreSQL, so a
// failure shows which database it ran on.
INSTANTIATE_TEST_SUITE_P(Engines, SingleWindow,
                         ::testing::Values(TestHost::Engine::SQLite, TestHost::Engine::PostgreSQL),
                         [](const ::testing::TestParamInfo<TestHost::Engine> &info) {
                             return info.param == TestHost::Engine::SQLite ? "SQLite"
                                                                           : "PostgreSQL";
                         });
