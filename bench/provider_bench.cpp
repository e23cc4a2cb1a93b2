// Opening the module's rows: through the application server into a client dataset, compared
// with reading the same SELECT straight through Qt SQL; the memory the open dataset holds
// against the raw bytes of its values; locating on the sorted key against std::lower_bound;
// saving one record against the same statements through QSqlQuery. One process, one
// generated database of 100,000 entries over 5,000 accounts (override with QOR_BENCH_ROWS /
// QOR_BENCH_ACCOUNTS). At the end each ratio of medians is printed on a line of its own
// ("P1 1.84"); scripts/run-bench.sh collects those lines.
#include "data/dataset_utils.h"
#include "data/ur_client_dataset.h"
#include "hostapp/core/database.h"
#include "hostapp/core/volume_data.h"
#include "platform/data/app_server.h"
#include "platform/data/field.h"
#include "platform/server/server_connection.h"

#include <QApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Selects every NWFJDF column plus, for each of JDF002 through JDF012, the NDA002 of the VMKNDA
// row whose NDA001 matches, named JDFnnnC. Left joins keep entries that have no matching account.
const char *const EntrySelect = "select NWFJDF.* ,\n"
                                "NDA02.NDA002 as JDF002C,NDA03.NDA002 as JDF003C,\n"
                                "NDA04.NDA002 as JDF004C,NDA05.NDA002 as JDF005C,\n"
                                "NDA06.NDA002 as JDF006C,NDA07.NDA002 as JDF007C,\n"
                                "NDA08.NDA002 as JDF008C,NDA09.NDA002 as JDF009C,\n"
                                "NDA10.NDA002 as JDF010C,NDA11.NDA002 as JDF011C,\n"
                                "NDA12.NDA002 as JDF012C\n"
                                "  from NWFJDF\n"
                                "left join VMKNDA as NDA02 on (NDA02.NDA001=JDF002)\n"
                                "left join VMKNDA as NDA03 on (NDA03.NDA001=JDF003)\n"
                                "left join VMKNDA as NDA04 on (NDA04.NDA001=JDF004)\n"
                                "left join VMKNDA as NDA05 on (NDA05.NDA001=JDF005)\n"
                                "left join VMKNDA as NDA06 on (NDA06.NDA001=JDF006)\n"
                                "left join VMKNDA as NDA07 on (NDA07.NDA001=JDF007)\n"
                                "left join VMKNDA as NDA08 on (NDA08.NDA001=JDF008)\n"
                                "left join VMKNDA as NDA09 on (NDA09.NDA001=JDF009)\n"
                                "left join VMKNDA as NDA10 on (NDA10.NDA001=JDF010)\n"
                                "left join VMKNDA as NDA11 on (NDA11.NDA001=JDF011)\n"
                                "left join VMKNDA as NDA12 on (NDA12.NDA001=JDF012)";

// Provider metadata naming NWFJDF as the table keyed on JDF001, with EntrySelect embedded as its
// SQL. OpenedServer sets it as ProviderMetaData.
QString metaphor()
{
    return QStringLiteral("<?xml version=\"1.0\"?><Projects Version=\"0.19\"><Project "
                          "ProjectName=\"RVTPX42\" ProjectVersion=\"1.0.0.1\"><TableInfo "
                          "Unique_Table=\"NWFJDF\" Unique_Keys=\"JDF001\"><SQL><![CDATA[%1]]>"
                          "</SQL></TableInfo></Project></Projects>")
        .arg(QString::fromLatin1(EntrySelect));
}

// A server pack with MaxRows 0 and an empty filter and ordering, which openAll sends as its data
// request.
const QString AllRows = QStringLiteral("<QOR><ServerPack MaxRows=\"0\"><Filter><![CDATA[]]>"
                                       "</Filter><OrderBy><![CDATA[]]></OrderBy></ServerPack>"
                                       "</QOR>");

