#pragma once

#include "platform/data/field_types.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

class QSqlQuery;

namespace qor
{

// One column of a recordset: its name, its type and the facts a reader of the persisted
// text gets from the schema, and where its values come from (the column properties
// "BASETABLENAME", "BASECOLUMNNAME", "KEYCOLUMN").
struct RecordsetColumn {
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // characters for strings, bytes for binary, 0 when the type fixes it
    int precision = 0;
    int scale = 0;
    bool nullable = true;
    bool fixedLength = false;
    bool isLong = false; // long text or long binary
    bool autoIncrement = false;
    QString baseTable;  // empty: a computed column, no base table
    QString baseColumn; // empty: unknown
    std::optional<bool> keyColumn;

    bool operator==(const RecordsetColumn &) const = default;
};

// Where a column of a query result comes from, as the caller that ran the query knows it.
struct ColumnOrigin {
    QString baseTable;  // empty: take the table the driver reports, if any
    QString baseColumn; // empty: the column's own name
    bool keyColumn = false;
};

// Pending-change state of a row.
enum class RowStatus { Unchanged, Inserted, Modified, Deleted };

// A recordset held in memory: columns, rows of values (Null = QVariant()), and a cursor
// with its own sort, filter and position. Clones share the rows and keep a cursor of their
// own. The persisted text is the XML persistence format of recordsets (see
// docs/formats/recordset-xml.md for what is read and written).
//
// Value types in rows: strings QString; integers int (qlonglong for LargeInt); Boolean
// bool; Float and Currency double; BCD and FMTBcd QString with the exact decimal text
// ("1234.5000", padded to the scale); Date QDate; Time QTime; DateTime and TimeStamp
// QDateTime; Memo and WideMemo QString; Blob and Graphic QByteArray; Guid QString.
class Recordset
{
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset &&) noexcept;
    Recordset &operator=(Recordset &&) noexcept;
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    // --- building -------------------------------------------------------------------
    // Adds a column; only while the recordset has no rows. Names must be unique
    // (case-insensitive) and non-empty.
    void addColumn(const RecordsetColumn &column);
    // Appends a row as loaded data (no pending change). Values are converted to the
    // columns' types; a value that does not fit raises EDatabaseError naming the column.
    void appendRow(const QVariantList &values);

    // The host's marker reply: one string column whose only row holds text.
    static Recordset marker(const QString &text);
    // The rows of an active query (from its current position to the end). Column types,
    // sizes and nullability come from the driver's record; origins[i] (when given) names
    // the base table, base column and key flag of column i.
    static Recordset fromQuery(QSqlQuery &query, const QList<ColumnOrigin> &origins = {});

    // --- persisted text -------------------------------------------------------------
    // Replaces everything with the recordset in utf8. Malformed text raises
    // EDatabaseError naming the line and column and what is wrong; the recordset is then
    // unchanged. The cursor is on the first row afterwards.
    void loadXml(const QByteArray &utf8);
    // All rows, pending changes included, in the persistence format (UTF-8).
    QByteArray saveXml() const;

    // --- schema ---------------------------------------------------------------------
    int columnCount() const;
    const RecordsetColumn &column(int index) const;
    int columnIndex(const QString &name) const; // case-insensitive; -1 when absent
    // "BASETABLENAME", "BASECOLUMNNAME" (strings) and "KEYCOLUMN" (bool), case-insensitive
    // names; QVariant() (Null) when the column does not have it or the name is unknown.
    QVariant columnProperty(int index, const QString &name) const;

    // --- cursor ---------------------------------------------------------------------
    int recordCount() const; // rows this cursor sees (filter applied, deleted rows hidden)
    int position() const;    // 0-based; -1 before the first, recordCount() after the last
    void setPosition(int position);
    bool bof() const;
    bool eof() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();

    QVariant value(int column) const; // of the current row; EDatabaseError at bof/eof
    QVariant value(const QString &column) const;
    QVariantList rowValues() const;

    // A stable identity of the current row, valid across sorts, filters and clones.
    qint64 bookmark() const;
    bool moveToBookmark(qint64 bookmark); // false when the row is not visible here

    // "A,[B C] DESC": column names (bracketed when they hold blanks), each optionally
    // followed by ASC or DESC. Empty: row order. Moves to the first row.
    void setSort(const QString &sort);
    QString sort() const;
    // Terms "(name op value)" with op one of = <> < > <= >= LIKE, values Null, '...'
    // (with '' for a quote), #...#, or unquoted; joined by AND / OR, AND binding
    // tighter; parentheses group. Empty: no filter. Text comparisons ignore case. Moves to
    // the first row. A malformed filter raises EDatabaseError and leaves the old one.
    void setFilter(const QString &filter);
    QString filter() const;

    // A second cursor over the same rows with its own sort, filter and position (on the
    // first row, no sort, no filter). A read-only clone refuses changes.
    Recordset clone(bool readOnly = false) const;
    bool isReadOnly() const;

    // --- pending changes ------------------------------------------------------------
    void setValue(int column, const QVariant &value); // current row; keeps its original
    void addNew(const QVariantList &values);          // an inserted row, made current
    void deleteCurrent();                             // marks the current row deleted
    RowStatus status() const;                         // of the current row
    QVariant originalValue(int column) const;         // the value before changes
    bool hasChanges() const;
    void acceptChanges(); // the current values become the loaded data
    void cancelChanges(); // back to the loaded data

private:
    struct Shared;
    struct Cursor;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<Cursor> m_cursor;

    void checkWritable() const;
    void ensureView() const;
};

} // namespace qor
