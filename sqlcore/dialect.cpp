/*
 * Maps Qt driver names to the Dialect enum and back, and gives display names for messages. Only
 * SQLite and PostgreSQL have a driver, so SqlServer makes driverName raise EDatabaseError.
 */
#include "sqlcore/dialect.h"

#include "platform/core/exceptions.h"

namespace qor::sql
{

Dialect dialectOf(const QSqlDatabase &db)
{
    const QString driver = db.driverName();
    if (driver == QLatin1String("QSQLITE"))
        return Dialect::SQLite;
    if (driver == QLatin1String("QPSQL"))
        return Dialect::PostgreSQL;
    throw EDatabaseError(
        QStringLiteral("The database driver \"%1\" is not supported; use SQLite or PostgreSQL.")
            .arg(driver));
}

QString driverName(Dialect dialect)
{
    switch (dialect) {
    case Dialect::SQLite:
        return QStringLiteral("QSQLITE");
    case Dialect::PostgreSQL:
        return QStringLiteral("QPSQL");
    case Dialect::SqlServer:
        break;
    }
    // Only SqlServer reaches this throw. The switch has no default, so compilers can warn about an
    // enumerator that has no case.
    throw EDatabaseError(
        QStringLiteral("Statements of the SQL Server dialect are translated, never run."));
}

QString dialectName(Dialect dialect)
{
    switch (dialect) {
    case Dialect::SQLite:
        return QStringLiteral("SQLite");
    case Dialect::PostgreSQL:
        return QStringLiteral("PostgreSQL");
    case Dialect::SqlServer:
        break;
    }
    return QStringLiteral("SQL Server");
}

} // namespace qor::sql
