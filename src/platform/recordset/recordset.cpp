/*
 * An in-memory table of typed columns and rows, read through cursors. Recordsets made by clone
 * share one Shared block of rows, while each keeps its own Cursor holding its sort, filter,
 * read-only flag and position. Structural changes (adding columns or rows, loading, deleting,
 * accepting or cancelling) bump a generation counter. Each cursor's ensureView compares that
 * counter with the one it last built from and rebuilds its filtered, sorted list of row pointers
 * only when they differ. Pending edits are tracked per row by a status and a snapshot of the
 * original values, which acceptChanges commits and cancelChanges restores.
 */
#include "platform/recordset/recordset.h"

#include "platform/core/exceptions.h"
#include "platform/recordset/recordset_content.h"
#include "platform/recordset/recordset_filter.h"
#include "platform/recordset/recordset_types.h"

#include <algorithm>

namespace qor
{

// The rows every clone shares. generation changes whenever rows come or go, so each
// cursor knows to rebuild its view.
struct Recordset::Shared {
    RecordsetContent content;
    // Ids start at 1 so that 0 can mean "no current row" in Cursor::currentId. The counter only
    // grows, even across loadXml, so an id is never reused within one Shared block and can serve
    // as a bookmark.
    qint64 nextId = 1;
    quint64 generation = 0;

    void changed() { ++generation; }
};

// What each cursor keeps for itself. The view lists the rows this cursor sees, in its
// order; it is rebuilt lazily after the shared rows changed. Value edits do not rebuild
// it: an edited row stays where it is until the sort or filter is set again.
struct Recordset::Cursor {
    QString sortText;
    QList<SortKey> sortKeys;
    QString filterText;
    RecordsetFilter filter;
    bool readOnly = false;

