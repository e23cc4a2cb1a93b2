#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

namespace qor
{

class DataSet;
class Field;

// One column of a data grid: the field it shows, its width in characters (0: the field's
// display width) and its title (empty: the field's display label).
struct GridColumn {
    QString fieldName;
    int width = 0;
    QString title;
    QPointer<Field> field;
};

// The table a data grid shows: one row per record of the dataset (in the dataset's current
// order, the record being inserted included), one column per grid column.
//
// The model holds no copy of the data: every cell is read from the dataset by record
// position when the view asks for it (DataSet::textAt/valueAt), so a view touches only
// the rows it paints. Writing goes through the grid (DataGrid::writeCell), never here.
class DataGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The value of a boolean cell as bool (Null reads as false); invalid for other fields.
    static constexpr int BooleanRole = Qt::UserRole + 1;

    explicit DataGridModel(QObject *parent = nullptr);

    DataSet *dataSet() const { return m_dataSet; }
    // Points the model at a dataset (or none) with columns; resets the view.
    void setSource(DataSet *dataSet, std::vector<GridColumn> columns);
    const std::vector<GridColumn> &columns() const { return m_columns; }
    Field *fieldAt(int column) const;
    // Column of a field name (case-insensitive); -1 when it is not shown.
    int columnOf(const QString &fieldName) const;
    // The rows changed as a whole (open, sort, filter, post, delete).
    void rowsReset();
    // One record's cells changed.
    void recordChanged(int row);
    // Whether cells may be edited at all (the grid's options and read-only flag).
    void setEditable(bool editable) { m_editable = editable; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QPointer<DataSet> m_dataSet;
    std::vector<GridColumn> m_columns;
    bool m_editable = false;
};

} // namespace qor
