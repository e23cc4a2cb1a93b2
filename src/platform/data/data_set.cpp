#include "platform/data/data_set.h"

#include "platform/data/data_source.h"
#include "platform/data/decimal_text.h"
#include "platform/data/field.h"
#include "platform/data/field_classes.h"
#include "platform/data/filter_expression.h"

#include <QScopeGuard>
#include <algorithm>
#include <atomic>
#include <cstring>

namespace qor
{

namespace
{

quint64 nextGeneration()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

QString notEditing()
{
    return QStringLiteral("Dataset not in edit or insert mode");
}

} // namespace

DataSet::DataSet(QObject *parent) : QObject(parent)
{
    registerDataEventTypes();
}

DataSet::~DataSet()
{
    // Fields and data sources hold plain links back to the dataset: cut them first.
    m_state = DataSetState::Inactive;
    m_insertRow.reset();
    const QList<Field *> fields = m_fields;
    for (Field *f : fields)
        delete f;
    const QList<DataSource *> sources = m_dataSources;
    for (DataSource *s : sources)
        s->setDataSet(nullptr);
}

// --- opening and closing

void DataSet::setActive(bool active)
{
    if (active)
        open();
    else
        close();
}

void DataSet::checkActive() const
{
    if (!active())
        databaseError(QStringLiteral("Cannot perform this operation on a closed dataset"), this);
}

void DataSet::checkInactive() const
{
    if (active())
        databaseError(QStringLiteral("Cannot perform this operation on an open dataset"), this);
}

void DataSet::open()
{
    if (active())
        return;
    runEvent(m_beforeOpen);
    m_state = DataSetState::Opening;
    try {
        internalOpen();
        bindFields();
        if (m_calcCount > 0)
            for (auto &row : m_rows)
                calculateRow(*row);
        resetFilterExpression();
        m_current = -1;
        rebuildView(false);
    } catch (...) {
        m_state = DataSetState::Inactive;
        clearStoredRows();
        freeDefaultFields();
        internalClose();
        throw;
    }
    m_state = DataSetState::Inactive;
    setState(DataSetState::Browse);
    m_current = m_view.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.isEmpty();
    dataEvent(DataEvent::DataSetChange);
    runEvent(m_afterOpen);
    if (!isEmpty())
        runEvent(m_afterScroll);
}

void DataSet::close()
{
    if (!active())
        return;
    runEvent(m_beforeClose);
    // Pending edits are dropped without cancel events, as closing always did.
    m_buffer.clear();
    m_calcBuffer.clear();
    m_editRow = nullptr;
    m_insertRow.reset();
    m_insertPos = -1;
    m_modified = false;
    m_filterExpression.reset();
    internalClose();
    m_view.clear();
    clearStoredRows();
    m_current = -1;
    m_bof = m_eof = true;
    setState(DataSetState::Inactive);
    freeDefaultFields();
    dataEvent(DataEvent::LayoutChange);
    runEvent(m_afterClose);
}

void DataSet::setState(DataSetState state)
{
    if (state == m_state)
        return;
    m_state = state;
    m_modified = false;
    dataEvent(DataEvent::UpdateState);
}

void DataSet::bindFields()
{
    m_calcCount = 0;
    m_defaultFields = m_fields.isEmpty();
    if (m_defaultFields) {
        for (int i = 0; i < m_fieldDefs.count(); ++i) {
            const FieldDefinition &def = m_fieldDefs.at(i);
            Field *f = createField(def.type, this);
            f->m_fieldName = def.name;
            if (def.size > 0 || isStringType(def.type))
                f->m_size = def.size;
            if (def.precision > 0)
                f->m_precision = def.precision;
            if (def.precision > 0 || def.scale > 0)
                f->m_scale = def.scale;
            f->m_required = def.required;
            f->m_readOnly = def.readOnly;
            f->m_providerFlags = def.providerFlags;
            f->m_defaultField = true;
            if (auto nested = qobject_cast<DataSetField *>(f))
                nested->setChildDefinitions(def.children);
            f->m_dataSet = this;
            m_fields.append(f);
            m_fieldsByName.insert(def.name.toLower(), f);
        }
    }
    for (Field *f : std::as_const(m_fields)) {
        if (f->m_fieldKind == FieldKind::Data) {
            const int i = m_fieldDefs.indexOf(f->m_fieldName);
            if (i < 0)
                databaseError(QStringLiteral("Field '%1' not found").arg(f->m_fieldName), this);
            f->m_storageIndex = i;
            if (auto nested = qobject_cast<DataSetField *>(f))
                if (nested->childDefinitions().isEmpty())
                    nested->setChildDefinitions(m_fieldDefs.at(i).children);
        } else if (f->m_fieldKind == FieldKind::Aggregate) {
            f->m_storageIndex = -1;
        } else {
            f->m_storageIndex = m_calcCount++;
        }
    }
}

void DataSet::freeDefaultFields()
{
    if (!m_defaultFields)
        return;
    m_defaultFields = false;
    const QList<Field *> fields = m_fields;
    for (Field *f : fields)
        if (f->m_defaultField)
            delete f;
}

// --- fields

void DataSet::addField(Field *field)
{
    if (field->m_fieldName.isEmpty())
        databaseError(QStringLiteral("Field name missing"), this);
    const QString key = field->m_fieldName.toLower();
    if (m_fieldsByName.contains(key))
        databaseError(QStringLiteral("Duplicate field name '%1'").arg(field->m_fieldName), this);
    m_fields.append(field);
    m_fieldsByName.insert(key, field);
}

void DataSet::removeField(Field *field)
{
    m_fields.removeOne(field);
    const QString key = field->m_fieldName.toLower();
    if (m_fieldsByName.value(key) == field)
        m_fieldsByName.remove(key);
    field->m_dataSet = nullptr;
}

void DataSet::fieldRenamed(Field *field, const QString &oldName)
{
    const QString key = field->m_fieldName.toLower();
    if (key.isEmpty())
        databaseError(QStringLiteral("Field name missing"), this);
    if (m_fieldsByName.contains(key) && m_fieldsByName.value(key) != field)
        databaseError(QStringLiteral("Duplicate field name '%1'").arg(field->m_fieldName), this);
    m_fieldsByName.remove(oldName.toLower());
    m_fieldsByName.insert(key, field);
}

void DataSet::moveField(Field *field, int index)
{
    const int from = int(m_fields.indexOf(field));
    if (from < 0)
        return;
    index = std::clamp(index, 0, int(m_fields.size()) - 1);
    if (from == index)
        return;
    m_fields.move(from, index);
    dataEvent(DataEvent::LayoutChange);
}

Field *DataSet::findField(const QString &name) const
{
    return m_fieldsByName.value(name.trimmed().toLower());
}

Field *DataSet::fieldByName(const QString &name) const
{
    Field *f = findField(name);
    if (!f)
        databaseError(QStringLiteral("Field '%1' not found").arg(name), this);
    return f;
}

QList<Field *> DataSet::fieldList(const QString &names) const
{
    QList<Field *> result;
    for (const QString &name : splitFieldNames(names))
        result.append(fieldByName(name));
    return result;
}

QStringList DataSet::fieldNames() const
{
    QStringList names;
    for (Field *f : m_fields)
        names.append(f->fieldName());
    return names;
}

QVariant DataSet::fieldValues(const QString &names) const
{
    const QList<Field *> fields = fieldList(names);
    if (fields.size() == 1)
        return fields.first()->value();
    QVariantList values;
    for (Field *f : fields)
        values.append(f->value());
    return values;
}

void DataSet::setFieldValues(const QString &names, const QVariant &values)
{
    const QList<Field *> fields = fieldList(names);
    if (fields.size() == 1) {
        fields.first()->setValue(values);
        return;
    }
    const QVariantList list = values.toList();
    for (int i = 0; i < fields.size(); ++i)
        fields.at(i)->setValue(list.value(i));
}

// --- values

bool DataSet::isBufferRow(const DataRow *row) const
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert &&
        !(m_state == DataSetState::CalcFields &&
          (m_savedState == DataSetState::Edit || m_savedState == DataSetState::Insert)))
        return false;
    return row && (row == m_editRow || row == m_insertRow.get());
}

