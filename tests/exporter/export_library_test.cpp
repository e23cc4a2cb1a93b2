/*
 * Tests the Excel export end to end. SmallTableExport builds a dataset with one column of each
 * type the grid shows, two hidden fields, a moved column and a text hook. The export then runs
 * either through the shared library, resolved by symbol name, or directly through
 * exporter::exportDataModule. readWorkbook reads the written file back as JSON. The tests compare
 * the sheet name, frozen pane, filter range, header labels and each cell's type, value and number
 * format, and check that a hundred thousand rows survive first to last.
 */
#include "export_fixture.h"
#include "exporter/data_module_export.h"
#include "exporter/export_progress.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QLibrary>

using qor::FieldType;

namespace
{

using ExportEntry = void (*)(QObject *);

QString libraryPath()
{
    // An unset QOR_BINARY_DIR yields an empty prefix, so the path becomes
    // "/bin/libExportExcelDataModule.so" and the load assertion in the test reports the failure.
    return qEnvironmentVariable("QOR_BINARY_DIR") +
           QStringLiteral("/bin/libExportExcelDataModule.so");
}

// A table with every kind of column the grid shows; NAME is moved first, as the column
// layout does, and two fields are never shown.
class SmallTableExport : public ExportFixture
{
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        auto &defs = dataSet->fieldDefs();
        // Fields are added CODE first; the display order changes only through setIndex below.
        defs.add(QStringLiteral("CODE"), FieldType::String, 10);
        defs.add(QStringLiteral("NAME"), FieldType::String, 40);
        defs.add(QStringLiteral("QTY"), FieldType::Integer);
        auto &amount = defs.add(QStringLiteral("AMOUNT"), FieldType::BCD);
        // Four stored decimals take "1234.5000" exactly; the display format set later, not the
        // scale, is what the test expects as the cell format.
        amount.precision = 13;
        amount.scale = 4;
        defs.add(QStringLiteral("RATE"), FieldType::Float);
        defs.add(QStringLiteral("DUE"), FieldType::Date);
        defs.add(QStringLiteral("STAMP"), FieldType::DateTime);
        defs.add(QStringLiteral("ACTIVE"), FieldType::Boolean);
        defs.add(QStringLiteral("DOCDATE"), FieldType::String, 8);
        defs.add(QStringLiteral("SECRET"), FieldType::String, 10);
        defs.add(QStringLiteral("INTERNAL"), FieldType::String, 10);
        // Fields exist only after createDataSet, so every fieldByName call below must follow it.
        dataSet->createDataSet();
        const QList<std::pair<QString, QString>> labels = {
            {"CODE", "代號"},      {"NAME", "名稱"},   {"QTY", "數量"},
            {"AMOUNT", "金額"},    {"RATE", "匯率"},   {"DUE", "到期日"},
            {"STAMP", "異動時間"}, {"ACTIVE", "有效"}, {"DOCDATE", "單據日期"}};
        for (const auto &[name, label] : labels)
            dataSet->fieldByName(name)->setDisplayLabel(label);
        dataSet->fieldByName("AMOUNT")->setDisplayFormat(QStringLiteral("#,##0.00"));
        // SECRET is hidden by visibility and INTERNAL by provider flag; both must stay out, which
        // leaves nine of the eleven fields as columns.
        dataSet->fieldByName("SECRET")->setVisible(false);
        dataSet->fieldByName("INTERNAL")->setProviderFlags(qor::ProviderFlag::Hidden);
        // Moving NAME to index 0 puts its label ahead of CODE's, matching the headers list.
        dataSet->fieldByName("NAME")->setIndex(0);
        // Stored as digits, shown with separators: the text the user sees goes out.
        dataSet->fieldByName("DOCDATE")->setOnGetText([](qor::Field *f, QString &text, bool) {
            const QString raw = f->asString();
            // "20040901" becomes "2004/09/01"; any other length passes through unchanged, so the
            // empty value of A02 stays empty and the test expects an empty cell.
            text = raw.size() == 8 ? raw.left(4) + '/' + raw.mid(4, 2) + '/' + raw.right(2) : raw;
        });

