// The dataset: construction, opening and closing, and its fields. The rest of the class
// lives beside this file, one concern per file (values, rows, navigation, editing,
// bookmarks, controls, search).
#include "platform/data/data_set.h"

#include "platform/data/data_source.h"
#include "platform/data/decimal_text.h"
#include "platform/data/field.h"
#include "platform/data/field_classes.h"
#include "platform/data/filter_expression.h"

#include <QScopeGuard>
#include <algorithm>
#include <cstring>

namespace qor
{

// Opens and closes the dataset and keeps its field list. open runs BeforeOpen, lets internalOpen
// fill definitions and rows, binds fields to definition slots, computes calculated fields and
// builds the view before entering Browse; any exception unwinds to Inactive with rows and default
// fields freed, then propagates. close drops the edit buffer and filter, frees rows and default
// fields, and reports a layout change. Fields are found by lower-cased name through
// m_fieldsByName, which addField, removeField and fieldRenamed keep in step with m_fields.
DataSet::DataSet(QObject *parent) : QObject(parent)
{
    registerDataEventTypes();
}

DataSet::~DataSet()
{
    // Fields and data sources hold plain links back to the dataset: cut them first.
    m_state = DataSetState::Inactive;
    m_insertRow.reset();
    // Walks copies of the lists, so the loops stay valid even if a delete or detach changes the
    // member lists.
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
    // Set directly rather than through setState: active() is already true inside internalOpen and
    // bindFields, but no UpdateState event fires until loading succeeds.
    m_state = DataSetState::Opening;
    try {
        internalOpen();
        bindFields();
        // Needs m_calcCount from bindFields, so calculation must follow binding.
        if (m_calcCount > 0)
            for (auto &row : m_rows)
                calculateRow(*row);
        resetFilterExpression();
        m_current = -1;
        rebuildView(false);
    } catch (...) {
        // Leaves the dataset inactive and empty with default fields freed, then rethrows the
        // original error.
        m_state = DataSetState::Inactive;
        clearStoredRows();
        freeDefaultFields();
        internalClose();
        throw;
    }
    m_state = DataSetState::Inactive;
    setState(DataSetState::Browse);
    // The first record is current, or -1 when the view is empty; eof is true only for an empty
    // view.
    m_current = m_view.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.isEmpty();
    dataEvent(DataEvent::DataSetChange);
    runEvent(m_afterOpen);
    // AfterScroll runs only when there is a record to land on.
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
    // The derived class closes while the view and stored rows still exist.
    internalClose();
    m_view.clear();
    clearStoredRows();
    m_current = -1;
    m_bof = m_eof = true;
    // UpdateState is reported after the rows are gone, and default fields are freed only after
    // that.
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
    // Every real state change clears the modified flag.
    m_modified = false;
    dataEvent(DataEvent::UpdateState);
}

void DataSet::bindFields()
{
    // Calculation slots are numbered from 0 in field-list order: for fields Data, Calc, Lookup,
    // Aggregate the storage indexes become defIndex, 0, 1, -1 and m_calcCount ends at 2.
    m_calcCount = 0;
    // Fields are created from definitions only when no persistent fields exist.
    m_defaultFields = m_fields.isEmpty();
    if (m_defaultFields) {
        for (int i = 0; i < m_fieldDefs.count(); ++i) {
            const FieldDefinition &def = m_fieldDefs.at(i);
            Field *f = createField(def.type, this);
            f->m_fieldName = def.name;
            // String fields take the size even when it is 0; other types only take a positive
            // size.
            if (def.size > 0 || isStringType(def.type))
                f->m_size = def.size;
            if (def.precision > 0)
                f->m_precision = def.precision;
            // Scale is copied when either precision or scale is set.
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
            // A persistent data field with no matching definition stops the open.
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
    // Only fields created at open are deleted; persistent fields survive a close.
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
    // Names are unique ignoring case: adding "name" beside "Name" raises.
    if (m_fieldsByName.contains(key))
        databaseError(QStringLiteral("Duplicate field name '%1'").arg(field->m_fieldName), this);
    m_fields.append(field);
    m_fieldsByName.insert(key, field);
}

void DataSet::removeField(Field *field)
{
    m_fields.removeOne(field);
    const QString key = field->m_fieldName.toLower();
    // The map entry is dropped only when it points at this field, so another field registered
    // under the same key stays findable.
    if (m_fieldsByName.value(key) == field)
        m_fieldsByName.remove(key);
    field->m_dataSet = nullptr;
}

void DataSet::fieldRenamed(Field *field, const QString &oldName)
{
    const QString key = field->m_fieldName.toLower();
    if (key.isEmpty())
        databaseError(QStringLiteral("Field name missing"), this);
    // A case-only rename ("Name" to "NAME") maps to this same field, so it is not a duplicate.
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
    // An out-of-range target goes to the nearest end: with 5 fields, index 9 becomes 4 and -2
    // becomes 0.
    index = std::clamp(index, 0, int(m_fields.size()) - 1);
    if (from == index)
        return;
    m_fields.move(from, index);
    dataEvent(DataEvent::LayoutChange);
}

Field *DataSet::findField(const QString &name) const
{
    // Surrounding blanks and case are ignored, so " NAME " finds "Name".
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
    // A single name gives the bare value, not a one-element list.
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

} // namespace qor
