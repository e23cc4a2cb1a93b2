#pragma once

#include "platform/data/data_set.h"
#include "platform/recordset/recordset.h"
#include "platform/recordset/recordset_filter.h"

#include <QHash>
#include <memory>

namespace qor
{

// A dataset over a recordset held in memory: the counterpart of the platform's ADO dataset
// for recordsets that arrive as text, without a connection of its own. Fields are created
// from the recordset's columns; rows posted or deleted through the dataset are written into
// the recordset as pending changes, so saving it keeps them. The columns' properties
// ("BASETABLENAME", "BASECOLUMNNAME", "KEYCOLUMN") are reachable per field.
//
// Only a client-side, static, batch-optimistic cursor over command text exists here; the
// settings are kept for callers that read them.
class RecordsetDataSet : public DataSet
{
    Q_OBJECT
    Q_PROPERTY(QString Sort READ sort WRITE setSort)

public:
    enum class CommandType { Text, Table, StoredProc, TableDirect, File };
    enum class CursorLocation { Server, Client };
    enum class CursorType { Forward, Keyset, Dynamic, Static };
    enum class LockType { ReadOnly, Pessimistic, Optimistic, BatchOptimistic };
    Q_ENUM(CommandType)
    Q_ENUM(CursorLocation)
    Q_ENUM(CursorType)
    Q_ENUM(LockType)

    explicit RecordsetDataSet(QObject *parent = nullptr);
    ~RecordsetDataSet() override;

    CommandType commandType() const { return m_commandType; }
    void setCommandType(CommandType type) { m_commandType = type; }
    CursorLocation cursorLocation() const { return m_cursorLocation; }
    void setCursorLocation(CursorLocation location) { m_cursorLocation = location; }
    CursorType cursorType() const { return m_cursorType; }
    void setCursorType(CursorType type) { m_cursorType = type; }
    LockType lockType() const { return m_lockType; }
    void setLockType(LockType type) { m_lockType = type; }

    // Makes recordset the dataset's recordset (closing the dataset first) and opens the
    // dataset on it.
    void openRecordset(Recordset recordset);
    // The dataset's recordset; null before one is opened and after close.
    Recordset *recordset() const { return m_recordset.get(); }

    // A column property of the field's recordset column; Null when the field has no column
    // (calculated fields), the column lacks the property, or there is no recordset.
    QVariant fieldProperty(const Field *field, const QString &name) const;
    // The recordset column of a field; -1 when it has none.
    int columnOf(const Field *field) const;

    // The order of the rows as a sort text: "A", "A DESC", "A ASC, B DESC" (the recordset's
    // sort syntax). Empty keeps the rows in arrival order. An unknown column raises
    // EDatabaseError and leaves text and order as they were. The current record stays
    // current; the text is kept over close and applied to the next recordset opened.
    QString sort() const { return m_sort; }
    void setSort(const QString &sort);

    // The recordset row (bookmark) behind a stored row, and back; -1 / null when unknown.
    qint64 recordsetBookmark(const DataRow *row) const;
    DataRow *rowOfBookmark(qint64 bookmark) const;

protected:
    void internalOpen() override;
    void internalClose() override;
    void rowPosted(DataRow &row, bool inserted, const QVariantList &before) override;
    void rowDeleted(std::unique_ptr<DataRow> row) override;
    int compareRows(const DataRow &a, const DataRow &b) const override;
    bool hasOrder() const override { return !m_sortKeys.isEmpty(); }
    // Releases the cursor that locating uses. The platform keeps none of its own; derived
    // datasets that clone one release it here. Called on close, when another recordset is
    // opened and whenever rows are posted or deleted.
    virtual void destroyLookupCursor();

private:
    std::unique_ptr<Recordset> m_recordset;
    QHash<const DataRow *, qint64> m_bookmarkOfRow;
    QHash<qint64, DataRow *> m_rowOfBookmark;
    CommandType m_commandType = CommandType::Text;
    CursorLocation m_cursorLocation = CursorLocation::Client;
    CursorType m_cursorType = CursorType::Static;
    LockType m_lockType = LockType::BatchOptimistic;
    QString m_sort;
    QList<SortKey> m_sortKeys;
};

} // namespace qor
