/*
 * Turns a dataset's fields into SheetColumn descriptions for the writer. Fields that are invisible
 * or marked hidden by the provider are skipped, and each field's type picks a cell kind. The kind
 * picks a number format, and the header and display width give the column width. The writer uses
 * kind and format per cell and width per column.
 */
#include "exporter/sheet_columns.h"

#include "platform/data/data_set.h"
#include "platform/data/field.h"

#include <QStringEncoder>
#include <algorithm>

namespace exporter
{

namespace
{

CellKind cellKindOf(const qor::Field &field)
{
    using qor::FieldType;
    const FieldType type = field.dataType();
    // Tested first, so Boolean gets its own kind whatever isNumericType says of it.
    if (type == FieldType::Boolean)
        return CellKind::Boolean;
    if (qor::isNumericType(type))
        return CellKind::Number;
    switch (type) {
    case FieldType::Date:
        return CellKind::Date;
    case FieldType::Time:
        return CellKind::Time;
    case FieldType::DateTime:
    // TimeStamp is written like DateTime, date and time together.
    case FieldType::TimeStamp:
        return CellKind::DateTime;
    default:
        return CellKind::Text;
    }
}

QString numberFormatOf(const qor::Field &field, CellKind kind)
{
    switch (kind) {
    case CellKind::Date:
        return QStringLiteral("yyyy/mm/dd");
    case CellKind::Time:
        return QStringLiteral("hh:mm:ss");
    case CellKind::DateTime:
        return QStringLiteral("yyyy/mm/dd hh:mm:ss");
    case CellKind::Number:
        // The grid's display formats ("#,##0.00", "0.0%") share the spreadsheet's syntax.
        return field.displayFormat();
    default:
        return QString();
    }
}

// Width in the units the spreadsheet uses: a double-byte character takes two.
int textWidth(const QString &text)
{
    // In Big5 a CJK character is two bytes and ASCII one, matching spreadsheet width units: "ID"
    // is 2 and two CJK characters are 4. Without the codec the character count is used.
    QStringEncoder big5("Big5");
    if (!big5.isValid())
        return int(text.size());
    return int(QByteArray(big5.encode(text)).size());
}

} // namespace

QList<SheetColumn> sheetColumns(const qor::DataSet &dataSet)
{
    QList<SheetColumn> columns;
    for (qor::Field *field : dataSet.fields()) {
        if (!field->visible() || field->providerFlags().testFlag(qor::ProviderFlag::Hidden))
            continue;
        SheetColumn column;
        column.field = field;
        column.header = field->displayLabel();
        column.kind = cellKindOf(*field);
        column.numberFormat = numberFormatOf(*field, column.kind);
        // Header width 4 and display width 8 give 8; a Date column raises it to 10; plus 2 padding
        // gives 12. "ID" with display width 2 gives 4, clamped up to 6; anything past 58 is
        // clamped to 60.
        int width = std::max(textWidth(column.header), field->displayWidth());
        if (column.kind == CellKind::Date)
            width = std::max(width, 10);
        else if (column.kind == CellKind::DateTime)
            width = std::max(width, 19);
        column.width = std::clamp(width + 2, 6, 60);
        columns.append(column);
    }
    return columns;
}

} // namespace exporter
