/*
 * Maps a Recordset into the dataset's stored rows and writes dataset edits back into it.
 * openRecordset stores the recordset and opens the dataset. internalOpen clears the recordset's
 * sort and filter, builds field definitions from its columns and copies each row it sees into a
 * stored row. It also records the pairing of stored row and recordset bookmark in two hashes.
 * rowPosted and rowDeleted use those hashes to find the recordset row and record pending changes
 * there. Sorting is done here through compareRows over parsed keys, never by the recordset cursor.
 */
#include "platform/recordset/recordset_data_set.h"

#include "platform/data/field.h"

namespace qor
{

namespace
{

// Recordset Unchanged becomes Unmodified; the other three states map one to one.
UpdateStatus updateStatusOf(RowStatus status)
{
    switch (status) {
    case RowStatus::Inserted:
        return UpdateStatus::Inserted;
    case RowStatus::Modified:
        return UpdateStatus::Modified;
    case RowStatus::Deleted:
        return UpdateStatus::Deleted;
    case RowStatus::Unchanged:
        break;
    }
    return UpdateStatus::Unmodified;
}

} // namespace

RecordsetDataSet::RecordsetDataSet(QObject *parent) : DataSet(parent) {}

RecordsetDataSet::~RecordsetDataSet() = default;

void RecordsetDataSet::openRecordset(Recordset recordset)
{
    // The old state is closed before the new recordset replaces m_recordset.
    close();
    destroyLookupCursor();
    m_recordset = std::make_unique<Recordset>(std::move(recordset));
    // If opening fails, the recordset is dropped so recordset() stays null, and the exception goes
    // on to the caller.
    try {
        open();
    } catch (...) {
        m_recordset.reset();
        throw;
    }
}

namespace
{

QList<RecordsetColumn> columns(const Recordset &rs)
{
    QList<RecordsetColumn> list;
    for (int i = 0; i < rs.columnCount(); ++i)
        list << rs.column(i);
    return list;
}

} // namespace

void RecordsetDataSet::setSort(const QString &sort)
{
    // While closed, only the text is kept; internalOpen parses it against the columns of the next
    // recordset.
    if (!active() || !m_recordset) {
        m_sort = sort;
        return;
    }
    QList<SortKey> keys;
    if (!sort.trimmed().isEmpty())
        keys = parseSortText(sort, columns(*m_recordset)); // raises before anything changes
    checkBrowseMode();
    // Text, keys and order change only after parsing succeeded, so a bad sort leaves all three as
    // they were.
    m_sort = sort;
    m_sortKeys = keys;
    if (m_sortKeys.isEmpty())
        sortStoreById();
    rebuildView();
}

// Keys decide in order and the first non-zero comparison wins. With keys "A, B DESC" and two rows
// equal in A whose B values are 1 and 2, c is -1 and the result is 1, so the row with B = 2 comes
// first.
int RecordsetDataSet::compareRows(const DataRow &a, const DataRow &b) const
{
    for (const SortKey &key : m_sortKeys) {
        const RecordsetColumn &column = m_recordset->column(key.column);
        const int c =
            compareColumnValues(column, a.values.value(key.column), b.values.value(key.column));
        if (c != 0)
            return key.descending ? -c : c;
    }
    return 0;
}

void RecordsetDataSet::internalOpen()
{
    if (!m_recordset)
        databaseError(QStringLiteral("There is no recordset to open"), this);
    Recordset &rs = *m_recordset;
    // The dataset works on the rows as stored: the recordset's own cursor keeps no sort or
    // filter, so every row's bookmark can be found again.
    rs.setFilter(QString());
    rs.setSort(QString());

    // A column that does not allow Null becomes a required field.
    QList<FieldDefinition> defs;
    for (int i = 0; i < rs.columnCount(); ++i) {
        const RecordsetColumn &c = rs.column(i);
        FieldDefinition def;
        def.name = c.name;
        def.type = c.type;
        def.size = c.size;
        def.precision = c.precision;
        def.scale = c.scale;
        def.required = !c.nullable;
        defs << def;
    }
    fieldDefs().setList(defs);

    m_bookmarkOfRow.clear();
    m_rowOfBookmark.clear();
    clearStoredRows();
    reserveRows(rs.recordCount());
    // Only rows this cursor sees are copied, so deleted rows never become stored rows; an original
    // is kept only for Modified rows.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        DataRow &row = appendStoredRow(rs.rowValues());
        row.status = updateStatusOf(rs.status());
        if (row.status == UpdateStatus::Modified) {
            for (int i = 0; i < rs.columnCount(); ++i)
                row.original << rs.originalValue(i);
        }
        m_bookmarkOfRow.insert(&row, rs.bookmark());
        m_rowOfBookmark.insert(rs.bookmark(), &row);
    }
    rs.moveFirst();
    // Sort text kept over close is parsed here against the new columns; an unknown column raises
    // out of open, and openRecordset then drops the recordset.
    m_sortKeys = m_sort.trimmed().isEmpty() ? QList<SortKey>() : parseSortText(m_sort, columns(rs));
}

