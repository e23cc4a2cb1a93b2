#pragma once

#include <QList>
#include <QString>

namespace qor
{
class DataSet;
class Field;
} // namespace qor

namespace exporter
{

// How a column's cells are written: numbers stay numbers and dates stay dates, so the
// spreadsheet can sum and sort them; everything else is the text the user sees in the grid.
enum class CellKind { Text, Number, Boolean, Date, Time, DateTime };

struct SheetColumn {
    qor::Field *field = nullptr;
    QString header; // the field's display label
    CellKind kind = CellKind::Text;
    QString numberFormat; // spreadsheet number format; empty = General
    double width = 10;    // in characters
};

// The columns a user sees in the grid, in the order they see them: the dataset's visible
// fields in field order (the column layout moves a field's Index and Visible), without the
// fields the provider marks hidden.
QList<SheetColumn> sheetColumns(const qor::DataSet &dataSet);

} // namespace exporter