// Finds a line such as "VmRSS:   123456 kB" in /proc/self/status and returns the first number
// after the key, here 123456. It returns 0 when the file cannot be read or the key is missing.
long residentKiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
    return 0;
}

// Unset, non-numeric, zero or negative values give the fallback.
int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// The generated database, made once for the whole run.
struct Volume {
    // Holds the generated SQLite file and is deleted with it at exit.
    QTemporaryDir dir;
    QString path;
    QString connectionString;
    int rows = 0;

    Volume()
    {
        rows = envInt("QOR_BENCH_ROWS", 100000);
        path = dir.filePath(QStringLiteral("volume.sqlite"));
        // The schema is created first; the rows are then added through a separate Qt connection.
        qor::host::Database::createSqliteFile(path, qor::host::Database::Content::Schema);
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
            db.setDatabaseName(path);
            // The connection named "bench" stays registered and open after this block, and
            // database() and the Qt SQL benchmarks reuse it.
            db.open();
            qor::host::generateVolumeData(db, rows, envInt("QOR_BENCH_ACCOUNTS", 5000));
        }
        // The same file, described for the application server.
        connectionString = QStringLiteral("Provider=SQLite;Data Source=%1").arg(path);
    }
    // Valid only after volume() has run, because it looks up the connection registered in the
    // constructor.
    QSqlDatabase database() const { return QSqlDatabase::database(QStringLiteral("bench")); }
};

// main calls this before any benchmark, so generating the rows is never timed.
Volume &volume()
{
    static Volume v;
    return v;
}

struct OpenedServer {
    qor::ServerConnection connection;
    qor::AppServer *server = nullptr;
    // The app server exists only once the connection is open, so its properties are set after
    // open.
    OpenedServer()
    {
        connection.setServerName(QStringLiteral("DataProxy.Proxy"));
        connection.open();
        server = connection.appServer();
        server->setProperty(QStringLiteral("ConnectionString"), volume().connectionString);
        server->setProperty(QStringLiteral("ProviderMetaData"), metaphor());
    }
};

// Creates a client dataset on provider dspProxy and fills it from the response to AllRows. The
// caller owns it.
std::unique_ptr<TurClientDataSet> openAll(qor::AppServer *server)
{
    auto cds = std::make_unique<TurClientDataSet>();
    cds->setAppServer(server);
    cds->setProviderName(QStringLiteral("dspProxy"));
    cds->setData(cds->dataRequest(AllRows));
    return cds;
}

