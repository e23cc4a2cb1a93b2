/*
 * Tests the windows and stores the host offers to programs beside their own forms: the attachment
 * store and window, the memo window, the layout copier and its window, tutorial playback, and the
 * upgrade of program tables in an older database. Most tests open a TestHost database, seed or
 * query it with the local scalar and exec helpers, and drive windows with QTest keys. BoxAnswers
 * answers message boxes and records their texts. The store and copier suites run once for SQLite
 * and once for PostgreSQL, and skip the PostgreSQL run when no server is available. Two tests
 * start a full HostSession and reach the windows through OnLoadForm or the Tools menu, closing
 * each modal window from a zero-delay timer.
 */
#include "hostapp/app/attachment_window.h"
#include "hostapp/app/form_params.h"
#include "hostapp/app/host_main_window.h"
#include "hostapp/app/host_program_windows.h"
#include "hostapp/app/host_session.h"
#include "hostapp/app/layout_copy_window.h"
#include "hostapp/app/memo_window.h"
#include "hostapp/app/program_stores.h"
#include "hostapp/app/tutorial_player.h"
#include "hostapp/core/database.h"
#include "hostapp/core/host_core.h"
#include "hostapp/core/test_host.h"
#include "platform/core/application.h"
#include "platform/core/exceptions.h"
#include "typing.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qor::hostapp;
using qor::host::TestHost;

namespace
{

// Runs a query and returns the first column of its first row, or an invalid QVariant when there is
// no row; a failed exec is reported with the SQL text, but the test goes on.
QVariant scalar(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    return q.next() ? q.value(0) : QVariant();
}

// Runs a statement whose result is not needed; a failure is reported with its SQL.
void exec(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
}

// Writes data to a file named inside the temporary folder and returns its path; an open failure is
// reported, but the path is still returned.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &data)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    return path;
}

// Fills the buffer with 32-bit words from a generator seeded with 42, so a given size gives the
// same bytes on every run; the first 256 bytes are then overwritten, so the size must be at least
// 256, which every call here meets.
QByteArray randomBytes(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    auto *words = reinterpret_cast<quint32 *>(data.data());
    QRandomGenerator generator(42);
    generator.fillRange(words, size / 4);
    // Every byte value appears, zero bytes included.
    for (int i = 0; i < 256; ++i)
        data[i] = char(i);
    return data;
}

// Returns the file's bytes, or an empty array when the file cannot be opened, so a missing file
// shows up as a content mismatch.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers message boxes with a fixed answer and keeps their texts.
struct BoxAnswers {
    // Clears the box log and answers every box with the given id for the lifetime of the object;
    // the destructor removes the responder, so a scope around a key press limits where that answer
    // applies.
    explicit BoxAnswers(int answer)
    {
        auto *app = qor::Application::instance();
        app->clearBoxLogs();
        app->setMessageBoxResponder([answer](const qor::MessageBoxRequest &) { return answer; });
    }
    ~BoxAnswers() { qor::Application::instance()->setMessageBoxResponder({}); }
    // Texts of all boxes logged since the last clear, in the order they were shown.
    static QStringList texts()
    {
        QStringList list;
        for (const qor::MessageBoxRequest &box : qor::Application::instance()->messageBoxLog())
            list.append(box.text);
        return list;
    }
};

// Parameterised over the database engine; each test gets a new TestHost for that engine and a
// temporary folder for the files it adds.
class AttachmentStoreTest : public ::testing::TestWithParam<TestHost::Engine>
{
protected:
    void SetUp() override
    {
        // The PostgreSQL run needs a reachable server; GTEST_SKIP in SetUp skips the test body as
        // well.
        if (GetParam() == TestHost::Engine::PostgreSQL && !TestHost::postgreSqlAvailable())
            GTEST_SKIP() << "no PostgreSQL server named by QOR_PG_HOST";
        host = std::make_unique<TestHost>(GetParam());
    }
    std::unique_ptr<TestHost> host;
    QTemporaryDir dir;
};

// Builds a context for the program windows over db for user T1; the default attachment limit is 20
// MB.
HostProgramContext contextOn(const QSqlDatabase &db, qint64 limit = 20LL * 1024 * 1024)
{
    HostProgramContext context;
    context.db = db;
    context.userId = QStringLiteral("T1");
    context.attachmentLimitBytes = limit;
    return context;
}

} // namespace

