// Editing: insert, edit, post, cancel, delete and refresh.
#include "platform/data/data_set.h"

#include "platform/data/data_set_detail.h"
#include "platform/data/field.h"
#include "platform/data/field_classes.h"

#include <QScopeGuard>
#include <algorithm>
#include <cstring>

namespace qor
{

// --- editing

void DataSet::edit()
{
    // A second call while editing or inserting does nothing and keeps the buffer as it is.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    checkActive();
    // An empty dataset has no row to copy, so editing it starts an insert instead.
    if (isEmpty()) {
        insert();
        return;
    }
    checkBrowseMode();
    if (!canModify())
        databaseError(QStringLiteral("Cannot modify a read-only dataset"), this);
    runEvent(m_beforeEdit);
    DataRow *row = currentRow();
    // Edits go into m_buffer, a copy of the row's values. The row itself stays unchanged until
    // finishPost writes the buffer back.
    m_editRow = row;
    m_buffer = row->values;
    m_calcBuffer = row->calc;
    setState(DataSetState::Edit);
    dataEvent(DataEvent::RecordChange);
    runEvent(m_afterEdit);
}

void DataSet::insert()
{
    beginInsertAppend(false);
}

void DataSet::append()
{
    beginInsertAppend(true);
}

void DataSet::beginInsertAppend(bool append)
{
    checkActive();
    checkBrowseMode();
    if (!canModify())
        databaseError(QStringLiteral("Cannot modify a read-only dataset"), this);
    runEvent(m_beforeInsert);
    doBeforeScroll();
    const int previous = m_current;
    auto row = std::make_unique<DataRow>();
    row->values = QVariantList(m_fieldDefs.count());
    row->calc = QVariantList(m_calcCount);
    row->status = UpdateStatus::Inserted;
    // Append, or no current record, places the new row after the last visible one. Otherwise it
    // takes the current index and pushes the current record down: with 3 rows and m_current 1,
    // m_insertPos is 1.
    m_insertPos = append || m_current < 0 ? int(m_view.size()) : m_current;
    m_view.insert(m_insertPos, row.get());
    m_current = m_insertPos;
    m_buffer = row->values;
    m_calcBuffer = row->calc;
    // The new row is owned by m_insertRow and is listed in the view only, not in the store, until
    // it is posted.
    m_insertRow = std::move(row);
    m_bof = m_eof = false;
    setState(DataSetState::Insert);
    try {
        runEvent(m_onNewRecord);
    } catch (...) {
        m_view.removeAt(m_insertPos);
        m_insertRow.reset();
        m_insertPos = -1;
        m_buffer.clear();
        m_calcBuffer.clear();
        m_current = m_view.isEmpty() ? -1 : std::clamp(previous, 0, int(m_view.size()) - 1);
        m_bof = m_current <= 0;
        m_eof = m_view.isEmpty();
        setState(DataSetState::Browse);
        dataEvent(DataEvent::DataSetChange);
        throw;
    }
    // Calculated fields get their first values from a temporary row built from the buffer.
    if (m_calcCount > 0) {
        DataRow temp;
        temp.values = m_buffer;
        calculateRow(temp);
        m_calcBuffer = temp.calc;
    }
    // Values set in OnNewRecord do not count as changes, so checkBrowseMode cancels an untouched
    // insert instead of posting it.
    m_modified = false;
    dataEvent(DataEvent::DataSetChange);
    runEvent(m_afterInsert);
    doAfterScroll();
}

void DataSet::updateRecord()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        databaseError(detail::notEditing(), this);
    // UpdateRecord lets data sources write pending control edits into the buffer before it is
    // checked or stored.
    dataEvent(DataEvent::UpdateRecord);
}

void DataSet::post()
{
    updateRecord();
    dataEvent(DataEvent::CheckBrowseMode);
    runEvent(m_beforePost);
    // Required data fields are checked before anything is stored. The first empty one gets the
    // focus, and the record stays in edit or insert state.
    for (Field *f : std::as_const(m_fields)) {
        if (f->required() && !f->readOnly() && f->isDataField() && f->isNull()) {
            f->focusControl();
            throw EDatabaseError(
                QStringLiteral("Field '%1' must have a value").arg(f->displayName()));
        }
    }
    // finishPost is tried again for as long as OnPostError answers Retry. Abort calls
    // abortSilently before rethrowing, and Fail rethrows as is.
    for (;;) {
        try {
            finishPost();
            break;
        } catch (const Exception &e) {
            DataAction action = DataAction::Fail;
            if (m_onPostError)
                m_onPostError(this, e, action);
            if (action == DataAction::Retry)
                continue;
            if (action == DataAction::Abort)
                abortSilently();
            throw;
        }
    }
    // This point is reached only after finishPost has succeeded.
    setState(DataSetState::Browse);
    dataEvent(DataEvent::DataSetChange);
    runEvent(m_afterPost);
}

