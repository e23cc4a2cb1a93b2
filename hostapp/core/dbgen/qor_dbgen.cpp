// qor-dbgen: creates a product database and fills it with generated volume for benchmarks.
//
//   qor-dbgen [--rows N] [--accounts N] [--create] <SQLite file | connection string>
//
// With --create the SQLite file is made first (schema, messages, demo data); an existing
// file is never overwritten. A connection string ("Provider=PostgreSQL;Host=...") names a
// database that already holds the schema.

#include "hostapp/core/connection_string.h"
#include "hostapp/core/database.h"
#include "hostapp/core/volume_data.h"
#include "platform/core/exceptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

// Parses the options, optionally creates the SQLite file, opens the target and generates the
// volume data. Usage errors return 2, a qor::Exception prints its message and returns 1, and
// success returns 0.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Fills a product database with generated entries and accounts."));
    parser.addHelpOption();
    QCommandLineOption rows(QStringLiteral("rows"), QStringLiteral("NWFJDF rows (100000)."),
                            QStringLiteral("N"), QStringLiteral("100000"));
    QCommandLineOption accounts(QStringLiteral("accounts"),
                                QStringLiteral("VMKNDA accounts (5000)."), QStringLiteral("N"),
                                QStringLiteral("5000"));
    QCommandLineOption create(QStringLiteral("create"),
                              QStringLiteral("Create the SQLite file with the schema first."));
    parser.addOption(rows);
    parser.addOption(accounts);
    parser.addOption(create);
    parser.addPositionalArgument(QStringLiteral("database"),
                                 QStringLiteral("SQLite file or connection string."));
    // process handles --help and unknown options by exiting before anything below runs.
    parser.process(app);

    QTextStream err(stderr);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 1) {
        err << "Name one database: a SQLite file or a connection string.\n";
        return 2;
    }
    bool rowsOk = false, accountsOk = false;
    // Non-numeric values fail here; negative numbers pass the check and reach generateVolumeData
    // as they are.
    const int rowCount = parser.value(rows).toInt(&rowsOk);
    const int accountCount = parser.value(accounts).toInt(&accountsOk);
    if (!rowsOk || !accountsOk) {
        err << "--rows and --accounts take whole numbers.\n";
        return 2;
    }
    QString target = args.front();
    // Any "=" makes the argument a connection string; everything else is taken as a SQLite file
    // path.
    const bool isConnectionString = target.contains(u'=');
    try {
        if (parser.isSet(create)) {
            // This is refused before any file is created, so a rejected command changes nothing.
            if (isConnectionString) {
                err << "--create makes SQLite files only.\n";
                return 2;
            }
            qor::host::Database::createSqliteFile(target);
        }
        // A plain path is wrapped as "Provider=SQLite;Data Source=<path>", which opens only an
        // existing file, so without --create the file must already be there.
        const QString connection =
            isConnectionString ? target : QStringLiteral("Provider=SQLite;Data Source=") + target;
        {
            // The handle lives in its own block so it is destroyed before removeDatabase, which
            // needs the connection no longer in use.
            QSqlDatabase db = qor::host::openConnection(connection, QStringLiteral("qor-dbgen"));
            qor::host::generateVolumeData(db, rowCount, accountCount);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("qor-dbgen"));
    } catch (const qor::Exception &e) {
        err << e.message() << '\n';
        return 1;
    }
    // The counts printed are the requested ones as parsed from the options.
    QTextStream(stdout) << "Generated " << rowCount << " entries and " << accountCount
                        << " accounts.\n";
    return 0;
}