const QVariantList *DataSet::activeValues(bool calc) const
{
    if (m_state == DataSetState::CalcFields && m_calcValues)
        return calc ? m_calcSlots : m_calcValues;
    if (m_peekRow) {
        if (isBufferRow(m_peekRow))
            return calc ? &m_calcBuffer : &m_buffer;
        return calc ? &m_peekRow->calc : &m_peekRow->values;
    }
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return calc ? &m_calcBuffer : &m_buffer;
    const DataRow *row = currentRow();
    if (!row)
        return nullptr;
    return calc ? &row->calc : &row->values;
}

QVariant DataSet::fieldValue(const Field *field) const
{
    const QVariantList *values = activeValues(!field->isDataField());
    const int i = field->m_storageIndex;
    if (!values || i < 0 || i >= values->size())
        return QVariant();
    return values->at(i);
}

QVariant DataSet::rowValue(const DataRow &row, const Field *field) const
{
    const DataRow *saved = m_peekRow;
    m_peekRow = &row;
    auto restore = qScopeGuard([this, saved] { m_peekRow = saved; });
    return fieldValue(field);
}

void DataSet::setFieldValue(Field *field, const QVariant &value)
{
    QVariantList *values = nullptr;
    if (m_state == DataSetState::CalcFields) {
        if (field->isDataField())
            databaseError(notEditing(), this);
        values = m_calcSlots;
    } else if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        values = field->isDataField() ? &m_buffer : &m_calcBuffer;
    } else {
        databaseError(notEditing(), this);
    }
    const int i = field->m_storageIndex;
    if (!values || i < 0 || i >= values->size())
        databaseError(
            QStringLiteral("Field '%1' has no place in the record").arg(field->fieldName()), this);
    (*values)[i] = value;
}

