/*
 * Locates and looks up records of the in-memory dataset by key values. locateExpression turns the
 * key fields and values into one filter expression. locateRecord first fetches any outstanding
 * packets, then narrows the search span by a binary search when the first key is text, and finds
 * the first record inside that span that matches the expression. locate calls it and moves the
 * cursor; lookup calls it and reads values without moving. Key values are formatted by field type,
 * and string values have their inner single quotes doubled.
 */
#include "data/ur_client_dataset.h"

#include "platform/data/field.h"
#include "platform/data/filter_expression.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

using namespace qor;

namespace
{

// A single key field accepts a bare value. Otherwise the values are read as a list, and a position
// past its end yields an invalid QVariant, which locateExpression turns into an IS NULL term. For
// example, two keys with the list (5) give 5 for the first and IS NULL for the second.
QVariant valueFor(const QVariant &keyValues, int i, int count)
{
    if (count == 1 && keyValues.metaType().id() != QMetaType::QVariantList)
        return keyValues;
    const QVariantList list = keyValues.toList();
    return i < list.size() ? list.at(i) : QVariant();
}

// Dates, times and date-times are written in ISO form (a date as year-month-day); any other value
// keeps its own text.
QString temporalText(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return value.toTime().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate);
    default:
        return value.toString();
    }
}

// Booleans become True or False, and floating values get 17 significant digits so the text reads
// back as the same double. Other values keep their own text.
QString numberText(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 17);
    default:
        return value.toString();
    }
}

// The value of one key term, formatted by the field's data type.
QString formatKeyValue(const Field *field, const QVariant &value, bool partial)
{
    const FieldType type = field->dataType();
    if (isStringType(type)) {
        QString text = value.toString();
        // Doubling keeps a quote inside the value from ending the literal: it's becomes 'it''s',
        // or 'it''s*' as a partial key.
        text.replace(QLatin1Char('\''), QStringLiteral("''"));
        return partial ? QStringLiteral("'%1*'").arg(text) : QStringLiteral("'%1'").arg(text);
    }
    if (isDateTimeType(type))
        return QStringLiteral("'%1'").arg(temporalText(value));
    if (isNumericType(type) || type == FieldType::Boolean)
        return numberText(value);
    // Types outside the string, date/time, numeric and boolean groups cannot be written as a term,
    // so they raise EDatabaseError.
    throw EDatabaseError(
        QStringLiteral("Field '%1' is of an unsupported type").arg(field->fieldName()));
}

} // namespace

TurClientDataSet::TurClientDataSet(QObject *owner) : ClientDataSet(owner) {}

// Each key field gives one term, and the terms are joined with " and ". A null or missing value
// gives [F] IS NULL; any other value gives [F]=value. Only the last key may be partial under
// PartialKey. Keys A;B on numeric A with values (1, null) give "[A]=1 and [B] IS NULL".
QString TurClientDataSet::locateExpression(const QString &keyFields, const QVariant &keyValues,
                                           LocateOptions options) const
{
    const QList<Field *> keys = fieldList(keyFields);
    QStringList terms;
    for (int i = 0; i < keys.size(); ++i) {
        const QVariant value = valueFor(keyValues, i, int(keys.size()));
        Field *field = keys.at(i);
        if (value.isNull() || !value.isValid()) {
            terms << QStringLiteral("[%1] IS NULL").arg(field->fieldName());
            continue;
        }
        const bool partial = options.testFlag(LocateOption::PartialKey) && i == keys.size() - 1;
        terms << QStringLiteral("[%1]=%2").arg(field->fieldName(),
                                               formatKeyValue(field, value, partial));
    }
    return terms.join(QStringLiteral(" and "));
}

int TurClientDataSet::locateRecord(const QString &keyFields, const QVariant &keyValues,
                                   LocateOptions options, bool moveCursor)
{
    checkBrowseMode();
    // The search sees only rows already fetched. With an application server, on-demand fetching, a
    // nonzero packet size and rows still to come, everything is fetched first, so that a record
    // not yet fetched is not missed.
    if (hasAppServer() && !endOfData() && fetchOnDemand() && packetRecords() != 0)
        fetchAll();

    FilterOptions filterOptions;
    if (options.testFlag(LocateOption::CaseInsensitive))
        filterOptions |= FilterOption::CaseInsensitive;
    if (!options.testFlag(LocateOption::PartialKey))
        filterOptions |= FilterOption::NoPartialCompare;
    const FilterExpression expression(locateExpression(keyFields, keyValues, options), this,
                                      filterOptions);
    int from = 0;
    int to = recordCount();
    // On the field the rows are sorted by, the records that can match are one run of the
    // order, found by binary search; the expression still decides within it.
    const QList<Field *> keys = fieldList(keyFields);
    const QVariant first = keys.isEmpty() ? QVariant() : valueFor(keyValues, 0, int(keys.size()));
    if (!first.isNull() && first.isValid() && isStringType(keys.first()->dataType())) {
        const QString text = first.toString();
        // A '*' the filter syntax could read as a prefix mark is left to the full scan.
        if (!text.contains(QLatin1Char('*'))) {
            // A prefix range is used only for a single partial key. With several keys the partial
            // one is the last, not the first, so the first key's range must match exactly.
            const bool prefix = options.testFlag(LocateOption::PartialKey) && keys.size() == 1;
            // When textKeyRange yields nothing, the span stays from 0 to recordCount(), and every
            // record is scanned.
            if (const auto range = textKeyRange(keys.first(), text, prefix,
                                                options.testFlag(LocateOption::CaseInsensitive))) {
                from = range->first;
                to = range->second;
            }
        }
    }
    // The position findRecord returns is the result. The cursor moves only for locate; lookup
    // reads the record in place.
    const int record = findRecord(expression, from, to);
    if (record >= 0 && moveCursor)
        moveToRecord(record);
    return record;
}

bool TurClientDataSet::locate(const QString &keyFields, const QVariant &keyValues,
                              LocateOptions options)
{
    checkBrowseMode();
    // The before-scroll hook runs even when nothing is found. The change event and the
    // after-scroll hook run only when the cursor actually moved.
    doBeforeScroll();
    const bool found = locateRecord(keyFields, keyValues, options, true) >= 0;
    if (found) {
        dataEvent(DataEvent::DataSetChange);
        doAfterScroll();
    }
    return found;
}

QVariant TurClientDataSet::lookup(const QString &keyFields, const QVariant &keyValues,
                                  const QString &resultFields)
{
    // Lookup passes no locate options, so neither partial nor case-insensitive matching applies,
    // and the cursor stays put. One result field gives its bare value; several give a list in the
    // order named, and no result fields give an empty list.
    const int record = locateRecord(keyFields, keyValues, {}, false);
    if (record < 0)
        return QVariant();
    const QList<Field *> results = fieldList(resultFields);
    if (results.size() == 1)
        return valueAt(record, results.first());
    QVariantList values;
    for (const Field *field : results)
        values << valueAt(record, field);
    return values;
}
