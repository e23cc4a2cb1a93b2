/*
 * TurADODataSet is a dataset over a client-side, static recordset with batch-optimistic locking
 * that runs text commands, loads and saves its rows as XML, marks which fields an update writes
 * and which identify a row, and finds records by key. Opening assigns those provider flags from
 * the recordset's column properties, measured against m_updateTableName. locate and lookup both go
 * through locateRecord, which narrows a cloned lookup cursor with a sort and a filter built by
 * FilterTerm, then compares the candidates exactly through valueText. The clone lives in
 * m_lookupCursor until destroyLookupCursor drops it.
 */
#include "data/ur_ado_dataset.h"

#include "platform/core/exceptions.h"
#include "platform/data/field.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QFileDevice>
#include <QTime>

using qor::DataRow;
using qor::Field;
using qor::FieldType;
using qor::ProviderFlag;
using qor::ProviderFlags;

namespace
{

// A value as text, the same way for key values and for row values, so the exact
// comparison of a location compares like with like.
QString valueText(const QVariant &value)
{
    // Invalid and null values both give an empty text, so with several keys a null part compares
    // equal to an empty one.
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits give the same text for a value whether it comes from the key
        // or from the row, e.g. 0.1 gives "0.1".
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        // Milliseconds appear only when nonzero, so a time without them reads "HH:mm:ss".
        return value.toTime().toString(value.toTime().msec() ? QStringLiteral("HH:mm:ss.zzz")
                                                             : QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                            : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default:
        return value.toString();
    }
}

bool isCharacterType(FieldType type)
{
    return type == FieldType::String || type == FieldType::FixedChar ||
           type == FieldType::WideString;
}

QString bracketed(const QString &name)
{
    // A name holding a space is bracketed, "Unit Price" becoming "[Unit Price]"; any other name
    // stays as it is.
    return name.contains(QLatin1Char(' ')) ? QStringLiteral("[%1]").arg(name) : name;
}

} // namespace

TurADODataSet::TurADODataSet(QObject *owner) : qor::RecordsetDataSet(owner)
{
    // A static client-side cursor with batch-optimistic locking keeps changes in the recordset
    // until they are applied together.
    setCommandType(CommandType::Text);
    setCursorLocation(CursorLocation::Client);
    setCursorType(CursorType::Static);
    setLockType(LockType::BatchOptimistic);
}

TurADODataSet::~TurADODataSet() = default;

// --- loading and saving -----------------------------------------------------------------

bool TurADODataSet::LoadFromString(const QString &text)
{
    // An empty text returns false and leaves the dataset as it was, since only LoadFromStream
    // closes it.
    if (text.isEmpty())
        return false;
    QByteArray utf8 = text.toUtf8();
    QBuffer stream(&utf8);
    stream.open(QIODevice::ReadOnly);
    LoadFromStream(stream);
    return true;
}

void TurADODataSet::LoadFromStream(QIODevice &stream)
{
    // The new recordset replaces the rows either way; closing first means a text that
    // cannot be read leaves the dataset closed rather than showing the old rows.
    close();
    if (!stream.isReadable())
        qor::databaseError(QStringLiteral("The stream to load a recordset from is not open for "
                                          "reading"),
                           this);
    // A random-access stream is read from its start; a sequential one from where it stands.
    if (!stream.isSequential())
        stream.seek(0);
    qor::Recordset recordset;
    try {
        recordset.loadXml(stream.readAll());
    } catch (const qor::EDatabaseError &e) {
        // A text that cannot be read is raised again as a database error of this dataset, which
        // then stays closed.
        qor::databaseError(e.message(), this);
    }
    openRecordset(std::move(recordset));
}

void TurADODataSet::SaveToStream(QIODevice &stream, PersistFormat format)
{
    Q_UNUSED(format); // XML is the one persistence format there is
    // Without a recordset nothing is written and the stream is left untouched.
    if (!recordset())
        return;
    const QByteArray text = recordset()->saveXml();
    if (!stream.isSequential())
        stream.seek(0);
    if (stream.write(text) != text.size())
        qor::databaseError(
            QStringLiteral("The recordset could not be written: %1").arg(stream.errorString()),
            this);
    // Whatever the stream held beyond the new text would make it unreadable.
    if (auto *buffer = qobject_cast<QBuffer *>(&stream))
        buffer->buffer().truncate(buffer->pos());
    else if (auto *file = qobject_cast<QFileDevice *>(&stream))
        file->resize(file->pos());
    // Rewinding lets the caller read the saved text back at once.
    if (!stream.isSequential())
        stream.seek(0);
}