TEST_P(AttachmentStoreTest, ABinaryFileReadBackIsByteIdentical)
{
    // 3 MB plus 17 bytes, so the size is not a multiple of the generator's 4-byte words.
    const QByteArray data = randomBytes(3 * 1024 * 1024 + 17);
    const QString path = writeFile(dir, QStringLiteral("掃描檔.bin"), data);
    AttachmentStore store(host->database(), QStringLiteral("RVTPX42"), {QStringLiteral("A01")});
    // The first entry for a program and key gets sequence 1.
    const AttachmentStore::Entry entry = store.add(path, QStringLiteral("T1"), 20 * 1024 * 1024);
    EXPECT_EQ(entry.sequence, 1);

    // A second store over the same program and key reads what the first one wrote, so the check
    // goes through the database rather than the first object.
    AttachmentStore again(host->database(), QStringLiteral("RVTPX42"), {QStringLiteral("A01")});
    const QList<AttachmentStore::Entry> entries = again.entries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].name, "掃描檔.bin");
    EXPECT_EQ(entries[0].size, data.size());
    EXPECT_EQ(entries[0].creator, "T1");
    EXPECT_EQ(again.content(1), data);
    QTemporaryDir out;
    // saveInto writes the file under its stored name inside the target folder and returns the full
    // path.
    const QString written = again.saveInto(1, out.path());
    EXPECT_EQ(written, QDir(out.path()).filePath(QStringLiteral("掃描檔.bin")));
    EXPECT_EQ(readAll(written), data);
}

TEST_P(AttachmentStoreTest, KeyValuesWithQuotesAndSqlAreStoredAsValues)
{
    // The first key holds quotes, a statement separator and a comment marker; both keys must reach
    // the table as data.
    const QStringList keys{QStringLiteral("O'Brien'; DROP TABLE QORBGA; --"), QStringLiteral("2")};
    AttachmentStore store(host->database(), QStringLiteral("RVTPX42"), keys);
    store.add(writeFile(dir, QStringLiteral("a.txt"), "abc"), QStringLiteral("T1"), 1024);
    // Keys are stored joined by ;| in one column, so the stored value is the first key, then ;|,
    // then 2.
    EXPECT_EQ(scalar(host->database(), QStringLiteral("SELECT BGA002 FROM QORBGA")).toString(),
              "O'Brien'; DROP TABLE QORBGA; --;|2");
    EXPECT_EQ(store.entries().size(), 1);
}

TEST_P(AttachmentStoreTest, AFileOverTheLimitIsRefusedAndLeavesNothing)
{
    AttachmentStore store(host->database(), QStringLiteral("RVTPX42"), {QStringLiteral("A01")});
    const QString path = writeFile(dir, QStringLiteral("big.bin"), randomBytes(2 * 1024 * 1024));
    try {
        // A 2 MB file against a 1 MB limit must throw; reaching the next line means the file was
        // accepted.
        store.add(path, QStringLiteral("T1"), 1024 * 1024);
        ADD_FAILURE() << "the file was accepted";
    } catch (const qor::Exception &error) {
        EXPECT_TRUE(error.message().contains("big.bin"));
        // The message names the file and the limit, shown as 1.0 MB.
        EXPECT_TRUE(error.message().contains("超過附件上限 1.0 MB"));
    }
    // A refused add writes no row.
    EXPECT_EQ(scalar(host->database(), QStringLiteral("SELECT COUNT(*) FROM QORBGA")).toInt(), 0);
}

// Names the instances SQLite and PostgreSQL so each engine's results are reported separately.
INSTANTIATE_TEST_SUITE_P(Engines, AttachmentStoreTest,
                         ::testing::Values(TestHost::Engine::SQLite, TestHost::Engine::PostgreSQL),
                         [](const auto &info) {
                             return info.param == TestHost::Engine::SQLite
                                        ? std::string("SQLite")
                                        : std::string("PostgreSQL");
                         });

