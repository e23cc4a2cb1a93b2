// The row store, the visible order and the filter.
#include "platform/data/data_set.h"

#include "platform/data/data_set_detail.h"
#include "platform/data/field.h"
#include "platform/data/filter_expression.h"

#include <QScopeGuard>
#include <algorithm>
#include <cstring>

namespace qor
{

// --- rows and order

DataRow *DataSet::currentRow() const
{
    // Returns null when no row is current, including an empty view.
    if (m_current < 0 || m_current >= m_view.size())
        return nullptr;
    return m_view.at(m_current);
}

int DataSet::recordCount() const
{
    if (!active())
        return 0;
    // The unposted insert row is in the view but not counted.
    return int(m_view.size()) - (m_insertRow ? 1 : 0);
}

int DataSet::recNo() const
{
    // Counts from 1, and returns 0 while inserting or when nothing is current.
    if (!active() || m_state == DataSetState::Insert || m_current < 0)
        return 0;
    return m_current + 1;
}

void DataSet::setRecNo(int recNo)
{
    checkActive();
    checkBrowseMode();
    // A recNo of 0 or less goes to the first record, and one beyond the count goes to the last.
    const int target = std::clamp(recNo - 1, 0, std::max(0, recordCount() - 1));
    if (isEmpty() || target == m_current)
        return;
    doBeforeScroll();
    moveTo(target, false);
    doAfterScroll();
}

DataRow &DataSet::appendStoredRow(QVariantList values)
{
    auto row = std::make_unique<DataRow>();
    row->values = std::move(values);
    // Ids rise by one per stored row, starting at 1 after clearStoredRows.
    row->id = m_nextId++;
    m_rows.push_back(std::move(row));
    return *m_rows.back();
}

void DataSet::clearStoredRows()
{
    m_view.clear();
    m_rows.clear();
    m_current = -1;
    m_nextId = 1;
    // A new generation makes older bookmarks find their row by position instead of id.
    m_generation = detail::nextGeneration();
}

void DataSet::sortStoreById()
{
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const auto &a, const auto &b) { return a->id < b->id; });
}

std::unique_ptr<DataRow> DataSet::takeStoredRow(DataRow *row)
{
    const int viewIndex = int(m_view.indexOf(row));
    if (viewIndex >= 0) {
        m_view.removeAt(viewIndex);
        // The cursor follows its row when an earlier row goes, and steps back if it pointed past
        // the new end: current 3 with row 1 removed becomes 2.
        if (m_current > viewIndex || m_current >= m_view.size())
            --m_current;
    }
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
        if (it->get() == row) {
            std::unique_ptr<DataRow> taken = std::move(*it);
            m_rows.erase(it);
            return taken;
        }
    }
    // Returns null if the row is not in the store.
    return nullptr;
}

bool DataSet::acceptsRow(DataRow &row)
{
    if (!m_filtered)
        return true;
    // The expression is tested first, and OnFilterRecord runs only for rows it accepts.
    if (m_filterExpression && !m_filterExpression->isEmpty()) {
        const bool ok =
            m_filterExpression->matches([this, &row](const Field *f) { return rowValue(row, f); });
        if (!ok)
            return false;
    }
    if (m_onFilterRecord) {
        const DataSetState saved = m_state;
        const DataRow *savedPeek = m_peekRow;
        // While OnFilterRecord runs, the state is Filter and m_peekRow points at the tested row.
        // The guard restores both even if the handler throws.
        m_state = DataSetState::Filter;
        m_peekRow = &row;
        auto restore = qScopeGuard([&] {
            m_state = saved;
            m_peekRow = savedPeek;
        });
        bool accept = true;
        m_onFilterRecord(this, accept);
        return accept;
    }
    return true;
}

