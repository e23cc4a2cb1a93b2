/*
 * Shows a dataset as a table and keeps it in step with the data. Link turns dataset notifications
 * into refreshColumns, dataSetChanged, dataSetScrolled and recordChanged. Those methods rebuild
 * the columns of DataGridModel or move the view's current cell to the dataset's current record,
 * under m_syncing. A current cell moved by the user moves the record. Cell text is edited in a
 * QLineEdit made by CellDelegate and written by commitEditor and writeCell through the field's
 * rules; a refused text keeps the editor open under a note label. FrozenView draws the fixed
 * columns over the left edge and is laid out by updateFrozen. All painting goes through the grid's
 * paint methods, which offer event hooks for colours, fonts and images.
 */
#include "platform/widgets/data_grid.h"

#include "platform/core/application.h"
#include "platform/core/exceptions.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/field_types.h"
#include "platform/widgets/image_list.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace qor
{

namespace
{

// Pixel width of the row indicator column, used by IndicatorHeader both as its fixed width and as
// its size hint.
constexpr int indicatorWidth = 12;
// Pixels of padding on each side of cell and title text; also counted in the column widths of
// refreshColumns.
constexpr int cellMargin = 2;

} // namespace

// --- the link to the dataset

class DataGrid::Link : public DataLink
{
public:
    explicit Link(DataGrid *grid) : m_grid(grid) {}

protected:
    // Activation and layout changes can both bring other fields, so both rebuild the columns.
    void activeChanged() override { m_grid->refreshColumns(); }
    void dataSetChanged() override { m_grid->dataSetChanged(); }
    void dataSetScrolled(int) override { m_grid->dataSetScrolled(); }
    void layoutChanged() override { m_grid->refreshColumns(); }
    // Field changes and edit-state changes both repaint the active row and its indicator through
    // recordChanged.
    void recordChanged(Field *) override { m_grid->recordChanged(); }
    void editingChanged() override { m_grid->recordChanged(); }
    // A post asks controls for pending edits first: a refused cell text stops the post
    // (silently: the grid already shows why).
    void updateData() override
    {
        if (!m_grid->commitEditor())
            throw EAbort();
    }

private:
    DataGrid *m_grid;
};

// --- headers

class DataGrid::TitleHeader : public QHeaderView
{
public:
    // Serves both the grid and the frozen view. Clickable sections are needed for sectionClicked
    // to reach titleClicked.
    TitleHeader(DataGrid *grid, QWidget *parent) : QHeaderView(Qt::Horizontal, parent), m_grid(grid)
    {
        setSectionsClickable(true);
        setHighlightSections(false);
    }

protected:
    // All drawing is left to the grid, so the grid's title row and the frozen view's title row
    // look alike.
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        m_grid->paintTitle(*painter, rect, logicalIndex);
    }

private:
    DataGrid *m_grid;
};

class DataGrid::IndicatorHeader : public QHeaderView
{
public:
    explicit IndicatorHeader(DataGrid *grid) : QHeaderView(Qt::Vertical, grid), m_grid(grid)
    {
        setSectionResizeMode(QHeaderView::Fixed);
        setSectionsClickable(false);
        setFixedWidth(indicatorWidth);
    }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        m_grid->paintIndicator(*painter, rect, logicalIndex);
    }
    // Reports only the indicator width; row heights come from the default section size that the
    // grid sets.
    QSize sectionSizeFromContents(int) const override { return {indicatorWidth, 0}; }

private:
    DataGrid *m_grid;
};

// --- cells

class DataGrid::CellDelegate : public QStyledItemDelegate
{
public:
    // `fixed` tells paintCell that the cell is drawn by the frozen view.
    CellDelegate(DataGrid *grid, bool fixed)
        : QStyledItemDelegate(grid), m_grid(grid), m_fixed(fixed)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        m_grid->paintCell(*painter, option.rect, index, m_fixed);
    }

    // Records the editor and its index in the grid, because commitEditor, updateFrozen and
    // editorMayClose all work on m_editor. The text keeps the field's horizontal alignment and is
    // centred vertically.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setFrame(false);
        editor->setFont(m_grid->font());
        if (Field *field = m_grid->columnField(index.column()))
            editor->setAlignment(field->alignment() | Qt::AlignVCenter);
        m_grid->m_editor = editor;
        m_grid->m_editIndex = index;
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // What the user typed is never overwritten by a repaint of the record (the record
        // changes state while the text is being written, and a refused text stays).
        auto *line = static_cast<QLineEdit *>(editor);
        if (line->isModified() || editor == m_grid->m_refusedEditor)
            return;
        line->setText(index.data(Qt::EditRole).toString());
    }

    // The grid writes the text itself (commitEditor), through the field's rules.
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}

private:
    DataGrid *m_grid;
    bool m_fixed;
};

// The fixed columns: a second view over the same model and selection, laid over the left
// edge of the grid. It edits nothing itself: a fixed cell is edited in the grid, with this
// view lowered meanwhile.
class DataGrid::FrozenView : public QTableView
{
public:
    explicit FrozenView(DataGrid *grid) : QTableView(grid), m_grid(grid) {}

protected:
    // Editing starts under the grid's rules, in the grid itself.
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override
    {
        // Going through DataGrid::edit gives fixed cells the check box rule and in-grid editing.
        return m_grid->edit(index, trigger, event);
    }
    void currentChanged(const QModelIndex &, const QModelIndex &) override
    {
        // The grid follows the shared current index; this view only repaints.
        viewport()->update();
    }

private:
    DataGrid *m_grid;
};

