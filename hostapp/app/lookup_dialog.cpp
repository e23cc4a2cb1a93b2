/*
 * Shows a filterable, keyboard-driven list of lookup rows and builds the reply for the rows the
 * user picks. Rows sit in a QStandardItemModel, and a QSortFilterProxyModel above it matches the
 * filter text against every column. Each first-column item records its table row, so any visible
 * row can be traced back to m_table. Keys pressed in the filter box or in the list are routed
 * through handleKey by the event filter, and pick turns the chosen rows into m_result through
 * lookupReply.
 */
#include "hostapp/app/lookup_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace qor::hostapp
{

namespace
{
// The table row an item stands for, kept on the first column's item.
constexpr int tableRowRole = Qt::UserRole + 1;
} // namespace

LookupDialog::LookupDialog(LookupRequest request, LookupTable table, QWidget *parent)
    : QDialog(parent), m_request(std::move(request)), m_table(std::move(table))
{
    setWindowTitle(lookupCaption(m_request.windowName));
    resize(640, 420);

    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("filter"));
    m_filter->setPlaceholderText(QStringLiteral("輸入文字篩選"));

    m_model = new QStandardItemModel(this);
    m_model->setHorizontalHeaderLabels(m_table.columns);
    for (int r = 0; r < m_table.rows.size(); ++r) {
        QList<QStandardItem *> items;
        const QStringList &cells = m_table.rows[r];
        for (int c = 0; c < m_table.columns.size(); ++c) {
            // A row shorter than the column list gets empty cells, so every row has as many items
            // as there are columns.
            auto *item = new QStandardItem(c < cells.size() ? cells[c] : QString());
            item->setEditable(false);
            items.append(item);
        }
        // With no columns there is still one item per row to carry the row number and the check
        // box.
        if (items.isEmpty())
            items.append(new QStandardItem());
        items.first()->setData(r, tableRowRole);
        if (m_request.multiSelect) {
            items.first()->setCheckable(true);
            items.first()->setCheckState(Qt::Unchecked);
        }
        m_model->appendRow(items);
    }

    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    // -1 makes the filter match against every column, so typing a code or a name both find the
    // row.
    m_proxy->setFilterKeyColumn(-1);
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("rows"));
    m_view->setModel(m_proxy);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setTabKeyNavigation(false);

    m_count = new QLabel(this);
    auto *ok = new QPushButton(QStringLiteral("確定"), this);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    // Enter is handled by the dialog itself, never by a default button.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &LookupDialog::pick);
    connect(cancel, &QPushButton::clicked, this, &LookupDialog::reject);
    connect(m_view, &QTableView::doubleClicked, this, &LookupDialog::pick);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_count, 1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_filter);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);

    m_filter->installEventFilter(this);
    m_view->installEventFilter(this);
    connect(m_filter, &QLineEdit::textChanged, this, &LookupDialog::applyFilter);

    // applyFilter is also called directly, because setText emits textChanged only when the text
    // changes: an empty initial value would otherwise leave the count and the current row unset.
    m_filter->setText(m_request.value);
    applyFilter(m_request.value);
    m_filter->setFocus();
}

int LookupDialog::visibleRowCount() const
{
    return m_proxy->rowCount();
}

int LookupDialog::tableRowAt(int visibleRow) const
{
    const QModelIndex index = m_proxy->index(visibleRow, 0);
    // An index outside the visible rows gives -1.
    return index.isValid() ? index.data(tableRowRole).toInt() : -1;
}

int LookupDialog::currentTableRow() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? tableRowAt(current.row()) : -1;
}

bool LookupDialog::isTicked(int tableRow) const
{
    // Used with table rows and not with visible rows; a row that is not checkable, outside single
    // or multi-select mode alike, is never ticked.
    const QStandardItem *item = m_model->item(tableRow, 0);
    return item && item->isCheckable() && item->checkState() == Qt::Checked;
}

void LookupDialog::applyFilter(const QString &text)
{
    m_proxy->setFilterFixedString(text);
    // After each change of the filter the first visible row becomes current; with no rows shown,
    // the current index is left as it was.
    if (m_proxy->rowCount() > 0)
        m_view->setCurrentIndex(m_proxy->index(0, 0));
    m_count->setText(QStringLiteral("%1 筆").arg(m_proxy->rowCount()));
}

void LookupDialog::moveCurrent(int delta)
{
    const int count = m_proxy->rowCount();
    if (count == 0)
        return;
    const QModelIndex current = m_view->currentIndex();
    // The move is clamped to the visible rows. With 5 rows, current row 3 and a delta of +10, the
    // result is row 4; with no current row it goes to row 0.
    const int row = current.isValid() ? std::clamp(current.row() + delta, 0, count - 1) : 0;
    m_view->setCurrentIndex(m_proxy->index(row, 0));
}

void LookupDialog::toggleCurrent()
{
    const int row = currentTableRow();
    if (row < 0)
        return;
    QStandardItem *item = m_model->item(row, 0);
    // The visible current row is mapped back to its table row first, because the proxy's row
    // numbers change with the filter.
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void LookupDialog::pick()
{
    QList<int> rows;
    // Only ticked rows that pass the current filter are picked; ticked rows the filter hides are
    // left out.
    if (m_request.multiSelect) {
        // Ticked rows in the order they are listed.
        for (int r = 0; r < m_proxy->rowCount(); ++r) {
            if (isTicked(tableRowAt(r)))
                rows.append(tableRowAt(r));
        }
    }
    // With nothing ticked, or when not in multi-select mode, the current row is picked.
    if (rows.isEmpty() && currentTableRow() >= 0)
        rows.append(currentTableRow());
    if (rows.isEmpty())
        return; // nothing to pick: the window stays open
    m_result = lookupReply(m_table, rows, m_request.returnFields);
    accept();
}

bool LookupDialog::handleKey(QKeyEvent *event)
{
    // The page size is the number of rows that fit in the view: a 400-pixel viewport with 30-pixel
    // rows gives 13. Both max calls keep it at 1 or more and avoid dividing by zero.
    const int page = std::max(1, m_view->viewport()->height() /
                                     std::max(1, m_view->verticalHeader()->defaultSectionSize()));
    switch (event->key()) {
    case Qt::Key_Up:
        moveCurrent(-1);
        return true;
    case Qt::Key_Down:
        moveCurrent(1);
        return true;
    case Qt::Key_PageUp:
        moveCurrent(-page);
        return true;
    case Qt::Key_PageDown:
        moveCurrent(page);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pick();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Space:
        // Space toggles only in multi-select mode with no modifiers; otherwise returning false
        // lets the filter box type a space.
        if (m_request.multiSelect && event->modifiers() == Qt::NoModifier) {
            toggleCurrent();
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool LookupDialog::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_filter || watched == m_view) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (handleKey(key))
            return true;
        // Typing in the list goes on in the filter box.
        if (watched == m_view && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            m_filter->setFocus();
            m_filter->insert(key->text());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LookupDialog::keyPressEvent(QKeyEvent *event)
{
    // Keys that reach the dialog itself get the same handling; keys that handleKey does not take
    // go to QDialog.
    if (!handleKey(event))
        QDialog::keyPressEvent(event);
}

} // namespace qor::hostapp