        addRow("A01", "進口原料", 12, "1234.5000", 0.25, QDate(2004, 9, 1),
               QDateTime(QDate(2026, 12, 12), QTime(8, 30, 15)), true, "20040901");
        // The tab, ampersand and angle brackets must come back as the same text; the negative and
        // very small numbers check sign and precision.
        addRow("A02", "tab\there & <b>", -3, "-0.1250", 1e-3, QDate(1999, 12, 31),
               QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)), false, "");
        // Nulls stay empty cells.
        dataSet->append();
        // Only CODE is set, so every other column of this row is null.
        dataSet->fieldByName("CODE")->setAsString("A03");
        dataSet->post();
    }

    void addRow(const QString &code, const QString &name, int qty, const QString &amount,
                double rate, const QDate &due, const QDateTime &stamp, bool active,
                const QString &docDate)
    {
        dataSet->append();
        dataSet->fieldByName("CODE")->setAsString(code);
        dataSet->fieldByName("NAME")->setAsString(name);
        dataSet->fieldByName("QTY")->setAsInteger(qty);
        dataSet->fieldByName("AMOUNT")->setAsString(amount);
        dataSet->fieldByName("RATE")->setAsFloat(rate);
        dataSet->fieldByName("DUE")->setValue(due);
        dataSet->fieldByName("STAMP")->setValue(stamp);
        dataSet->fieldByName("ACTIVE")->setAsBoolean(active);
        dataSet->fieldByName("DOCDATE")->setAsString(docDate);
        // SECRET and INTERNAL get values, so their absence from the sheet comes from hiding, not
        // from empty data.
        dataSet->fieldByName("SECRET")->setAsString("x");
        dataSet->fieldByName("INTERNAL")->setAsString("y");
        dataSet->post();
    }
};

QJsonObject cellOf(const QJsonObject &book, int row, int col)
{
    // Row 0 of "rows" is the header; data rows start at 1.
    return book["rows"].toArray().at(row).toArray().at(col).toObject();
}

} // namespace

// The library loaded by path, as the window loads it, writes a workbook that a real reader
// finds complete: labels in the user's column order, typed cells, frozen header, filter.
TEST_F(SmallTableExport, LoadedLibraryWritesEveryCellTyped)
{
    QLibrary library(libraryPath());
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    // resolve gives null when the symbol is not exported, which the next assertion catches before
    // the call.
    auto entry = reinterpret_cast<ExportEntry>(library.resolve("ExportDataModuleToExcel"));
    ASSERT_NE(entry, nullptr);
    entry(dataModule);
    // Unloading before the checks shows that the recorded dialog and opened documents do not
    // depend on the library's code staying mapped.
    library.unload();
    // What the library handed to the shared layer outlives the window's release of it.
    const auto &asked = qor::DesktopServices::instance()->saveFileLog();
    // Exactly one save dialog is asked for; its caption and filter come from the library.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.at(0).caption, QStringLiteral("匯出資料至 Excel"));
    EXPECT_EQ(asked.at(0).filter, QStringLiteral("Excel 活頁簿 (*.xlsx)"));

    ASSERT_TRUE(QFile::exists(savePath)) << messages().join('\n').toStdString();
    EXPECT_EQ(qor::DesktopServices::instance()->openedDocuments(), QStringList{savePath});
    EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();

    const QJsonObject book = readWorkbook("cells", savePath);
    EXPECT_EQ(book["sheets"].toArray().at(0).toString(), QStringLiteral("進口常用分錄"));
    EXPECT_EQ(book["freeze"].toString(), "A2");
    // Nine columns give A to I, and the header plus three data rows give 4.
    EXPECT_EQ(book["filter"].toString(), "A1:I4");
    const QJsonArray rows = book["rows"].toArray();
    ASSERT_EQ(rows.size(), 4);

    const QStringList headers = {"名稱",   "代號",     "數量", "金額",    "匯率",
                                 "到期日", "異動時間", "有效", "單據日期"};
    ASSERT_EQ(rows.at(0).toArray().size(), headers.size());
    for (int c = 0; c < headers.size(); ++c) {
        EXPECT_EQ(cellOf(book, 0, c)["value"].toString(), headers.at(c)) << c;
        EXPECT_EQ(cellOf(book, 0, c)["type"].toString(), "s") << c;
        // The bold flags are indexed by column, one for each header cell.
        EXPECT_TRUE(book["bold"].toArray().at(c).toBool()) << c;
    }

    struct Expected {
        int row, col;
        const char *type;
        QJsonValue value;
        const char *format;
    };
    // AMOUNT's "1234.5000" is expected as the number 1234.5 with the field's display format, dates
    // as midnight ISO values, and DOCDATE as the hook's text rather than the stored digits.
    const QList<Expected> cells = {
        {1, 0, "s", "進口原料", "General"},
        {1, 1, "s", "A01", "General"},
        {1, 2, "n", 12, "General"},
        {1, 3, "n", 1234.5, "#,##0.00"},
        {1, 4, "n", 0.25, "General"},
        {1, 5, "d", "2004-09-01T00:00:00", "yyyy/mm/dd"},
        {1, 6, "d", "2026-12-12T08:30:15", "yyyy/mm/dd hh:mm:ss"},
        {1, 7, "b", true, "General"},
        {1, 8, "s", "2004/09/01", "General"},
        {2, 0, "s", "tab\there & <b>", "General"},
        {2, 2, "n", -3, "General"},
        {2, 3, "n", -0.125, "#,##0.00"},
        {2, 4, "n", 0.001, "General"},
        {2, 5, "d", "1999-12-31T00:00:00", "yyyy/mm/dd"},
        {2, 6, "d", "2000-01-01T00:00:00", "yyyy/mm/dd hh:mm:ss"},
        {2, 7, "b", false, "General"},
        {2, 8, "n", QJsonValue::Null, "General"},
        {3, 0, "n", QJsonValue::Null, "General"},
        {3, 1, "s", "A03", "General"},
        {3, 2, "n", QJsonValue::Null, "General"},
        {3, 5, "n", QJsonValue::Null, "General"},
        {3, 7, "n", QJsonValue::Null, "General"},
    };
    // Only the listed cells are checked; the other columns of row 3 are not.
    for (const Expected &e : cells) {
        const QJsonObject cell = cellOf(book, e.row, e.col);
        EXPECT_EQ(cell["type"].toString(), e.type) << e.row << "," << e.col;
        EXPECT_EQ(cell["value"], e.value) << e.row << "," << e.col;
        EXPECT_EQ(cell["format"].toString(), e.format) << e.row << "," << e.col;
    }
}