// --- the indicator button

GridIndicatorButton::GridIndicatorButton(QWidget *parent) : QToolButton(parent)
{
    // NoFocus keeps a click on the corner button from taking focus away from the grid or its
    // editor.
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
}

// The base handling runs first so the button's pressed state is settled. The handler then gets the
// button, the modifiers and the position in the button.
void GridIndicatorButton::mouseReleaseEvent(QMouseEvent *event)
{
    QToolButton::mouseReleaseEvent(event);
    if (m_onMouseUp) {
        const QPoint p = event->position().toPoint();
        m_onMouseUp(this, event->button(), event->modifiers(), p.x(), p.y());
    }
}

// --- the grid

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent), m_link(std::make_unique<Link>(this)), m_model(new DataGridModel(this))
{
    registerGridEventTypes();
    // The model must be set before the headers and delegates that read from it.
    setModel(m_model);
    setHorizontalHeader(new TitleHeader(this, this));
    setVerticalHeader(new IndicatorHeader(this));
    setItemDelegate(new CellDelegate(this, false));
    setShowGrid(false);
    setWordWrap(false);
    setHorizontalScrollMode(ScrollPerPixel);
    // No selection by default; setOptions at the end switches to whole-row selection under
    // MultiSelect.
    setSelectionMode(NoSelection);
    // DataGrid::edit narrows these triggers further, for example for check box fields.
    setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    // Row height follows the font: a font 16 px high gives 22 px rows and a minimum of 18 px.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 2);
    horizontalHeader()->setMinimumHeight(fontMetrics().height() + 6);
    m_titleFont = font();
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::titleClicked);

    m_frozen = new FrozenView(this);
    m_frozen->setModel(m_model);
    // Sharing the selection model gives both views one current index, so
    // FrozenView::currentChanged only has to repaint.
    m_frozen->setSelectionModel(selectionModel());
    m_frozen->setHorizontalHeader(new TitleHeader(this, m_frozen));
    m_frozen->setItemDelegate(new CellDelegate(this, true));
    m_frozen->verticalHeader()->hide();
    m_frozen->setShowGrid(false);
    m_frozen->setWordWrap(false);
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->setFocusPolicy(Qt::NoFocus);
    // The same triggers let an edit begun in the frozen view reach DataGrid::edit.
    m_frozen->setEditTriggers(editTriggers());
    m_frozen->setSelectionMode(NoSelection);
    // The frozen view has no scroll bars of its own; its vertical position is mirrored through the
    // connections below.
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    // Hidden until updateFrozen finds fixed columns to show.
    m_frozen->hide();
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &DataGrid::titleClicked);
    // The two scroll bars follow each other. setValue with an unchanged value emits nothing, so
    // the pair does not loop.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // A wheel over the fixed columns scrolls the whole grid.
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    // The fixed columns' titles lie over the grid's own: resizing there resizes the column.
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                // Hiding the scrolling columns there reports them as resized to 0.
                if (section < m_fixedCols && size > 0 && !m_frozen->isColumnHidden(section) &&
                    columnWidth(section) != size)
                    setColumnWidth(section, size);
            });
    // A fixed column resized in the grid's own header gets the same width in the frozen view;
    // updateFrozen then recomputes the frozen width.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                if (section < m_fixedCols)
                    m_frozen->setColumnWidth(section, size);
                updateFrozen();
            });

    // Starts as a child of the viewport; showEditError moves it to the editor's parent each time.
    m_errorLabel = new QLabel(viewport());
    m_errorLabel->setObjectName(QStringLiteral("editError"));
    m_errorLabel->setStyleSheet(QStringLiteral("QLabel { background: #FFF3C4; color: #9C0006; "
                                               "border: 1px solid #9C0006; padding: 2px; }"));
    m_errorLabel->hide();

    // The corner button sits over the indicator column in the title row; updateGeometries places
    // it.
    m_indicatorButton = new GridIndicatorButton(this);
    m_indicatorButton->hide();
    // Applies the initial options to the headers, selection and editability. m_frozen and
    // m_indicatorButton must already exist, because setOptions and updateFrozen use both.
    setOptions(m_options);
}

DataGrid::~DataGrid()
{
    // Detaches the link from its source while the grid is still whole, since the link's overrides
    // call into the grid.
    m_link->setDataSource(nullptr);
}

qor::DataSource *DataGrid::dataSource() const
{
    return m_link->dataSource();
}

// The columns are rebuilt at once, since the new source may bring other fields or none.
void DataGrid::setDataSource(qor::DataSource *source)
{
    m_link->setDataSource(source);
    refreshColumns();
}

QObject *DataGrid::dataSourceObject() const
{
    return m_link->dataSource();
}

void DataGrid::setDataSourceObject(QObject *source)
{
    // A null source clears the grid; any other object that is not a data source raises an
    // Exception naming it.
    auto *dataSource = qobject_cast<qor::DataSource *>(source);
    if (source && !dataSource)
        throw Exception(QStringLiteral("%1 is not a data source").arg(source->objectName()));
    setDataSource(dataSource);
}