// --- provider flags ---------------------------------------------------------------------

void TurADODataSet::internalOpen()
{
    // Flags are set after the base open, once the recordset's columns and the fields exist.
    qor::RecordsetDataSet::internalOpen();
    ApplyUpdateFlags();
}

ProviderFlags TurADODataSet::updateFlagsFor(const QString &fieldName, int column,
                                            const QString &table) const
{
    ProviderFlags flags;
    if (column >= 0) {
        const QVariant baseTable = recordset()->columnProperty(column, "BASETABLENAME");
        // Only a column whose base table is the update table counts, compared without regard to
        // case; a column from another table gets no flags from its properties.
        if (!baseTable.isNull() && baseTable.toString().compare(table, Qt::CaseInsensitive) == 0) {
            const QVariant baseColumn = recordset()->columnProperty(column, "BASECOLUMNNAME");
            // The field is written only when it is that table's column under the same name, so a
            // renamed or computed column stays out of the update.
            if (!baseColumn.isNull() &&
                baseColumn.toString().compare(fieldName, Qt::CaseInsensitive) == 0)
                flags |= ProviderFlag::InUpdate;
            if (recordset()->columnProperty(column, "KEYCOLUMN").toBool())
                flags |= ProviderFlags(ProviderFlag::InWhere) | ProviderFlag::InKey;
        }
    }
    // The audit columns: creation time only identifies the row, modification time is
    // written and identifies it.
    const QString prefix = table.mid(3, 3);
    if (fieldName.compare(prefix + QStringLiteral("902"), Qt::CaseInsensitive) == 0)
        flags = ProviderFlag::InWhere;
    else if (fieldName.compare(prefix + QStringLiteral("904"), Qt::CaseInsensitive) == 0)
        flags = ProviderFlags(ProviderFlag::InUpdate) | ProviderFlag::InWhere;
    return flags;
}

void TurADODataSet::ApplyUpdateFlags()
{
    const QString table = m_updateTableName.trimmed();
    // Without an update table name or a recordset, every field keeps its present flags.
    if (table.isEmpty() || !recordset())
        return;
    // Fields created at open take their flags from the definitions; fields that already
    // exist (persistent ones, or all of them after open) get theirs directly.
    for (int i = 0; i < fieldDefs().count(); ++i) {
        const QString name = fieldDefs().at(i).name;
        // A definition with no matching column gets column -1 and so only the audit-column rules.
        fieldDefs()[i].providerFlags = updateFlagsFor(name, recordset()->columnIndex(name), table);
    }
    for (Field *field : fields())
        field->setProviderFlags(updateFlagsFor(field->fieldName(), columnOf(field), table));
}

// --- locating ---------------------------------------------------------------------------

QString TurADODataSet::FilterTerm(const Field *field, const QVariant &value, bool partial)
{
    // For example, a character field Name with "Smith" and partial gives "(Name like 'Smith*')",
    // "O'Neil" gives "(Name=#O'Neil#)", a number 5 gives "(Qty=5)" and a null gives "(Name=Null)".
    const QString name = bracketed(field->fieldName());
    QString op = QStringLiteral("=");
    QString quote;
    QString text;
    if (!value.isValid() || value.isNull()) {
        text = QStringLiteral("Null");
    } else {
        text = valueText(value);
        if (qor::isDateTimeType(field->dataType())) {
            quote = QStringLiteral("#");
        } else if (isCharacterType(field->dataType())) {
            // An empty partial text gets no wildcard and is compared with "=".
            if (partial && !text.isEmpty()) {
                text += QLatin1Char('*');
                op = QStringLiteral(" like ");
            }
            quote = text.contains(QLatin1Char('\'')) ? QStringLiteral("#") : QStringLiteral("'");
        }
    }
    return QStringLiteral("(%1%2%3%4%3)").arg(name, op, quote, text);
}

