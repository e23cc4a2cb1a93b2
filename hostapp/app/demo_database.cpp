/*
 * Locates, creates and fills the first-run SQLite demo database, and builds its connection string.
 * ensureDemoDatabase makes the file only when it is absent, and initializeDatabase then loads its
 * content through a temporary named connection.
 */
#include "hostapp/app/demo_database.h"

#include "hostapp/core/connection_string.h"
#include "hostapp/core/database.h"
#include "platform/core/exceptions.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QStandardPaths>

namespace qor::hostapp
{

QString demoDatabasePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("qor-demo.sqlite"));
}

bool ensureDemoDatabase(const QString &path)
{
    if (QFileInfo::exists(path))
        return false;
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw Exception(
            QStringLiteral("The folder %1 cannot be created for the demo database.").arg(folder));
    host::Database::createSqliteFile(path);
    return true;
}

void initializeDatabase(const QString &connectString)
{
    const QString name = QStringLiteral("qor-host-init");
    {
        QSqlDatabase db = host::openConnection(connectString, name);
        host::Database::load(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QString sqliteConnectString(const QString &path)
{
    // Using the absolute path keeps the string valid whatever the working directory is.
    return QStringLiteral("Provider=SQLite;Data Source=") + QFileInfo(path).absoluteFilePath();
}

} // namespace qor::hostapp