void RecordsetDataSet::internalClose()
{
    destroyLookupCursor();
    m_bookmarkOfRow.clear();
    m_rowOfBookmark.clear();
    m_recordset.reset();
}

void RecordsetDataSet::destroyLookupCursor() {}

int RecordsetDataSet::columnOf(const Field *field) const
{
    // Non-data fields (calculated ones) have no column; others are found by name,
    // case-insensitive.
    if (!m_recordset || !field || !field->isDataField())
        return -1;
    return m_recordset->columnIndex(field->fieldName());
}

QVariant RecordsetDataSet::fieldProperty(const Field *field, const QString &name) const
{
    const int column = columnOf(field);
    return column < 0 ? QVariant() : m_recordset->columnProperty(column, name);
}

qint64 RecordsetDataSet::recordsetBookmark(const DataRow *row) const
{
    return m_bookmarkOfRow.value(row, -1);
}

DataRow *RecordsetDataSet::rowOfBookmark(qint64 bookmark) const
{
    return m_rowOfBookmark.value(bookmark, nullptr);
}

void RecordsetDataSet::rowPosted(DataRow &row, bool inserted, const QVariantList &before)
{
    destroyLookupCursor();
    Recordset &rs = *m_recordset;
    // Fields store values in the recordset's own value types, so they go across unchanged;
    // a value the recordset refuses makes the post fail and the dataset restores the row.
    if (inserted) {
        // addNew makes the inserted row current, so bookmark() right after it names that new row.
        rs.addNew(row.values);
        m_bookmarkOfRow.insert(&row, rs.bookmark());
        m_rowOfBookmark.insert(rs.bookmark(), &row);
        row.status = UpdateStatus::Inserted;
        return;
    }
    if (!rs.moveToBookmark(recordsetBookmark(&row)))
        databaseError(QStringLiteral("The record is no longer in the recordset"), this);
    // The recordset row's values before this post, used to undo partial writes.
    const QVariantList kept = rs.rowValues();
    try {
        // Only columns that changed since before are written; a switch between Null and a value
        // counts even when the two compare equal.
        for (int i = 0; i < row.values.size() && i < rs.columnCount(); ++i)
            if (row.values.at(i) != before.value(i) ||
                row.values.at(i).isNull() != before.value(i).isNull())
                rs.setValue(i, row.values.at(i));
    } catch (...) {
        // Columns already written are set back to their kept values so the recordset row is as it
        // was before the post.
        for (int i = 0; i < kept.size(); ++i)
            if (rs.value(i) != kept.at(i) || rs.value(i).isNull() != kept.at(i).isNull())
                rs.setValue(i, kept.at(i));
        throw;
    }
    // The first post of a loaded row keeps the pre-post values as its original; later posts leave
    // that original in place, and inserted rows stay Inserted.
    if (row.status == UpdateStatus::Unmodified) {
        row.status = UpdateStatus::Modified;
        row.original = before;
    }
}

void RecordsetDataSet::rowDeleted(std::unique_ptr<DataRow> row)
{
    destroyLookupCursor();
    // The bookmark is read before the mappings are removed; the recordset row is marked deleted
    // only if it can still be reached.
    const qint64 bookmark = recordsetBookmark(row.get());
    if (m_recordset && m_recordset->moveToBookmark(bookmark))
        m_recordset->deleteCurrent();
    m_bookmarkOfRow.remove(row.get());
    m_rowOfBookmark.remove(bookmark);
    DataSet::rowDeleted(std::move(row));
}

} // namespace qor
