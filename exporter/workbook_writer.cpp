/*
 * Writes a dataset to an .xlsx file through libxlsxwriter. writeWorkbook checks the row and column
 * limits and the target folder, then reserves a temporary name beside the target and builds a
 * constant-memory workbook with a header row. It writes each record through SheetWriter, which
 * picks the libxlsxwriter call for each CellKind and caches number formats, then closes the
 * workbook and renames the temporary file onto the target. check turns every libxlsxwriter error
 * into ExportError naming the target; a scope guard removes the temporary file and ProgressScope
 * ends the progress on every exit.
 */
#include "exporter/workbook_writer.h"

#include "exporter/export_progress.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <xlsxwriter.h>

namespace exporter
{

namespace
{

// The most characters one spreadsheet cell holds.
constexpr int kMaxCellText = 32767;
// Doubles hold every integer exactly up to this; larger magnitudes are written as text.
constexpr double kMaxExactInteger = 9007199254740992.0; // 2^53

struct WorkbookFree {
    // Frees a workbook that was never closed, e.g. when an exception leaves writeWorkbook early.
    void operator()(lxw_workbook *book) const { lxw_workbook_free(book); }
};

QString number(qint64 value)
{
    // The English locale groups with commas: 1048576 becomes "1,048,576".
    return QLocale(QLocale::English).toString(value);
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

void check(lxw_error error, const QString &path)
{
    if (error != LXW_NO_ERROR)
        throw ExportError(QStringLiteral("無法寫入 %1：%2")
                              .arg(nativePath(path), QString::fromUtf8(lxw_strerror(error))));
}

lxw_datetime toLxw(const QDate &date, const QTime &time)
{
    // Zero-initialised, so a date-only value keeps zero time fields and a time-only value keeps
    // zero date fields.
    lxw_datetime value{};
    if (date.isValid()) {
        value.year = date.year();
        value.month = date.month();
        value.day = date.day();
    }
    if (time.isValid()) {
        value.hour = time.hour();
        value.min = time.minute();
        // Milliseconds fold into fractional seconds: 12:00:01.250 gives sec 1.25.
        value.sec = time.second() + time.msec() / 1000.0;
    }
    return value;
}

// A cell's text cut to what a spreadsheet cell holds, never inside a surrogate pair.
QByteArray cellText(QString text)
{
    if (text.size() > kMaxCellText) {
        qsizetype cut = kMaxCellText;
        // If character 32767 is a high surrogate, cutting after it would split a pair, so 32766
        // characters are kept.
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
        text.truncate(cut);
    }
    return text.toUtf8();
}

class SheetWriter
{
public:
    SheetWriter(lxw_workbook *book, lxw_worksheet *sheet, const QString &path)
        : m_book(book), m_sheet(sheet), m_path(path)
    {
    }

    lxw_format *format(const QString &numberFormat)
    {
        // Each distinct format string adds one workbook format, looked up again on later calls;
        // empty means General (null).
        if (numberFormat.isEmpty())
            return nullptr;
        auto found = m_formats.constFind(numberFormat);
        if (found != m_formats.constEnd())
            return found.value();
        lxw_format *created = workbook_add_format(m_book);
        format_set_num_format(created, numberFormat.toUtf8().constData());
        m_formats.insert(numberFormat, created);
        return created;
    }

    void text(lxw_row_t row, lxw_col_t col, const QString &value, lxw_format *fmt = nullptr)
    {
        // Empty text writes nothing, leaving the cell blank.
        if (value.isEmpty())
            return;
        check(worksheet_write_string(m_sheet, row, col, cellText(value).constData(), fmt), m_path);
    }

    void cell(const qor::DataSet &dataSet, int record, const SheetColumn &column, lxw_row_t row,
              lxw_col_t col, lxw_format *fmt)
    {
        switch (column.kind) {
        case CellKind::Text:
            text(row, col, dataSet.textAt(record, column.field, true));
            return;
        case CellKind::Number: {
            const QVariant value = dataSet.valueAt(record, column.field);
            if (value.isNull())
                return;
            bool ok = false;
            const double number = value.toDouble(&ok);
            // Values that do not convert, NaN, infinities and magnitudes beyond 2^53 (e.g. 1e16)
            // fall back to the text the grid shows.
            if (!ok || !std::isfinite(number) || std::fabs(number) > kMaxExactInteger) {
                text(row, col, dataSet.textAt(record, column.field, true));
                return;
            }
            check(worksheet_write_number(m_sheet, row, col, number, fmt), m_path);
            return;
        }
        case CellKind::Boolean: {
            const QVariant value = dataSet.valueAt(record, column.field);
            if (value.isNull())
                return;
            // Booleans are written without a number format.
            check(worksheet_write_boolean(m_sheet, row, col, value.toBool(), nullptr), m_path);
            return;
        }
        case CellKind::Date:
        case CellKind::Time:
        case CellKind::DateTime: {
            const QVariant value = dataSet.valueAt(record, column.field);
            if (value.isNull())
                return;
            lxw_datetime when{};
            if (column.kind == CellKind::Time) {
                const QTime time = value.toTime();
                if (!time.isValid())
                    return;
                when = toLxw(QDate(), time);
            } else if (column.kind == CellKind::Date) {
                const QDate date = value.toDate();
                if (!date.isValid())
                    return;
                when = toLxw(date, QTime());
            } else {
                const QDateTime moment = value.toDateTime();
                if (!moment.isValid())
                    return;
                when = toLxw(moment.date(), moment.time());
            }
            // Spreadsheets count days from 1900; earlier dates stay as the user sees them.
            if (column.kind != CellKind::Time && when.year < 1900) {
                text(row, col, dataSet.textAt(record, column.field, true));
                return;
            }
            check(worksheet_write_datetime(m_sheet, row, col, &when, fmt), m_path);
            return;
        }
        }
    }

private:
    lxw_workbook *m_book;
    lxw_worksheet *m_sheet;
    QString m_path;
    QHash<QString, lxw_format *> m_formats;
};

// Ends the progress whatever happens.
struct ProgressScope {
    // May be null, in which case nothing is called.
    ExportProgress *progress;
    ~ProgressScope()
    {
        if (progress)
            progress->end();
    }
};

} // namespace

QString sheetNameFor(const QString &caption)
{
    QString name;
    for (const QChar c : caption) {
        // Characters a worksheet name cannot hold, and control characters, become "_".
        if (QStringLiteral("[]:*?/\\").contains(c) || c.category() == QChar::Other_Control)
            name.append(QLatin1Char('_'));
        else
            name.append(c);
    }
    name = name.trimmed();
    // Apostrophes are stripped at both ends; the trailing pass runs after the cut, which can
    // expose one.
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    // If index 30 is a high surrogate, keeping 31 would split a pair, so 30 are kept.
    if (name.size() > 31)
        name.truncate(name.at(30).isHighSurrogate() ? 30 : 31);
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

bool writeWorkbook(const qor::DataSet &dataSet, const QList<SheetColumn> &columns,
                   const QString &sheetName, const QString &path, ExportProgress *progress)
{
    // An inactive dataset counts as zero rows: only the header is written.
    const int rows = dataSet.active() ? dataSet.recordCount() : 0;
    // Plus one for the header: with LXW_ROW_MAX 1048576, 1048576 records need 1048577 rows and are
    // refused.
    if (qint64(rows) + 1 > LXW_ROW_MAX)
        throw ExportError(QStringLiteral("共 %1 筆資料，超過 Excel 工作表 %2 列的上限；"
                                         "請縮小查詢範圍後再匯出。")
                              .arg(number(rows), number(LXW_ROW_MAX)));
    if (columns.size() > LXW_COL_MAX)
        throw ExportError(QStringLiteral("共 %1 個欄位，超過 Excel 工作表 %2 欄的上限。")
                              .arg(number(columns.size()), number(LXW_COL_MAX)));

    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    // The file name is empty when the path ends in a separator.
    if (target.fileName().isEmpty())
        throw ExportError(QStringLiteral("沒有指定檔案名稱。"));
    if (!folder.exists())
        throw ExportError(
            QStringLiteral("資料夾 %1 不存在。").arg(nativePath(folder.absolutePath())));
    if (target.isDir())
        throw ExportError(QStringLiteral("%1 是資料夾，不能當作檔案名稱。").arg(nativePath(path)));

    // Reserve a temporary name beside the target; the writer creates the file itself (with
    // the user's usual permissions) when it assembles the workbook.
    QString temporary;
    {
        // For "report.xlsx" the name is ".report.xlsx." plus six random characters; the same
        // folder keeps the final rename on one file system.
        QTemporaryFile reserve(
            folder.filePath(QLatin1Char('.') + target.fileName() + QStringLiteral(".XXXXXX")));
        // The name is kept after reserve closes, then the file is deleted so libxlsxwriter creates
        // it itself.
        reserve.setAutoRemove(false);
        if (!reserve.open())
            throw ExportError(QStringLiteral("無法在資料夾 %1 建立檔案：%2")
                                  .arg(nativePath(folder.absolutePath()), reserve.errorString()));
        temporary = reserve.fileName();
    }
    QFile::remove(temporary);
    // Removes the temporary file on every exit until it is dismissed after the rename.
    auto removeTemporary = qScopeGuard([&temporary] { QFile::remove(temporary); });

    // Declared before book, so on an early exit the workbook is freed first, then end() runs, then
    // the temporary file goes.
    ProgressScope progressScope{progress};
    if (progress)
        progress->begin(rows);

    lxw_workbook_options options{};
    // Rows are flushed as they are written, so they must go out in order, each once.
    options.constant_memory = LXW_TRUE;
    const QByteArray temporaryName = QFile::encodeName(temporary);
    std::unique_ptr<lxw_workbook, WorkbookFree> book(
        workbook_new_opt(temporaryName.constData(), &options));
    if (!book)
        throw ExportError(QStringLiteral("無法建立活頁簿 %1。").arg(nativePath(path)));
    lxw_worksheet *sheet =
        workbook_add_worksheet(book.get(), sheetNameFor(sheetName).toUtf8().constData());
    if (!sheet)
        throw ExportError(
            QStringLiteral("無法建立工作表（暫存資料夾 %1 無法寫入）。").arg(QDir::tempPath()));

    SheetWriter writer(book.get(), sheet, path);
    lxw_format *headerFormat = workbook_add_format(book.get());
    format_set_bold(headerFormat);
    format_set_bottom(headerFormat, LXW_BORDER_THIN);
    format_set_align(headerFormat, LXW_ALIGN_CENTER);

    const auto lastColumn = lxw_col_t(columns.size() - 1);
    if (!columns.isEmpty()) {
        // In constant-memory mode the layout must be set before the first row is written.
        for (lxw_col_t c = 0; c <= lastColumn; ++c)
            check(worksheet_set_column(sheet, c, c, columns.at(c).width, nullptr), path);
        worksheet_freeze_panes(sheet, 1, 0);
        // The filter spans the header (row 0) through the last record's row, which equals rows.
        check(worksheet_autofilter(sheet, 0, 0, lxw_row_t(rows), lastColumn), path);
    }
    for (lxw_col_t c = 0; c < lxw_col_t(columns.size()); ++c) {
        const QString &header = columns.at(c).header;
        check(worksheet_write_string(sheet, 0, c, cellText(header).constData(), headerFormat),
              path);
    }

    // Formats are resolved once per column, so the record loop never touches the hash.
    QList<lxw_format *> formats;
    for (const SheetColumn &column : columns)
        formats.append(writer.format(column.numberFormat));

    for (int record = 0; record < rows; ++record) {
        // Records shift down one row to leave row 0 for the header.
        const auto row = lxw_row_t(record + 1);
        for (lxw_col_t c = 0; c < lxw_col_t(columns.size()); ++c)
            writer.cell(dataSet, record, columns.at(c), row, c, formats.at(c));
        // A cancel returns at once; the guards free the book, end the progress and delete the
        // temporary file.
        if (progress && !progress->advance(record + 1))
            return false;
    }

    if (progress)
        progress->writing();
    // workbook_close frees the workbook, so ownership is released first to avoid a second free by
    // WorkbookFree.
    const lxw_error closed = workbook_close(book.release());
    check(closed, path);
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    // Only a closed, complete file is moved onto the target path.
    if (std::rename(temporaryName.constData(), targetName.constData()) != 0)
        throw ExportError(QStringLiteral("無法儲存為 %1：%2")
                              .arg(nativePath(path), QString::fromLocal8Bit(std::strerror(errno))));
    // After a successful rename the guard must not delete the file that now sits at the target.
    removeTemporary.dismiss();
    return true;
}

} // namespace exporter
