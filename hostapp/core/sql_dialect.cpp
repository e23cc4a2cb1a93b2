/*
 * Maps an open connection to the SQL dialect its Qt driver speaks, refusing any driver but
 * SQLite's and PostgreSQL's, and gives each dialect's expression for the current local time as
 * text, so statements can be written for either engine.
 */
#include "hostapp/core/sql_dialect.h"

#include "platform/core/exceptions.h"

namespace qor::host
{

SqlDialect dialectOf(const QSqlDatabase &db)
{
    const QString driver = db.driverName();
    if (driver == QLatin1String("QSQLITE"))
        return SqlDialect::SQLite;
    if (driver == QLatin1String("QPSQL"))
        return SqlDialect::PostgreSQL;
    throw EDatabaseError(
        QStringLiteral("The database driver \"%1\" is not supported; use SQLite or PostgreSQL.")
            .arg(driver));
}

QString nowExpression(SqlDialect dialect)
{
    if (dialect == SqlDialect::SQLite)
        return QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')");
    return QStringLiteral("to_char(LOCALTIMESTAMP, 'YYYY-MM-DD HH24:MI:SS.MS')");
}

} // namespace qor::host