DataSet *DataGrid::dataSet() const
{
    // An inactive link counts as no dataset, so every caller treats a closed dataset like a
    // missing one.
    return m_link->active() ? m_link->dataSet() : nullptr;
}

// Each line is "field\twidth\ttitle"; an empty list shows every visible field.
void DataGrid::setSelected(const QStringList &lines)
{
    m_selected = lines;
    refreshColumns();
}

void DataGrid::setFixedCols(int count)
{
    // A negative count becomes 0; a count above the column count is cut down in updateFrozen.
    m_fixedCols = std::max(0, count);
    updateFrozen();
    viewport()->update();
}

Field *DataGrid::selectedField() const
{
    return m_model->fieldAt(currentIndex().column());
}

// Builds the column list, either from all visible fields in index order or from the lines of
// m_selected, then sizes each column and resyncs the current cell.
void DataGrid::refreshColumns()
{
    std::vector<GridColumn> columns;
    DataSet *ds = dataSet();
    if (ds) {
        if (m_selected.isEmpty()) {
            QList<Field *> fields = ds->fields();
            // stable_sort keeps the dataset's own order among fields with equal indexes.
            std::stable_sort(fields.begin(), fields.end(),
                             [](Field *a, Field *b) { return a->index() < b->index(); });
            for (Field *field : fields)
                if (field->visible())
                    columns.push_back({field->fieldName(), 0, QString(), field});
        } else {
            for (const QString &line : m_selected) {
                const QStringList parts = line.split(QLatin1Char('\t'));
                // Missing pieces read as empty: a line "Name" alone gives width 0 (the field's
                // display width) and an empty title. Unknown or hidden fields are skipped.
                Field *field = ds->findField(parts.value(0).trimmed());
                if (!field || !field->visible())
                    continue;
                columns.push_back(
                    {field->fieldName(), parts.value(1).trimmed().toInt(), parts.value(2), field});
            }
        }
    }
    // The column is taken before the model reset, so the user stays in the same column; -1 becomes
    // 0.
    const int currentColumn = std::max(0, currentIndex().column());
    m_model->setSource(ds, std::move(columns));
    const QFontMetrics metrics(font());
    const QFontMetrics titleMetrics(m_titleFont);
    for (int i = 0; i < m_model->columnCount(); ++i) {
        const GridColumn &column = m_model->columns()[size_t(i)];
        // Characters wanted: the explicit width, else the field's display width, else 10; clamped
        // below to 2..60.
        const int chars =
            column.width > 0 ? column.width : (column.field ? column.field->displayWidth() : 10);
        const int title =
            titleMetrics.horizontalAdvance(m_model->headerData(i, Qt::Horizontal).toString()) +
            2 * cellMargin + 4;
        // Example: with a '0' 7 px wide and 10 characters, 70+4+1 gives 75; a title 50 px wide
        // needs 50+4+4, that is 58; the column gets 75.
        const int width =
            std::max(title, metrics.horizontalAdvance(QLatin1Char('0')) * std::clamp(chars, 2, 60) +
                                2 * cellMargin + 1);
        setColumnWidth(i, width);
    }
    // Order matters: the current cell is synced after the model reset, and the frozen layout needs
    // the new widths.
    updateEditability();
    syncCurrentFromDataSet(currentColumn);
    updateFrozen();
}

