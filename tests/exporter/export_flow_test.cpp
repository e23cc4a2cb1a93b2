/*
 * Drives exportDataModule end to end on the fixture's window. It covers choosing the file name,
 * replacing or refusing a target, reporting failures in a message box, and the progress window
 * with its Cancel button. ExportFlow gives cdsMaster a text field CODE and an integer field QTY,
 * and fill appends rows C0, C1 and so on with quantities 0, 1 and so on. Most tests answer the
 * save dialog through the fixture's savePath, while one drives the real QFileDialog offscreen. The
 * checks look at the returned path (empty whenever the export stops), the folder's files, the
 * message log and the documents the desktop was asked to open.
 */
#include "export_fixture.h"
#include "exporter/data_module_export.h"
#include "exporter/export_progress.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDate>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using qor::FieldType;

namespace
{

class ExportFlow : public ExportFixture
{
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        dataSet->fieldDefs().add(QStringLiteral("CODE"), FieldType::String, 10);
        dataSet->fieldDefs().add(QStringLiteral("QTY"), FieldType::Integer);
        // Both field definitions are added before createDataSet builds the dataset on them.
        dataSet->createDataSet();
    }

    void fill(int rows)
    {
        for (int i = 0; i < rows; ++i) {
            dataSet->append();
            dataSet->field(0)->setAsString(QStringLiteral("C%1").arg(i));
            dataSet->field(1)->setAsInteger(i);
            dataSet->post();
        }
    }

    // Puts a plain text file at savePath, so a test can tell whether the export replaced it or
    // left it alone.
    void writeOldFile()
    {
        QFile old(savePath);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier export");
    }