// A hundred thousand rows come back complete, first to last.
TEST_F(ExportFixture, HundredThousandRowsReadBackComplete)
{
    dataSet->fieldDefs().add(QStringLiteral("CODE"), FieldType::String, 10);
    dataSet->fieldDefs().add(QStringLiteral("QTY"), FieldType::Integer);
    dataSet->fieldDefs().add(QStringLiteral("DUE"), FieldType::Date);
    dataSet->createDataSet();
    const int rows = 100000;
    const QDate start(2020, 1, 1);
    // enableControls below must pair with this call, after all hundred thousand appends are
    // posted.
    dataSet->disableControls();
    for (int i = 0; i < rows; ++i) {
        dataSet->append();
        // Keys are zero-padded to six digits: i = 42 gives "K000042", and the last row gives
        // "K099999".
        dataSet->field(0)->setAsString(QStringLiteral("K%1").arg(i, 6, 10, QLatin1Char('0')));
        dataSet->field(1)->setAsInteger(i);
        // Dates repeat every 3000 days. For i = 99999, 99999 % 3000 = 999, so the last date is
        // 2020-01-01 plus 999 days, as the check below computes.
        dataSet->field(2)->setValue(start.addDays(i % 3000));
        dataSet->post();
    }
    dataSet->enableControls();

    // exportDataModule returns the path it wrote, which must be the fixture's savePath.
    ASSERT_EQ(exporter::exportDataModule(dataModule), savePath);
    const QJsonObject summary = readWorkbook("summary", savePath);
    // One more than the data rows, for the header.
    EXPECT_EQ(summary["rows"].toInt(), rows + 1);
    EXPECT_EQ(summary["first"].toArray(), QJsonArray({"K000000", 0, "2020-01-01T00:00:00"}));
    EXPECT_EQ(summary["last"].toArray(),
              QJsonArray({"K099999", 99999,
                          start.addDays(99999 % 3000).toString(Qt::ISODate) + "T00:00:00"}));
    // Every one of the three columns is filled in all hundred thousand data rows.
    EXPECT_EQ(summary["filled"].toArray(), QJsonArray({rows, rows, rows}));
}