void DataSet::fieldChanged(Field *field)
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    if (field->isDataField() || field->fieldKind() == FieldKind::InternalCalc)
        m_modified = true;
    if (m_autoCalcFields && m_calcCount > 0 && field->isDataField()) {
        DataRow temp;
        temp.values = m_buffer;
        temp.calc = m_calcBuffer;
        calculateRow(temp);
        m_calcBuffer = temp.calc;
    }
    dataEvent(DataEvent::FieldChange, field);
}

QVariant DataSet::storedFieldValue(const Field *field) const
{
    const DataRow *row = currentRow();
    if (!row || row == m_insertRow.get() || field->m_storageIndex < 0)
        return QVariant();
    const QVariantList &values = field->isDataField() ? row->values : row->calc;
    return values.value(field->m_storageIndex);
}

QVariant DataSet::oldFieldValue(const Field *field) const
{
    const DataRow *row = currentRow();
    if (!row || row == m_insertRow.get() || field->m_storageIndex < 0)
        return QVariant();
    if (field->isDataField() && !row->original.isEmpty())
        return row->original.value(field->m_storageIndex);
    return storedFieldValue(field);
}

QVariant DataSet::valueAt(int record, const Field *field) const
{
    if (record < 0 || record >= m_view.size() || !field)
        return QVariant();
    if (field->fieldKind() == FieldKind::Aggregate)
        return field->value();
    return rowValue(*m_view.at(record), field);
}

QString DataSet::textAt(int record, Field *field, bool displayText) const
{
    if (record < 0 || record >= m_view.size() || !field)
        return QString();
    const DataRow *saved = m_peekRow;
    m_peekRow = m_view.at(record);
    auto restore = qScopeGuard([this, saved] { m_peekRow = saved; });
    return displayText ? field->displayText() : field->text();
}

