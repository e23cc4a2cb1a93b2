/*
 * Serves a table view straight from the dataset, reading each cell by row and field on request.
 * setSource swaps the dataset and columns inside one reset. rowsReset and recordChanged let the
 * grid announce whole-table or one-row changes. A cell is editable only when the grid's flag from
 * setEditable, the field and the dataset all allow it.
 */
#include "platform/widgets/data_grid_model.h"

#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/data/field_types.h"

namespace qor
{

DataGridModel::DataGridModel(QObject *parent) : QAbstractTableModel(parent) {}

void DataGridModel::setSource(DataSet *dataSet, std::vector<GridColumn> columns)
{
    // Both assignments sit inside one reset, so a view never pairs the new columns with the old
    // row count.
    beginResetModel();
    m_dataSet = dataSet;
    m_columns = std::move(columns);
    endResetModel();
}

Field *DataGridModel::fieldAt(int column) const
{
    // Out-of-range columns give null, including -1 from an invalid index; data() and flags() rely
    // on this.
    if (column < 0 || column >= int(m_columns.size()))
        return nullptr;
    return m_columns[size_t(column)].field;
}

int DataGridModel::columnOf(const QString &fieldName) const
{
    // Returns the first match in column order, so a field shown twice reports its leftmost column.
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void DataGridModel::rowsReset()
{
    beginResetModel();
    endResetModel();
}

void DataGridModel::recordChanged(int row)
{
    // A negative or stale row, or no columns, emits nothing. With 5 columns, row 2 refreshes cells
    // (2,0) to (2,4).
    if (row >= 0 && row < rowCount() && !m_columns.empty())
        emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

int DataGridModel::rowCount(const QModelIndex &parent) const
{
    // An inactive dataset gives 0 rows. With 10 records in Insert state the count is 11.
    if (parent.isValid() || !m_dataSet || !m_dataSet->active())
        return 0;
    // The record being inserted is a row of its own.
    return m_dataSet->recordCount() + (m_dataSet->state() == DataSetState::Insert ? 1 : 0);
}

int DataGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataGridModel::data(const QModelIndex &index, int role) const
{
    Field *field = fieldAt(index.column());
    if (!field || !m_dataSet || !index.isValid())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        // Boolean cells show no text; their value comes only through BooleanRole.
        if (field->dataType() == FieldType::Boolean)
            return QVariant();
        return m_dataSet->textAt(index.row(), field, true);
    case Qt::EditRole:
        return m_dataSet->textAt(index.row(), field, false);
    case BooleanRole:
        if (field->dataType() != FieldType::Boolean)
            return QVariant();
        return m_dataSet->valueAt(index.row(), field).toBool();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(field->alignment() | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= int(m_columns.size()))
        return QVariant();
    const GridColumn &column = m_columns[size_t(section)];
    // An explicit title wins, then the field's display label, then the bare name once the field is
    // gone.
    if (!column.title.isEmpty())
        return column.title;
    return column.field ? column.field->displayLabel() : column.fieldName;
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    Field *field = fieldAt(index.column());
    if (m_editable && field && field->canModify() && m_dataSet && m_dataSet->canModify())
        flags |= Qt::ItemIsEditable;
    return flags;
}

} // namespace qor