// Bytes the allocator has handed out and not taken back.
double heapInUse()
{
    // glibc's uordblks counts bytes in allocated heap chunks and hblkhd counts bytes in mmapped
    // blocks; the two are added together.
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// The raw bytes of the values a dataset holds: texts in UTF-8, numbers, dates and times
// 8 bytes, Null nothing.
double rawValueBytes(qor::DataSet &ds)
{
    double bytes = 0;
    const QList<qor::Field *> fields = ds.fields();
    for (int r = 0; r < ds.recordCount(); ++r) {
        for (const qor::Field *f : fields) {
            const QVariant v = ds.valueAt(r, f);
            if (v.isNull())
                continue;
            // For example, a six-letter ASCII code, a Null name and an integer count 6 + 0 + 8 =
            // 14 bytes. Each CJK character adds 3 bytes.
            bytes += v.typeId() == QMetaType::QString      ? double(v.toString().toUtf8().size())
                     : v.typeId() == QMetaType::QByteArray ? double(v.toByteArray().size())
                                                           : 8.0;
        }
    }
    return bytes;
}

void BM_ProviderIntoClientDataSet(benchmark::State &state)
{
    OpenedServer opened;
    // The baseline is taken after the server is opened, so the server's own memory is not counted
    // as held.
    const long before = residentKiB("VmRSS:");
    long held = 0;
    double heapHeld = 0;
    double raw = 0;
    for (auto _ : state) {
        const double heapBefore = heapInUse();
        auto cds = openAll(opened.server);
        // Both differences are taken while cds is still alive; it is freed only at the end of the
        // iteration. The reported values come from the last iteration.
        held = residentKiB("VmRSS:") - before;
        heapHeld = heapInUse() - heapBefore;
        if (cds->recordCount() != volume().rows)
            state.SkipWithError("row count differs");
        // Every open returns the same rows, so the raw size is computed once, outside the timing.
        if (raw == 0) {
            state.PauseTiming();
            raw = rawValueBytes(*cds);
            state.ResumeTiming();
        }
    }
    state.counters["rows"] = volume().rows;
    state.counters["held_MiB"] = double(held) / 1024.0;
    state.counters["heap_MiB"] = heapHeld / (1024.0 * 1024.0);
    state.counters["raw_MiB"] = raw / (1024.0 * 1024.0);
    // Heap bytes per raw value byte: 60 MiB held for 20 MiB raw gives 3.00, which main prints as
    // P4.
    state.counters["held_per_raw"] = raw > 0 ? heapHeld / raw : 0;
}

void BM_QSqlQueryModelFetchAll(benchmark::State &state)
{
    QSqlDatabase db = volume().database();
    for (auto _ : state) {
        QSqlQueryModel model;
        model.setQuery(QString::fromLatin1(EntrySelect), db);
        // Fetches every batch, matching what the client dataset holds.
        while (model.canFetchMore())
            model.fetchMore();
        if (model.rowCount() != volume().rows)
            state.SkipWithError("row count differs");
    }
}

void BM_PlainQueryLoop(benchmark::State &state)
{
    QSqlDatabase db = volume().database();
    for (auto _ : state) {
        QSqlQuery query(db);
        // Forward-only, so the driver does not keep rows already read.
        query.setForwardOnly(true);
        query.exec(QString::fromLatin1(EntrySelect));
        const int columns = query.record().count();
        int rows = 0;
        while (query.next()) {
            for (int i = 0; i < columns; ++i)
                benchmark::DoNotOptimize(query.value(i));
            ++rows;
        }
        if (rows != volume().rows)
            state.SkipWithError("row count differs");
    }
}

void BM_PartialKeyLocate(benchmark::State &state)
{
    OpenedServer opened;
    auto cds = openAll(opened.server);
    cds->last();
    // The last row's first four key characters, searched from the first row each time in the
    // dataset's unindexed order.
    const QString key = cds->fieldByName(QStringLiteral("JDF001"))->asString().left(4);
    for (auto _ : state) {
        cds->first();
        if (!cds->locate(QStringLiteral("JDF001"), key, qor::LocateOption::PartialKey))
            state.SkipWithError("not found");
    }
}

// The key column sorted, as the client dataset's index holds it, and two keys to look for:
// one in the last tenth and one near the start, so successive locations move the cursor.
struct SortedKeys {
    OpenedServer opened;
    std::unique_ptr<TurClientDataSet> cds;
    std::vector<QString> keys;
    QString far, near;
    // The dataset is indexed on JDF001 before its keys are copied. BM_LowerBoundOnSortedKeys needs
    // this vector in ascending order for std::lower_bound.
    SortedKeys()
    {
        cds = openAll(opened.server);
        cds->setIndexFieldNames(QStringLiteral("JDF001"));
        const qor::Field *key = cds->fieldByName(QStringLiteral("JDF001"));
        keys.reserve(size_t(cds->recordCount()));
        for (int r = 0; r < cds->recordCount(); ++r)
            keys.push_back(cds->valueAt(r, key).toString());
        // With 100,000 keys, far is at index 90,000 and near at index 5,000.
        far = keys.at(keys.size() * 9 / 10);
        near = keys.at(keys.size() / 20);
    }
};

SortedKeys &sortedKeys()
{
    // Built on first use, which happens before a timed loop starts. Every later case shares the
    // same server, dataset and keys.
    static SortedKeys k;
    return k;
}

void locateOnSortedKey(benchmark::State &state, bool partial)
{
    SortedKeys &k = sortedKeys();
    // A partial search drops the last character, so a six-character key is searched by its first
    // five.
    const QString far = partial ? k.far.left(k.far.size() - 1) : k.far;
    const QString near = partial ? k.near.left(k.near.size() - 1) : k.near;
    const qor::LocateOptions options =
        partial ? qor::LocateOptions(qor::LocateOption::PartialKey) : qor::LocateOptions();
    // Alternating between far and near makes each locate move the cursor across most of the rows.
    bool toFar = true;
    for (auto _ : state) {
        if (!k.cds->locate(QStringLiteral("JDF001"), toFar ? far : near, options))
            state.SkipWithError("not found");
        toFar = !toFar;
    }
}

void BM_PartialKeyLocateOnSortedKey(benchmark::State &state)
{
    locateOnSortedKey(state, true);
}

void BM_ExactLocateOnSortedKey(benchmark::State &state)
{
    locateOnSortedKey(state, false);
}

void BM_LowerBoundOnSortedKeys(benchmark::State &state)
{
    SortedKeys &k = sortedKeys();
    bool toFar = true;
    for (auto _ : state) {
        auto it = std::lower_bound(k.keys.begin(), k.keys.end(), toFar ? k.far : k.near);
        benchmark::DoNotOptimize(it);
        toFar = !toFar;
    }
}

const QString KeyColumn = QStringLiteral("JDF001");

// Filters NWFJDF to the row whose JDF001 equals the key.
QString keyPack(const QString &key)
{
    return QStringLiteral("<QOR><ServerPack MaxRows=\"0\"><Filter><![CDATA[    NWFJDF.JDF001 = "
                          "'%1']]></Filter><OrderBy><![CDATA[]]></OrderBy></ServerPack></QOR>")
        .arg(key);
}

// Saving one edited record the way the data module does: post into the open rows, copy the
// record into the snapshot dataset, apply the snapshot's change, re-read the record and
// copy it back.
void BM_SaveOneRecord(benchmark::State &state)
{
    SortedKeys &k = sortedKeys();
    TurClientDataSet &master = *k.cds;
    // The middle key in sorted order.
    const QString key = k.keys.at(k.keys.size() / 2);
    // Both helper datasets use the same server and provider as the master.
    TurClientDataSet phantom;
    phantom.setAppServer(k.opened.server);
    phantom.setProviderName(QStringLiteral("dspProxy"));
    TurClientDataSet reread;
    reread.setAppServer(k.opened.server);
    reread.setProviderName(QStringLiteral("dspProxy"));
    int round = 0;
    for (auto _ : state) {
        // Finding the row, reading its snapshot and making the edit are untimed.
        state.PauseTiming();
        if (!master.locate(KeyColumn, key))
            state.SkipWithError("not found");
        phantom.setData(phantom.dataRequest(keyPack(key)));
        master.edit();
        // round alternates the value as BENCH1, BENCH0, BENCH1, so every save carries a real
        // change.
        master.fieldByName(QStringLiteral("JDF903"))
            ->setAsString(QStringLiteral("BENCH%1").arg(++round % 2));
        state.ResumeTiming();

        // Timed: the post, the copy into the snapshot, applying it, the re-read and the copy back.
        master.post();
        CopyRecord(&master, &phantom, true, false);
        // Any non-zero result from applyUpdates counts as refused.
        if (phantom.applyUpdates(0) != 0)
            state.SkipWithError("the change was refused");
        reread.setData(reread.dataRequest(keyPack(key)));
        CopyRecord(&reread, &master, true, false);
        master.mergeChangeLog();
    }
}

// The same change as one UPDATE and the re-reading SELECT in one transaction.
void BM_SaveOneRecordThroughQSqlQuery(benchmark::State &state)
{
    QSqlDatabase db = volume().database();
    // One key past the middle, so the two save cases never write the same row.
    const QString key = sortedKeys().keys.at(sortedKeys().keys.size() / 2 + 1);
    int round = 0;
    for (auto _ : state) {
        db.transaction();
        QSqlQuery update(db);
        update.prepare(QStringLiteral("UPDATE NWFJDF SET JDF903 = ? WHERE JDF001 = ?"));
        update.addBindValue(QStringLiteral("BENCH%1").arg(++round % 2));
        update.addBindValue(key);
        // Exactly one row must change; an absent key gives 0 and the case is skipped.
        if (!update.exec() || update.numRowsAffected() != 1)
            state.SkipWithError("update failed");
        QSqlQuery select(db);
        select.setForwardOnly(true);
        // EntrySelect narrowed to the saved key.
        select.prepare(QString::fromLatin1(EntrySelect) +
                       QStringLiteral("\nwhere NWFJDF.JDF001 = ?"));
        select.addBindValue(key);
        select.exec();
        const int columns = select.record().count();
        while (select.next())
            for (int i = 0; i < columns; ++i)
                benchmark::DoNotOptimize(select.value(i));
        db.commit();
    }
}

// Medians of every repeated case, by case name, for the ratios printed at the end. The
// ratios compare CPU time: the server runs in this process, and on a shared machine the
// wall time mostly measures the other programs.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    // Median time per case in seconds, keyed by the function name without run suffixes. A 1.84 ms
    // median is stored as 0.00184, so cases in different units still divide correctly.
    std::map<std::string, double> medians;
    // The counters of each case's median run, used for P4.
    std::map<std::string, std::map<std::string, double>> counters;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            // Repetitions also report mean and stddev aggregates and per-repetition runs; only the
            // median is kept.
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            medians[run.run_name.function_name] =
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto &[name, counter] : run.counters)
                counters[run.run_name.function_name][name] = counter.value;
        }
        // Every run is still passed on to the console output.
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatio(const char *label, const std::string &a, const std::string &b) const
    {
        const auto x = medians.find(a), y = medians.find(b);
        // Nothing is printed if either case is missing, for example when filtered out, or if the
        // divisor's median is zero. Medians of 0.0046 s and 0.0025 s print "P1 1.84".
        if (x != medians.end() && y != medians.end() && y->second > 0)
            std::printf("%s %.2f\n", label, x->second / y->second);
    }
};
} // namespace

