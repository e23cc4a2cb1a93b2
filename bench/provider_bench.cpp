// Opening the module's rows: through the application server into a client dataset, compared
// with reading the same SELECT straight through Qt SQL. One process, one generated database
// of 100,000 entries over 5,000 accounts (override with QOR_BENCH_ROWS / QOR_BENCH_ACCOUNTS).
#include "data/ur_client_dataset.h"
#include "hostapp/core/database.h"
#include "hostapp/core/volume_data.h"
#include "platform/data/app_server.h"
#include "platform/data/field.h"
#include "platform/server/server_connection.h"

#include <QApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace
{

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

QString metaphor()
{
    return QStringLiteral("<?xml version=\"1.0\"?><Projects Version=\"0.19\"><Project "
                          "ProjectName=\"RVTPX42\" ProjectVersion=\"1.0.0.1\"><TableInfo "
                          "Unique_Table=\"NWFJDF\" Unique_Keys=\"JDF001\"><SQL><![CDATA[%1]]>"
                          "</SQL></TableInfo></Project></Projects>")
        .arg(QString::fromLatin1(EntrySelect));
}

const QString AllRows = QStringLiteral("<QOR><ServerPack MaxRows=\"0\"><Filter><![CDATA[]]>"
                                       "</Filter><OrderBy><![CDATA[]]></OrderBy></ServerPack>"
                                       "</QOR>");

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

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// The generated database, made once for the whole run.
struct Volume {
    QTemporaryDir dir;
    QString path;
    QString connectionString;
    int rows = 0;

    Volume()
    {
        rows = envInt("QOR_BENCH_ROWS", 100000);
        path = dir.filePath(QStringLiteral("volume.sqlite"));
        qor::host::Database::createSqliteFile(path, qor::host::Database::Content::Schema);
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
            db.setDatabaseName(path);
            db.open();
            qor::host::generateVolumeData(db, rows, envInt("QOR_BENCH_ACCOUNTS", 5000));
        }
        connectionString = QStringLiteral("Provider=SQLite;Data Source=%1").arg(path);
    }
    QSqlDatabase database() const { return QSqlDatabase::database(QStringLiteral("bench")); }
};

Volume &volume()
{
    static Volume v;
    return v;
}

struct OpenedServer {
    qor::ServerConnection connection;
    qor::AppServer *server = nullptr;
    OpenedServer()
    {
        connection.setServerName(QStringLiteral("DataProxy.Proxy"));
        connection.open();
        server = connection.appServer();
        server->setProperty(QStringLiteral("ConnectionString"), volume().connectionString);
        server->setProperty(QStringLiteral("ProviderMetaData"), metaphor());
    }
};

std::unique_ptr<TurClientDataSet> openAll(qor::AppServer *server)
{
    auto cds = std::make_unique<TurClientDataSet>();
    cds->setAppServer(server);
    cds->setProviderName(QStringLiteral("dspProxy"));
    cds->setData(cds->dataRequest(AllRows));
    return cds;
}

void BM_ProviderIntoClientDataSet(benchmark::State &state)
{
    OpenedServer opened;
    const long before = residentKiB("VmRSS:");
    long held = 0;
    for (auto _ : state) {
        auto cds = openAll(opened.server);
        held = residentKiB("VmRSS:") - before;
        if (cds->recordCount() != volume().rows)
            state.SkipWithError("row count differs");
    }
    state.counters["rows"] = volume().rows;
    state.counters["held_MiB"] = double(held) / 1024.0;
}

void BM_QSqlQueryModelFetchAll(benchmark::State &state)
{
    QSqlDatabase db = volume().database();
    for (auto _ : state) {
        QSqlQueryModel model;
        model.setQuery(QString::fromLatin1(EntrySelect), db);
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
    const QString key = cds->fieldByName(QStringLiteral("JDF001"))->asString().left(4);
    for (auto _ : state) {
        cds->first();
        if (!cds->locate(QStringLiteral("JDF001"), key, qor::LocateOption::PartialKey))
            state.SkipWithError("not found");
    }
}

} // namespace

BENCHMARK(BM_ProviderIntoClientDataSet)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QSqlQueryModelFetchAll)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainQueryLoop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PartialKeyLocate)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    volume();
    benchmark::RunSpecifiedBenchmarks();
    std::printf("peak resident memory: %.1f MiB\n", double(residentKiB("VmHWM:")) / 1024.0);
    benchmark::Shutdown();
    return 0;
}
