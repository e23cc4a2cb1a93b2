/*
 * Copies field values and whole records between data sets while their event handlers and bound
 * controls are held off, and adds small helpers for key WHERE clauses, defaults of new records,
 * blank required fields, audit field visibility, sort specs and server connections.
 * SuspendDataSetEvents and RestoreDataSetEvents must be paired over the same TSavedDataSetEvents,
 * whose slot i holds the handler of the i-th name in DataSetEventNames. CopyRecord drives a copy:
 * it holds off both data sets, copies each same-named field through CopyFieldValue and
 * AssignFieldValue, and restores both on success or failure. ReplaceAllRows calls CopyRecord per
 * source row, and CopyFieldValue calls ReplaceAllRows for nested data sets, so nesting is copied
 * at any depth.
 */
#include "data/dataset_utils.h"

#include "platform/core/exceptions.h"
#include "platform/core/text_format.h"
#include "platform/data/client_data_set.h"
#include "platform/data/field.h"
#include "platform/data/field_classes.h"
#include "platform/server/server_connection.h"
#include "util/number_text.h"

#include <QMetaProperty>
#include <QRegularExpression>
#include <memory>

using namespace qor;

namespace
{

// An invalid QMetaProperty comes back when the class has no property of that name, so callers can
// skip events a data set class lacks.
QMetaProperty eventProperty(const QObject *object, const char *name)
{
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfProperty(name);
    return index >= 0 ? meta->property(index) : QMetaProperty();
}

// A field counts as audit when its name ends in three characters that form a number above 900 and
// start with a digit: "NAME901" qualifies, "NAME900" does not, and names shorter than three
// characters never do.
bool isAuditField(const Field *field)
{
    const QString name = field->fieldName();
    if (name.size() < 3)
        return false;
    bool ok = false;
    const int number = name.right(3).toInt(&ok);
    return ok && name.right(3).at(0).isDigit() && number > 900;
}

// Wraps text in single quotes and doubles each embedded quote: it's becomes 'it''s'.
QString quoted(const QString &text)
{
    QString inner = text;
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

// Lifts a field's read-only flag and detaches its validation for the duration of a scope.
class FieldAssignGuard
{
public:
    // Only what the constructor changed is put back by the destructor, so a field that was already
    // writable or had no validate handler is left as found, also when an exception leaves the
    // scope.
    FieldAssignGuard(Field *field, bool detach) : m_field(field), m_readOnly(field->readOnly())
    {
        if (detach && field->onValidate()) {
            m_validate = field->onValidate();
            m_detached = true;
            field->setOnValidate({});
        }
        if (m_readOnly)
            field->setReadOnly(false);
    }
    ~FieldAssignGuard()
    {
        if (m_readOnly)
            m_field->setReadOnly(true);
        if (m_detached)
            m_field->setOnValidate(m_validate);
    }
    FieldAssignGuard(const FieldAssignGuard &) = delete;
    FieldAssignGuard &operator=(const FieldAssignGuard &) = delete;

private:
    Field *m_field;
    bool m_readOnly;
    bool m_detached = false;
    FieldNotifyEvent m_validate;
};

} // namespace

// A null data set does nothing and leaves saved untouched. Otherwise controls are disabled first;
// then for each event name the handler is saved and replaced by a default-constructed value of the
// property's type, clearing it. A name the class lacks gets an empty MethodRef in its slot.
void SuspendDataSetEvents(DataSet *dataSet, TSavedDataSetEvents &saved)
{
    if (!dataSet)
        return;
    dataSet->disableControls();
    for (size_t i = 0; i < DataSetEventNames.size(); ++i) {
        const QMetaProperty property = eventProperty(dataSet, DataSetEventNames[i]);
        if (!property.isValid()) {
            saved[i] = MethodRef();
            continue;
        }
        saved[i] = MethodRef(property.read(dataSet));
        property.write(dataSet, QVariant(property.metaType()));
    }
}

// Slots without a valid saved variant are skipped; controls are enabled only after every handler
// is back, mirroring the disable in SuspendDataSetEvents.
void RestoreDataSetEvents(DataSet *dataSet, const TSavedDataSetEvents &saved)
{
    if (!dataSet)
        return;
    for (size_t i = 0; i < DataSetEventNames.size(); ++i) {
        const QMetaProperty property = eventProperty(dataSet, DataSetEventNames[i]);
        if (property.isValid() && saved[i].variant().isValid())
            property.write(dataSet, saved[i].variant());
    }
    dataSet->enableControls();
}

// A null field writes nothing; every path that does not throw returns true. The guard lets
// read-only fields be written and, with detach, keeps validation off during the write. Numeric
// fields with an edit format get RoundHalfAway to as many decimals as follow its point.
bool AssignFieldValue(const QVariant &value, Field *field, bool detach)
{
    if (!field)
        return true;
    FieldAssignGuard guard(field, detach);
    // Both an invalid and a null variant count as null; a null value goes to setValue as it is and
    // skips the rounding.
    const bool isNull = !value.isValid() || value.isNull();
    if (isNumericType(field->dataType()) && !field->editFormat().isEmpty() && !isNull) {
        // Text converts as the field itself converts it: what is not a number raises
        // EConvertError instead of becoming 0, and an empty text stays null.
        double number = value.toDouble();
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            if (text.isEmpty()) {
                field->setValue(QVariant());
                return true;
            }
            if (!tryStrToFloat(text, number))
                throw EConvertError(QStringLiteral("'%1' is not a valid floating point value")
                                        .arg(value.toString()));
        }
        const QString format = field->editFormat();
        const int point = format.indexOf(QLatin1Char('.'));
        // The decimals are the characters after the first point: "#,##0.000" has size 9 and the
        // point at 5, giving 3; a format without a point gives 0.
        const int decimals = point < 0 ? 0 : int(format.size()) - point - 1;
        field->setAsFloat(RoundHalfAway(decimals, number));
    } else {
        field->setValue(value);
    }
    return true;
}

