#pragma once

#include <QList>
#include <QObject>
#include <QString>

// One shown column of a saved layout while it is applied: whether it is fixed ("T"/"F",
// BCB008), its field (BCB003) and its display position (BCB007). Owned by the window that
// read the layout; the window's LoadColumnLayout frees it after applying.
class TFieldData : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Fixed MEMBER Fixed)
    Q_PROPERTY(QString FieldName MEMBER FieldName)
    Q_PROPERTY(qint32 Index MEMBER Index)

public:
    explicit TFieldData(QObject *owner = nullptr);

    QString Fixed;
    QString FieldName;
    qint32 Index = 0;
};

// One entry of a read layout: the field name and, for shown columns, its data.
struct TColumnLayoutEntry {
    QString FieldName;
    TFieldData *Data = nullptr;
};
using TColumnLayoutList = QList<TColumnLayoutEntry>;

// The statements on the layout table. Values are quoted as SQL strings with inner quotes
// doubled, so a user, program, grid or field name can never change a statement.
namespace qor::layout
{
// 'text' with every inner single quote doubled.
QString quoted(const QString &text);
// The existence check of the layout table.
QString tableCheckSql();
// The rows of a user's program with BCB005 = hiddenFlag, for one grid or (empty gridName)
// all grids, always in display order.
QString readSql(const QString &userId, const QString &program, const QString &hiddenFlag,
                const QString &gridName);
// Marks every saved row of the grid hidden (the first half of a save).
QString resetSql(const QString &userId, const QString &program, const QString &gridName);
// Inserts or updates one field's row.
QString saveFieldSql(const QString &userId, const QString &program, const QString &fieldName,
                     const QString &gridName, bool shown, int position, bool fixed,
                     const QString &appName);
// Deletes the grid's rows (back to the designed layout).
QString deleteSql(const QString &userId, const QString &program, const QString &gridName);
} // namespace qor::layout