void DataSet::calculateRow(DataRow &row)
{
    if (m_calcCount == 0)
        return;
    row.calc = QVariantList(m_calcCount);
    const DataSetState saved = m_state;
    const QVariantList *savedValues = m_calcValues;
    QVariantList *savedSlots = m_calcSlots;
    const DataSetState savedOuter = m_savedState;
    m_savedState = saved;
    m_state = DataSetState::CalcFields;
    m_calcValues = &row.values;
    m_calcSlots = &row.calc;
    auto restore = qScopeGuard([&] {
        m_state = saved;
        m_calcValues = savedValues;
        m_calcSlots = savedSlots;
        m_savedState = savedOuter;
    });
    for (Field *f : std::as_const(m_fields)) {
        if (!f->lookup())
            continue;
        DataSet *source = f->lookupDataSet();
        if (!source || !source->active() || f->keyFields().isEmpty())
            continue;
        const QList<Field *> keys = fieldList(f->keyFields());
        QVariant key;
        if (keys.size() == 1) {
            key = keys.first()->value();
        } else {
            QVariantList list;
            for (Field *k : keys)
                list.append(k->value());
            key = list;
        }
        row.calc[f->m_storageIndex] =
            source->lookup(f->lookupKeyFields(), key, f->lookupResultField());
    }
    runEvent(m_onCalcFields);
}

void DataSet::calculateFields()
{
    if (m_calcCount == 0 || !active())
        return;
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        DataRow temp;
        temp.values = m_buffer;
        calculateRow(temp);
        m_calcBuffer = temp.calc;
    } else if (DataRow *row = currentRow()) {
        calculateRow(*row);
    }
    dataEvent(DataEvent::RecordChange);
}

// --- rows and order

DataRow *DataSet::currentRow() const
{
    if (m_current < 0 || m_current >= m_view.size())
        return nullptr;
    return m_view.at(m_current);
}

int DataSet::recordCount() const
{
    if (!active())
        return 0;
    return int(m_view.size()) - (m_insertRow ? 1 : 0);
}

int DataSet::recNo() const
{
    if (!active() || m_state == DataSetState::Insert || m_current < 0)
        return 0;
    return m_current + 1;
}

void DataSet::setRecNo(int recNo)
{
    checkActive();
    checkBrowseMode();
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
    m_generation = nextGeneration();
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
    return nullptr;
}

bool DataSet::acceptsRow(DataRow &row)
{
    if (!m_filtered)
        return true;
    if (m_filterExpression && !m_filterExpression->isEmpty()) {
        const bool ok =
            m_filterExpression->matches([this, &row](const Field *f) { return rowValue(row, f); });
        if (!ok)
            return false;
    }
    if (m_onFilterRecord) {
        const DataSetState saved = m_state;
        const DataRow *savedPeek = m_peekRow;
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
    m_view.reserve(qsizetype(m_rows.size()) + 1);
    for (auto &row : m_rows)
        if (acceptsRow(*row))
            m_view.append(row.get());
    if (hasOrder())
        std::stable_sort(m_view.begin(), m_view.end(),
                         [this](DataRow *a, DataRow *b) { return compareRows(*a, *b) < 0; });
    if (m_insertRow) {
        m_insertPos = std::clamp(m_insertPos, 0, int(m_view.size()));
        m_view.insert(m_insertPos, m_insertRow.get());
    }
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
        m_bof = m_current == 0 && m_bof;
    }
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
        m_current = std::min(at, int(m_view.size()) - 1);
        return;
    }
    int pos = at < 0 ? int(m_view.size()) : at;
    if (hasOrder()) {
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
        try {
            resetFilterExpression();
        } catch (...) {
            m_filter = old;
            resetFilterExpression();
            throw;
        }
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

// --- navigation

void DataSet::doBeforeScroll()
{
    runEvent(m_beforeScroll);
}

void DataSet::doAfterScroll()
{
    runEvent(m_afterScroll);
}

void DataSet::moveTo(int record, bool events)
{
    if (events)
        doBeforeScroll();
    m_current = m_view.isEmpty() ? -1 : std::clamp(record, 0, int(m_view.size()) - 1);
    m_bof = m_current <= 0;
    m_eof = m_view.isEmpty();
    dataEvent(DataEvent::DataSetScroll);
    if (events)
        doAfterScroll();
}

void DataSet::moveToRecord(int record)
{
    checkActive();
    if (record < 0 || record >= recordCount())
        return;
    m_current = record;
    m_bof = m_eof = false;
    dataEvent(DataEvent::DataSetScroll);
}

void DataSet::first()
{
    checkActive();
    checkBrowseMode();
    doBeforeScroll();
    m_current = m_view.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.isEmpty();
    dataEvent(DataEvent::DataSetScroll);
    doAfterScroll();
}

void DataSet::last()
{
    checkActive();
    checkBrowseMode();
    doBeforeScroll();
    while (fetchMore()) {
    }
    m_current = int(m_view.size()) - 1;
    m_eof = true;
    m_bof = m_view.isEmpty();
    dataEvent(DataEvent::DataSetScroll);
    doAfterScroll();
}

int DataSet::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    doBeforeScroll();
    int moved = 0;
    if ((distance > 0 && !m_eof) || (distance < 0 && !m_bof)) {
        m_bof = m_eof = false;
        const int last = int(m_view.size()) - 1;
        int target = m_current + distance;
        if (target > last && distance > 0)
            while (target > int(m_view.size()) - 1 && fetchMore()) {
            }
        const int newLast = int(m_view.size()) - 1;
        if (target > newLast) {
            target = newLast;
            m_eof = true;
        } else if (target < 0) {
            target = 0;
            m_bof = true;
        }
        moved = target - m_current;
        m_current = target;
        if (moved != 0)
            dataEvent(DataEvent::DataSetScroll);
        doAfterScroll();
    }
    return moved;
}