// Each stored name is reduced to a name with no folder part; names that leave nothing usable, such
// as .. or /, fall back to a fixed default, and a drive colon is removed.
TEST(AttachmentNames, StoredNamesNeverLeaveTheFolderTheyAreWrittenTo)
{
    struct Case {
        const char *stored, *safe;
    } cases[] = {
        {"report.pdf", "report.pdf"},
        {"../../etc/passwd", "passwd"},
        {"..\\..\\Windows\\win.ini", "win.ini"},
        {"..", "附件"},
        {"a/..", "附件"},
        {"/", "附件"},
        {"C:evil.txt", "Cevil.txt"},
        {"報價單 2024.xlsx", "報價單 2024.xlsx"},
    };
    for (const Case &c : cases) {
        // Labels any failure with the stored name of its case.
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(AttachmentStore::safeFileName(QString::fromUtf8(c.stored)),
                  QString::fromUtf8(c.safe));
    }

    TestHost host;
    // Writes a row directly, without add, with a name that climbs one folder up; saving it must
    // still land inside inner.
    exec(host.database(),
         QStringLiteral("INSERT INTO QORBGA (BGA001, BGA002, BGA003, BGA004, BGA005, BGA006) "
                        "VALUES ('RVTPX42', 'A01', 1, '../escaped.txt', 1, X'41')"));
    QTemporaryDir root;
    const QString inner = root.filePath(QStringLiteral("inner"));
    ASSERT_TRUE(QDir().mkpath(inner));
    AttachmentStore store(host.database(), QStringLiteral("RVTPX42"), {QStringLiteral("A01")});
    // The file is written as escaped.txt in inner and nothing appears in its parent; its single
    // stored byte, hex 41, reads back as A.
    EXPECT_EQ(store.saveInto(1, inner), QDir(inner).filePath(QStringLiteral("escaped.txt")));
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("escaped.txt"))));
    EXPECT_EQ(readAll(QDir(inner).filePath(QStringLiteral("escaped.txt"))), "A");
}

TEST(AttachmentWindow, TheRightsTextDecidesWhatIsOffered)
{
    TestHost host;
    struct Case {
        const char *rights;
        bool add, rename, remove;
    } cases[] = {
        {"TTTTTTTTTT", true, true, true},  {"TFTFFTTTTT", false, false, false},
        {"TTTFTTTTTT", true, false, true}, {"TFTTFTTTTT", false, true, false},
        {"", false, false, false},
    };
    // Each rights string goes to a new window that shows or hides Add, Rename and Delete; the
    // empty string hides all three, while Open stays visible in every case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rights);
        AttachmentWindow window(contextOn(host.database()), QStringLiteral("RVTPX42"),
                                {QStringLiteral("A01")}, QString::fromLatin1(c.rights));
        // Uses isHidden rather than isVisible because the window is never shown here.
        EXPECT_EQ(!window.addButton()->isHidden(), c.add);
        EXPECT_EQ(!window.renameButton()->isHidden(), c.rename);
        EXPECT_EQ(!window.deleteButton()->isHidden(), c.remove);
        EXPECT_FALSE(window.openButton()->isHidden());
    }
}

TEST(AttachmentWindow, InsertAddsOpenWritesACopyAndDeleteAsksFirst)
{
    TestHost host;
    QTemporaryDir dir;
    const QByteArray data = randomBytes(64 * 1024);
    const QString path = writeFile(dir, QStringLiteral("invoice.pdf"), data);
    HostProgramContext context = contextOn(host.database());
    // The file chooser and the desktop opener are callbacks in the context, so the test supplies
    // the path and records what would be opened.
    context.chooseFileToAdd = [&](QWidget *) { return path; };
    QStringList opened;
    context.openWithDesktop = [&](const QString &file) {
        opened.append(file);
        return true;
    };
    AttachmentWindow window(context, QStringLiteral("RVTPX42"), {QStringLiteral("A01")},
                            QStringLiteral("TTTTTTTTTT"));
    window.show();
    // Insert on the table adds the chosen file; column 0 shows its name and column 2 its creator.
    QTest::keyClick(window.table(), Qt::Key_Insert);
    ASSERT_EQ(window.table()->rowCount(), 1);
    EXPECT_EQ(window.table()->item(0, 0)->text(), "invoice.pdf");
    EXPECT_EQ(window.table()->item(0, 2)->text(), "T1");

    // Return opens a copy written under the window's open folder, and the copy's bytes match the
    // original.
    QTest::keyClick(window.table(), Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].startsWith(AttachmentWindow::openFolder()));
    EXPECT_EQ(readAll(opened[0]), data);

    {
        // The box text names the file, and answering No keeps the row both in the table and in the
        // database.
        const BoxAnswers no(qor::idNo);
        QTest::keyClick(window.table(), Qt::Key_Delete);
        ASSERT_EQ(BoxAnswers::texts().size(), 1);
        EXPECT_EQ(BoxAnswers::texts()[0], "確定要刪除附件「invoice.pdf」嗎？");
    }
    EXPECT_EQ(window.table()->rowCount(), 1);
    EXPECT_EQ(scalar(host.database(), QStringLiteral("SELECT COUNT(*) FROM QORBGA")).toInt(), 1);
    {
        // With Yes, the same key removes both the table row and the stored entry.
        const BoxAnswers yes(qor::idYes);
        QTest::keyClick(window.table(), Qt::Key_Delete);
    }
    EXPECT_EQ(window.table()->rowCount(), 0);
    EXPECT_EQ(scalar(host.database(), QStringLiteral("SELECT COUNT(*) FROM QORBGA")).toInt(), 0);
}

