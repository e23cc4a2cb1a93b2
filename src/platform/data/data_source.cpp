/*
 * Relays a dataset's events to data-aware controls. A DataSource holds a guarded pointer to its
 * dataset and a list of DataLinks. The dataset calls notify, which first recomputes the state the
 * links see and reports a change through OnStateChange and stateChanged. It then runs the source's
 * own handlers and passes the event on to each registered link. Each DataLink keeps active and
 * editing flags derived from the source's state and turns events into virtual notifications;
 * FieldDataLink narrows these to one field found by name and forwards them to callbacks. Links
 * join a source through setDataSource, and both sides unregister on destruction.
 */
#include "platform/data/data_source.h"

#include "platform/data/data_set.h"

namespace qor
{

// --- DataSource

DataSource::DataSource(QObject *parent) : QObject(parent)
{
    registerHostEventTypes();
    registerDataEventTypes();
}

DataSource::~DataSource()
{
    // Unregisters first, so the dataset no longer calls notify on a source being destroyed.
    if (DataSet *ds = dataSet())
        ds->removeDataSource(this);
    // Iterates a copy because setDataSource(nullptr) calls removeLink, which changes m_links
    // during the loop. Links are detached, not deleted.
    const QList<DataLink *> links = m_links;
    for (DataLink *link : links)
        link->setDataSource(nullptr);
}

DataSet *DataSource::dataSet() const
{
    // The cast relies on m_dataSet only being set through setDataSet, which takes a DataSet. The
    // QPointer turns null when the dataset is destroyed, so this then returns null.
    return static_cast<DataSet *>(m_dataSet.data());
}

void DataSource::setDataSet(DataSet *dataSet)
{
    // Setting the same dataset again sends no notifications.
    if (dataSet == this->dataSet())
        return;
    if (DataSet *old = this->dataSet())
        old->removeDataSource(this);
    m_dataSet = dataSet;
    if (dataSet)
        dataSet->addDataSource(this);
    // UpdateState goes first so links recompute their active and editing flags before
    // DataSetChange asks them to reload.
    notify(DataEvent::UpdateState, nullptr);
    notify(DataEvent::DataSetChange, nullptr);
}

QObject *DataSource::dataSetObject() const
{
    return m_dataSet.data();
}

void DataSource::setDataSetObject(QObject *dataSet)
{
    auto ds = qobject_cast<DataSet *>(dataSet);
    // Null clears the dataset. Any other object that is not a DataSet raises before anything
    // changes.
    if (dataSet && !ds)
        throw EDatabaseError(QStringLiteral("%1 is not a dataset").arg(dataSet->objectName()));
    setDataSet(ds);
}

void DataSource::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    notify(DataEvent::UpdateState, nullptr);
    // Disabling only updates state, so links see Inactive. Enabling also sends DataSetChange,
    // since data events were dropped while disabled.
    if (enabled)
        notify(DataEvent::DataSetChange, nullptr);
}

DataSetState DataSource::state() const
{
    DataSet *ds = dataSet();
    if (!ds || !m_enabled)
        return DataSetState::Inactive;
    const DataSetState s = ds->state();
    // Calculation and filtering are passing states the links never see.
    if (s == DataSetState::CalcFields || s == DataSetState::Filter)
        return DataSetState::Browse;
    // Links stay inactive until opening finishes.
    if (s == DataSetState::Opening)
        return DataSetState::Inactive;
    return s;
}

void DataSource::edit()
{
    // Does nothing with AutoEdit off or when the dataset is not browsing, e.g. already in Insert
    // or inactive.
    if (m_autoEdit && state() == DataSetState::Browse)
        dataSet()->edit();
}

void DataSource::addLink(DataLink *link)
{
    // Adding a link twice keeps one entry, so each link gets each event once.
    if (!m_links.contains(link))
        m_links.append(link);
}

void DataSource::removeLink(DataLink *link)
{
    m_links.removeOne(link);
}

void DataSource::notify(DataEvent event, Field *field)
{
    // UpdateState is handled even while disabled, because state() then reports Inactive.
    // stateChanged fires only when the state differs from m_lastState.
    if (event == DataEvent::UpdateState) {
        const DataSetState now = state();
        if (now != m_lastState) {
            m_lastState = now;
            if (m_onStateChange)
                m_onStateChange(this);
            emit stateChanged();
        }
    } else if (!m_enabled) {
        // While disabled, every other event is dropped before the handlers and the links.
        return;
    }
    switch (event) {
    case DataEvent::FieldChange:
    case DataEvent::RecordChange:
    case DataEvent::DataSetChange:
    case DataEvent::DataSetScroll:
    case DataEvent::LayoutChange: {
        // Only FieldChange passes a field to the handlers. The other data events report null,
        // meaning the whole record or dataset.
        Field *changed = event == DataEvent::FieldChange ? field : nullptr;
        if (m_onDataChange)
            m_onDataChange(this, changed);
        emit dataChanged(changed);
        break;
    }
    case DataEvent::UpdateRecord:
        if (m_onUpdateData)
            m_onUpdateData(this);
        break;
    default:
        break;
    }
    // Uses a snapshot of the list. A link removed by an earlier link's handler during the loop is
    // skipped by the contains check; a link added during the loop misses this event.
    const QList<DataLink *> links = m_links;
    for (DataLink *link : links)
        if (m_links.contains(link))
            link->dataEvent(event, field);
}