void DataSet::next()
{
    moveBy(1);
}

void DataSet::prior()
{
    moveBy(-1);
}

// --- editing

void DataSet::edit()
{
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    checkActive();
    if (isEmpty()) {
        insert();
        return;
    }
    checkBrowseMode();
    if (!canModify())
        databaseError(QStringLiteral("Cannot modify a read-only dataset"), this);
    runEvent(m_beforeEdit);
    DataRow *row = currentRow();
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
    m_insertPos = append || m_current < 0 ? int(m_view.size()) : m_current;
    m_view.insert(m_insertPos, row.get());
    m_current = m_insertPos;
    m_buffer = row->values;
    m_calcBuffer = row->calc;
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
    if (m_calcCount > 0) {
        DataRow temp;
        temp.values = m_buffer;
        calculateRow(temp);
        m_calcBuffer = temp.calc;
    }
    m_modified = false;
    dataEvent(DataEvent::DataSetChange);
    runEvent(m_afterInsert);
    doAfterScroll();
}

void DataSet::updateRecord()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        databaseError(notEditing(), this);
    dataEvent(DataEvent::UpdateRecord);
}

void DataSet::post()
{
    updateRecord();
    dataEvent(DataEvent::CheckBrowseMode);
    runEvent(m_beforePost);
    for (Field *f : std::as_const(m_fields)) {
        if (f->required() && !f->readOnly() && f->isDataField() && f->isNull()) {
            f->focusControl();
            throw EDatabaseError(
                QStringLiteral("Field '%1' must have a value").arg(f->displayName()));
        }
    }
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
        if (!hasOrder() && m_insertPos + 1 < m_view.size()) {
            const DataRow *following = m_view.at(m_insertPos + 1);
            position = std::find_if(m_rows.begin(), m_rows.end(),
                                    [following](const auto &r) { return r.get() == following; });
        }
        row->values = std::move(values);
        row->id = m_nextId++;
        row->status = UpdateStatus::Unmodified;
        m_rows.insert(position, std::move(m_insertRow));
        m_insertPos = -1;
        calculateRow(*row);
        try {
            rowPosted(*row, true, QVariantList());
        } catch (...) {
            // Put the record back into insert state: nothing was kept.
            auto it = std::find_if(m_rows.begin(), m_rows.end(),
                                   [row](const auto &r) { return r.get() == row; });
            m_insertRow = std::move(*it);
            m_rows.erase(it);
            m_insertPos = int(m_view.indexOf(row));
            throw;
        }
        m_buffer.clear();
        m_calcBuffer.clear();
        placeRow(row);
    } else {
        DataRow *row = m_editRow;
        QVariantList before = row->values;
        row->values = m_buffer;
        calculateRow(*row);
        try {
            rowPosted(*row, false, before);
        } catch (...) {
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
        if (m_state == DataSetState::Edit) {
            m_editRow = nullptr;
            m_buffer.clear();
            m_calcBuffer.clear();
        }
        std::unique_ptr<DataRow> taken = takeStoredRow(row);
        m_current = m_view.isEmpty() ? -1 : std::clamp(at, 0, int(m_view.size()) - 1);
        m_bof = m_current <= 0;
        m_eof = m_view.isEmpty();
        rowDeleted(std::move(taken));
    } catch (const Exception &e) {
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

void DataSet::rowPosted(DataRow &, bool, const QVariantList &) {}

void DataSet::rowDeleted(std::unique_ptr<DataRow>) {}

void DataSet::checkBrowseMode()
{
    checkActive();
    dataEvent(DataEvent::CheckBrowseMode);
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

// --- bookmarks

// A bookmark names the row by its identity within one loading of the rows, and by its
// position in the row store. A bookmark taken before the rows were replaced, or in
// another dataset holding a copy of the same data, finds its row by position: copying
// Data between two datasets keeps positions.
namespace
{
struct BookmarkData {
    quint64 generation = 0;
    quint64 id = 0;
    quint64 position = 0;
};

BookmarkData readBookmark(const DataSet::Bookmark &bookmark)
{
    BookmarkData data;
    if (bookmark.size() == sizeof(BookmarkData))
        memcpy(&data, bookmark.constData(), sizeof(data));
    return data;
}

} // namespace

DataSet::Bookmark DataSet::getBookmark() const
{
    const DataRow *row = currentRow();
    if (!row || row == m_insertRow.get())
        return Bookmark();
    BookmarkData data;
    data.generation = m_generation;
    data.id = row->id;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].get() == row)
            data.position = i;
    return Bookmark(reinterpret_cast<const char *>(&data), sizeof(data));
}

int DataSet::bookmarkRecord(const Bookmark &bookmark) const
{
    const BookmarkData data = readBookmark(bookmark);
    if (!active() || data.id == 0)
        return -1;
    const DataRow *target = nullptr;
    if (data.generation == m_generation) {
        for (const auto &row : m_rows)
            if (row->id == data.id)
                target = row.get();
    } else if (data.position < m_rows.size()) {
        target = m_rows[size_t(data.position)].get();
    }
    return target ? int(m_view.indexOf(const_cast<DataRow *>(target))) : -1;
}

bool DataSet::bookmarkValid(const Bookmark &bookmark) const
{
    return bookmarkRecord(bookmark) >= 0;
}

void DataSet::gotoBookmark(const Bookmark &bookmark)
{
    checkActive();
    if (bookmarkRecord(bookmark) < 0)
        databaseError(QStringLiteral("Record not found"), this);
    checkBrowseMode();
    const int index = bookmarkRecord(bookmark);
    if (index < 0)
        databaseError(QStringLiteral("Record not found"), this);
    doBeforeScroll();
    m_current = index;
    m_bof = m_eof = false;
    dataEvent(DataEvent::DataSetScroll);
    doAfterScroll();
}

// --- controls

void DataSet::disableControls()
{
    if (m_disableCount++ == 0) {
        m_changedWhileDisabled = false;
        m_layoutChangedWhileDisabled = false;
        m_disabledState = m_state;
    }
}

void DataSet::enableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0 && m_changedWhileDisabled) {
        m_changedWhileDisabled = false;
        const bool layout = m_layoutChangedWhileDisabled;
        m_layoutChangedWhileDisabled = false;
        if (m_disabledState != m_state)
            dataEvent(DataEvent::UpdateState);
        dataEvent(layout ? DataEvent::LayoutChange : DataEvent::DataSetChange);
    }
}