// Source must not be null when destination is set, since its value is read. Two nested data set
// fields have the destination's rows replaced by the source's; any other pair copies the value
// with validation detached.
bool CopyFieldValue(Field *source, Field *destination)
{
    if (!destination)
        return true;
    auto *nestedSource = qobject_cast<DataSetField *>(source);
    auto *nestedDestination = qobject_cast<DataSetField *>(destination);
    if (nestedSource && nestedDestination) {
        ReplaceAllRows(nestedDestination->nestedDataSet(), nestedSource->nestedDataSet());
        return true;
    }
    return AssignFieldValue(source->value(), destination, true);
}

// A null data set on either side does nothing. Every destination row is removed, each source row
// is appended with events suspended, and both data sets end on their first row.
void ReplaceAllRows(DataSet *destination, DataSet *source)
{
    if (!destination || !source)
        return;
    destination->first();
    while (!destination->isEmpty())
        destination->remove();
    source->first();
    while (!source->eof()) {
        CopyRecord(source, destination, true, true);
        source->next();
    }
    destination->first();
    source->first();
}

// The destination's current record is edited when it has rows and forceAppend is false; otherwise
// a record is appended. Source fields with no same-named destination field are skipped. When it
// returns it returns true; any failure cancels a pending edit or insert, restores both data sets
// and rethrows.
bool CopyRecord(DataSet *source, DataSet *destination, bool suspend, bool forceAppend)
{
    TSavedDataSetEvents sourceEvents;
    TSavedDataSetEvents destinationEvents;
    if (suspend) {
        SuspendDataSetEvents(source, sourceEvents);
        SuspendDataSetEvents(destination, destinationEvents);
    } else {
        source->disableControls();
        destination->disableControls();
    }
    bool posted = false;
    // A failed copy or post leaves the destination in Edit or Insert; cancelling drops the
    // half-copied record. Restoring runs in the reverse order of suspending.
    auto restore = [&] {
        if (!posted && (destination->state() == DataSetState::Edit ||
                        destination->state() == DataSetState::Insert))
            destination->cancel();
        if (suspend) {
            RestoreDataSetEvents(destination, destinationEvents);
            RestoreDataSetEvents(source, sourceEvents);
        } else {
            destination->enableControls();
            source->enableControls();
        }
    };
    try {
        if (!destination->isEmpty() && !forceAppend)
            destination->edit();
        else
            destination->append();
        for (Field *field : source->fields())
            CopyFieldValue(field, destination->findField(field->fieldName()));
        destination->post();
        posted = true;
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return posted;
}

bool AppendRecord(DataSet *source, DataSet *destination, bool suspend)
{
    return CopyRecord(source, destination, suspend, true);
}

// keyMap is a list of [name, value] pairs; the first pair whose name matches ignoring case wins,
// shorter rows are skipped, and no match gives an invalid QVariant. Example: [["ID", "CUST_ID"]]
// with "id" gives "CUST_ID".
QVariant PairLookup(const QString &name, const QVariant &keyMap)
{
    const QVariantList rows = keyMap.toList();
    for (const QVariant &row : rows) {
        const QVariantList pair = row.toList();
        if (pair.size() >= 2 && pair.at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            return pair.at(1);
    }
    return QVariant();
}

// Each InKey field adds a term of its mapped column and its current text, quoted; the first term
// starts with four spaces, later ones with "and". One key ID mapped to CUST_ID holding 7 gives "
// CUST_ID = '7'". No key fields give an empty clause.
QString KeyWhereClause(DataSet *dataSet, const QVariant &keyMap)
{
    QString clause;
    for (Field *field : dataSet->fields()) {
        if (!field->providerFlags().testFlag(ProviderFlag::InKey))
            continue;
        const QString column = PairLookup(field->fieldName(), keyMap).toString();
        const QString value = quoted(field->asString());
        if (clause.isEmpty())
            clause = QStringLiteral("    %1 = %2").arg(column, value);
        else
            clause += QStringLiteral("and %1 = %2").arg(column, value);
    }
    return clause;
}

// Runs only in Edit or Insert. Each data field still null gets an empty string, 0 or false by
// type, written even when read-only; other types and fields with values stay as they are.
void InitNewRecordDefaults(DataSet *dataSet)
{
    if (!dataSet ||
        (dataSet->state() != DataSetState::Edit && dataSet->state() != DataSetState::Insert))
        return;
    for (Field *field : dataSet->fields()) {
        if (!field->isDataField() || !field->isNull())
            continue;
        switch (field->dataType()) {
        case FieldType::String:
        case FieldType::FixedChar:
        case FieldType::WideString:
            AssignFieldValue(QString(), field, true);
            break;
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Float:
        case FieldType::BCD:
            AssignFieldValue(0, field, true);
            break;
        case FieldType::Boolean:
            AssignFieldValue(false, field, true);
            break;
        default:
            break;
        }
    }
}

// Returns the first writable, non-nested data field carrying the flag whose text is blank after
// trimming, or null if none.
Field *FirstBlankFlaggedField(DataSet *dataSet, ProviderFlag flag)
{
    if (!dataSet)
        return nullptr;
    for (Field *field : dataSet->fields()) {
        if (field->providerFlags().testFlag(flag) && field->isDataField() &&
            field->dataType() != FieldType::DataSet && !field->readOnly() &&
            field->text().trimmed().isEmpty())
            return field;
    }
    return nullptr;
}

// Names are matched, ignoring case, against the data set's object name followed directly by the
// field name: data set "Orders" and field "Date" give "OrdersDate".
Field *FirstBlankListedField(DataSet *dataSet, const QStringList &componentNames)
{
    if (!dataSet)
        return nullptr;
    for (Field *field : dataSet->fields()) {
        const QString componentName = dataSet->objectName() + field->fieldName();
        if (componentNames.contains(componentName, Qt::CaseInsensitive) && !field->readOnly() &&
            field->text().trimmed().isEmpty())
            return field;
    }
    return nullptr;
}

void ShowAuditFields(DataSet *dataSet, bool visible)
{
    if (!dataSet)
        return;
    for (Field *field : dataSet->fields()) {
        if (isAuditField(field))
            field->setVisible(visible);
        if (auto *nested = qobject_cast<DataSetField *>(field))
            ShowAuditFields(nested->nestedDataSet(), visible);
    }
}

// Only the first comma item sets firstField and the direction, descending only when the word after
// its first blank is DESC. Every " DESC" is then removed and commas become semicolons: "Name DESC,
// Id" gives firstField "Name", ascending false and "Name; Id".
void ParseSortSpec(QString &sortText, QString &firstField, bool &ascending)
{
    const QString item = sortText.section(QLatin1Char(','), 0, 0).trimmed();
    const int blank = item.indexOf(QLatin1Char(' '));
    if (blank >= 0) {
        const QString word = item.mid(blank + 1).trimmed().section(QLatin1Char(' '), 0, 0);
        ascending = word.compare(QLatin1String("DESC"), Qt::CaseInsensitive) != 0;
        firstField = item.left(blank).trimmed();
    } else {
        ascending = true;
        firstField = item;
    }
    static const QRegularExpression desc(QStringLiteral(" DESC"),
                                         QRegularExpression::CaseInsensitiveOption);
    sortText.remove(desc);
    sortText.replace(QLatin1Char(','), QLatin1Char(';'));
}

// Ascending sorts by the field list with no named index. Descending replaces all index definitions
// by one named after the first field, over all listed fields with the Descending option, and
// selects it.
void ApplySortSpec(ClientDataSet *dataSet, const QString &sortText)
{
    QString fields = sortText;
    QString firstField;
    bool ascending = true;
    ParseSortSpec(fields, firstField, ascending);
    if (ascending) {
        dataSet->setIndexName(QString());
        dataSet->setIndexFieldNames(fields);
        return;
    }
    dataSet->indexDefs().clear();
    dataSet->indexDefs().add(firstField, fields, IndexOption::Descending);
    dataSet->setIndexName(firstField);
}

// If open throws, the unique_ptr deletes the connection and the exception propagates; only an
// opened connection is handed to the caller.
ServerConnection *OpenServerConnection(QObject *owner, const QString &serverName,
                                       const QString &computerName)
{
    auto connection = std::make_unique<ServerConnection>(owner);
    connection->setComputerName(computerName);
    connection->setServerName(serverName);
    connection->open();
    return connection.release();
}