// --- DataLink

DataLink::~DataLink()
{
    // Keeps the source from sending events to a destroyed link.
    if (m_dataSource)
        m_dataSource->removeLink(this);
}

void DataLink::setDataSource(DataSource *source)
{
    if (source == m_dataSource)
        return;
    if (m_dataSource)
        m_dataSource->removeLink(this);
    m_dataSource = source;
    if (source)
        source->addLink(this);
    // Flags are recomputed at once; with a null source the link becomes inactive and not editing.
    updateState();
}

DataSet *DataLink::dataSet() const
{
    return m_dataSource ? m_dataSource->dataSet() : nullptr;
}

void DataLink::setReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    updateState();
}

bool DataLink::edit()
{
    // A read-only link never starts editing. The result is the recomputed m_editing, which is
    // false when AutoEdit is off or the dataset did not enter edit state.
    if (!m_readOnly && m_dataSource)
        m_dataSource->edit();
    updateState();
    return m_editing;
}

void DataLink::updateRecord()
{
    // While set, FieldChange and RecordChange events caused by writing the control's own edits do
    // not reach recordChanged, so the control is not reset mid-write. The flag is cleared on both
    // normal and exceptional exit.
    m_updating = true;
    try {
        updateData();
    } catch (...) {
        m_updating = false;
        throw;
    }
    m_updating = false;
}

int DataLink::recordCount() const
{
    DataSet *ds = dataSet();
    if (!m_active || !ds)
        return 0;
    // Capped by the buffer count, e.g. 100 records with bufferCount 1 gives 1.
    return qMin(ds->recordCount(), m_bufferCount);
}

void DataLink::dataSetScrolled(int)
{
    dataSetChanged();
}

void DataLink::updateState()
{
    const DataSetState state = m_dataSource ? m_dataSource->state() : DataSetState::Inactive;
    const bool active = state != DataSetState::Inactive;
    // A change in active is reported before a change in editing.
    if (active != m_active) {
        m_active = active;
        activeChanged();
    }
    // Editing needs an active, writable link in Edit or Insert, e.g. a read-only link on an
    // inserting dataset reports false.
    const bool editing =
        active && !m_readOnly && (state == DataSetState::Edit || state == DataSetState::Insert);
    if (editing != m_editing) {
        m_editing = editing;
        editingChanged();
    }
}

void DataLink::dataEvent(DataEvent event, Field *field)
{
    switch (event) {
    case DataEvent::UpdateState:
        updateState();
        break;
    case DataEvent::FieldChange:
    case DataEvent::RecordChange:
        if (!m_updating)
            recordChanged(field);
        break;
    case DataEvent::DataSetChange:
        updateState();
        dataSetChanged();
        break;
    case DataEvent::DataSetScroll:
        // The scroll distance is not known here, so 0 is passed.
        dataSetScrolled(0);
        break;
    case DataEvent::LayoutChange:
        layoutChanged();
        break;
    case DataEvent::UpdateRecord:
        updateRecord();
        break;
    case DataEvent::CheckBrowseMode:
        checkBrowseMode();
        break;
    case DataEvent::FocusControl:
        focusControl(field);
        break;
    }
}

// --- FieldDataLink

void FieldDataLink::setFieldName(const QString &name)
{
    if (name == m_fieldName)
        return;
    m_fieldName = name;
    updateField();
}

bool FieldDataLink::canModify() const
{
    return !readOnly() && m_field && m_field->canModify();
}

bool FieldDataLink::modify()
{
    if (!canModify())
        return false;
    // When not yet editing, edit() goes through the data source's AutoEdit; if that leaves the
    // link not editing, nothing is marked.
    if (!editing() && !edit())
        return false;
    m_modified = true;
    return true;
}

void FieldDataLink::reset()
{
    m_modified = false;
    if (onDataChange)
        onDataChange();
}

void FieldDataLink::updateField()
{
    DataSet *ds = dataSet();
    // The field is looked up again on each name, active or layout change. It is null when
    // inactive, without a dataset, with an empty name or when no field has that name. The QPointer
    // also nulls it if the field is destroyed.
    m_field = active() && ds && !m_fieldName.isEmpty() ? ds->findField(m_fieldName) : nullptr;
    m_modified = false;
    if (onDataChange)
        onDataChange();
}

void FieldDataLink::activeChanged()
{
    updateField();
    if (onActiveChange)
        onActiveChange();
}

void FieldDataLink::layoutChanged()
{
    updateField();
}

void FieldDataLink::recordChanged(Field *field)
{
    // A null field means the whole record changed. Changes to other fields are ignored.
    if (field && field != m_field)
        return;
    // The control shows the new value, so any pending text it held is dropped.
    m_modified = false;
    if (onDataChange)
        onDataChange();
}

void FieldDataLink::editingChanged()
{
    if (onEditingChange)
        onEditingChange();
}

void FieldDataLink::updateData()
{
    // Writes only when the control changed something. If onUpdateData throws, m_modified stays
    // true, so a later updateRecord tries again.
    if (!m_modified)
        return;
    if (onUpdateData)
        onUpdateData();
    m_modified = false;
}

void FieldDataLink::focusControl(Field *field)
{
    if (field && field == m_field && onFocus)
        onFocus();
}

} // namespace qor
