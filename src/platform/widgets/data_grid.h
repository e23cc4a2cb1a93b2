#pragma once

#include "platform/data/data_set.h"
#include "platform/widgets/data_grid_model.h"
#include "platform/widgets/grid_types.h"
#include "platform/widgets/image_list.h"

#include <QAbstractItemDelegate>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <QToolButton>
#include <memory>

class QLabel;
class QLineEdit;

namespace qor
{

class DataSource;

// The button in the grid's top-left corner, over the indicator column. It publishes its
// mouse-up event so a form can pop up a menu there.
class GridIndicatorButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(qor::ControlMouseEvent OnMouseUp READ onMouseUp WRITE setOnMouseUp)

public:
    explicit GridIndicatorButton(QWidget *parent);
    ControlMouseEvent onMouseUp() const { return m_onMouseUp; }
    void setOnMouseUp(const ControlMouseEvent &handler) { m_onMouseUp = handler; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ControlMouseEvent m_onMouseUp;
};

// The data grid: a table over the records of a dataset reached through a data source.
//
// Columns. With `Selected` empty the columns are the dataset's visible fields in field
// order, and they follow later changes of a field's Index or Visible. Otherwise each line
// of `Selected` is "field<TAB>width<TAB>title" (width in characters, title optional) and the
// columns are those lines whose field exists and is visible, in line order. The first
// `FixedCols` columns do not scroll sideways (a view over them lies on the grid's left
// edge; while one of their cells is edited the grid scrolls to its left edge and that view
// is lowered, so every cell editor is a child of the grid's viewport).
//
// Cursor. The current row is the dataset's current record, both ways: moving the dataset
// moves the grid's current row; moving in the grid (keys, mouse) moves the dataset. When
// the dataset refuses to leave a record (a post that fails as the cursor leaves an edited
// record), the grid stays on that record and the error goes to the application's exception
// handler.
//
// Editing. With the Editing option and ReadOnly off, a cell of a modifiable field is edited
// in place. The typed text is written through the field (Field::setText: its conversion,
// OnSetText and OnValidate) when the editor is left; the dataset enters edit state through
// the data source. A text that is refused (too long for the field, not a number, not a
// date, refused by validation) keeps the editor open with the text as typed and the error
// shown under it (editError()); nothing is written, and a post asked for elsewhere stops
// silently (EAbort from the data link) until the text is mended or given up. Leaving the
// record posts it; Escape in an editor drops the typed text, Escape without an editor
// cancels the record's pending changes. Boolean cells have no editor: Space, F2 or a double
// click flips them. When the rows change under an open editor (a post or refresh from
// elsewhere), its text is taken first and the editor closes.
//
// Drawing. Cells are filled with the grid colour (even rows) or the alternating-row colour
// (odd rows, counted from 0), the active record with the active-record colour; the
// OnCalcCellColors event may change font and brush of each cell, OnCalcTitleAttributes
// those of each title, OnCalcTitleImage picks an image of TitleImageList for a title.
// Boolean fields are drawn by paintCheckBox.
class DataGrid : public QTableView
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ objectName WRITE setObjectName)
    Q_PROPERTY(QObject *DataSource READ dataSourceObject WRITE setDataSourceObject)
    Q_PROPERTY(QStringList Selected READ selected WRITE setSelected)
    Q_PROPERTY(int FixedCols READ fixedCols WRITE setFixedCols)
    Q_PROPERTY(int Options READ optionsValue WRITE setOptionsValue)
    Q_PROPERTY(int Scrollbars READ scrollbarsValue WRITE setScrollbarsValue)
    Q_PROPERTY(bool ReadOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(bool TitleButtons READ titleButtons WRITE setTitleButtons)
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    Q_PROPERTY(QColor AlternatingRowColor READ alternatingRowColor WRITE setAlternatingRowColor)
    Q_PROPERTY(QColor ActiveRecordColor READ activeRecordColor WRITE setActiveRecordColor)
    Q_PROPERTY(QColor FontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(QColor TitleColor READ titleColor WRITE setTitleColor)
    Q_PROPERTY(QColor TitleFontColor READ titleFontColor WRITE setTitleFontColor)
    Q_PROPERTY(QColor IndicatorIconColor READ indicatorIconColor WRITE setIndicatorIconColor)
    Q_PROPERTY(QColor DataLineColor READ dataLineColor WRITE setDataLineColor)
    Q_PROPERTY(QColor FixedLineColor READ fixedLineColor WRITE setFixedLineColor)
    Q_PROPERTY(QColor TitleLineColor READ titleLineColor WRITE setTitleLineColor)
    Q_PROPERTY(
        qor::CalcCellColorsEvent OnCalcCellColors READ onCalcCellColors WRITE setOnCalcCellColors)
    Q_PROPERTY(qor::CalcTitleAttributesEvent OnCalcTitleAttributes READ onCalcTitleAttributes WRITE
                   setOnCalcTitleAttributes)
    Q_PROPERTY(
        qor::CalcTitleImageEvent OnCalcTitleImage READ onCalcTitleImage WRITE setOnCalcTitleImage)
    Q_PROPERTY(qor::TitleButtonClickEvent OnTitleButtonClick READ onTitleButtonClick WRITE
                   setOnTitleButtonClick)

public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // --- data
    qor::DataSource *dataSource() const;
    void setDataSource(qor::DataSource *source);
    QObject *dataSourceObject() const;
    void setDataSourceObject(QObject *source); // a qor::DataSource or null
    DataSet *dataSet() const;
    DataGridModel *gridModel() const { return m_model; }

    // --- columns
    QStringList selected() const { return m_selected; }
    void setSelected(const QStringList &lines);
    int fixedCols() const { return m_fixedCols; }
    void setFixedCols(int count); // clamped to 0 … column count when drawn
    // The field of a column, of the current column; null when none.
    Field *columnField(int column) const { return m_model->fieldAt(column); }
    Field *selectedField() const;
    // Rebuilds the columns from Selected or the visible fields.
    void refreshColumns();

    // --- options
    GridOptions options() const { return m_options; }
    void setOptions(GridOptions options);
    int optionsValue() const { return int(m_options.toInt()); }
    void setOptionsValue(int value) { setOptions(GridOptions::fromInt(quint32(value))); }
    ScrollStyle scrollbars() const { return m_scrollbars; }
    void setScrollbars(ScrollStyle style);
    int scrollbarsValue() const { return int(m_scrollbars); }
    void setScrollbarsValue(int value) { setScrollbars(ScrollStyle(value)); }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    bool titleButtons() const { return m_titleButtons; }
    void setTitleButtons(bool on) { m_titleButtons = on; }

    // --- colours (invalid: the palette's)
    QColor color() const { return m_color; }
    void setColor(const QColor &c)
    {
        m_color = c;
        viewport()->update();
    }
    QColor alternatingRowColor() const { return m_altColor; }
    void setAlternatingRowColor(const QColor &c)
    {
        m_altColor = c;
        viewport()->update();
    }
    QColor activeRecordColor() const { return m_activeColor; }
    void setActiveRecordColor(const QColor &c)
    {
        m_activeColor = c;
        viewport()->update();
    }
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor &c)
    {
        m_fontColor = c;
        viewport()->update();
    }
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor &c);
    QColor titleFontColor() const { return m_titleFontColor; }
    void setTitleFontColor(const QColor &c);
    QColor indicatorIconColor() const { return m_indicatorColor; }
    void setIndicatorIconColor(const QColor &c);
    QColor dataLineColor() const { return m_dataLineColor; }
    void setDataLineColor(const QColor &c)
    {
        m_dataLineColor = c;
        viewport()->update();
    }
    QColor fixedLineColor() const { return m_fixedLineColor; }
    void setFixedLineColor(const QColor &c)
    {
        m_fixedLineColor = c;
        viewport()->update();
    }
    QColor titleLineColor() const { return m_titleLineColor; }
    void setTitleLineColor(const QColor &c);
    QFont titleFont() const { return m_titleFont; }
    void setTitleFont(const QFont &font);

    // --- titles
    ImageList *titleImageList() const { return m_titleImages; }
    void setTitleImageList(ImageList *images);
    // The image a title shows: -1 for none.
    int titleImageIndex(int column) const;
    GridIndicatorButton *indicatorButton() const { return m_indicatorButton; }

    // --- records
    // The grid row of the dataset's current record; -1 when none.
    int activeRow() const;
    // Whether the record at a row is among the selected records (MultiSelect only).
    bool isSelectedRecord(int row) const;
    void clearSelectedRecords();

    // --- editing
    // The message of the last refused cell text; empty when the editor holds none.
    QString editError() const { return m_editError; }
    // Writes the open editor's text into its field. False (editor kept, error shown) when
    // the field refuses it; true when there is no editor or the text was taken.
    bool commitEditor();

    // --- events
    CalcCellColorsEvent onCalcCellColors() const { return m_onCalcCellColors; }
    void setOnCalcCellColors(const CalcCellColorsEvent &h) { m_onCalcCellColors = h; }
    CalcTitleAttributesEvent onCalcTitleAttributes() const { return m_onCalcTitleAttributes; }
    void setOnCalcTitleAttributes(const CalcTitleAttributesEvent &h)
    {
        m_onCalcTitleAttributes = h;
    }
    CalcTitleImageEvent onCalcTitleImage() const { return m_onCalcTitleImage; }
    void setOnCalcTitleImage(const CalcTitleImageEvent &h) { m_onCalcTitleImage = h; }
    TitleButtonClickEvent onTitleButtonClick() const { return m_onTitleButtonClick; }
    void setOnTitleButtonClick(const TitleButtonClickEvent &h) { m_onTitleButtonClick = h; }

    // --- drawing (used by the grid's delegate and headers)
    // Paints one cell: brush and font from the colours and OnCalcCellColors, then the text
    // or the check box. fixed: drawn in the non-scrolling part.
    void paintCell(QPainter &painter, const QRect &rect, const QModelIndex &index, bool fixed);
    void paintTitle(QPainter &painter, const QRect &rect, int column);
    void paintIndicator(QPainter &painter, const QRect &rect, int row);

