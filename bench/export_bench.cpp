// E1 export: 100,000 rows through the export library, against writing the same cells with
// libxlsxwriter directly in a loop (docs/performance.md).

#include "platform/core/desktop_services.h"
#include "platform/data/client_data_set.h"
#include "platform/data/field.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>
#include <xlsxwriter.h>

namespace
{

using qor::FieldType;
using ExportEntry = void (*)(QObject *);

// Reads the row count from QOR_BENCH_EXPORT_ROWS. An unset, non-numeric, zero or negative value
// falls back to 100,000, so 500 builds 500 rows while -3 still builds 100,000.
int rowCount()
{
    bool ok = false;
    const int rows = qEnvironmentVariableIntValue("QOR_BENCH_EXPORT_ROWS", &ok);
    return ok && rows > 0 ? rows : 100000;
}

// A data module like the entry-settings one: codes, names, account codes, a quantity, an
// amount with a display format, a date and a time stamp.
struct Table {
    // The export entry point receives this object, not the dataset. It owns the dataset as a Qt
    // child, so both go away together.
    QObject module;
    // Non-owning pointer to the child created in the constructor.
    qor::ClientDataSet *dataSet = nullptr;

    Table()
    {
        module.setObjectName(QStringLiteral("dmBench"));
        dataSet = new qor::ClientDataSet(&module);
        dataSet->setObjectName(QStringLiteral("cdsMaster"));
        // Definition order fixes the field indexes that the fill loop and BM_DirectLibxlsxwriter
        // use by number: 0 CODE, 1 NAME, 2 to 7 ACC1 to ACC6, 8 QTY, 9 AMOUNT, 10 DUE, 11 STAMP.
        // Inserting a field here shifts all of them.
        auto &defs = dataSet->fieldDefs();
        defs.add(QStringLiteral("CODE"), FieldType::String, 10);
        defs.add(QStringLiteral("NAME"), FieldType::String, 40);
        for (int a = 1; a <= 6; ++a)
            defs.add(QStringLiteral("ACC%1").arg(a), FieldType::String, 12);
        defs.add(QStringLiteral("QTY"), FieldType::Integer);
        auto &amount = defs.add(QStringLiteral("AMOUNT"), FieldType::BCD);
        amount.precision = 13;
        amount.scale = 4;
        defs.add(QStringLiteral("DUE"), FieldType::Date);
        defs.add(QStringLiteral("STAMP"), FieldType::DateTime);
        // The display format is set on the AMOUNT field that createDataSet has just built, not on
        // its definition.
        dataSet->createDataSet();
        dataSet->fieldByName("AMOUNT")->setDisplayFormat(QStringLiteral("#,##0.00"));
        const int rows = rowCount();
        const QDate start(2020, 1, 1);
        // Paired with enableControls after the loop, so controls stay suspended only while the
        // rows are appended.
        dataSet->disableControls();
        for (int i = 0; i < rows; ++i) {
            dataSet->append();
            // The code is K plus the row number zero-padded to seven digits, so row 42 gives
            // K0000042 and codes sort in row order.
            dataSet->field(0)->setAsString(QStringLiteral("K%1").arg(i, 7, 10, QLatin1Char('0')));
            // The names carry non-ASCII text, so the export has to write multi-byte strings.
            dataSet->field(1)->setAsString(QStringLiteral("進口原料第%1號").arg(i));
            for (int a = 1; a <= 6; ++a)
                dataSet->field(1 + a)->setAsString(
                    QStringLiteral("%1-%2").arg(1100 + a).arg(i % 997, 3, 10, QLatin1Char('0')));
            dataSet->field(8)->setAsInteger(i);
            // The BCD amount is set from a four-decimal string of i × 1.25; row 3 gives 3.7500.
            dataSet->field(9)->setAsString(QString::number(i * 1.25, 'f', 4));
            // Dates step one day per row from the start date and wrap after 3,000 days, so row
            // 3,000 repeats row 0's date.
            dataSet->field(10)->setValue(start.addDays(i % 3000));
            // The stamp is the row's date at 08:mm:00 with mm = i mod 60. Row 125 is five days
            // past the start date at 08:05:00.
            dataSet->field(11)->setValue(QDateTime(start.addDays(i % 3000), QTime(8, i % 60, 0)));
            dataSet->post();
        }
        dataSet->enableControls();
    }
};

// A function-local static, so the table is built on first call, shared by both benchmarks and
// destroyed at exit.
Table &table()
{
    static Table shared;
    return shared;
}

// One temporary directory for the whole run. Both output files are written into it, and it is
// removed when the static is destroyed at exit.
QTemporaryDir &folder()
{
    static QTemporaryDir shared;
    return shared;
}

void BM_ExportThroughLibrary(benchmark::State &state)
{
    Table &data = table();
    // The library is looked up next to the benchmark executable. If it cannot be loaded, the case
    // is skipped with the loader's error text instead of aborting the run.
    QLibrary library(QCoreApplication::applicationDirPath() +
                     QStringLiteral("/libExportExcelDataModule.so"));
    if (!library.load()) {
        state.SkipWithError(library.errorString().toUtf8().constData());
        return;
    }
    // The symbol is cast to a function that takes the module QObject and returns nothing.
    auto entry = reinterpret_cast<ExportEntry>(library.resolve("ExportDataModuleToExcel"));
    const QString path = folder().filePath(QStringLiteral("library.xlsx"));
    auto *desktop = qor::DesktopServices::instance();
    // Every save request is answered with the fixed library.xlsx path and true, so each iteration
    // is handed the same target.
    desktop->setSaveFileResponder([path](const qor::SaveFileRequest &, QString &answer) {
        answer = path;
        return true;
    });
    // Reports success for any path without opening anything.
    desktop->setDocumentOpener([](const QString &) { return true; });
    for (auto _ : state) {
        entry(&data.module);
        if (!QFile::exists(path))
            state.SkipWithError("the library wrote no file");
    }
    // Counters are set after the timed loop. MiB is the size of the file left at the path, and it
    // is 0 if there is none.
    state.counters["rows"] = data.dataSet->recordCount();
    state.counters["MiB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

// The same cells, prepared beforehand, written straight through libxlsxwriter with the
// same workbook options, header row, freeze, filter and formats.
void BM_DirectLibxlsxwriter(benchmark::State &state)
{
    // Everything read from the dataset is converted before the timed loop, so only libxlsxwriter's
    // work is measured.
    Table &data = table();
    qor::DataSet &ds = *data.dataSet;
    const int rows = ds.recordCount();
    std::vector<std::string> headers;
    for (qor::Field *f : ds.fields())
        headers.push_back(f->displayLabel().toStdString());
    const auto count = static_cast<size_t>(rows);
    std::vector<std::vector<std::string>> texts(count);
    std::vector<double> quantities(count), amounts(count);
    std::vector<lxw_datetime> dues(count), stamps(count);
    for (int r = 0; r < rows; ++r) {
        // Columns 0 to 7 (CODE, NAME, ACC1 to ACC6) are written as their display text.
        for (int c = 0; c < 8; ++c)
            texts[size_t(r)].push_back(ds.textAt(r, ds.field(c)).toStdString());
        quantities[size_t(r)] = ds.valueAt(r, ds.field(8)).toDouble();
        amounts[size_t(r)] = ds.valueAt(r, ds.field(9)).toDouble();
        const QDate due = ds.valueAt(r, ds.field(10)).toDate();
        // Dates get a zero time so they land on whole days.
        dues[size_t(r)] = lxw_datetime{due.year(), due.month(), due.day(), 0, 0, 0};
        const QDateTime stamp = ds.valueAt(r, ds.field(11)).toDateTime();
        stamps[size_t(r)] =
            lxw_datetime{stamp.date().year(), stamp.date().month(),  stamp.date().day(),
                         stamp.time().hour(), stamp.time().minute(), double(stamp.time().second())};
    }
    const QByteArray path = QFile::encodeName(folder().filePath(QStringLiteral("direct.xlsx")));
    for (auto _ : state) {
        lxw_workbook_options options{};
        // In constant_memory mode libxlsxwriter flushes a row once a later row is written. The
        // header row and then the data rows must therefore be written in increasing row order, as
        // the loops below do.
        options.constant_memory = LXW_TRUE;
        lxw_workbook *book = workbook_new_opt(path.constData(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(book, "Sheet1");
        lxw_format *bold = workbook_add_format(book);
        format_set_bold(bold);
        lxw_format *money = workbook_add_format(book);
        format_set_num_format(money, "#,##0.00");
        lxw_format *day = workbook_add_format(book);
        format_set_num_format(day, "yyyy/mm/dd");
        lxw_format *moment = workbook_add_format(book);
        format_set_num_format(moment, "yyyy/mm/dd hh:mm:ss");
        // Each column gets width 12 and no column format.
        for (lxw_col_t c = 0; c < headers.size(); ++c)
            worksheet_set_column(sheet, c, c, 12, nullptr);
        worksheet_freeze_panes(sheet, 1, 0);
        // The filter range covers the header and every data row. With 100,000 rows that is rows 0
        // to 100,000 and columns 0 to 11.
        worksheet_autofilter(sheet, 0, 0, lxw_row_t(rows), lxw_col_t(headers.size() - 1));
        for (lxw_col_t c = 0; c < headers.size(); ++c)
            worksheet_write_string(sheet, 0, c, headers[c].c_str(), bold);
        for (int r = 0; r < rows; ++r) {
            const auto row = lxw_row_t(r + 1);
            for (lxw_col_t c = 0; c < 8; ++c)
                worksheet_write_string(sheet, row, c, texts[size_t(r)][c].c_str(), nullptr);
            worksheet_write_number(sheet, row, 8, quantities[size_t(r)], nullptr);
            worksheet_write_number(sheet, row, 9, amounts[size_t(r)], money);
            worksheet_write_datetime(sheet, row, 10, &dues[size_t(r)], day);
            worksheet_write_datetime(sheet, row, 11, &stamps[size_t(r)], moment);
        }
        // workbook_close writes the file and frees the workbook and its formats. A failure skips
        // the case.
        if (workbook_close(book) != LXW_NO_ERROR)
            state.SkipWithError("libxlsxwriter could not write the file");
    }
    state.counters["rows"] = rows;
}

} // namespace

// Direct is registered first, so it runs before the library case; each case runs exactly three
// timed iterations.
BENCHMARK(BM_DirectLibxlsxwriter)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportThroughLibrary)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    // Defaults Qt to the offscreen platform unless the caller chose one, so the benchmark runs
    // without a display. This must happen before QApplication is constructed.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Unknown command-line options end the run with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    table(); // the rows are built before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