TEST(AttachmentWindow, ARefusedAddSaysWhyAndLeavesNothingBehind)
{
    TestHost host;
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("video.mp4"), randomBytes(300 * 1024));
    // A 300 KB file against a 256 KB limit; both are about 0.3 MB at one decimal, which is why the
    // expected text shows the same figure twice.
    HostProgramContext context = contextOn(host.database(), 256 * 1024);
    context.chooseFileToAdd = [&](QWidget *) { return path; };
    AttachmentWindow window(context, QStringLiteral("RVTPX42"), {QStringLiteral("A01")},
                            QStringLiteral("TTTTTTTTTT"));
    const BoxAnswers ok(qor::idOk);
    // A click on Add with the limit exceeded shows exactly one box and adds nothing.
    QTest::mouseClick(window.addButton(), Qt::LeftButton);
    ASSERT_EQ(BoxAnswers::texts().size(), 1);
    EXPECT_EQ(BoxAnswers::texts()[0], "檔案「video.mp4」有 0.3 MB，超過附件上限 0.3 MB，未加入。");
    EXPECT_EQ(window.table()->rowCount(), 0);
    EXPECT_EQ(scalar(host.database(), QStringLiteral("SELECT COUNT(*) FROM QORBGA")).toInt(), 0);
}

TEST(MemoWindow, TypedTextIsSavedWithWhoAndWhenAndComesBack)
{
    TestHost host;
    {
        // The window is built in its own scope so it is destroyed before the database checks below
        // read what it saved.
        MemoWindow window(host.database(), QStringLiteral("RVTPX42"),
                          QStringLiteral("進口常用分錄"), QStringLiteral("T1"));
        window.show();
        // The window is made active, and the test waits for that, so the typed keys and Ctrl+S
        // reach it.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The demo memo is there to start with.
        EXPECT_TRUE(window.editor()->toPlainText().startsWith("月底結帳前"));
        // The label shows who last changed the memo and when, as seeded for the demo memo.
        EXPECT_EQ(window.changedLabel()->text(), "最後修改：ADMIN　2024-01-02 09:00:00");
        // Selecting all makes typing replace the demo text instead of adding to it.
        window.editor()->selectAll();
        typeText(window.editor(), QStringLiteral("請先核對 O'Neil 的帳"));
        // Ctrl+S saves and clears the modified flag, and the label then names T1.
        QTest::keyClick(window.editor(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(window.isModified());
        EXPECT_TRUE(window.changedLabel()->text().startsWith("最後修改：T1　"));
    }
    // The text is stored as typed, quote included, and MMO903 holds the user who saved it.
    EXPECT_EQ(scalar(host.database(),
                     QStringLiteral("SELECT MMO002 FROM QORMMO WHERE MMO001 = 'RVTPX42'"))
                  .toString(),
              "請先核對 O'Neil 的帳");
    EXPECT_EQ(scalar(host.database(),
                     QStringLiteral("SELECT MMO903 FROM QORMMO WHERE MMO001 = 'RVTPX42'"))
                  .toString(),
              "T1");
    // A window opened with an empty title reads the same memo back.
    MemoWindow again(host.database(), QStringLiteral("RVTPX42"), QString(), QStringLiteral("T1"));
    EXPECT_EQ(again.editor()->toPlainText(), "請先核對 O'Neil 的帳");
}

TEST(MemoWindow, ClosingWithChangesAsksAndNoDiscards)
{
    TestHost host;
    // A program with no memo shows the empty-memo label.
    MemoWindow window(host.database(), QStringLiteral("NEWPROG"), QString(), QStringLiteral("T1"));
    window.show();
    EXPECT_EQ(window.changedLabel()->text(), "尚無備忘錄");
    typeText(window.editor(), QStringLiteral("draft"));
    {
        const BoxAnswers no(qor::idNo);
        // Escape tries to close the window; because of the changes, one box asks whether to save,
        // and No closes without saving.
        QTest::keyClick(window.editor(), Qt::Key_Escape);
        EXPECT_EQ(BoxAnswers::texts(), QStringList{"備忘錄已修改，是否先儲存？"});
    }
    EXPECT_FALSE(window.isVisible());
    // No memo row was written for the program.
    EXPECT_EQ(scalar(host.database(),
                     QStringLiteral("SELECT COUNT(*) FROM QORMMO WHERE MMO001 = 'NEWPROG'"))
                  .toInt(),
              0);
}

namespace
{

// Gives ADMIN two fields of RVTPX42 and gives U001 three other fields with different values, so a
// copy from ADMIN must replace U001's rows rather than add to them.
void seedLayouts(const QSqlDatabase &db)
{
    for (const char *field : {"JDF001", "JDF002"})
        exec(db, QStringLiteral("INSERT INTO QORBCB (BCB001, BCB002, BCB003, BCB004, BCB005, "
                                "BCB007, BCB008, BCB010) VALUES ('ADMIN', 'RVTPX42', '%1', "
                                "'gdMaster', 'F', 0, 'T', 'RVTPX42')")
                     .arg(QString::fromLatin1(field)));
    for (const char *field : {"JDF003", "JDF004", "JDF005"})
        exec(db, QStringLiteral("INSERT INTO QORBCB (BCB001, BCB002, BCB003, BCB004, BCB005, "
                                "BCB007, BCB008, BCB010) VALUES ('U001', 'RVTPX42', '%1', "
                                "'gdMaster', 'T', -1, 'F', 'RVTPX42')")
                     .arg(QString::fromLatin1(field)));
}

// Finds the top-level company item by its first-column text, or returns null.
QTreeWidgetItem *companyItem(LayoutCopyWindow &window, const QString &id)
{
    for (int i = 0; i < window.tree()->topLevelItemCount(); ++i)
        if (window.tree()->topLevelItem(i)->text(0) == id)
            return window.tree()->topLevelItem(i);
    return nullptr;
}

// Counts a user's layout rows for RVTPX42; user is placed into the SQL text, so callers pass plain
// ids.
int rowsOf(const QSqlDatabase &db, const QString &user)
{
    return scalar(db, QStringLiteral("SELECT COUNT(*) FROM QORBCB WHERE BCB001 = '%1' AND "
                                     "BCB002 = 'RVTPX42'")
                          .arg(user))
        .toInt();
}

} // namespace

TEST(LayoutCopyWindow, ACompanyTicksItsUsersAndTheConfirmationNamesWhatIsOverwritten)
{
    TestHost host;
    seedLayouts(host.database());
    LayoutCopyWindow window(host.database(), QStringLiteral("RVTPX42"), QStringLiteral("ADMIN"));
    window.show();
    QTreeWidgetItem *c01 = companyItem(window, QStringLiteral("C01"));
    ASSERT_NE(c01, nullptr);
    // The acting user is not offered as a target.
    EXPECT_EQ(c01->childCount(), 2);
    // Space on the current company item ticks all of its users.
    window.tree()->setCurrentItem(c01);
    QTest::keyClick(window.tree(), Qt::Key_Space);
    // chosenUsers lists the ticked users, U001 and U002.
    EXPECT_EQ(window.chosenUsers(), (QStringList{"U001", "U002"}));
    {
        const BoxAnswers no(qor::idNo);
        // The confirmation counts two targets and lists only U001, the target with saved rows,
        // with its three rows; No leaves both users unchanged.
        QTest::keyClick(window.tree(), Qt::Key_Return);
        ASSERT_EQ(BoxAnswers::texts().size(), 1);
        EXPECT_EQ(BoxAnswers::texts()[0],
                  "將「RVTPX42」的欄位設定複製給 2 位使用者。\n下列使用者已儲存的設定將被覆蓋：\n"
                  "　U001 王小明（3 筆）\n是否繼續？");
    }
    EXPECT_EQ(rowsOf(host.database(), QStringLiteral("U001")), 3);
    EXPECT_EQ(rowsOf(host.database(), QStringLiteral("U002")), 0);
    {
        const BoxAnswers yes(qor::idYes);
        // With Yes, the copy runs and the window is accepted.
        QTest::keyClick(window.tree(), Qt::Key_Return);
    }
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // U001's three rows are replaced by ADMIN's two, and U002 gets the same two.
    EXPECT_EQ(rowsOf(host.database(), QStringLiteral("U001")), 2);
    EXPECT_EQ(rowsOf(host.database(), QStringLiteral("U002")), 2);
    // BCB008 comes from the source row and BCB901 holds the acting user, so the concatenation is T
    // followed by ADMIN.
    EXPECT_EQ(scalar(host.database(),
                     QStringLiteral("SELECT BCB008 || BCB901 FROM QORBCB WHERE BCB001 = 'U002' "
                                    "AND BCB003 = 'JDF001'"))
                  .toString(),
              "TADMIN");
    // The source user's rows are unchanged.
    EXPECT_EQ(rowsOf(host.database(), QStringLiteral("ADMIN")), 2);
}

TEST(LayoutCopyWindow, ACopyThatFailsForOneUserChangesNoUser)
{
    TestHost host;
    seedLayouts(host.database());
    // The trigger makes any insert for U002 fail during the copy.
    exec(host.database(),
         QStringLiteral("CREATE TRIGGER refuse_u002 BEFORE INSERT ON QORBCB WHEN NEW.BCB001 = "
                        "'U002' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    LayoutCopyWindow window(host.database(), QStringLiteral("RVTPX42"), QStringLiteral("ADMIN"));
    // Ticking the company directly chooses both of its users without a key press.
    companyItem(window, QStringLiteral("C01"))->setCheckState(0, Qt::Checked);
    const BoxAnswers yes(qor::idYes);
    // copyChosen reports failure; the first box is the confirmation answered Yes, and the second
    // says that no user was changed.
    EXPECT_FALSE(window.copyChosen());
    ASSERT_EQ(BoxAnswers::texts().size(), 2);
    EXPECT_TRUE(BoxAnswers::texts()[1].startsWith("欄位設定未能複製，沒有任何使用者的設定被變更"));
    // U001 still has its original three rows and U002 none, so the failed copy left no partial
    // change.
    EXPECT_EQ(rowsOf(host.database(), QStringLiteral("U001")), 3);
    EXPECT_EQ(rowsOf(host.database(), QStringLiteral("U002")), 0);
}

// The windows open through the host's OnLoadForm, like the lookup windows.
TEST(HostProgramWindows, OpenThroughTheHostsOnLoadForm)
{
    // Builds a full session over an empty SQLite file; the plugin folder is the temporary folder,
    // which holds no plugin libraries.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("host.sqlite"));
    qor::host::Database::createSqliteFile(path);
    const QString connect = QStringLiteral("Provider=SQLite;Data Source=") + path;
    HostSettings settings;
    settings.userId = QStringLiteral("ADMIN");
    settings.pluginsDir = dir.path();
    HostSession session(settings, std::make_unique<qor::host::HostCore>(connect), connect);
    // The callback returned here is the same one programs receive.
    const TLoadFormEvent loadForm = session.mainWindow()->onLoadForm();

    // Each case names a window, the parameter block a program would send, and the class expected
    // for the modal window that opens.
    struct Case {
        QString window, params;
        const char *expectedClass;
    } cases[] = {
        {QStringLiteral("qorgc30"),
         QStringLiteral("<_Parent><![CDATA[RVTPX42]]></_Parent><_ParamCount><![CDATA[2]]>"
                        "</_ParamCount><_ParamValue1><![CDATA[RVTPX42]]></_ParamValue1>"
                        "<_ParamValue2><![CDATA[進口常用分錄]]></_ParamValue2>"),
         "qor::hostapp::MemoWindow"},
        {QStringLiteral("qorfc07"),
         QStringLiteral("<_Parent><![CDATA[RVTPX42]]></_Parent><_ParamCount><![CDATA[2]]>"
                        "</_ParamCount><_ParamValue1><![CDATA[A01]]></_ParamValue1>"
                        "<_ParamValue2><![CDATA[TFTFFTTTTT]]></_ParamValue2>"),
         "qor::hostapp::AttachmentWindow"},
        {QStringLiteral("DispatchFieldVisSet"),
         QStringLiteral("<_Parent><![CDATA[RVTPX42]]></_Parent><_ParamCount><![CDATA[1]]>"
                        "</_ParamCount><_ParamValue1><![CDATA[RVTPX42]]></_ParamValue1>"),
         "qor::hostapp::LayoutCopyWindow"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window.toStdString());
        QString seenClass, seenTitle;
        // The zero-delay timer fires once the modal window's event loop runs, records the window's
        // class and title, and closes it with Escape so loadForm returns.
        QTimer::singleShot(0, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            seenClass = QString::fromLatin1(modal->metaObject()->className());
            seenTitle = modal->windowTitle();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        // The reply starts non-empty, so the check below proves the window cleared it.
        QString reply = QStringLiteral("stale");
        loadForm(c.window, nullptr, reply, c.params, 1);
        EXPECT_EQ(seenClass, QString::fromLatin1(c.expectedClass));
        EXPECT_FALSE(seenTitle.isEmpty());
        EXPECT_EQ(reply, "");
    }
}

class LayoutCopierTest : public ::testing::TestWithParam<TestHost::Engine>
{
};

TEST_P(LayoutCopierTest, CopiesReplaceTheTargetsRowsAndSkipTheSource)
{
    // The PostgreSQL run needs a reachable server and is skipped otherwise.
    if (GetParam() == TestHost::Engine::PostgreSQL && !TestHost::postgreSqlAvailable())
        GTEST_SKIP() << "no PostgreSQL server named by QOR_PG_HOST";
    TestHost host(GetParam());
    seedLayouts(host.database());
    // The copier takes ADMIN's rows of RVTPX42 as the source.
    LayoutCopier copier(host.database(), QStringLiteral("RVTPX42"), QStringLiteral("ADMIN"));
    EXPECT_EQ(copier.sourceRowCount(), 2);
    // Only targets that already have rows are listed: U002 has none and ADMIN is the source, so
    // only U001 with 3 remains.
    EXPECT_EQ(copier.overwritten(
                  {QStringLiteral("U001"), QStringLiteral("U002"), QStringLiteral("ADMIN")}),
              (QMap<QString, int>{{QStringLiteral("U001"), 3}}));
    // ADMIN in the target list is skipped, and a user id containing a quote is stored as a value.
    copier.copyTo({QStringLiteral("U001"), QStringLiteral("ADMIN"), QStringLiteral("O'Hara")},
                  QStringLiteral("ADMIN"));
    EXPECT_EQ(rowsOf(host.database(), QStringLiteral("U001")), 2);
    EXPECT_EQ(rowsOf(host.database(), QStringLiteral("ADMIN")), 2);
    EXPECT_EQ(scalar(host.database(), QStringLiteral("SELECT COUNT(*) FROM QORBCB WHERE BCB001 = "
                                                     "'O''Hara'"))
                  .toInt(),
              2);
    // U001 had no JDF002 row before; the new row carries the source's BCB007 of 0, not the -1 of
    // U001's old rows.
    EXPECT_EQ(scalar(host.database(), QStringLiteral("SELECT BCB007 FROM QORBCB WHERE BCB001 = "
                                                     "'U001' AND BCB003 = 'JDF002'"))
                  .toInt(),
              0);
}

INSTANTIATE_TEST_SUITE_P(Engines, LayoutCopierTest,
                         ::testing::Values(TestHost::Engine::SQLite, TestHost::Engine::PostgreSQL),
                         [](const auto &info) {
                             return info.param == TestHost::Engine::SQLite
                                        ? std::string("SQLite")
                                        : std::string("PostgreSQL");
                         });

TEST(TutorialPlayer, ReadsTheQuotedListAndSaysWhichVideosAreMissing)
{
    // Paths are quoted and ended by semicolons; spaces inside the quotes are kept, and the
    // trailing semicolon yields no empty item.
    EXPECT_EQ(parseTutorialList(QStringLiteral("\"/v/a b.wmv\";\"/v/c.wmv\";")),
              (QStringList{"/v/a b.wmv", "/v/c.wmv"}));
    // A single unquoted path gives one item, and separators alone give none.
    EXPECT_EQ(parseTutorialList(QStringLiteral("/v/plain.wmv")), QStringList{"/v/plain.wmv"});
    EXPECT_TRUE(parseTutorialList(QStringLiteral(";;")).isEmpty());

    QTemporaryDir dir;
    const QString present = writeFile(dir, QStringLiteral("intro.wmv"), "video");
    const QString missing = dir.filePath(QStringLiteral("entry.wmv"));
    QStringList opened, told;
    // The opener and the message sink are callbacks: the missing file is reported and not opened,
    // the present one is opened, and the return value is the count played.
    const int played = playTutorials(
        {missing, present},
        [&](const QString &path) {
            opened.append(path);
            return true;
        },
        [&](const QString &text) { told.append(text); });
    EXPECT_EQ(played, 1);
    EXPECT_EQ(opened, QStringList{present});
    EXPECT_EQ(told, QStringList{QStringLiteral("找不到教學影片：") + missing});
    // No application for the file: said too.
    told.clear();
    // When the opener returns false, the file counts as not played and one message is given.
    EXPECT_EQ(playTutorials(
                  {present}, [](const QString &) { return false; },
                  [&](const QString &text) { told.append(text); }),
              0);
    EXPECT_EQ(told.size(), 1);
}

TEST(HostProgramWindows, TheToolsMenuOpensThemForTheStartProgram)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("host.sqlite"));
    qor::host::Database::createSqliteFile(path);
    const QString connect = QStringLiteral("Provider=SQLite;Data Source=") + path;
    HostSettings settings;
    settings.userId = QStringLiteral("ADMIN");
    settings.pluginsDir = dir.path();
    // The start program is given in lower case; the window titles checked below show it in upper
    // case.
    settings.startProgram = QStringLiteral("rvtpx42");
    HostSession session(settings, std::make_unique<qor::host::HostCore>(connect), connect);
    QMenu *tools = session.mainWindow()->toolsMenu();
    // The Tools menu holds three actions for the start program.
    ASSERT_EQ(tools->actions().size(), 3);

    auto *app = qor::Application::instance();
    // Every input box is answered with A01 and accepted, so no action waits for a user.
    app->setInputBoxResponder([](const qor::InputBoxRequest &, QString &value) {
        value = QStringLiteral("A01");
        return true;
    });
    for (QAction *action : tools->actions()) {
        SCOPED_TRACE(action->data().toString().toStdString());
        QString title;
        // As above, the timer records the modal window's title and closes it with Escape.
        QTimer::singleShot(0, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                title = modal->windowTitle();
                QTest::keyClick(modal, Qt::Key_Escape);
            }
        });
        action->trigger();
        // Every window title names the start program.
        EXPECT_TRUE(title.contains("RVTPX42")) << title.toStdString();
    }
    // Clears the responder so later tests get no fixed input.
    app->setInputBoxResponder({});
}

TEST(ProgramTables, ADatabaseOfAnEarlierHostIsBroughtUpToDate)
{
    TestHost host;
    const QSqlDatabase db = host.database();
    // Drops the memo table and replaces QORBGA with an older shape that lacks BGA005 and BGA006,
    // holding one old entry.
    exec(db, QStringLiteral("DROP TABLE QORMMO"));
    exec(db, QStringLiteral("DROP TABLE QORBGA"));
    exec(db, QStringLiteral("CREATE TABLE QORBGA (BGA001 VARCHAR(20) NOT NULL, BGA002 "
                            "VARCHAR(255) NOT NULL, BGA003 INTEGER NOT NULL, BGA004 VARCHAR(255), "
                            "BGA901 VARCHAR(20), BGA902 VARCHAR(24), BGA903 VARCHAR(20), BGA904 "
                            "VARCHAR(24), PRIMARY KEY (BGA001, BGA002, BGA003))"));
    exec(db, QStringLiteral("INSERT INTO QORBGA (BGA001, BGA002, BGA003, BGA004) VALUES "
                            "('RVTPX42', 'A01', 1, 'note')"));
    // Runs the upgrade twice; the second run must succeed on an already upgraded database.
    upgradeProgramTables(db);
    upgradeProgramTables(db); // a second run changes nothing
    // The memo table exists again, so saving a memo and reading it back works.
    MemoStore memo(db);
    memo.save(QStringLiteral("RVTPX42"), QStringLiteral("memo"), QStringLiteral("T1"));
    EXPECT_EQ(memo.read(QStringLiteral("RVTPX42")).text, "memo");
    QTemporaryDir dir;
    AttachmentStore store(db, QStringLiteral("RVTPX42"), {QStringLiteral("A01")});
    const AttachmentStore::Entry entry =
        store.add(writeFile(dir, QStringLiteral("a.bin"), "\x01\x02"), QStringLiteral("T1"), 10);
    // The old side entry keeps its place; the new file follows it.
    EXPECT_EQ(entry.sequence, 2);
    // The new file's bytes read back under sequence 2, and the old entry keeps its BGA004 note.
    EXPECT_EQ(store.content(2), QByteArray("\x01\x02"));
    EXPECT_EQ(scalar(db, QStringLiteral("SELECT BGA004 FROM QORBGA WHERE BGA003 = 1")).toString(),
              "note");
}
