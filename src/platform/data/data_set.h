#pragma once

#include "platform/data/data_events.h"
#include "platform/data/field_defs.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qor
{

class Field;
class DataSource;
class FilterExpression;

// One record of a dataset's row store. Rows hold plain values; fields interpret them.
struct DataRow {
    QVariantList values;   // data fields, in field definition order; QVariant() is Null
    QVariantList calc;     // calculated and lookup fields, by calculation slot
    QVariantList original; // change log: the values as delivered, kept from the first change
    QString error;         // the provider's reason for refusing this row's change
    quint64 id = 0;        // stable identity (bookmarks)
    UpdateStatus status = UpdateStatus::Unmodified;
};

// The dataset: a cursor over rows with fields, states and events, the counterpart of the
// original platform's datasets. It keeps its rows in memory; a derived class fills them at
// open (internalOpen) and may keep a change log (rowPosted, rowDeleted) or an order
// (compareRows).
//
// Events run in the original order:
//   open    BeforeOpen, (rows loaded, fields created), AfterOpen, AfterScroll (not empty)
//   close   BeforeClose, AfterClose (pending edits are dropped without events)
//   scroll  (checkBrowseMode), BeforeScroll, move, AfterScroll (not when already at the
//           end it moves towards)
//   edit    (checkBrowseMode), BeforeEdit, Edit state, AfterEdit; on an empty dataset
//           edit() inserts
//   insert  (checkBrowseMode), BeforeInsert, BeforeScroll, new record, OnNewRecord,
//           AfterInsert, AfterScroll       (append: the same, the record goes last)
//   post    (updateRecord), BeforePost, required-field check, store, AfterPost
//   cancel  BeforeCancel, restore, AfterCancel
//   delete  BeforeDelete, BeforeScroll, remove, AfterDelete, AfterScroll
// An exception in a Before event (or OnNewRecord) stops the operation and leaves the state
// as it was; EAbort does the same silently and still propagates (callers ignore it).
class DataSet : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ objectName WRITE setObjectName)
    Q_PROPERTY(bool Active READ active WRITE setActive)
    Q_PROPERTY(QString Filter READ filter WRITE setFilter)
    Q_PROPERTY(bool Filtered READ filtered WRITE setFiltered)
    Q_PROPERTY(bool AutoCalcFields READ autoCalcFields WRITE setAutoCalcFields)
    Q_PROPERTY(bool ReadOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(int RecordCount READ recordCount)
    Q_PROPERTY(int RecNo READ recNo WRITE setRecNo)
    Q_PROPERTY(bool Eof READ eof)
    Q_PROPERTY(bool Bof READ bof)
    Q_PROPERTY(qor::DataSetNotifyEvent AfterScroll READ afterScroll WRITE setAfterScroll)
    Q_PROPERTY(qor::DataSetNotifyEvent AfterEdit READ afterEdit WRITE setAfterEdit)
    Q_PROPERTY(qor::DataSetNotifyEvent AfterInsert READ afterInsert WRITE setAfterInsert)
    Q_PROPERTY(qor::DataSetNotifyEvent AfterOpen READ afterOpen WRITE setAfterOpen)
    Q_PROPERTY(qor::DataSetNotifyEvent AfterPost READ afterPost WRITE setAfterPost)
    Q_PROPERTY(qor::DataSetNotifyEvent AfterDelete READ afterDelete WRITE setAfterDelete)
    Q_PROPERTY(qor::DataSetNotifyEvent BeforeEdit READ beforeEdit WRITE setBeforeEdit)
    Q_PROPERTY(qor::DataSetNotifyEvent BeforeInsert READ beforeInsert WRITE setBeforeInsert)
    Q_PROPERTY(qor::DataSetNotifyEvent BeforeOpen READ beforeOpen WRITE setBeforeOpen)
    Q_PROPERTY(qor::DataSetNotifyEvent BeforePost READ beforePost WRITE setBeforePost)
    Q_PROPERTY(qor::DataSetNotifyEvent BeforeDelete READ beforeDelete WRITE setBeforeDelete)
    Q_PROPERTY(qor::DataSetNotifyEvent OnCalcFields READ onCalcFields WRITE setOnCalcFields)
    Q_PROPERTY(qor::DataSetNotifyEvent OnNewRecord READ onNewRecord WRITE setOnNewRecord)
    Q_PROPERTY(qor::DataSetNotifyEvent BeforeClose READ beforeClose WRITE setBeforeClose)
    Q_PROPERTY(qor::DataSetNotifyEvent AfterClose READ afterClose WRITE setAfterClose)
    Q_PROPERTY(qor::DataSetNotifyEvent BeforeScroll READ beforeScroll WRITE setBeforeScroll)
    Q_PROPERTY(qor::DataSetNotifyEvent BeforeCancel READ beforeCancel WRITE setBeforeCancel)
    Q_PROPERTY(qor::DataSetNotifyEvent AfterCancel READ afterCancel WRITE setAfterCancel)
    Q_PROPERTY(qor::DataSetErrorEvent OnPostError READ onPostError WRITE setOnPostError)
    Q_PROPERTY(qor::DataSetErrorEvent OnDeleteError READ onDeleteError WRITE setOnDeleteError)
    Q_PROPERTY(qor::DataSetErrorEvent OnEditError READ onEditError WRITE setOnEditError)
    Q_PROPERTY(qor::FilterRecordEvent OnFilterRecord READ onFilterRecord WRITE setOnFilterRecord)

public:
    using Bookmark = QByteArray;

    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    // --- state and opening
    DataSetState state() const { return m_state; }
    bool active() const { return m_state != DataSetState::Inactive; }
    void setActive(bool active);
    void open();
    void close();
    bool isEmpty() const { return recordCount() == 0; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool canModify() const { return active() && !m_readOnly; }
    bool modified() const { return m_modified; }
    // Raise "Cannot perform this operation on a closed (open) dataset".
    void checkActive() const;
    void checkInactive() const;

    // --- navigation
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance); // returns the distance moved
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recordCount() const;
    int recNo() const; // 1-based; 0 when empty or inactive (the new record while inserting)
    void setRecNo(int recNo);

    // --- editing
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void remove(); // deletes the current record
    // Leaves edit or insert state: posts when a field was changed, else cancels.
    void checkBrowseMode();
    // Asks the data links to write pending control edits into the fields.
    void updateRecord();
    // Re-reads the rows (derived classes) keeping the current record when it still exists.
    void refresh();
    // Reruns OnCalcFields for the current record.
    void calculateFields();

    // --- bookmarks
    Bookmark getBookmark() const;
    void gotoBookmark(const Bookmark &bookmark); // EDatabaseError "Record not found"
    bool bookmarkValid(const Bookmark &bookmark) const;

    // --- data-aware controls
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // --- fields
    FieldDefs &fieldDefs() { return m_fieldDefs; }
    const FieldDefs &fieldDefs() const { return m_fieldDefs; }
    const QList<Field *> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    Field *field(int i) const { return m_fields.at(i); }
    // Raises EDatabaseError "<dataset>: Field '%s' not found".
    Field *fieldByName(const QString &name) const;
    Field *findField(const QString &name) const; // null when absent; case-insensitive
    // Fields named in "A;B"; raises for an unknown name.
    QList<Field *> fieldList(const QString &names) const;
    QStringList fieldNames() const;
    // One name: the value; several ("A;B"): a QVariantList of the values.
    QVariant fieldValues(const QString &names) const;
    void setFieldValues(const QString &names, const QVariant &values);
    // True when the fields were created from the field definitions at open.
    bool defaultFields() const { return m_defaultFields; }

    // --- searching
    // Moves to the first record whose key fields ("A;B") equal the values (one value, or a
    // QVariantList for several fields). CaseInsensitive and PartialKey apply to text fields
    // (partial: the record's text starts with the value). Runs BeforeScroll/AfterScroll
    // when it moves. Returns whether a record was found.
    virtual bool locate(const QString &keyFields, const QVariant &keyValues,
                        LocateOptions options = {});
    // The value(s) of resultFields ("A;B" gives a QVariantList) of the first record whose
    // key fields equal the values, without moving; Null when none.
    virtual QVariant lookup(const QString &keyFields, const QVariant &keyValues,
                            const QString &resultFields);
    // The first record (0-based position in the current order) satisfying the expression,
    // or -1; the current record does not move.
    int findRecord(const FilterExpression &expression) const;
    // The same, looking only at positions [from, to) of the current order.
    int findRecord(const FilterExpression &expression, int from, int to) const;
    // Positions [first, last) of the current order outside which no record's text in
    // `field` equals `text` (or, with `prefix`, starts with it), compared ignoring case or
    // not; found by binary search when the order is sorted on that field, in logarithmic
    // time. Empty when the order cannot tell (the caller then looks at every record).
    virtual std::optional<std::pair<int, int>>
    textKeyRange(const Field *field, const QString &text, bool prefix, bool caseInsensitive) const;
    // Moves to a record by 0-based position without scroll events (callers that run their
    // own scroll notification, like a record location, use it).
    void moveToRecord(int record);

    // --- filtering
    QString filter() const { return m_filter; }
    void setFilter(const QString &filter); // parsed at once when Filtered; EDatabaseError
    bool filtered() const { return m_filtered; }
    void setFiltered(bool filtered);
    FilterOptions filterOptions() const { return m_filterOptions; }
    void setFilterOptions(FilterOptions options);
    bool autoCalcFields() const { return m_autoCalcFields; }
    void setAutoCalcFields(bool on) { m_autoCalcFields = on; }

    // --- record access without moving (grids)
    // The value and the texts of a field in the record at a 0-based position.
    QVariant valueAt(int record, const Field *field) const;
    QString textAt(int record, Field *field, bool displayText = true) const;
    int currentRecord() const { return m_current; } // 0-based; -1 when none

    // --- data sources
    QList<DataSource *> dataSources() const { return m_dataSources; }

    // --- events
#define QOR_DATASET_EVENT(Type, getter, setter, member)                                            \
    Type getter() const                                                                            \
    {                                                                                              \
        return member;                                                                             \
    }                                                                                              \
    void setter(const Type &handler)                                                               \
    {                                                                                              \
        member = handler;                                                                          \
    }
    QOR_DATASET_EVENT(DataSetNotifyEvent, afterScroll, setAfterScroll, m_afterScroll)
    QOR_DATASET_EVENT(DataSetNotifyEvent, afterEdit, setAfterEdit, m_afterEdit)
    QOR_DATASET_EVENT(DataSetNotifyEvent, afterInsert, setAfterInsert, m_afterInsert)
    QOR_DATASET_EVENT(DataSetNotifyEvent, afterOpen, setAfterOpen, m_afterOpen)
    QOR_DATASET_EVENT(DataSetNotifyEvent, afterPost, setAfterPost, m_afterPost)
    QOR_DATASET_EVENT(DataSetNotifyEvent, afterDelete, setAfterDelete, m_afterDelete)
    QOR_DATASET_EVENT(DataSetNotifyEvent, beforeEdit, setBeforeEdit, m_beforeEdit)
    QOR_DATASET_EVENT(DataSetNotifyEvent, beforeInsert, setBeforeInsert, m_beforeInsert)
    QOR_DATASET_EVENT(DataSetNotifyEvent, beforeOpen, setBeforeOpen, m_beforeOpen)
    QOR_DATASET_EVENT(DataSetNotifyEvent, beforePost, setBeforePost, m_beforePost)
    QOR_DATASET_EVENT(DataSetNotifyEvent, beforeDelete, setBeforeDelete, m_beforeDelete)
    QOR_DATASET_EVENT(DataSetNotifyEvent, onCalcFields, setOnCalcFields, m_onCalcFields)
    QOR_DATASET_EVENT(DataSetNotifyEvent, onNewRecord, setOnNewRecord, m_onNewRecord)
    QOR_DATASET_EVENT(DataSetNotifyEvent, beforeClose, setBeforeClose, m_beforeClose)
    QOR_DATASET_EVENT(DataSetNotifyEvent, afterClose, setAfterClose, m_afterClose)
    QOR_DATASET_EVENT(DataSetNotifyEvent, beforeScroll, setBeforeScroll, m_beforeScroll)
    QOR_DATASET_EVENT(DataSetNotifyEvent, beforeCancel, setBeforeCancel, m_beforeCancel)
    QOR_DATASET_EVENT(DataSetNotifyEvent, afterCancel, setAfterCancel, m_afterCancel)
    QOR_DATASET_EVENT(DataSetErrorEvent, onPostError, setOnPostError, m_onPostError)
    QOR_DATASET_EVENT(DataSetErrorEvent, onDeleteError, setOnDeleteError, m_onDeleteError)
    QOR_DATASET_EVENT(DataSetErrorEvent, onEditError, setOnEditError, m_onEditError)
    QOR_DATASET_EVENT(FilterRecordEvent, onFilterRecord, setOnFilterRecord, m_onFilterRecord)
#undef QOR_DATASET_EVENT

    // Tells the data sources and their links (suppressed while controls are disabled; a
    // single DataSetChange follows enableControls).
    void dataEvent(DataEvent event, Field *field = nullptr);

protected:
    // --- for derived datasets
    // Fills fieldDefs() (unless they are kept) and the rows; called between BeforeOpen and
    // the creation of fields. The base has no rows of its own.
    virtual void internalOpen() {}
    virtual void internalClose() {}
    // Called after a row was posted into the store: inserted, or changed from before.
    virtual void rowPosted(DataRow &row, bool inserted, const QVariantList &before);
    // Called with a row leaving the store by delete; the default frees it.
    virtual void rowDeleted(std::unique_ptr<DataRow> row);
    // The order of the rows: < 0 when a comes first. The default keeps store order.
    virtual int compareRows(const DataRow &a, const DataRow &b) const;
    virtual bool hasOrder() const
    {
        return false;
    }
    // Re-reads rows for refresh(); the default keeps them.
    virtual void internalRefresh() {}
    // Before locating: derived datasets fetch rows still outstanding.
    virtual void prepareLocate() {}
    // At the end of the rows while navigating: derived datasets fetch further rows on
    // demand; true when rows were added.
    virtual bool fetchMore()
    {
        return false;
    }

    // The row store in natural (arrival) order.
    const std::vector<std::unique_ptr<DataRow>> &storedRows() const
    {
        return m_rows;
    }
    DataRow &appendStoredRow(QVariantList values);
    void reserveRows(qsizetype count)
    {
        m_rows.reserve(size_t(count));
    }
    void clearStoredRows();
    // Puts the stored rows back into arrival order (by identity).
    void sortStoreById();
    // Removes a row from store and view without events (change log reverts).
    std::unique_ptr<DataRow> takeStoredRow(DataRow *row);
    // Rebuilds the visible order (filter and compareRows) and keeps the current record when
    // it is still visible; then tells the controls.
    void rebuildView(bool keepPosition = true);
    DataRow *currentRow() const;
    const QList<DataRow *> &view() const
    {
        return m_view;
    }
    // Creates fields from the field definitions (unless persistent fields exist) and binds
    // persistent data fields to definitions; raises "Field '%s' not found" for a persistent
    // field without definition.
    void bindFields();
    void runEvent(const DataSetNotifyEvent &event)
    {
        if (event)
            event(this);
    }
    void doBeforeScroll();
    void doAfterScroll();
    // Computes calculated and lookup fields of a row (OnCalcFields in the calculation state).
    void calculateRow(DataRow &row);

private:
    friend class Field;
    friend class DataSource;

    void beginInsertAppend(bool append);
    void finishPost();
    void leaveEditBuffer();
    void setState(DataSetState state);
    void moveTo(int record, bool events);
    int bookmarkRecord(const Bookmark &bookmark) const;
    void placeRow(DataRow *row);
    bool acceptsRow(DataRow &row);
    void resetFilterExpression();
    int findLocate(const QString &keyFields, const QVariant &keyValues, LocateOptions options);
    void addField(Field *field);
    void removeField(Field *field);
    void moveField(Field *field, int index);
    void fieldRenamed(Field *field, const QString &oldName);
    const QVariantList *activeValues(bool calc) const;
    bool isBufferRow(const DataRow *row) const;
    QVariant fieldValue(const Field *field) const;
    void setFieldValue(Field *field, const QVariant &value);
    void fieldChanged(Field *field);
    QVariant oldFieldValue(const Field *field) const;
    QVariant storedFieldValue(const Field *field) const;
    QVariant rowValue(const DataRow &row, const Field *field) const;
    void addDataSource(DataSource *source);
    void removeDataSource(DataSource *source);
    void freeDefaultFields();

    DataSetState m_state = DataSetState::Inactive;
    FieldDefs m_fieldDefs;
    QList<Field *> m_fields;
    QHash<QString, Field *> m_fieldsByName; // lower-case name
    QList<DataSource *> m_dataSources;
    std::vector<std::unique_ptr<DataRow>> m_rows;
    QList<DataRow *> m_view;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    quint64 m_nextId = 1;
    quint64 m_generation = 0;
    int m_calcCount = 0;
    bool m_defaultFields = false;
    bool m_readOnly = false;
    bool m_modified = false;
    bool m_autoCalcFields = true;
    int m_disableCount = 0;
    bool m_changedWhileDisabled = false;
    // Fields came or went while controls were disabled (a layout change, or a close that
    // frees the dynamic fields): controls must look their fields up again.
    bool m_layoutChangedWhileDisabled = false;
    DataSetState m_disabledState = DataSetState::Inactive;
    // Edit buffer: the record being edited or inserted.
    QVariantList m_buffer;
    QVariantList m_calcBuffer;
    DataRow *m_editRow = nullptr;         // the stored row while editing
    std::unique_ptr<DataRow> m_insertRow; // the new row while inserting
    int m_insertPos = -1;                 // its position in the view
    // A record shown without moving (calculation, valueAt, locate); overrides the buffer.
    mutable const DataRow *m_peekRow = nullptr;
    const QVariantList *m_calcValues = nullptr; // the record being calculated
    QVariantList *m_calcSlots = nullptr;
    DataSetState m_savedState = DataSetState::Inactive;
    QString m_filter;
    bool m_filtered = false;
    FilterOptions m_filterOptions;
    std::unique_ptr<FilterExpression> m_filterExpression;

    DataSetNotifyEvent m_afterScroll, m_afterEdit, m_afterInsert, m_afterOpen, m_afterPost,
        m_afterDelete, m_beforeEdit, m_beforeInsert, m_beforeOpen, m_beforePost, m_beforeDelete,
        m_onCalcFields, m_onNewRecord, m_beforeClose, m_afterClose, m_beforeScroll, m_beforeCancel,
        m_afterCancel;
    DataSetErrorEvent m_onPostError, m_onDeleteError, m_onEditError;
    FilterRecordEvent m_onFilterRecord;
};

} // namespace qor