    // Gives empty bytes when no file can be opened at savePath.
    QByteArray savedBytes() const
    {
        QFile file(savePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// The real progress window, whose Cancel button is clicked once some rows are written.
class ClickCancel : public exporter::ProgressDialogFeedback
{
public:
    explicit ClickCancel(QWidget *parent) : ProgressDialogFeedback(parent) {}
    bool advance(int rowsDone) override
    {
        // At row 1000 it shows the window at once and clicks the first push button found in it,
        // the Cancel button.
        if (rowsDone == 1000) {
            // The window shows itself after half a second; the user sees it by now.
            dialog()->show();
            shownAtCancel = dialog()->isVisible();
            auto *cancel = dialog()->findChild<QPushButton *>();
            EXPECT_NE(cancel, nullptr);
            if (cancel)
                QTest::mouseClick(cancel, Qt::LeftButton);
        }
        lastRow = rowsDone;
        // After the click the base advance reports the cancel, and the export stops on it.
        return ProgressDialogFeedback::advance(rowsDone);
    }
    int lastRow = 0;
    bool shownAtCancel = false;
};

} // namespace

// A "- " suffix is dropped from the caption, while a bare hyphen stays. Characters not allowed in
// file names each become '_', leading dots go, and a blank caption falls back to a fixed name. The
// day is then appended as yyyyMMdd, followed by .xlsx.
TEST(ExportNames, DefaultFileNameFromCaptionAndDay)
{
    const QDate day(2026, 12, 12);
    const QList<std::pair<QString, QString>> cases = {
        {"進口常用分錄", "進口常用分錄_20261212.xlsx"},
        {"進口常用分錄- 共 25筆資料", "進口常用分錄_20261212.xlsx"},
        {"進口常用分錄- 修改", "進口常用分錄_20261212.xlsx"},
        {"進口常用分錄- 新增", "進口常用分錄_20261212.xlsx"},
        {"進口常用分錄- 瀏覽", "進口常用分錄_20261212.xlsx"},
        {"A/B: C*D?\"E\"<F>|G\\H", "A_B_ C_D__E__F__G_H_20261212.xlsx"},
        {"..hidden", "hidden_20261212.xlsx"},
        {"", "匯出資料_20261212.xlsx"},
        {"   ", "匯出資料_20261212.xlsx"},
        {"前-後", "前-後_20261212.xlsx"},
    };
    for (const auto &[caption, name] : cases)
        EXPECT_EQ(exporter::defaultFileName(caption, day), name) << caption.toStdString();
}

TEST_F(ExportFlow, OffersTheDefaultNameInTheDocumentsFolder)
{
    fill(2);
    savePath.clear(); // the user cancels
    EXPECT_TRUE(exporter::exportDataModule(dataModule).isEmpty());
    const auto &log = qor::DesktopServices::instance()->saveFileLog();
    ASSERT_EQ(log.size(), 1);
    // The offered folder is Documents, or the home folder when Documents is not a directory. The
    // name comes from the fixture's window title with its "- " suffix dropped.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(documents).isDir())
        documents = QDir::homePath();
    EXPECT_EQ(log.at(0).initialPath,
              QDir(documents).filePath(QStringLiteral("進口常用分錄_") +
                                       QDate::currentDate().toString("yyyyMMdd") + ".xlsx"));
    EXPECT_EQ(log.at(0).caption, QStringLiteral("匯出資料至 Excel"));
    EXPECT_EQ(log.at(0).filter, QStringLiteral("Excel 活頁簿 (*.xlsx)"));
    // Cancelling writes nothing, opens nothing and says nothing.
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_TRUE(qor::DesktopServices::instance()->openedDocuments().isEmpty());
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(ExportFlow, ReplacesAnEarlierFileAndLeavesNothingElse)
{
    fill(3);
    writeOldFile();
    EXPECT_EQ(exporter::exportDataModule(dataModule), savePath);
    // An xlsx file is a zip archive, which begins with the bytes PK.
    EXPECT_TRUE(savedBytes().startsWith("PK")) << "a zip container, not the old text";
    // No temporary or backup file stays beside the result.
    EXPECT_EQ(filesInFolder(), QStringList{"out.xlsx"});
}

// A field that fails while its text is read stops the export: the user is told why, the
// earlier file is untouched, and no temporary file is left in the folder.
TEST_F(ExportFlow, FailureMidwayLeavesNoHalfWrittenFile)
{
    fill(5);
    // Reading the text of the fourth row, C3, throws, so the export fails partway through the
    // rows.
    dataSet->field(0)->setOnGetText([](qor::Field *f, QString &text, bool) {
        if (f->asString() == "C3")
            throw qor::EDatabaseError(QStringLiteral("代號 C3 無法顯示"));
        text = f->asString();
    });
    writeOldFile();
    EXPECT_TRUE(exporter::exportDataModule(dataModule).isEmpty());
    EXPECT_EQ(savedBytes(), QByteArray("earlier export"));
    EXPECT_EQ(filesInFolder(), QStringList{"out.xlsx"});
    // The message joins the fixed heading and the exception's text with a newline.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("無法匯出資料至 Excel。\n代號 C3 無法顯示")});
    EXPECT_TRUE(qor::DesktopServices::instance()->openedDocuments().isEmpty());
}

TEST_F(ExportFlow, UnwritablePlacesAreReportedWithoutAFile)
{
    fill(2);
    QFile plain(folder.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString missing = folder.filePath("missing");
    struct Case {
        QString path;
        QString message;
    };
    // A missing folder and a plain file used as a folder both report the folder as missing, and
    // the test folder itself given as the target is refused as a directory.
    const QList<Case> cases = {
        {missing + "/out.xlsx", QStringLiteral("資料夾 %1 不存在。").arg(missing)},
        {folder.filePath("plain") + "/out.xlsx",
         QStringLiteral("資料夾 %1 不存在。").arg(folder.filePath("plain"))},
        {folder.path(), QStringLiteral("%1 是資料夾，不能當作檔案名稱。").arg(folder.path())},
    };
    for (const Case &c : cases) {
        // Cleared for each case so that each one compares only its own message.
        qor::Application::instance()->clearBoxLogs();
        savePath = c.path;
        EXPECT_TRUE(exporter::exportDataModule(dataModule).isEmpty());
        EXPECT_EQ(messages(), QStringList{"無法匯出資料至 Excel。\n" + c.message})
            << c.path.toStdString();
    }
    // Only the plain file remains, so no case created anything.
    EXPECT_EQ(filesInFolder(), QStringList{"plain"});
}

TEST_F(ExportFlow, CancelOnTheProgressWindowStopsWithoutAFile)
{
    // 5000 rows are above the 2,000-row progress threshold, so a progress window is created.
    fill(5000);
    ClickCancel progress(window.get());
    EXPECT_TRUE(exporter::exportDataModule(dataModule, &progress).isEmpty());
    EXPECT_TRUE(progress.shownAtCancel);
    // lastRow stays 1000 because the export stops at the first advance that reports the cancel.
    EXPECT_EQ(progress.lastRow, 1000) << "no row is written after the click";
    EXPECT_EQ(progress.dialog(), nullptr) << "the window closes";
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(qor::DesktopServices::instance()->openedDocuments().isEmpty());
}

TEST_F(ExportFlow, SmallExportsShowNoProgressWindow)
{
    fill(10);
    exporter::ProgressDialogFeedback progress(window.get());
    // One row below the threshold gives no window, and advance still answers true to go on.
    progress.begin(exporter::ProgressDialogFeedback::kProgressThreshold - 1);
    EXPECT_EQ(progress.dialog(), nullptr);
    EXPECT_TRUE(progress.advance(10));
    progress.end();
    progress.begin(exporter::ProgressDialogFeedback::kProgressThreshold);
    ASSERT_NE(progress.dialog(), nullptr);
    EXPECT_EQ(progress.dialog()->windowTitle(), QStringLiteral("匯出資料至 Excel"));
    // At the threshold the window exists, and its label shows the count 2,000 with a thousands
    // separator.
    EXPECT_EQ(progress.dialog()->labelText(), QStringLiteral("正在匯出 2,000 筆資料…"));
    EXPECT_EQ(progress.dialog()->windowModality(), Qt::ApplicationModal);
    progress.end();
}

TEST_F(ExportFlow, WithoutADesktopApplicationTheUserIsToldWhereTheFileIs)
{
    fill(1);
    // The opener answers false, as when nothing can open the file, so the export still returns the
    // path and tells the user where the file is.
    desktopOpens = false;
    EXPECT_EQ(exporter::exportDataModule(dataModule), savePath);
    EXPECT_EQ(qor::DesktopServices::instance()->openedDocuments(), QStringList{savePath});
    EXPECT_EQ(messages(), QStringList{QStringLiteral("資料已匯出至 %1。").arg(savePath)});
}

TEST_F(ExportFlow, NothingToExportIsSaid)
{
    // A closed dataset, an object with no dataset and a null pointer each get the same message,
    // and none of them asks for a file.
    dataSet->close();
    EXPECT_TRUE(exporter::exportDataModule(dataModule).isEmpty());
    QObject stranger;
    EXPECT_TRUE(exporter::exportDataModule(&stranger).isEmpty());
    EXPECT_TRUE(exporter::exportDataModule(nullptr).isEmpty());
    EXPECT_EQ(messages(), QStringList(3, QStringLiteral("沒有開啟的資料可以匯出。")));
    EXPECT_TRUE(qor::DesktopServices::instance()->saveFileLog().isEmpty());
    EXPECT_TRUE(filesInFolder().isEmpty());
}

// The real save dialog, offscreen: the user types a file name without the extension and
// clicks Save; the dialog adds ".xlsx".
TEST_F(ExportFlow, RealSaveDialogTakesTheTypedName)
{
    fill(2);
    // With the responder cleared, the real save dialog appears.
    qor::DesktopServices::instance()->setSaveFileResponder({});
    bool answered = false;
    QString proposed;
    // Looks for the dialog once it is up; gives up (rejecting whatever is modal) after a
    // few seconds so a missing dialog fails the test instead of hanging it.
    QTimer poll;
    int attempts = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QFileDialog *dialog = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<QFileDialog *>(top); found && found->isVisible())
                dialog = found;
        }
        auto *name =
            dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name) {
            // 200 tries 25 ms apart give roughly five seconds before giving up.
            if (++attempts > 200) {
                poll.stop();
                if (dialog)
                    dialog->reject();
            }
            return;
        }
        poll.stop();
        // Offscreen windows are not activated by themselves; a user's dialog is active.
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog)) {
            dialog->reject();
            return;
        }
        proposed = name->text();
        name->selectAll();
        // A full path without an extension, to which the dialog adds .xlsx.
        QTest::keyClicks(name, folder.filePath(QStringLiteral("typed")));
        // The list of matching files may have opened under the name; the user closes it
        // with Escape and clicks Save.
        if (QCompleter *completer = name->completer();
            completer && completer->popup() && completer->popup()->isVisible())
            QTest::keyClick(completer->popup(), Qt::Key_Escape);
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QPushButton *save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
        // Without a Save button the dialog is rejected and answered stays false, which fails the
        // test.
        if (!save) {
            dialog->reject();
            return;
        }
        QTest::mouseClick(save, Qt::LeftButton);
        answered = true;
    });
    // The timer fires inside the dialog's own event loop, which exportDataModule starts below.
    poll.start(25);
    const QString saved = exporter::exportDataModule(dataModule);
    ASSERT_TRUE(answered) << "the dialog did not appear";
    // The name field first held the default name that the export offered.
    EXPECT_EQ(proposed, QStringLiteral("進口常用分錄_") +
                            QDate::currentDate().toString("yyyyMMdd") + ".xlsx");
    EXPECT_EQ(saved, folder.filePath("typed.xlsx"));
    EXPECT_EQ(filesInFolder(), QStringList{"typed.xlsx"});
}

// Until the modal progress window is up, writing lets no event through: a click queued for
// the window whose rows are being written must wait.
TEST_F(ExportFlow, NoEventIsHandledBeforeTheProgressWindowShows)
{
    exporter::ProgressDialogFeedback progress(window.get());
    progress.begin(5000);
    bool handled = false;
    // A zero-delay timer runs the first time events are processed.
    QTimer::singleShot(0, [&handled] { handled = true; });
    EXPECT_TRUE(progress.advance(250));
    EXPECT_TRUE(progress.advance(500));
    // Before the window shows, neither advance processed any event.
    EXPECT_FALSE(handled);
    // Shown here directly rather than after its own delay.
    progress.dialog()->show();
    EXPECT_TRUE(progress.advance(750));
    EXPECT_TRUE(handled) << "the shown window keeps the application answering";
    progress.end();
}