void DataGrid::setOptions(GridOptions options)
{
    m_options = options;
    // Titles are toggled on both headers so the frozen title row matches the grid's.
    horizontalHeader()->setVisible(options.testFlag(GridOption::Titles));
    m_frozen->horizontalHeader()->setVisible(options.testFlag(GridOption::Titles));
    verticalHeader()->setVisible(options.testFlag(GridOption::Indicator));
    const auto resize =
        options.testFlag(GridOption::ColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed;
    horizontalHeader()->setSectionResizeMode(resize);
    m_frozen->horizontalHeader()->setSectionResizeMode(resize);
    setTabKeyNavigation(options.testFlag(GridOption::Tabs));
    setWordWrap(options.testFlag(GridOption::WordWrap));
    // MultiSelect gives extended whole-row selection; without it any selection is dropped, and
    // isSelectedRecord then reports none.
    if (options.testFlag(GridOption::MultiSelect)) {
        setSelectionMode(ExtendedSelection);
        setSelectionBehavior(SelectRows);
    } else {
        setSelectionMode(NoSelection);
        clearSelection();
    }
    updateEditability();
    updateFrozen();
    viewport()->update();
}

void DataGrid::setScrollbars(ScrollStyle style)
{
    m_scrollbars = style;
    // Horizontal, Vertical or Both turn the matching bars on as needed; any other style turns both
    // off.
    const bool horizontal = style == ScrollStyle::Horizontal || style == ScrollStyle::Both;
    const bool vertical = style == ScrollStyle::Vertical || style == ScrollStyle::Both;
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void DataGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    updateEditability();
}

void DataGrid::updateEditability()
{
    // Cells are editable only when the grid is not read-only and the Editing option is on.
    m_model->setEditable(!m_readOnly && m_options.testFlag(GridOption::Editing));
}

void DataGrid::setTitleColor(const QColor &c)
{
    m_titleColor = c;
    // The corner button sits in the title row and wears its colour.
    QPalette palette = m_indicatorButton->palette();
    // An invalid colour falls back to the palette's button colour and stops the button filling its
    // background.
    palette.setColor(QPalette::Window, c.isValid() ? c : this->palette().button().color());
    palette.setColor(QPalette::Button, palette.color(QPalette::Window));
    m_indicatorButton->setPalette(palette);
    m_indicatorButton->setAutoFillBackground(c.isValid());
    horizontalHeader()->viewport()->update();
    m_frozen->horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
}

void DataGrid::setTitleFontColor(const QColor &c)
{
    m_titleFontColor = c;
    horizontalHeader()->viewport()->update();
    m_frozen->horizontalHeader()->viewport()->update();
}

void DataGrid::setIndicatorIconColor(const QColor &c)
{
    m_indicatorColor = c;
    verticalHeader()->viewport()->update();
}

void DataGrid::setTitleLineColor(const QColor &c)
{
    m_titleLineColor = c;
    horizontalHeader()->viewport()->update();
    m_frozen->horizontalHeader()->viewport()->update();
}

void DataGrid::setTitleFont(const QFont &font)
{
    m_titleFont = font;
    const int height = QFontMetrics(font).height() + 6;
    horizontalHeader()->setMinimumHeight(height);
    m_frozen->horizontalHeader()->setMinimumHeight(height);
    updateFrozen();
}

void DataGrid::setTitleImageList(ImageList *images)
{
    m_titleImages = images;
    horizontalHeader()->viewport()->update();
}

int DataGrid::titleImageIndex(int column) const
{
    // The default attributes' image index is returned when there is no handler or the column is
    // out of range. The handler gets the column's field and may set the index; const_cast is there
    // because the handler takes a non-const grid.
    TitleImageAttributes attributes;
    if (m_onCalcTitleImage && column >= 0 && column < m_model->columnCount())
        m_onCalcTitleImage(const_cast<DataGrid *>(this), m_model->fieldAt(column), attributes);
    return attributes.imageIndex;
}

int DataGrid::activeRow() const
{
    DataSet *ds = dataSet();
    // The dataset's current record, or -1 with no dataset; the current cell and the highlight
    // follow it.
    return ds ? ds->currentRecord() : -1;
}

bool DataGrid::isSelectedRecord(int row) const
{
    // Rows count as selected only under MultiSelect, whatever the selection model holds.
    return m_options.testFlag(GridOption::MultiSelect) && selectionModel() &&
           selectionModel()->isRowSelected(row, QModelIndex());
}

void DataGrid::clearSelectedRecords()
{
    if (selectionModel())
        selectionModel()->clearSelection();
}

// --- following the dataset

void DataGrid::dataSetChanged()
{
    // Opening (again) makes new fields: the columns are laid out afresh.
    const auto &columns = m_model->columns();
    // A column without a field counts as stale.
    const bool stale = columns.empty() || std::any_of(columns.begin(), columns.end(),
                                                      [](const GridColumn &c) { return !c.field; });
    // Another dataset or stale columns need a full rebuild, which resyncs the current cell itself.
    if (m_model->dataSet() != dataSet() || stale) {
        refreshColumns();
        return;
    }
    // The rows changed under an open editor (a post or refresh from elsewhere, which took
    // its text first): the editor goes with the old rows.
    if (m_editor)
        closeEditorWidget(m_editor);
    // A reset forgets the current cell; the user stays in the same column.
    const int column = currentIndex().column();
    // After the reset the current cell is gone, so it is set again from the dataset in the
    // remembered column.
    m_model->rowsReset();
    syncCurrentFromDataSet(column);
}

void DataGrid::dataSetScrolled()
{
    // Rows come and go with a record being inserted or given up.
    if (m_model->rowCount() != verticalHeader()->count()) {
        dataSetChanged();
        return;
    }
    syncCurrentFromDataSet();
    viewport()->update();
    m_frozen->viewport()->update();
    verticalHeader()->viewport()->update();
}

void DataGrid::recordChanged()
{
    if (m_model->rowCount() != verticalHeader()->count()) {
        dataSetChanged();
        return;
    }
    m_model->recordChanged(activeRow());
    verticalHeader()->viewport()->update();
}

void DataGrid::syncCurrentFromDataSet(int preferredColumn)
{
    const int row = activeRow();
    // Nothing moves when the active record lies outside the model's rows or there are no columns.
    if (row < 0 || row >= m_model->rowCount() || m_model->columnCount() == 0)
        return;
    // A negative preferredColumn keeps the current column; the result is clamped to the existing
    // columns.
    const int column = std::clamp(preferredColumn >= 0 ? preferredColumn : currentIndex().column(),
                                  0, m_model->columnCount() - 1);
    const QModelIndex target = m_model->index(row, column);
    if (target != currentIndex()) {
        // m_syncing tells currentChanged that this move follows the dataset, so no editor is
        // committed and no record is moved.
        m_syncing = true;
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
        m_syncing = false;
    }
    // Scrolls even when the cell did not change, to keep the active record in view.
    scrollTo(target);
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Moves made by syncCurrentFromDataSet only update the view.
    if (m_syncing) {
        QTableView::currentChanged(current, previous);
        return;
    }
    if (m_editor) {
        QWidget *editor = m_editor;
        // A refused text sends the current cell back to the previous one under m_syncing, and
        // focus returns to the editor, so the user cannot leave a bad cell.
        if (!commitEditor()) {
            m_syncing = true;
            selectionModel()->setCurrentIndex(previous, QItemSelectionModel::NoUpdate);
            m_syncing = false;
            editor->setFocus();
            return;
        }
        closeEditorWidget(editor);
    }
    QTableView::currentChanged(current, previous);
    DataSet *ds = dataSet();
    // A move within the same row, or with no dataset, leaves the record alone.
    if (!ds || !current.isValid() || current.row() == ds->currentRecord())
        return;
    int target = current.row();
    try {
        if (ds->state() == DataSetState::Insert || ds->state() == DataSetState::Edit) {
            const bool inserting = ds->state() == DataSetState::Insert;
            const int from = ds->currentRecord();
            // A pending edit or insert is posted or given up before moving. Example: inserting at
            // row 3 of five records (six model rows) and clicking row 5; if the insert is given
            // up, five rows remain and the target becomes row 4.
            ds->checkBrowseMode();
            // The record given up or posted no longer sits between the rows.
            if (inserting && ds->state() == DataSetState::Browse && target > from &&
                m_model->rowCount() <= target)
                target = m_model->rowCount() - 1;
        }
        // setRecNo counts from 1, so row 0 is record 1.
        ds->setRecNo(target + 1);
    } catch (const std::exception &error) {
        // Errors go to the application's handler; the sync below then shows whatever record the
        // dataset really holds.
        Application::instance()->handleException(this, error);
    }
    syncCurrentFromDataSet();
    verticalHeader()->viewport()->update();
    viewport()->update();
    m_frozen->viewport()->update();
}

// --- editing

bool DataGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Cells that are not editable get the base handling.
    if (!index.isValid() || !(m_model->flags(index) & Qt::ItemIsEditable))
        return QTableView::edit(index, trigger, event);
    Field *field = m_model->fieldAt(index.column());
    if (field && field->dataType() == FieldType::Boolean) {
        // A check box flips on Space, F2 or a double click; it has no text editor.
        const auto *key =
            event && event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
        const bool flip = trigger == DoubleClicked || trigger == EditKeyPressed ||
                          (key && key->key() == Qt::Key_Space);
        // Only the active record's check box flips. Boolean fields never get a text editor, so
        // every path returns false.
        if (flip && index.row() == activeRow()) {
            try {
                // Nothing flips when the link cannot put the dataset into editing.
                if (m_link->edit())
                    field->setAsBoolean(!field->asBoolean());
            } catch (const std::exception &error) {
                Application::instance()->handleException(this, error);
            }
            return false;
        }
        return false;
    }
    if (index.column() < m_fixedCols) {
        // A fixed cell is edited in the grid itself, scrolled to its left edge with the
        // fixed part lowered, so the editor belongs to the grid like any other (the base
        // window's Enter rule looks at the editor's owner).
        const int scrolled = horizontalScrollBar()->value();
        // The grid is scrolled fully left and the frozen view hidden before opening the editor. If
        // no editor opens, both are restored.
        horizontalScrollBar()->setValue(0);
        m_frozen->hide();
        if (QTableView::edit(index, trigger, event))
            return true;
        horizontalScrollBar()->setValue(scrolled);
        updateFrozen();
        return false;
    }
    return QTableView::edit(index, trigger, event);
}

