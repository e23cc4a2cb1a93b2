/*
 * Runs the export a user starts from a data module. It finds the master dataset and fetches the
 * rows still on the server, then builds a proposed file name from the window caption in the
 * documents folder and asks where to save. It hands the visible columns and every row to
 * writeWorkbook, with a progress window unless a progress was given, and finally opens the saved
 * file. The helpers each derive one input of that flow, and every message box shares one title.
 */
#include "exporter/data_module_export.h"

#include "exporter/export_progress.h"
#include "exporter/sheet_columns.h"
#include "exporter/workbook_writer.h"
#include "platform/core/application.h"
#include "platform/core/desktop_services.h"
#include "platform/data/client_data_set.h"
#include "platform/data/data_set.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QWidget>

namespace exporter
{

namespace
{

const QString kTitle = QStringLiteral("匯出資料至 Excel");

QString documentsFolder()
{
    // An empty location or one that is not an existing folder falls back to the home folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void tell(const QString &text)
{
    qor::Application::instance()->messageBox(text, kTitle, qor::mbOk);
}

} // namespace

qor::DataSet *masterDataSetOf(QObject *dataModule)
{
    if (!dataModule)
        return nullptr;
    return dataModule->findChild<qor::DataSet *>(QStringLiteral("cdsMaster"));
}

QWidget *windowOf(QObject *dataModule)
{
    // The walk starts with dataModule itself and returns the top-level window of the first widget
    // found, so a module owned by a widget inside a form yields the form.
    for (QObject *owner = dataModule; owner; owner = owner->parent()) {
        if (auto *widget = qobject_cast<QWidget *>(owner))
            return widget->window();
    }
    return nullptr;
}

QString captionBase(const QString &caption)
{
    // Static, so it is compiled once; anchored at the end, so only a trailing suffix goes, e.g.
    // "Orders - 共 25 筆資料" becomes "Orders".
    static const QRegularExpression suffix(
        QStringLiteral("\\s*-\\s*(新增|修改|瀏覽|共\\s*\\d+\\s*筆資料)\\s*$"));
    QString base = caption;
    base.remove(suffix);
    return base.trimmed();
}

QString defaultFileName(const QString &caption, const QDate &day)
{
    QString base;
    for (const QChar c : captionBase(caption)) {
        // Characters a Windows file name rejects, and control characters, become "_": "A/B: list"
        // becomes "A_B_ list".
        if (QStringLiteral("\\/:*?\"<>|").contains(c) || c.category() == QChar::Other_Control)
            base.append(QLatin1Char('_'));
        else
            base.append(c);
    }
    base = base.trimmed();
    // Leading dots are stripped after trimming, so the proposal never starts with a dot; an
    // all-dot caption then falls to the placeholder name.
    while (base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    if (base.isEmpty())
        base = QStringLiteral("匯出資料");
    return base + QLatin1Char('_') + day.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".xlsx");
}

QString exportDataModule(QObject *dataModule, ExportProgress *progress)
{
    try {
        qor::DataSet *dataSet = masterDataSetOf(dataModule);
        if (!dataSet || !dataSet->active()) {
            tell(QStringLiteral("沒有開啟的資料可以匯出。"));
            return QString();
        }
        // Only a ClientDataSet with an app server that has not reached the end of its data is
        // fetched, and this happens before the columns and row count are read, so the row count
        // covers every row.
        if (auto *client = qobject_cast<qor::ClientDataSet *>(dataSet);
            client && client->hasAppServer() && !client->endOfData())
            client->fetchAll();

        QWidget *window = windowOf(dataModule);
        const QString caption = window ? window->windowTitle() : QString();
        QString path =
            QDir(documentsFolder()).filePath(defaultFileName(caption, QDate::currentDate()));
        // A false return is the user cancelling; nothing is reported. The path handed over is the
        // one written afterwards.
        if (!qor::DesktopServices::instance()->saveFileName(
                window, kTitle, QStringLiteral("Excel 活頁簿 (*.xlsx)"), path))
            return QString();

        // Built even when a progress is given; it lives on the stack, so its window is gone on
        // every return, including by exception.
        ProgressDialogFeedback dialog(window);
        const QList<SheetColumn> columns = sheetColumns(*dataSet);
        // False means the user cancelled during the write: no file and no message.
        if (!writeWorkbook(*dataSet, columns, captionBase(caption), path,
                           progress ? progress : &dialog))
            return QString();

        // If no application opens the file, the user is told where it was saved instead.
        if (!qor::DesktopServices::instance()->openDocument(path))
            tell(QStringLiteral("資料已匯出至 %1。").arg(QDir::toNativeSeparators(path)));
        return path;
    } catch (const qor::EAbort &) {
        // An abort is a silent cancel; any std::exception below is shown with its text.
        return QString();
    } catch (const std::exception &error) {
        tell(QStringLiteral("無法匯出資料至 Excel。\n%1").arg(QString::fromUtf8(error.what())));
        return QString();
    }
}

} // namespace exporter
