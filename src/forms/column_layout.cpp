/*
 * Builds the SQL statements that read, reset, save and delete a user's saved grid column layout in
 * the QORBCB table. Every value goes in as a quoted string literal, including the position.
 */
#include "forms/column_layout.h"

#include "platform/core/text_format.h"

TFieldData::TFieldData(QObject *owner) : QObject(owner) {}

namespace qor::layout
{

// it's becomes 'it''s', and an empty text becomes ''.
QString quoted(const QString &text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString tableCheckSql()
{
    return QStringLiteral("SELECT * FROM  sysobjects where (name ='QORBCB')");
}

QString readSql(const QString &userId, const QString &program, const QString &hiddenFlag,
                const QString &gridName)
{
    // hiddenFlag is compared with BCB005. saveFieldSql writes F there for shown fields and T for
    // hidden ones, so "F" reads the shown columns.
    QString sql = QStringLiteral(" Select * from QORBCB where BCB001=") + quoted(userId) +
                  QStringLiteral(" and ") + QStringLiteral("BCB") + QStringLiteral("002=") +
                  quoted(program) + QStringLiteral(" and ") + QStringLiteral("BCB") +
                  QStringLiteral("005=") + quoted(hiddenFlag);
    // An empty grid name leaves out the BCB004 condition, so the rows of every grid of the program
    // come back.
    if (!gridName.isEmpty())
        sql += QStringLiteral(" and BCB004= ") + quoted(gridName);
    // The order holds for all grids too: without it a saved order would come back in
    // whatever order the database keeps the rows.
    return sql + QStringLiteral(" order by BCB007 ");
}

QString resetSql(const QString &userId, const QString &program, const QString &gridName)
{
    // Every row of the grid is set to hidden, position -1 and not fixed. The following
    // saveFieldSql calls then mark the shown fields again.
    return qor::format(
        QStringLiteral("update QORBCB set BCB005='F',BCB007=-1,BCB008='F' where BCB001=%S  and  "
                       "BCB002=%S  and  BCB004=%S "),
        {quoted(userId), quoted(program), quoted(gridName)});
}

QString saveFieldSql(const QString &userId, const QString &program, const QString &fieldName,
                     const QString &gridName, bool shown, int position, bool fixed,
                     const QString &appName)
{
    // The placeholders are 0 user, 1 program, 2 field, 3 grid, 4 hidden flag, 5 position, 6 fixed,
    // 7 and 8 the user again for BCB901 and BCB903, and 9 the application name for BCB010. An
    // existing row keeps its BCB901 and BCB010. A hidden field stores position -1 and fixed F
    // whatever was passed.
    return qor::format(
        QStringLiteral(
            "If not Exists(  Select * from QORBCB where BCB001=%0:S and BCB002=%1:S and "
            "BCB003=%2:S and BCB004=%3:S ) BEGIN    Insert into QORBCB   "
            "(BCB001,BCB002,BCB003,BCB004,BCB005,BCB007,BCB008,BCB010,BCB901,BCB903)  Values "
            "(%0:S,%1:S,%2:S,%3:S,%4:S,%5:S,%6:S,%9:S,%7:S,%8:S) END ELSE  BEGIN    Update "
            "QORBCB set BCB005=%4:S,BCB007=%5:S,BCB008=%6:S,BCB903=%8:S   where BCB001=%0:S     "
            "and BCB002=%1:S     and BCB003=%2:S     and BCB004=%3:S END "),
        {quoted(userId), quoted(program), quoted(fieldName), quoted(gridName),
         quoted(shown ? QStringLiteral("F") : QStringLiteral("T")),
         quoted(shown ? QString::number(position) : QStringLiteral("-1")),
         quoted(shown && fixed ? QStringLiteral("T") : QStringLiteral("F")), quoted(userId),
         quoted(userId), quoted(appName)});
}

QString deleteSql(const QString &userId, const QString &program, const QString &gridName)
{
    // Removes the grid's rows entirely, whereas resetSql keeps them and marks them hidden.
    return qor::format(
        QStringLiteral("delete from QORBCB  where BCB001=%S and BCB002=%S and BCB004=%S "),
        {quoted(userId), quoted(program), quoted(gridName)});
}

} // namespace qor::layout
