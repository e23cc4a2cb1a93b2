// qor-host: the reference host application. Opens the product's program modules in an MDI
// window and answers their requests from the demo database (or the one --connect names).
#include "hostapp/app/demo_database.h"
#include "hostapp/app/host_application.h"
#include "hostapp/app/host_main_window.h"
#include "hostapp/app/host_session.h"
#include "hostapp/app/host_settings.h"
#include "platform/core/exceptions.h"

#include <QFileInfo>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    using namespace qor::hostapp;
    // argv is scanned before the application object exists so that the platform can still be
    // chosen. Any of --help, -h or --init-database anywhere on the line makes the run windowless.
    bool windowless = false;
    for (int i = 1; i < argc; ++i)
        windowless = windowless || !std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h") ||
                     !std::strcmp(argv[i], "--init-database");
    if (windowless) {
        // Help and loading a database need no window.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (const QString text = missingDisplayText(QString::fromLocal8Bit(argv[0]));
               !text.isEmpty()) {
        // A non-empty missingDisplayText means no display is usable; the run ends with code 1
        // before any window is tried.
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return 1;
    }

    QApplication::setApplicationName(QStringLiteral("qor-host"));
    HostApplication app(argc, argv);

    CommandLine line;
    try {
        line = parseCommandLine(app.arguments());
    } catch (const qor::Exception &error) {
        std::fprintf(stderr, "qor-host: %s\nTry qor-host --help.\n",
                     error.message().toLocal8Bit().constData());
        // Exit codes: 2 for a bad command line, 1 for a failed database load or session, 0 for
        // help or a finished load.
        return 2;
    }
    if (line.helpRequested) {
        std::fprintf(stdout, "%s", line.helpText.toLocal8Bit().constData());
        return 0;
    }

    if (line.initDatabase) {
        try {
            initializeDatabase(line.settings.connectString);
        } catch (const std::exception &error) {
            std::fprintf(stderr, "qor-host: %s\n",
                         qor::exceptionMessage(error).toLocal8Bit().constData());
            return 1;
        }
        std::fprintf(stdout, "qor-host: the database is loaded.\n");
        return 0;
    }

    try {
        // The session lives inside the try block across app.exec(), so it stays alive for the
        // whole event loop. An exception from its constructor or from start is reported here with
        // code 1.
        HostSession session(line.settings);
        session.start();
        return app.exec();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "qor-host: %s\n",
                     qor::exceptionMessage(error).toLocal8Bit().constData());
        return 1;
    }
}