protected:
    // The row being painted while a cell is drawn (the drawing events ask for it); -1
    // otherwise.
    int paintingRow() const { return m_paintingRow; }
    // Check-box cell of a boolean field; the brush of the cell is the painter's brush.
    // The middle argument (the field) is there for descendants that need it.
    virtual void paintCheckBox(QPainter &painter, const QRect &rect, Field *field, bool isTrue);

    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void updateGeometries() override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void commitData(QWidget *editor) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    class Link;
    class TitleHeader;
    class IndicatorHeader;
    class CellDelegate;
    class FrozenView;
    friend class Link;
    friend class CellDelegate;
    friend class FrozenView;

    void dataSetChanged();
    void dataSetScrolled();
    void recordChanged();
    void updateEditability();
    // Puts the current cell on the dataset's record; column -1 keeps the current column.
    void syncCurrentFromDataSet(int preferredColumn = -1);
    void updateFrozen();
    void titleClicked(int section);
    void showEditError(QWidget *editor, const QString &message);
    void hideEditError();
    bool writeCell(const QModelIndex &index, const QString &text);
    // Editor bookkeeping shared by the grid and its fixed-column view.
    void editorCommitted(QWidget *editor);
    bool editorMayClose(QWidget *editor, QAbstractItemDelegate::EndEditHint hint);
    void closeEditorWidget(QWidget *editor);

    std::unique_ptr<Link> m_link;
    DataGridModel *m_model = nullptr;
    FrozenView *m_frozen = nullptr;
    QLabel *m_errorLabel = nullptr;
    GridIndicatorButton *m_indicatorButton = nullptr;
    QPointer<ImageList> m_titleImages;
    QStringList m_selected;
    int m_fixedCols = 0;
    GridOptions m_options = GridOptions(GridOption::Editing) | GridOption::Titles |
                            GridOption::Indicator | GridOption::ColumnResize |
                            GridOption::ColLines | GridOption::RowLines | GridOption::Tabs;
    ScrollStyle m_scrollbars = ScrollStyle::Both;
    bool m_readOnly = false;
    bool m_titleButtons = false;
    bool m_syncing = false;
    int m_paintingRow = -1;
    QString m_editError;
    QPointer<QWidget> m_refusedEditor;
    QPointer<QLineEdit> m_editor;
    QPersistentModelIndex m_editIndex;
    QColor m_color, m_altColor, m_activeColor, m_fontColor, m_titleColor, m_titleFontColor,
        m_indicatorColor, m_dataLineColor, m_fixedLineColor, m_titleLineColor;
    QFont m_titleFont;
    CalcCellColorsEvent m_onCalcCellColors;
    CalcTitleAttributesEvent m_onCalcTitleAttributes;
    CalcTitleImageEvent m_onCalcTitleImage;
    TitleButtonClickEvent m_onTitleButtonClick;
};

} // namespace qor