void DataSet::rebuildView(bool keepPosition)
{
    const DataRow *current = keepPosition ? currentRow() : nullptr;
    m_view.clear();
    // The extra slot leaves room for the insert row.
    m_view.reserve(qsizetype(m_rows.size()) + 1);
    for (auto &row : m_rows)
        if (acceptsRow(*row))
            m_view.append(row.get());
    // A stable sort keeps store order among equal rows. The base compareRows calls every pair
    // equal.
    if (hasOrder())
        std::stable_sort(m_view.begin(), m_view.end(),
                         [this](DataRow *a, DataRow *b) { return compareRows(*a, *b) < 0; });
    // The unposted insert row bypasses filter and order and goes back at its old position, clamped
    // to the new view size.
    if (m_insertRow) {
        m_insertPos = std::clamp(m_insertPos, 0, int(m_view.size()));
        m_view.insert(m_insertPos, m_insertRow.get());
    }
    // With keepPosition the current row is found again by pointer. If it is gone, the old index is
    // clamped instead.
    int index = current ? int(m_view.indexOf(const_cast<DataRow *>(current))) : -1;
    if (index < 0)
        index = m_view.isEmpty() ? -1 : std::clamp(m_current, 0, int(m_view.size()) - 1);
    m_current = index;
    if (!keepPosition)
        m_current = m_view.isEmpty() ? -1 : 0;
    if (m_view.isEmpty()) {
        m_bof = m_eof = true;
    } else if (!keepPosition) {
        m_bof = true;
        m_eof = false;
    } else {
        m_eof = false;
        // bof survives only while the cursor is still on the first row.
        m_bof = m_current == 0 && m_bof;
    }
    // Sources are not notified while the dataset is opening or inactive.
    if (active() && m_state != DataSetState::Opening)
        dataEvent(DataEvent::DataSetChange);
}

int DataSet::compareRows(const DataRow &, const DataRow &) const
{
    return 0;
}

void DataSet::placeRow(DataRow *row)
{
    // Called after a post: puts the row where the order and the filter want it.
    const int at = int(m_view.indexOf(row));
    if (at >= 0)
        m_view.removeAt(at);
    if (!acceptsRow(*row)) {
        // A row the filter now rejects leaves the view. The cursor stays at its former index,
        // clamped to the last row.
        m_current = std::min(at, int(m_view.size()) - 1);
        return;
    }
    int pos = at < 0 ? int(m_view.size()) : at;
    if (hasOrder()) {
        // upper_bound places the row after any equal rows, matching where the stable sort would
        // put it.
        auto it =
            std::upper_bound(m_view.begin(), m_view.end(), row,
                             [this](DataRow *a, DataRow *b) { return compareRows(*a, *b) < 0; });
        pos = int(it - m_view.begin());
    }
    m_view.insert(pos, row);
    m_current = pos;
}

void DataSet::resetFilterExpression()
{
    m_filterExpression.reset();
    // An expression is built only when filtering is on, the text is not blank and the dataset is
    // not inactive. Otherwise every row passes this test.
    if (m_filtered && !m_filter.trimmed().isEmpty() && m_state != DataSetState::Inactive)
        m_filterExpression = std::make_unique<FilterExpression>(m_filter, this, m_filterOptions);
}

void DataSet::setFilter(const QString &filter)
{
    if (filter == m_filter)
        return;
    const QString old = m_filter;
    m_filter = filter;
    if (active() && m_filtered) {
        checkBrowseMode();
        // If building the new expression throws, the old text and its expression are restored
        // before rethrowing.
        try {
            resetFilterExpression();
        } catch (...) {
            m_filter = old;
            resetFilterExpression();
            throw;
        }
        // rebuildView(false) moves the cursor to the first row.
        rebuildView(false);
    }
}

void DataSet::setFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    m_filtered = filtered;
    if (active()) {
        checkBrowseMode();
        try {
            resetFilterExpression();
        } catch (...) {
            // If building the expression throws, the old setting and its expression are restored.
            m_filtered = !filtered;
            resetFilterExpression();
            throw;
        }
        rebuildView(false);
    }
}

void DataSet::setFilterOptions(FilterOptions options)
{
    if (options == m_filterOptions)
        return;
    m_filterOptions = options;
    if (active() && m_filtered) {
        checkBrowseMode();
        resetFilterExpression();
        rebuildView(false);
    }
}

} // namespace qor