// At least two seconds per repetition; three repetitions produce the median aggregate the ratios
// need.
BENCHMARK(BM_ProviderIntoClientDataSet)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(3);
BENCHMARK(BM_QSqlQueryModelFetchAll)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);
BENCHMARK(BM_PlainQueryLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3);
// Reported in the console only; no ratio uses it.
BENCHMARK(BM_PartialKeyLocate)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_PartialKeyLocateOnSortedKey)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_ExactLocateOnSortedKey)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_LowerBoundOnSortedKeys)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_SaveOneRecord)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_SaveOneRecordThroughQSqlQuery)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(3);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Generates the database before the reporter and any benchmark start.
    volume();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // VmHWM is the highest resident size the process reached during the run.
    std::printf("peak resident memory: %.1f MiB\n", double(residentKiB("VmHWM:")) / 1024.0);
    reporter.printRatio("P1", "BM_ProviderIntoClientDataSet", "BM_PlainQueryLoop");
    reporter.printRatio("P1b", "BM_ProviderIntoClientDataSet", "BM_QSqlQueryModelFetchAll");
    reporter.printRatio("P2", "BM_PartialKeyLocateOnSortedKey", "BM_LowerBoundOnSortedKeys");
    reporter.printRatio("P2e", "BM_ExactLocateOnSortedKey", "BM_LowerBoundOnSortedKeys");
    reporter.printRatio("P3", "BM_SaveOneRecord", "BM_SaveOneRecordThroughQSqlQuery");
    // P4 is printed only when the provider case ran and reported held_per_raw.
    const auto open = reporter.counters.find("BM_ProviderIntoClientDataSet");
    if (open != reporter.counters.end() && open->second.count("held_per_raw"))
        std::printf("P4 %.2f\n", open->second.at("held_per_raw"));
    benchmark::Shutdown();
    return 0;
}