bool DataGrid::commitEditor()
{
    // No open editor means nothing is pending.
    if (!m_editor)
        return true;
    if (!writeCell(m_editIndex, m_editor->text())) {
        // The refusal message stays in m_editError, which editorMayClose checks to keep the editor
        // open.
        showEditError(m_editor, m_editError);
        return false;
    }
    hideEditError();
    return true;
}

bool DataGrid::writeCell(const QModelIndex &index, const QString &text)
{
    DataSet *ds = dataSet();
    Field *field = m_model->fieldAt(index.column());
    if (!ds || !field)
        return true;
    // Unchanged text is accepted without editing, so merely leaving a cell does not put the
    // dataset into Edit.
    if (text == ds->textAt(index.row(), field, false))
        return true;
    // Strings over the field's size are refused before the dataset is touched: with size 10, a
    // 12-character text is refused.
    if (isStringType(field->dataType()) && field->size() > 0 && text.size() > field->size()) {
        m_editError = QStringLiteral("'%1' is too long for field '%2': at most %3 characters")
                          .arg(text, field->displayLabel())
                          .arg(field->size());
        return false;
    }
    try {
        // The record under the edited row is made current first, with setRecNo counting from 1.
        if (index.row() != ds->currentRecord())
            ds->setRecNo(index.row() + 1);
        if (!m_link->edit())
            throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
        field->setText(text);
    } catch (const Exception &error) {
        m_editError = error.message();
        return false;
    } catch (const std::exception &error) {
        m_editError = QString::fromUtf8(error.what());
        return false;
    }
    m_editError.clear();
    return true;
}

