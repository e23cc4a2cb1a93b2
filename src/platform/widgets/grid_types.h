#pragma once

#include "platform/core/method_ref.h"

#include <QBrush>
#include <QColor>
#include <QFlags>
#include <QFont>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <functional>

namespace qor
{

class Field;

// The grid options a form definition sets; the numbers are kept so a stored option set
// reads back the same.
enum class GridOption : quint32 {
    Editing = 0x0001,      // cells can be edited in place (unless the grid is read-only)
    Titles = 0x0004,       // the title row is shown
    Indicator = 0x0008,    // the indicator column is shown
    ColumnResize = 0x0010, // titles can be dragged to resize columns
    ColLines = 0x0020,     // lines between columns
    RowLines = 0x0040,     // lines between rows
    Tabs = 0x0080,         // Tab and Shift+Tab move between cells
    RowSelect = 0x0100,    // the whole active row is highlighted
    ConfirmDelete = 0x0400,
    MultiSelect = 0x1000, // several records can be selected (Ctrl/Shift with click or arrows)
    WordWrap = 0x2000,
    EnterToTab = 0x4000, // Enter moves like Tab (the forms do that themselves)
};
Q_DECLARE_FLAGS(GridOptions, GridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(GridOptions)

// Which scroll bars the grid shows (the published "Scrollbars").
enum class ScrollStyle { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

// How a cell is being drawn: the cell is in the selection, has the focus, or is a fixed
// (non-scrolling) cell.
enum class GridDrawStateFlag { Selected = 0x1, Focused = 0x2, Fixed = 0x4 };
Q_DECLARE_FLAGS(GridDrawState, GridDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(GridDrawState)

// A font with its colour, as the drawing events receive it.
struct GridFont {
    QFont font;
    QColor color;
};

// What a title shows beside its text: an image of the title image list (-1: none).
struct TitleImageAttributes {
    int imageIndex = -1;
    Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter;
};

// The grid's drawing events. They run while a cell or title is painted, so they must not
// change the dataset.
// Cell colours: the field of the column, the draw state, whether the cell is highlighted,
// and the font and brush to change.
using CalcCellColorsEvent = std::function<void(QObject *sender, Field *field, GridDrawState state,
                                               bool highlight, GridFont &font, QBrush &brush)>;
// Title attributes: the column's field name, its font, brush and text alignment.
using CalcTitleAttributesEvent =
    std::function<void(QObject *sender, const QString &fieldName, GridFont &font, QBrush &brush,
                       Qt::Alignment &alignment)>;
// Title image: the column's field; set the attributes' image index.
using CalcTitleImageEvent =
    std::function<void(QObject *sender, Field *field, TitleImageAttributes &attributes)>;
// A click on a title button (field name of the column).
using TitleButtonClickEvent = std::function<void(QObject *sender, const QString &fieldName)>;
// A mouse button released over a control: button, modifiers and position in the control.
using ControlMouseEvent = std::function<void(QObject *sender, Qt::MouseButton button,
                                             Qt::KeyboardModifiers shift, int x, int y)>;

// Registers the event types above as method types; safe to call more than once.
void registerGridEventTypes();

} // namespace qor

Q_DECLARE_METATYPE(qor::CalcCellColorsEvent)
Q_DECLARE_METATYPE(qor::CalcTitleAttributesEvent)
Q_DECLARE_METATYPE(qor::CalcTitleImageEvent)
Q_DECLARE_METATYPE(qor::TitleButtonClickEvent)
Q_DECLARE_METATYPE(qor::ControlMouseEvent)
