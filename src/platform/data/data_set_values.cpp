// Reading and writing field values: the edit buffer, the stored rows and the
// calculated fields of a record.
#include "platform/data/data_set.h"

#include "platform/data/data_set_detail.h"
#include "platform/data/decimal_text.h"
#include "platform/data/field.h"
#include "platform/data/field_classes.h"

#include <QScopeGuard>
#include <algorithm>
#include <cstring>

namespace qor
{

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
            databaseError(detail::notEditing(), this);
        values = m_calcSlots;
    } else if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        values = field->isDataField() ? &m_buffer : &m_calcBuffer;
    } else {
        databaseError(detail::notEditing(), this);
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

} // namespace qor