void DataSet::finishPost()
{
    if (m_state == DataSetState::Insert) {
        DataRow *row = m_insertRow.get();
        QVariantList values = m_buffer;
        // The new row goes into the store before the row that follows it on screen, so
        // an unordered dataset keeps it where it was inserted.
        auto position = m_rows.end();
        // With an order, the store position does not matter, because the view is sorted by
        // compareRows.
        if (!hasOrder() && m_insertPos + 1 < m_view.size()) {
            const DataRow *following = m_view.at(m_insertPos + 1);
            position = std::find_if(m_rows.begin(), m_rows.end(),
                                    [following](const auto &r) { return r.get() == following; });
        }
        row->values = std::move(values);
        // The row gets its id only when posted, so a bookmark never names an unposted insert.
        row->id = m_nextId++;
        row->status = UpdateStatus::Unmodified;
        m_rows.insert(position, std::move(m_insertRow));
        m_insertPos = -1;
        calculateRow(*row);
        try {
            // If rowPosted throws, the row moves from the store back into m_insertRow, which
            // restores the insert state so a retry posts it again. The base rowPosted does
            // nothing.
            rowPosted(*row, true, QVariantList());
        } catch (...) {
            // Put the record back into insert state: nothing was kept.
            auto it = std::find_if(m_rows.begin(), m_rows.end(),
                                   [row](const auto &r) { return r.get() == row; });
            m_insertRow = std::move(*it);
            m_rows.erase(it);
            // The insert position is read back from the view, which still holds the row.
            m_insertPos = int(m_view.indexOf(row));
            throw;
        }
        m_buffer.clear();
        m_calcBuffer.clear();
        // placeRow moves the row to where the order and filter put it and makes it current.
        placeRow(row);
    } else {
        DataRow *row = m_editRow;
        QVariantList before = row->values;
        row->values = m_buffer;
        calculateRow(*row);
        try {
            rowPosted(*row, false, before);
        } catch (...) {
            // On failure the row gets back its old values and calculated fields, while the buffer
            // keeps the edits for a retry.
            row->values = before;
            calculateRow(*row);
            throw;
        }
        m_editRow = nullptr;
        m_buffer.clear();
        m_calcBuffer.clear();
        placeRow(row);
    }
    m_bof = m_current <= 0;
    m_eof = m_view.isEmpty();
}

void DataSet::cancel()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    dataEvent(DataEvent::CheckBrowseMode);
    runEvent(m_beforeCancel);
    leaveEditBuffer();
    setState(DataSetState::Browse);
    dataEvent(DataEvent::DataSetChange);
    runEvent(m_afterCancel);
}

void DataSet::leaveEditBuffer()
{
    // Cancelling an insert drops the unposted row. The cursor keeps the same index, clamped, so it
    // lands on the row that followed the insert or on the last row.
    if (m_insertRow) {
        const int at = int(m_view.indexOf(m_insertRow.get()));
        if (at >= 0)
            m_view.removeAt(at);
        m_insertRow.reset();
        m_current = m_view.isEmpty() ? -1 : std::clamp(at, 0, int(m_view.size()) - 1);
        m_insertPos = -1;
    }
    m_editRow = nullptr;
    m_buffer.clear();
    m_calcBuffer.clear();
    m_modified = false;
    m_bof = m_current <= 0;
    m_eof = m_view.isEmpty();
}

void DataSet::remove()
{
    checkActive();
    // Deleting during an insert just discards the new row.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (isEmpty())
        databaseError(QStringLiteral("Cannot perform this operation on an empty dataset"), this);
    dataEvent(DataEvent::CheckBrowseMode);
    if (!canModify())
        databaseError(QStringLiteral("Cannot modify a read-only dataset"), this);
    runEvent(m_beforeDelete);
    doBeforeScroll();
    // The row leaves the store before a derived dataset sees it, so a failure cannot be
    // retried (a retry would delete the next record): Retry counts as Fail.
    try {
        DataRow *row = currentRow();
        const int at = m_current;
        // Deleting while editing drops the pending edits together with the row.
        if (m_state == DataSetState::Edit) {
            m_editRow = nullptr;
            m_buffer.clear();
            m_calcBuffer.clear();
        }
        std::unique_ptr<DataRow> taken = takeStoredRow(row);
        // The cursor keeps its index, which now holds the following row. Deleting the last row
        // moves it back one, and an empty view gives -1.
        m_current = m_view.isEmpty() ? -1 : std::clamp(at, 0, int(m_view.size()) - 1);
        m_bof = m_current <= 0;
        m_eof = m_view.isEmpty();
        rowDeleted(std::move(taken));
    } catch (const Exception &e) {
        // Whatever failed, the dataset returns to browse state and sources are refreshed before
        // OnDeleteError chooses between Fail and Abort.
        setState(DataSetState::Browse);
        dataEvent(DataEvent::DataSetChange);
        DataAction action = DataAction::Fail;
        if (m_onDeleteError)
            m_onDeleteError(this, e, action);
        if (action == DataAction::Abort)
            abortSilently();
        throw;
    }
    m_bof = m_current <= 0;
    m_eof = m_view.isEmpty();
    setState(DataSetState::Browse);
    dataEvent(DataEvent::DataSetChange);
    runEvent(m_afterDelete);
    doAfterScroll();
}

// Empty hooks: rowPosted receives the row, whether it was an insert, and for an edit the values
// before it; rowDeleted receives ownership of the removed row.
void DataSet::rowPosted(DataRow &, bool, const QVariantList &) {}

void DataSet::rowDeleted(std::unique_ptr<DataRow>) {}

void DataSet::checkBrowseMode()
{
    checkActive();
    dataEvent(DataEvent::CheckBrowseMode);
    // A pending edit is posted if it changed and cancelled otherwise, so any caller of this
    // proceeds in browse state.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        updateRecord();
        if (m_modified)
            post();
        else
            cancel();
    }
}

void DataSet::refresh()
{
    checkActive();
    checkBrowseMode();
    // The current row is found again by id after reloading. Ids start at 1, so 0 matches nothing
    // and the cursor stays on the first row that rebuildView(false) chose.
    const quint64 id = currentRow() ? currentRow()->id : 0;
    internalRefresh();
    if (m_calcCount > 0)
        for (auto &row : m_rows)
            calculateRow(*row);
    rebuildView(false);
    for (int i = 0; i < m_view.size(); ++i)
        if (m_view.at(i)->id == id)
            m_current = i;
    m_bof = m_current <= 0;
    dataEvent(DataEvent::DataSetChange);
}

} // namespace qor