DataRow *TurADODataSet::locateRecord(const QString &keyFields, const QVariant &keyValues,
                                     qor::LocateOptions options)
{
    // Locating needs an open dataset in browse state.
    checkActive();
    checkBrowseMode();
    const QList<Field *> keys = fieldList(keyFields);
    if (keys.isEmpty() || !recordset())
        return nullptr;
    QVariantList values;
    // A single key may come as a plain value; otherwise the values come as a list, and a missing
    // entry becomes an invalid value that the filter states as Null.
    if (keys.size() == 1 && keyValues.typeId() != QMetaType::QVariantList)
        values << keyValues;
    else
        values = keyValues.toList();
    QList<int> columns;
    for (const Field *key : keys) {
        const int column = columnOf(key);
        // Every key field must be a column of the recordset, or a database error is raised.
        if (column < 0)
            qor::databaseError(
                QStringLiteral("Field '%1' is not a column of the recordset").arg(key->fieldName()),
                this);
        columns << column;
    }

    // The clone is made once and reused by later calls until destroyLookupCursor drops it.
    if (!m_lookupCursor)
        m_lookupCursor = std::make_unique<qor::Recordset>(recordset()->clone(true));
    qor::Recordset &cursor = *m_lookupCursor;
    // Only a client-side cursor is sorted, and its sort is set again only when the key list
    // changes.
    if (cursorLocation() == CursorLocation::Client) {
        QString sort;
        for (const Field *key : keys)
            sort += bracketed(key->fieldName()) + QLatin1Char(',');
        sort.chop(1);
        if (sort != cursor.sort())
            cursor.setSort(sort);
    }

    const bool partial = options.testFlag(qor::LocateOption::PartialKey);
    QStringList terms;
    for (int i = 0; i < keys.size(); ++i)
        terms << FilterTerm(keys.at(i), values.value(i), partial && i == keys.size() - 1);
    try {
        cursor.setFilter(terms.join(QStringLiteral(" AND ")));
    } catch (const qor::EDatabaseError &) {
        // A key the filter syntax cannot state (a text holding both quote characters, a
        // value that is no number for a number column) narrows nothing: every row stays a
        // candidate and the exact comparison below decides.
        cursor.setFilter(QString());
    }

    // Candidates must match exactly and case-sensitively.
    const auto keyText = [&](auto valueOf) {
        if (keys.size() == 1)
            return valueText(valueOf(0));
        QString text;
        for (int i = 0; i < keys.size(); ++i)
            text += QStringLiteral("%1").arg(valueText(valueOf(i)), keys.at(i)->size());
        return text;
    };
    const QString wanted = keyText([&](int i) { return values.value(i); });
    for (; !cursor.eof(); cursor.moveNext()) {
        // With one key, rows whose key is null are skipped, so an empty key never matches them.
        if (keys.size() == 1 && cursor.value(columns.first()).isNull())
            continue;
        if (keyText([&](int i) { return cursor.value(columns.at(i)); }) == wanted)
            return rowOfBookmark(cursor.bookmark());
    }
    return nullptr;
}

bool TurADODataSet::locate(const QString &keyFields, const QVariant &keyValues,
                           qor::LocateOptions options)
{
    DataRow *row = locateRecord(keyFields, keyValues, options);
    // A found row that is not in the current view counts as not found.
    const int record = row ? int(view().indexOf(row)) : -1;
    if (record < 0)
        return false;
    // Moving between the scroll events lets the dataset's scroll handlers run as for any other
    // move.
    doBeforeScroll();
    moveToRecord(record);
    doAfterScroll();
    return true;
}

QVariant TurADODataSet::lookup(const QString &keyFields, const QVariant &keyValues,
                               const QString &resultFields)
{
    // No options: the whole key must match exactly, and the current record does not move.
    const DataRow *row = locateRecord(keyFields, keyValues, {});
    if (!row)
        return QVariant();
    const QList<Field *> results = fieldList(resultFields);
    // The found row's stored values; calculated and lookup fields as last calculated.
    const auto valueOf = [row](const Field *f) {
        const int slot = f->storageIndex();
        // A field without a storage slot gives an invalid value.
        if (slot < 0)
            return QVariant();
        // Data fields read the stored row values; calculated and lookup fields read the row's
        // calculated slots.
        return f->isDataField() ? row->values.value(slot) : row->calc.value(slot);
    };
    // One result field gives its value; several give a list in the order named.
    if (results.size() == 1)
        return valueOf(results.first());
    QVariantList list;
    for (const Field *f : results)
        list << valueOf(f);
    return list;
}

void TurADODataSet::destroyLookupCursor()
{
    qor::RecordsetDataSet::destroyLookupCursor();
    // With the clone gone, the next locate or lookup builds a fresh one from the current
    // recordset.
    m_lookupCursor.reset();
}