void DataGrid::showEditError(QWidget *editor, const QString &message)
{
    // m_refusedEditor keeps setEditorData from overwriting the typed text and lets editorMayClose
    // hold the editor open.
    m_refusedEditor = editor;
    m_errorLabel->setParent(editor->parentWidget());
    m_errorLabel->setText(message);
    // The note stays inside the grid: wrapped to its width, moved left when it would
    // run past the right edge, above the cell when there is no room below.
    const QWidget *area = editor->parentWidget();
    m_errorLabel->setWordWrap(false);
    m_errorLabel->setMinimumWidth(0);
    m_errorLabel->setMaximumWidth(QWIDGETSIZE_MAX);
    m_errorLabel->adjustSize();
    // Example: a label 400 px wide in an area 300 px wide is wrapped to 300 px.
    if (m_errorLabel->width() > area->width()) {
        m_errorLabel->setWordWrap(true);
        m_errorLabel->setFixedWidth(area->width());
        m_errorLabel->adjustSize();
    }
    QPoint at = editor->geometry().bottomLeft() + QPoint(0, 2);
    // Example: area 300 px, label 120 px, editor at x 250 gives x 180; x never drops below 0.
    at.setX(std::max(0, std::min(at.x(), area->width() - m_errorLabel->width())));
    // When the label would run past the bottom it goes above the editor.
    if (at.y() + m_errorLabel->height() > area->height())
        at.setY(editor->geometry().top() - m_errorLabel->height() - 2);
    m_errorLabel->move(at);
    m_errorLabel->show();
    m_errorLabel->raise();
    editor->setFocus();
}

void DataGrid::hideEditError()
{
    m_editError.clear();
    m_refusedEditor = nullptr;
    m_errorLabel->hide();
}

void DataGrid::editorCommitted(QWidget *editor)
{
    // Only the current editor is committed; commits from other editors are ignored.
    if (editor == m_editor)
        commitEditor();
}

bool DataGrid::editorMayClose(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Escape gives the typed text up; any other way out needs the text taken.
    if (hint != QAbstractItemDelegate::RevertModelCache && editor == m_refusedEditor &&
        !m_editError.isEmpty()) {
        editor->setFocus();
        return false;
    }
    if (editor == m_editor) {
        m_editor = nullptr;
        hideEditError();
    }
    return true;
}

// Closes without the refusal check; used when the rows change under the editor or after a commit
// has succeeded.
void DataGrid::closeEditorWidget(QWidget *editor)
{
    if (editor == m_editor)
        m_editor = nullptr;
    hideEditError();
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    updateFrozen();
}

void DataGrid::commitData(QWidget *editor)
{
    // Delegate commits take the grid's route, through the field's rules, instead of setModelData.
    editorCommitted(editor);
}

void DataGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // A refused editor stays open. After a close the frozen view comes back if a fixed cell was
    // being edited.
    if (!editorMayClose(editor, hint))
        return;
    QTableView::closeEditor(editor, hint);
    updateFrozen();
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    DataSet *ds = dataSet();
    // Unmodified Escape while the dataset is in Edit or Insert cancels the record change, and the
    // key is consumed.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && ds &&
        (ds->state() == DataSetState::Edit || ds->state() == DataSetState::Insert)) {
        try {
            ds->cancel();
        } catch (const std::exception &error) {
            Application::instance()->handleException(this, error);
        }
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        m_options.testFlag(GridOption::EnterToTab) && !m_editor) {
        // Enter becomes Tab when no editor is open; Shift is kept, so Shift+Enter moves back.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, event->modifiers() & Qt::ShiftModifier);
        QTableView::keyPressEvent(&tab);
        return;
    }
    QTableView::keyPressEvent(event);
}

// --- the fixed columns

void DataGrid::updateFrozen()
{
    const int fixed = std::min(m_fixedCols, m_model->columnCount());
    // The frozen view stays hidden while a fixed cell is edited, since edit() scrolled the grid to
    // show that cell itself.
    const bool editingFixedCell = m_editor && m_editIndex.column() < fixed;
    if (fixed <= 0 || editingFixedCell) {
        m_frozen->hide();
        return;
    }
    int width = 0;
    for (int i = 0; i < m_model->columnCount(); ++i) {
        // Only the fixed columns are shown, with the grid's widths; their sum is the view's width.
        // Two fixed columns of 80 and 60 px give 140 px.
        m_frozen->setColumnHidden(i, i >= fixed);
        if (i < fixed) {
            m_frozen->setColumnWidth(i, columnWidth(i));
            width += columnWidth(i);
        }
    }
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    // Placed right of the indicator column and inside the frame, tall enough for the title row and
    // the viewport.
    const int left = frameWidth() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0);
    m_frozen->setGeometry(left, frameWidth(), width,
                          viewport()->height() +
                              (horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0));
    // The vertical position is copied at each layout as well as through the scroll bar
    // connections.
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
    m_frozen->show();
    m_frozen->raise();
    // Raised last so the corner button stays above the frozen view.
    m_indicatorButton->raise();
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // The link's record count is what the grid can show at once.
    m_link->setBufferCount(std::max(
        1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()) + 1));
    updateFrozen();
}