    std::vector<RecordsetRow *> view;
    // Starts at all ones so the first ensureView always rebuilds, since generation starts at 0.
    // setSort and setFilter store the same value to force a rebuild.
    quint64 viewGeneration = ~quint64(0);
    // -1 is before the first row (bof) and view.size() is past the last row (eof). Positions in
    // between name a row.
    int position = -1;
    // Lets ensureView find the same row again after a rebuild has shifted positions.
    qint64 currentId = 0;
};

namespace
{

[[noreturn]] void noCurrentRow()
{
    throw EDatabaseError(QStringLiteral("There is no current row (the cursor is at the "
                                        "beginning or end of the recordset)"));
}

// The flags a type implies, and the type the flags imply, as the persisted text reads back.
RecordsetColumn normalizedColumn(RecordsetColumn column)
{
    // Makes the flags and the type agree in both directions. For example, String with isLong
    // becomes Memo, WideString with fixedLength becomes FixedChar, and Integer with autoIncrement
    // becomes AutoInc. Going the other way, Memo sets isLong and AutoInc sets autoIncrement.
    switch (column.type) {
    case FieldType::String:
    case FieldType::WideString:
        if (column.isLong)
            column.type = column.type == FieldType::String ? FieldType::Memo : FieldType::WideMemo;
        else if (column.fixedLength)
            column.type = FieldType::FixedChar;
        break;
    case FieldType::FixedChar:
        column.fixedLength = true;
        break;
    case FieldType::Memo:
    case FieldType::WideMemo:
    case FieldType::Graphic:
        column.isLong = true;
        break;
    case FieldType::AutoInc:
        column.autoIncrement = true;
        break;
    case FieldType::Integer:
        if (column.autoIncrement)
            column.type = FieldType::AutoInc;
        break;
    default:
        break;
    }
    return column;
}

} // namespace

// Each new recordset gets fresh rows and its own cursor. clone replaces m_shared afterwards.
Recordset::Recordset() : m_shared(std::make_shared<Shared>()), m_cursor(std::make_unique<Cursor>())
{
}

Recordset::~Recordset() = default;
Recordset::Recordset(Recordset &&) noexcept = default;
Recordset &Recordset::operator=(Recordset &&) noexcept = default;

void Recordset::checkWritable() const
{
    if (m_cursor->readOnly)
        throw EDatabaseError(QStringLiteral("The recordset is read-only"));
}

void Recordset::ensureView() const
{
    Cursor &c = *m_cursor;
    // Nothing structural has changed since the last build, so the view and position stand.
    if (c.viewGeneration == m_shared->generation)
        return;
    const auto &columns = m_shared->content.columns;
    c.view.clear();
    for (const auto &row : m_shared->content.rows)
        if (row->status != RowStatus::Deleted && c.filter.matches(columns, row->values))
            c.view.push_back(row.get());
    if (!c.sortKeys.isEmpty()) {
        // A stable sort keeps rows that are equal on every key in insertion order.
        std::stable_sort(
            c.view.begin(), c.view.end(), [&](const RecordsetRow *a, const RecordsetRow *b) {
                for (const SortKey &k : std::as_const(c.sortKeys)) {
                    // The keys are tried in order until one differs. With keys Name ascending and
                    // Age descending, two rows with the same Name put the larger Age first.
                    const int r = compareColumnValues(columns.at(k.column), a->values.at(k.column),
                                                      b->values.at(k.column));
                    if (r != 0)
                        return k.descending ? r > 0 : r < 0;
                }
                return false;
            });
    }
    c.viewGeneration = m_shared->generation;
    // Stay on the same row when it is still visible; otherwise the row that moved into its
    // place (or the end).
    const int count = int(c.view.size());
    if (c.currentId != 0) {
        const auto it = std::find_if(c.view.begin(), c.view.end(),
                                     [&](const RecordsetRow *r) { return r->id == c.currentId; });
        if (it != c.view.end()) {
            c.position = int(it - c.view.begin());
            return;
        }
    }
    // Example: the current row at position 2 of 5 was deleted. The view now has 4 rows, position
    // stays 2, and the next row becomes current. If the position is beyond the new count, it
    // clamps to eof.
    c.position = std::clamp(c.position, -1, count);
    c.currentId = (c.position >= 0 && c.position < count) ? c.view[c.position]->id : 0;
}

// --- building ---------------------------------------------------------------------------

void Recordset::addColumn(const RecordsetColumn &column)
{
    checkWritable();
    // Columns can only be added before any rows exist, since every row holds exactly one value per
    // column.
    if (!m_shared->content.rows.empty())
        throw EDatabaseError(
            QStringLiteral("Column \"%1\" cannot be added to a recordset that has rows")
                .arg(column.name));
    if (column.name.isEmpty())
        throw EDatabaseError(QStringLiteral("A recordset column needs a name"));
    // Names are unique ignoring case, matching how columnIndex looks them up.
    if (columnIndex(column.name) >= 0)
        throw EDatabaseError(
            QStringLiteral("The recordset already has a column \"%1\"").arg(column.name));
    // The call is made only for its exception; its result is unused.
    persistedTypeOf(column); // refuses types a recordset cannot hold
    m_shared->content.columns << normalizedColumn(column);
    m_shared->changed();
}

void Recordset::appendRow(const QVariantList &values)
{
    checkWritable();
    const auto &columns = m_shared->content.columns;
    // The row must have exactly one value per column.
    if (values.size() != columns.size())
        throw EDatabaseError(QStringLiteral("A row of %1 values does not fit a recordset of %2 "
                                            "columns")
                                 .arg(values.size())
                                 .arg(columns.size()));
    auto row = std::make_shared<RecordsetRow>();
    // The id is taken before the values are converted, so a conversion that throws uses up an id
    // but adds no row.
    row->id = m_shared->nextId++;
    for (int i = 0; i < columns.size(); ++i)
        row->values << columnValue(columns.at(i), values.at(i));
    m_shared->content.rows.push_back(std::move(row));
    m_shared->changed();
}

Recordset Recordset::marker(const QString &text)
{
    // Builds a one-column, one-row recordset holding the text, already positioned on that row.
    Recordset rs;
    RecordsetColumn column;
    column.name = QStringLiteral("Result");
    column.type = FieldType::WideString;
    // The size is kept at least 1 so that an empty text still gives a positive width.
    column.size = std::max<int>(1, int(text.size()));
    rs.addColumn(column);
    rs.appendRow({text});
    rs.moveFirst();
    return rs;
}

// --- persisted text ---------------------------------------------------------------------

void Recordset::loadXml(const QByteArray &utf8)
{
    checkWritable();
    RecordsetContent content = readRecordsetXml(utf8);
    // Loaded rows get fresh ids after all earlier ones, so bookmarks taken before the load match
    // none of them.
    for (auto &row : content.rows)
        row->id = m_shared->nextId++;
    // Every clone sharing this block sees the new rows. Only this cursor's sort and filter are
    // reset below.
    m_shared->content = std::move(content);
    m_shared->changed();
    // The old sort and filter may name columns that are gone.
    Cursor &c = *m_cursor;
    c.sortText.clear();
    c.sortKeys.clear();
    c.filterText.clear();
    c.filter = RecordsetFilter();
    c.currentId = 0;
    c.position = -1;
    moveFirst();
}

QByteArray Recordset::saveXml() const
{
    return writeRecordsetXml(m_shared->content);
}

// --- schema -----------------------------------------------------------------------------

int Recordset::columnCount() const
{
    return int(m_shared->content.columns.size());
}

const RecordsetColumn &Recordset::column(int index) const
{
    // Other methods call column() just for this range check.
    if (index < 0 || index >= columnCount())
        throw EDatabaseError(QStringLiteral("Column index %1 out of range").arg(index));
    return m_shared->content.columns.at(index);
}

int Recordset::columnIndex(const QString &name) const
{
    const auto &columns = m_shared->content.columns;
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Recordset::columnProperty(int index, const QString &name) const
{
    const RecordsetColumn &c = column(index);
    // Property names are compared ignoring case. Unknown names and empty values give a null
    // QVariant.
    if (name.compare(QLatin1String("BASETABLENAME"), Qt::CaseInsensitive) == 0)
        return c.baseTable.isEmpty() ? QVariant() : QVariant(c.baseTable);
    if (name.compare(QLatin1String("BASECOLUMNNAME"), Qt::CaseInsensitive) == 0)
        return c.baseColumn.isEmpty() ? QVariant() : QVariant(c.baseColumn);
    if (name.compare(QLatin1String("KEYCOLUMN"), Qt::CaseInsensitive) == 0)
        return c.keyColumn ? QVariant(*c.keyColumn) : QVariant();
    return {};
}

// --- cursor -----------------------------------------------------------------------------

int Recordset::recordCount() const
{
    ensureView();
    return int(m_cursor->view.size());
}

int Recordset::position() const
{
    ensureView();
    return m_cursor->position;
}

void Recordset::setPosition(int position)
{
    ensureView();
    Cursor &c = *m_cursor;
    const int count = int(c.view.size());
    // Example: setPosition(10) on 3 rows gives 3 (eof), and setPosition(-5) gives -1 (bof).
    c.position = std::clamp(position, -1, count);
    c.currentId = (c.position >= 0 && c.position < count) ? c.view[c.position]->id : 0;
}

bool Recordset::bof() const
{
    ensureView();
    // An empty view counts as both bof and eof.
    return m_cursor->view.empty() || m_cursor->position < 0;
}

bool Recordset::eof() const
{
    ensureView();
    return m_cursor->view.empty() || m_cursor->position >= int(m_cursor->view.size());
}

void Recordset::moveFirst()
{
    setPosition(0);
}

void Recordset::moveLast()
{
    // On an empty view this asks for -1, which leaves the cursor at bof.
    setPosition(recordCount() - 1);
}

void Recordset::moveNext()
{
    // At eof this does nothing. From bof (-1) it moves to row 0.
    if (!eof())
        setPosition(position() + 1);
}

void Recordset::movePrevious()
{
    if (!bof())
        setPosition(position() - 1);
}

QVariant Recordset::value(int column) const
{
    if (bof() || eof())
        noCurrentRow();
    // Called for its range check only.
    this->column(column);
    return m_cursor->view[m_cursor->position]->values.at(column);
}

QVariant Recordset::value(const QString &name) const
{
    const int index = columnIndex(name);
    if (index < 0)
        throw EDatabaseError(QStringLiteral("The recordset has no column \"%1\"").arg(name));
    return value(index);
}

QVariantList Recordset::rowValues() const
{
    if (bof() || eof())
        noCurrentRow();
    return m_cursor->view[m_cursor->position]->values;
}

qint64 Recordset::bookmark() const
{
    if (bof() || eof())
        noCurrentRow();
    // The bookmark is the row id, which stays valid across sorting and filtering.
    return m_cursor->currentId;
}

bool Recordset::moveToBookmark(qint64 bookmark)
{
    ensureView();
    Cursor &c = *m_cursor;
    // Searches only this cursor's view. A row that is deleted or filtered out gives false and
    // leaves the position unchanged.
    for (int i = 0; i < int(c.view.size()); ++i)
        if (c.view[i]->id == bookmark) {
            setPosition(i);
            return true;
        }
    return false;
}

void Recordset::setSort(const QString &sort)
{
    // The parse runs before anything is stored, so if it throws, neither the keys nor the text
    // change.
    m_cursor->sortKeys = parseSortText(sort, m_shared->content.columns);
    m_cursor->sortText = sort;
    // The shared generation has not moved, so the rebuild must be forced here.
    m_cursor->viewGeneration = ~quint64(0);
    // Setting a sort or a filter always returns to the first row.
    moveFirst();
}

QString Recordset::sort() const
{
    return m_cursor->sortText;
}

void Recordset::setFilter(const QString &filter)
{
    m_cursor->filter = RecordsetFilter::parse(filter, m_shared->content.columns);
    m_cursor->filterText = filter;
    m_cursor->viewGeneration = ~quint64(0);
    moveFirst();
}

QString Recordset::filter() const
{
    return m_cursor->filterText;
}

Recordset Recordset::clone(bool readOnly) const
{
    Recordset copy;
    // The copy shares the rows but keeps its own cursor, starting with no sort or filter.
    copy.m_shared = m_shared;
    // A clone of a read-only recordset is always read-only.
    copy.m_cursor->readOnly = readOnly || m_cursor->readOnly;
    copy.moveFirst();
    return copy;
}

bool Recordset::isReadOnly() const
{
    return m_cursor->readOnly;
}

// --- pending changes --------------------------------------------------------------------

void Recordset::setValue(int column, const QVariant &value)
{
    checkWritable();
    if (bof() || eof())
        noCurrentRow();
    const RecordsetColumn &c = this->column(column);
    const QVariant converted = columnValue(c, value);
    RecordsetRow *row = m_cursor->view[m_cursor->position];
    // The first edit of an unchanged row snapshots its values; later edits keep that first
    // snapshot. Inserted rows stay Inserted with no snapshot.
    if (row->status == RowStatus::Unchanged) {
        row->original = row->values;
        row->status = RowStatus::Modified;
    }
    // No changed() here, so views are not rebuilt and the edited row keeps its place.
    row->values[column] = converted;
}

void Recordset::addNew(const QVariantList &values)
{
    // appendRow checks writability and bumps the generation, so ensureView below rebuilds.
    appendRow(values);
    RecordsetRow *row = m_shared->content.rows.back().get();
    row->status = RowStatus::Inserted;
    ensureView();
    Cursor &c = *m_cursor;
    // A new row is current even when the filter would not show it, as a cursor keeps the
    // row it just added in view.
    auto it = std::find(c.view.begin(), c.view.end(), row);
    if (it == c.view.end()) {
        // The row is appended at the end of the view, outside the sort order. The next rebuild
        // applies the filter again and may drop it.
        c.view.push_back(row);
        it = c.view.end() - 1;
    }
    c.position = int(it - c.view.begin());
    c.currentId = row->id;
}

void Recordset::deleteCurrent()
{
    checkWritable();
    if (bof() || eof())
        noCurrentRow();
    RecordsetRow *row = m_cursor->view[m_cursor->position];
    auto &rows = m_shared->content.rows;
    // An inserted row has nothing to restore, so it is removed outright.
    if (row->status == RowStatus::Inserted) {
        rows.erase(
            std::find_if(rows.begin(), rows.end(), [&](const auto &r) { return r.get() == row; }));
    } else {
        // A modified row reverts to its snapshot, so a Deleted row holds its pre-edit values,
        // which originalValue returns.
        if (row->status == RowStatus::Unchanged)
            row->original = row->values;
        row->values = row->original;
        row->status = RowStatus::Deleted;
    }
    m_cursor->currentId = 0; // the row that moves into its place becomes current
    m_shared->changed();
}

RowStatus Recordset::status() const
{
    if (bof() || eof())
        noCurrentRow();
    return m_cursor->view[m_cursor->position]->status;
}

QVariant Recordset::originalValue(int column) const
{
    if (bof() || eof())
        noCurrentRow();
    this->column(column);
    const RecordsetRow *row = m_cursor->view[m_cursor->position];
    // An Inserted row has no original, an Unchanged row's original is its current values, and
    // Modified and Deleted rows use the snapshot.
    if (row->status == RowStatus::Inserted)
        return {};
    return row->status == RowStatus::Unchanged ? row->values.at(column) : row->original.at(column);
}

bool Recordset::hasChanges() const
{
    const auto &rows = m_shared->content.rows;
    // Deleted rows are still in the list, so they count as changes.
    return std::any_of(rows.begin(), rows.end(),
                       [](const auto &r) { return r->status != RowStatus::Unchanged; });
}

void Recordset::acceptChanges()
{
    checkWritable();
    auto &rows = m_shared->content.rows;
    // Deleted rows go for good. Every remaining row keeps its current values as the new baseline.
    std::erase_if(rows, [](const auto &r) { return r->status == RowStatus::Deleted; });
    for (auto &r : rows) {
        r->status = RowStatus::Unchanged;
        r->original.clear();
    }
    m_shared->changed();
}

void Recordset::cancelChanges()
{
    checkWritable();
    auto &rows = m_shared->content.rows;
    // Inserted rows are dropped, and Modified and Deleted rows get their snapshots back.
    std::erase_if(rows, [](const auto &r) { return r->status == RowStatus::Inserted; });
    for (auto &r : rows) {
        if (r->status != RowStatus::Unchanged)
            r->values = r->original;
        r->status = RowStatus::Unchanged;
        r->original.clear();
    }
    m_shared->changed();
}

} // namespace qor
