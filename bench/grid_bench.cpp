// G1 grid scroll: our grid over a 100,000-row client dataset against a plain QTableView over
// QSqlQueryModel with the same rows fully fetched. Each iteration attaches the rows to a
// shown grid, moves to the last row and paints; building the rows is not timed.
#include "platform/data/client_data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/widgets/data_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

// Shared by both grids so they scroll over the same number of rows.
constexpr int rowCount = 100000;

// Fills four columns with the same values the SQLite table gets in plainTableView. It leaves the
// cursor on the first row and hands ownership to the caller.
std::unique_ptr<qor::ClientDataSet> makeRows()
{
    auto ds = std::make_unique<qor::ClientDataSet>();
    ds->fieldDefs().add(QStringLiteral("CODE"), qor::FieldType::String, 10);
    ds->fieldDefs().add(QStringLiteral("NAME"), qor::FieldType::String, 30);
    ds->fieldDefs().add(QStringLiteral("QTY"), qor::FieldType::Integer);
    ds->fieldDefs().add(QStringLiteral("DONE"), qor::FieldType::Boolean);
    ds->createDataSet();
    // Paired with enableControls after the cursor is back on the first row.
    ds->disableControls();
    // Field pointers are looked up once instead of on every row.
    qor::Field *code = ds->field(0), *name = ds->field(1), *qty = ds->field(2),
               *done = ds->field(3);
    for (int i = 0; i < rowCount; ++i) {
        ds->append();
        // Codes are C plus seven zero-padded digits, for example C0000042.
        code->setAsString(QStringLiteral("C%1").arg(i, 7, 10, QLatin1Char('0')));
        name->setAsString(QStringLiteral("品名 %1").arg(i));
        qty->setAsInteger(i);
        // DONE is true on even rows, matching the bool bound in plainTableView.
        done->setAsBoolean(i % 2 == 0);
        ds->post();
    }
    ds->first();
    ds->enableControls();
    return ds;
}

void BM_G1_OurGrid(benchmark::State &state)
{
    // Built once outside the loop, so filling the rows is not timed.
    auto ds = makeRows();
    for (auto _ : state) {
        // The data source and grid are created anew each iteration and destroyed at the end of the
        // loop body. Attaching, first layout, painting and teardown all fall inside the timing.
        qor::DataSource source;
        source.setDataSet(ds.get());
        qor::DataGrid grid;
        grid.resize(800, 600);
        grid.setDataSource(&source);
        grid.show();
        QApplication::processEvents();
        // The move to the last row goes through the dataset, not through the grid.
        ds->last();
        grid.viewport()->repaint();
        QApplication::processEvents();
        benchmark::DoNotOptimize(grid.currentIndex().row());
        // Rewinding outside the timing makes the next iteration again travel the full 100,000
        // rows.
        state.PauseTiming();
        ds->first();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_G1_OurGrid)->Unit(benchmark::kMillisecond);

void plainTableView(benchmark::State &state)
{
    // A named connection, so the default connection is untouched. BM_G1_PlainTableView removes it
    // by the same name.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    db.open();
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral(
            "create table ROWS (CODE varchar(10), NAME varchar(30), QTY int, DONE int)"));
        // One transaction around the inserts, so the 100,000 rows are committed once.
        db.transaction();
        q.prepare(QStringLiteral("insert into ROWS values (?, ?, ?, ?)"));
        for (int i = 0; i < rowCount; ++i) {
            q.addBindValue(QStringLiteral("C%1").arg(i, 7, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("品名 %1").arg(i));
            q.addBindValue(i);
            q.addBindValue(i % 2 == 0);
            q.exec();
        }
        db.commit();
    }
    QSqlQueryModel model;
    model.setQuery(QStringLiteral("select CODE, NAME, QTY, DONE from ROWS"), db);
    // setQuery loads only a first batch from SQLite. Fetching until canFetchMore is false gives
    // the view the complete model, as the comparison requires.
    while (model.canFetchMore())
        model.fetchMore();
    for (auto _ : state) {
        QTableView view;
        view.resize(800, 600);
        // Fixed section sizes keep the header from measuring every row.
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.setModel(&model);
        view.show();
        QApplication::processEvents();
        const QModelIndex last = model.index(model.rowCount() - 1, 0);
        view.setCurrentIndex(last);
        view.scrollTo(last);
        view.viewport()->repaint();
        QApplication::processEvents();
        benchmark::DoNotOptimize(view.currentIndex().row());
    }
    // The model and the connection are released here so that no query still holds the connection
    // when the caller removes it.
    model.clear();
    db.close();
}

void BM_G1_PlainTableView(benchmark::State &state)
{
    plainTableView(state);
    // Called only after plainTableView has returned and its QSqlDatabase handle is gone; Qt warns
    // when a connection still in use is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
}
BENCHMARK(BM_G1_PlainTableView)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