void DataSet::dataEvent(DataEvent event, Field *field)
{
    if (event == DataEvent::DataSetScroll || event == DataEvent::DataSetChange) {
        for (Field *f : std::as_const(m_fields))
            if (auto nested = qobject_cast<DataSetField *>(f))
                nested->reloadNested();
    }
    if (m_disableCount > 0) {
        m_changedWhileDisabled = true;
        if (event == DataEvent::LayoutChange ||
            (event == DataEvent::UpdateState && m_state == DataSetState::Inactive))
            m_layoutChangedWhileDisabled = true;
        return;
    }
    const QList<DataSource *> sources = m_dataSources;
    for (DataSource *s : sources)
        s->notify(event, field);
}

void DataSet::addDataSource(DataSource *source)
{
    if (!m_dataSources.contains(source))
        m_dataSources.append(source);
}

void DataSet::removeDataSource(DataSource *source)
{
    m_dataSources.removeOne(source);
}

// --- searching

int DataSet::findLocate(const QString &keyFields, const QVariant &keyValues, LocateOptions options)
{
    const QList<Field *> keys = fieldList(keyFields);
    if (keys.isEmpty())
        return -1;
    QVariantList values;
    if (keys.size() == 1 && keyValues.typeId() != QMetaType::QVariantList)
        values.append(keyValues);
    else
        values = keyValues.toList();
    for (const Field *f : keys)
        if (isBlobType(f->dataType()) || f->dataType() == FieldType::DataSet ||
            f->fieldKind() == FieldKind::Aggregate)
            databaseError(
                QStringLiteral("Field '%1' is of an unsupported type").arg(f->fieldName()), this);
    QVariantList wanted;
    for (int i = 0; i < keys.size(); ++i) {
        const QVariant v = values.value(i);
        if (v.isNull()) {
            wanted.append(QVariant());
            continue;
        }
        const bool text = isStringType(keys.at(i)->dataType()) ||
                          keys.at(i)->dataType() == FieldType::Memo ||
                          keys.at(i)->dataType() == FieldType::WideMemo;
        // Texts compare untruncated so a longer key never matches a shorter value.
        wanted.append(text ? QVariant(v.toString()) : keys.at(i)->convertValue(v));
    }
    const Qt::CaseSensitivity cs =
        options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const int count = recordCount();
    for (int r = 0; r < m_view.size() && r <= count; ++r) {
        const DataRow *row = m_view.at(r);
        if (row == m_insertRow.get())
            continue;
        bool match = true;
        for (int i = 0; i < keys.size() && match; ++i) {
            const Field *f = keys.at(i);
            const QVariant have = rowValue(*row, f);
            const QVariant &want = wanted.at(i);
            if (want.isNull() || have.isNull()) {
                match = want.isNull() && have.isNull();
                continue;
            }
            if (want.typeId() == QMetaType::QString &&
                (isStringType(f->dataType()) || f->dataType() == FieldType::Memo ||
                 f->dataType() == FieldType::WideMemo)) {
                const QString h = have.toString();
                const QString w = want.toString();
                match = options.testFlag(LocateOption::PartialKey) ? h.startsWith(w, cs)
                                                                   : h.compare(w, cs) == 0;
            } else {
                match = compareFieldValues(have, want, f->dataType()) == 0;
            }
        }
        if (match)
            return r;
    }
    return -1;
}

