// Opening 進口常用分錄: StartPlug until the window is shown with its row, against a bare
// QWidget holding the same kinds and number of controls, created and shown. One run each
// (the first opening is what a user waits for); the goal is a ratio of at most 2.
#include "hostapp/core/test_host.h"
#include "platform/core/host_events.h"
#include "platform/data/data_set.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

using StartPlugFunction = QObject *(*)(QObject *owner, const unsigned char *text);

// Builds the XML given to the form's Metaphor property, with the host's connection string
// inserted. Its Recive block passes one key, JDF001 with value A01.
QString context(const QString &connection)
{
    return QStringLiteral("<QOR><ConnectInfo ConnectString=\"%1\"/><UsrInfo ID=\"amy\"/>"
                          "<CompanyInfo ID=\"01\" ProductType=\"RVT\"/>"
                          "<PathInfo Install=\"\" System=\"\" Custom=\"\" LastCnd=\"\"/>"
                          "<AppInfo Name=\"RVTPX42\" Caption=\"進口常用分錄\" "
                          "AppPower=\"TTTTTTTTTT\" HelpContext=\"0\"/>"
                          "<Recive><_KeyCount><![CDATA[1]]></_KeyCount><_KeyName1><![CDATA["
                          "JDF001]]></_KeyName1><_KeyValue1><![CDATA[A01]]></_KeyValue1>"
                          "</Recive><CommonInfo CAA002=\"F\" CAA003=\"/\" BAA021=\"\"/>"
                          "<Response/></QOR>")
        .arg(connection);
}

void BM_StartPlugToWindowWithRows(benchmark::State &state)
{
    // Set once before the loop, so every host created below sees the same server path.
    qputenv("QOR_SERVER_PATH", QOR_BENCH_SERVER_DIR);
    for (auto _ : state) {
        // Creating and showing the host is kept out of the measured time.
        state.PauseTiming();
        auto host = std::make_unique<qor::host::TestHost>(qor::host::TestHost::Engine::SQLite);
        host->show();
        QApplication::processEvents();
        state.ResumeTiming();

        // The library is loaded inside the timing, so load cost counts. If loading fails, the
        // whole case stops.
        QLibrary library(QStringLiteral(QOR_BENCH_PLUG_PATH));
        if (!library.load()) {
            state.SkipWithError("the module library did not load");
            return;
        }
        const auto start = reinterpret_cast<StartPlugFunction>(library.resolve("StartPlug"));
        // The first byte, 7, is the number of characters after it.
        const unsigned char name[] = {7, 'R', 'V', 'T', 'P', 'X', '4', '2'};
        auto *form = qobject_cast<QWidget *>(start(host.get(), name));
        // The context is attached before the show handler runs.
        form->setProperty("Metaphor", context(host->connectionString()));
        QString result;
        // The show handler is read from the form's property as a TShowItEvent and invoked. The
        // result string it fills is not inspected.
        form->property("onVxShowIt").value<TShowItEvent>()(2, result);
        // Lets the show and the data load finish before the checks.
        QApplication::processEvents();
        auto *master = form->findChild<qor::DataSet *>(QStringLiteral("cdsMaster"));
        // Exactly one row is expected in cdsMaster, matching the single key in the context.
        if (!form->isVisible() || !master || master->recordCount() != 1)
            state.SkipWithError("the window did not show its row");

        // Teardown is untimed. The form is deleted before the host that was its owner.
        state.PauseTiming();
        delete form;
        host.reset();
        state.ResumeTiming();
    }
}

void BM_BareWidgetWithSameControls(benchmark::State &state)
{
    // The window, its controls and its showing are all timed, and the window is destroyed at the
    // end of the iteration.
    for (auto _ : state) {
        auto window = std::make_unique<QWidget>();
        window->resize(611, 457);
        auto *layout = new QHBoxLayout;
        // The tool buttons sit in the horizontal layout that the window takes over in setLayout.
        for (int i = 0; i < 17; ++i)
            layout->addWidget(new QToolButton(window.get()));
        window->setLayout(layout);
        auto *pages = new QTabWidget(window.get());
        // The detail page's controls are only parented, not placed in a layout.
        auto *detail = new QWidget;
        pages->addTab(detail, QStringLiteral("基本資料"));
        pages->addTab(new QTableView, QStringLiteral("資料瀏覽"));
        new QLineEdit(detail);
        new QLabel(QStringLiteral("分錄代號"), detail);
        // Two group boxes, the first with 4 and the second with 7 rows. Each row holds an edit, a
        // labelled text, a tool button and an empty label.
        for (int group = 0; group < 2; ++group) {
            auto *box = new QGroupBox(QStringLiteral("借方科目"), detail);
            for (int i = 0; i < (group == 0 ? 4 : 7); ++i) {
                new QLineEdit(box);
                new QLabel(QStringLiteral("存貨科目"), box);
                new QToolButton(box);
                new QLabel(box);
            }
        }
        window->show();
        QApplication::processEvents();
        // Keeps the construction from being optimised away.
        benchmark::DoNotOptimize(window.get());
    }
}

} // namespace

// A single iteration each, with no warm-up pass before it.
BENCHMARK(BM_StartPlugToWindowWithRows)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BareWidgetWithSameControls)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    // Defaults to the offscreen platform only when QT_QPA_PLATFORM is unset or empty.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