void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // The base constructor calls this before the button exists.
    if (!m_indicatorButton)
        return; // still being built
    // The button gets the title row's height and shows only when both the titles and the indicator
    // are visible.
    const int side = horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0;
    if (verticalHeader()->isVisible() && side > 0) {
        m_indicatorButton->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width(), side);
        m_indicatorButton->show();
        m_indicatorButton->raise();
    } else {
        m_indicatorButton->hide();
    }
    if (m_frozen)
        updateFrozen();
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The frozen view scrolls through its own scroll bar sync; this only repaints it.
    m_frozen->viewport()->update();
}

QModelIndex DataGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    const int fixed = std::min(m_fixedCols, m_model->columnCount());
    // When the new cell lies partly under the fixed columns, the grid scrolls left by the overlap:
    // fixed width 140 px and cell left 100 px lower the scroll value by 40.
    if (fixed > 0 && current.isValid() && current.column() >= fixed) {
        // Keep the new cell out from under the fixed columns.
        int frozenWidth = 0;
        for (int i = 0; i < fixed; ++i)
            frozenWidth += columnWidth(i);
        const int left = visualRect(current).left();
        if (left < frozenWidth)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left - frozenWidth);
    }
    return current;
}

void DataGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const int fixed = std::min(m_fixedCols, m_model->columnCount());
    if (!index.isValid() || fixed == 0) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // Keeps the horizontal scroll value for fixed cells, since they are always drawn by the frozen
    // view.
    if (index.column() < fixed) {
        // A fixed cell is always in view sideways; only the rows scroll.
        const int value = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        horizontalScrollBar()->setValue(value);
        return;
    }
    QTableView::scrollTo(index, hint);
    int frozenWidth = 0;
    for (int i = 0; i < fixed; ++i)
        frozenWidth += columnWidth(i);
    const int left = visualRect(index).left();
    // Same overlap rule as moveCursor, for a cell in the scrolling part.
    if (left < frozenWidth)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left - frozenWidth);
}

void DataGrid::titleClicked(int section)
{
    // Clicks do something only with title buttons on and a handler set; the handler gets the
    // column's field name.
    if (!m_titleButtons || !m_onTitleButtonClick || section < 0 ||
        section >= m_model->columnCount())
        return;
    m_onTitleButtonClick(this, m_model->columns()[size_t(section)].fieldName);
    horizontalHeader()->viewport()->update();
    m_frozen->horizontalHeader()->viewport()->update();
    viewport()->update();
    m_frozen->viewport()->update();
}

// --- drawing

void DataGrid::paintCell(QPainter &painter, const QRect &rect, const QModelIndex &index, bool fixed)
{
    Field *field = m_model->fieldAt(index.column());
    const int row = index.row();
    const bool active = row == activeRow();
    const bool selected = isSelectedRecord(row);
    // The state starts with Fixed for cells under the fixed columns in either view, then adds
    // Selected and Focused.
    GridDrawState state;
    if (fixed || index.column() < m_fixedCols)
        state |= GridDrawStateFlag::Fixed;
    if (selected)
        state |= GridDrawStateFlag::Selected;
    const bool focused = index == currentIndex() && hasFocus();
    if (focused)
        state |= GridDrawStateFlag::Focused;

    const QColor even = m_color.isValid() ? m_color : palette().base().color();
    const QColor odd = m_altColor.isValid() ? m_altColor : even;
    // Alternating rows: even rows use the even colour, odd rows the alternate one, which defaults
    // to the even colour.
    QBrush brush(row % 2 ? odd : even);
    GridFont font{this->font(), m_fontColor.isValid() ? m_fontColor : palette().text().color()};
    const bool highlight = active || selected;
    if (highlight) {
        brush = m_activeColor.isValid() ? QBrush(m_activeColor) : palette().highlight();
        // A custom active colour keeps the normal text colour; the palette highlight brings the
        // highlighted text colour.
        if (!m_activeColor.isValid())
            font.color = palette().highlightedText().color();
    }
    if (m_onCalcCellColors) {
        // m_paintingRow holds the row for the handler's use; qScopeGuard resets it to -1 even when
        // the handler throws.
        m_paintingRow = row;
        auto done = qScopeGuard([this] { m_paintingRow = -1; });
        m_onCalcCellColors(this, field, state, highlight, font, brush);
    }

    painter.save();
    // The style is forced solid so that any brush the handler returns fills the cell.
    brush.setStyle(Qt::SolidPattern);
    painter.fillRect(rect, brush);
    if (field && field->dataType() == FieldType::Boolean) {
        painter.setBrush(brush);
        paintCheckBox(painter, rect, field, index.data(DataGridModel::BooleanRole).toBool());
    } else {
        painter.setFont(font.font);
        painter.setPen(font.color);
        // Text is inset by the margin, and by one more pixel right and bottom, keeping it off the
        // cell lines.
        const QRect textRect = rect.adjusted(cellMargin, 0, -cellMargin - 1, -1);
        const Qt::Alignment alignment =
            Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) | Qt::AlignVCenter;
        const QString text = index.data(Qt::DisplayRole).toString();
        // Without word wrap, text too long for the cell is cut with an ellipsis.
        if (m_options.testFlag(GridOption::WordWrap))
            painter.drawText(textRect, int(alignment) | Qt::TextWordWrap, text);
        else
            painter.drawText(
                textRect, int(alignment),
                QFontMetrics(font.font).elidedText(text, Qt::ElideRight, textRect.width()));
    }
    const QColor line =
        state.testFlag(GridDrawStateFlag::Fixed)
            ? (m_fixedLineColor.isValid() ? m_fixedLineColor : palette().mid().color())
            : (m_dataLineColor.isValid() ? m_dataLineColor : palette().mid().color());
    painter.setPen(line);
    if (m_options.testFlag(GridOption::ColLines))
        painter.drawLine(rect.topRight(), rect.bottomRight());
    if (m_options.testFlag(GridOption::RowLines))
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    // The dotted focus frame is drawn only while no editor is open.
    if (focused && !m_editor) {
        painter.setPen(QPen(font.color, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(1, 1, -2, -2));
    }
    painter.restore();
}