bool DataSet::locate(const QString &keyFields, const QVariant &keyValues, LocateOptions options)
{
    checkActive();
    checkBrowseMode();
    prepareLocate();
    doBeforeScroll();
    const int found = findLocate(keyFields, keyValues, options);
    if (found < 0)
        return false;
    m_current = found;
    m_bof = m_eof = false;
    dataEvent(DataEvent::DataSetScroll);
    doAfterScroll();
    return true;
}

QVariant DataSet::lookup(const QString &keyFields, const QVariant &keyValues,
                         const QString &resultFields)
{
    checkActive();
    prepareLocate();
    const int found = findLocate(keyFields, keyValues, {});
    if (found < 0)
        return QVariant();
    const QList<Field *> results = fieldList(resultFields);
    if (results.size() == 1)
        return valueAt(found, results.first());
    QVariantList values;
    for (Field *f : results)
        values.append(valueAt(found, f));
    return values;
}

int DataSet::findRecord(const FilterExpression &expression) const
{
    for (int r = 0; r < m_view.size(); ++r) {
        const DataRow *row = m_view.at(r);
        if (row == m_insertRow.get())
            continue;
        if (expression.matches([this, row](const Field *f) { return rowValue(*row, f); }))
            return r;
    }
    return -1;
}

} // namespace qor