void DataGrid::paintCheckBox(QPainter &painter, const QRect &rect, Field *, bool isTrue)
{
    // The box side is min(width, height, 13) minus 2, at most 11 px. A 20×22 cell gets an 11 px
    // box, centred.
    const int side = std::min({rect.width(), rect.height(), 13}) - 2;
    const QRect box(rect.left() + (rect.width() - side) / 2,
                    rect.top() + (rect.height() - side) / 2, side, side);
    painter.setPen(palette().text().color());
    painter.setBrush(palette().base());
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (isTrue) {
        QPen pen(palette().text().color(), 2);
        painter.setPen(pen);
        // The check mark is two strokes from the left middle down to the bottom centre and up to
        // the top right.
        painter.drawLine(box.left() + 2, box.center().y(), box.center().x() - 1, box.bottom() - 3);
        painter.drawLine(box.center().x() - 1, box.bottom() - 3, box.right() - 2, box.top() + 2);
    }
}

void DataGrid::paintTitle(QPainter &painter, const QRect &rect, int column)
{
    // The handler may change the font, brush and alignment.
    if (column < 0 || column >= m_model->columnCount())
        return;
    const QString fieldName = m_model->columns()[size_t(column)].fieldName;
    QBrush brush(m_titleColor.isValid() ? m_titleColor : palette().button().color());
    GridFont font{m_titleFont,
                  m_titleFontColor.isValid() ? m_titleFontColor : palette().buttonText().color()};
    Qt::Alignment alignment = Qt::AlignCenter;
    if (m_onCalcTitleAttributes)
        m_onCalcTitleAttributes(this, fieldName, font, brush, alignment);
    painter.save();
    brush.setStyle(Qt::SolidPattern);
    painter.fillRect(rect, brush);
    QRect textRect = rect.adjusted(cellMargin, 0, -cellMargin - 1, -1);
    const int image = titleImageIndex(column);
    // An image is drawn only when the index lies inside the image list; the text then ends left of
    // the image.
    if (image >= 0 && m_titleImages && image < m_titleImages->count()) {
        const QSize size = m_titleImages->image(image).size();
        const int x = rect.right() - size.width() - cellMargin;
        const int y = rect.top() + (rect.height() - size.height()) / 2;
        m_titleImages->draw(painter, x, y, image);
        textRect.setRight(x - 1);
    }
    painter.setFont(font.font);
    painter.setPen(font.color);
    painter.drawText(
        textRect, int(alignment | Qt::AlignVCenter),
        QFontMetrics(font.font).elidedText(m_model->headerData(column, Qt::Horizontal).toString(),
                                           Qt::ElideRight, textRect.width()));
    painter.setPen(m_titleLineColor.isValid() ? m_titleLineColor : palette().mid().color());
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.restore();
}

void DataGrid::paintIndicator(QPainter &painter, const QRect &rect, int row)
{
    // The active row shows "*" when inserting, an I-beam when editing, and a triangle otherwise;
    // other rows show a dot when selected under MultiSelect.
    painter.save();
    painter.fillRect(rect, m_titleColor.isValid() ? m_titleColor : palette().button().color());
    painter.setPen(m_titleLineColor.isValid() ? m_titleLineColor : palette().mid().color());
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    const QColor icon = m_indicatorColor.isValid() ? m_indicatorColor : palette().text().color();
    DataSet *ds = dataSet();
    const QPoint c = rect.center();
    if (ds && row == activeRow()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(icon);
        painter.setBrush(icon);
        if (ds->state() == DataSetState::Insert) {
            painter.drawText(rect, Qt::AlignCenter, QStringLiteral("*"));
        } else if (ds->state() == DataSetState::Edit) {
            painter.drawLine(c.x(), c.y() - 4, c.x(), c.y() + 4);
            painter.drawLine(c.x() - 2, c.y() - 4, c.x() + 2, c.y() - 4);
            painter.drawLine(c.x() - 2, c.y() + 4, c.x() + 2, c.y() + 4);
        } else {
            const QPolygon triangle({QPoint(c.x() - 2, c.y() - 4), QPoint(c.x() + 2, c.y()),
                                     QPoint(c.x() - 2, c.y() + 4)});
            painter.drawPolygon(triangle);
        }
    } else if (isSelectedRecord(row)) {
        painter.setPen(icon);
        painter.setBrush(icon);
        painter.drawEllipse(c, 2, 2);
    }
    painter.restore();
}

} // namespace qor
