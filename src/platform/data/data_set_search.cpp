// Locating and looking up records.
#include "platform/data/data_set.h"

#include "platform/data/decimal_text.h"
#include "platform/data/field.h"
#include "platform/data/filter_expression.h"

#include <QScopeGuard>
#include <algorithm>
#include <cstring>

namespace qor
{

// --- searching

int DataSet::findLocate(const QString &keyFields, const QVariant &keyValues, LocateOptions options)
{
    const QList<Field *> keys = fieldList(keyFields);
    // An empty key list finds nothing.
    if (keys.isEmpty())
        return -1;
    QVariantList values;
    // A single key takes a plain value. Otherwise keyValues is read as a list with one value per
    // key, and missing entries count as null.
    if (keys.size() == 1 && keyValues.typeId() != QMetaType::QVariantList)
        values.append(keyValues);
    else
        values = keyValues.toList();
    // Blob, nested-dataset and aggregate keys are refused with an error.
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
        // Text keys keep their full string. Other keys are converted by their field, so they
        // compare in its type.
        const bool text = isStringType(keys.at(i)->dataType()) ||
                          keys.at(i)->dataType() == FieldType::Memo ||
                          keys.at(i)->dataType() == FieldType::WideMemo;
        // Texts compare untruncated so a longer key never matches a shorter value.
        wanted.append(text ? QVariant(v.toString()) : keys.at(i)->convertValue(v));
    }
    const Qt::CaseSensitivity cs =
        options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const int count = recordCount();
    int from = 0;
    int to = int(m_view.size());
    // On the sorted field the candidates are one run of the order, found by binary search.
    if (wanted.first().typeId() == QMetaType::QString) {
        if (const auto range = textKeyRange(keys.first(), wanted.first().toString(),
                                            options.testFlag(LocateOption::PartialKey),
                                            cs == Qt::CaseInsensitive)) {
            from = range->first;
            to = range->second;
        }
    }
    for (int r = from; r < to && r < m_view.size() && r <= count; ++r) {
        const DataRow *row = m_view.at(r);
        // The unposted insert row is never found.
        if (row == m_insertRow.get())
            continue;
        bool match = true;
        for (int i = 0; i < keys.size() && match; ++i) {
            const Field *f = keys.at(i);
            const QVariant have = rowValue(*row, f);
            const QVariant &want = wanted.at(i);
            // A null on either side matches only when both are null.
            if (want.isNull() || have.isNull()) {
                match = want.isNull() && have.isNull();
                continue;
            }
            if (want.typeId() == QMetaType::QString &&
                (isStringType(f->dataType()) || f->dataType() == FieldType::Memo ||
                 f->dataType() == FieldType::WideMemo)) {
                const QString h = have.toString();
                const QString w = want.toString();
                // With PartialKey, "Smi" finds "Smith". Otherwise the whole text must be equal,
                // with case handled as CaseInsensitive asks.
                match = options.testFlag(LocateOption::PartialKey) ? h.startsWith(w, cs)
                                                                   : h.compare(w, cs) == 0;
            } else {
                // Non-text values are compared by compareFieldValues in the field's type.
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
    // When nothing is found, the cursor stays where it was and no after-scroll event runs, though
    // before-scroll already has.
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
    // lookup neither moves the cursor nor calls checkBrowseMode, and uses exact, case-sensitive
    // matching.
    const int found = findLocate(keyFields, keyValues, {});
    if (found < 0)
        return QVariant();
    const QList<Field *> results = fieldList(resultFields);
    // One result field returns its value, and several return a list in the given order.
    if (results.size() == 1)
        return valueAt(found, results.first());
    QVariantList values;
    for (Field *f : results)
        values.append(valueAt(found, f));
    return values;
}

std::optional<std::pair<int, int>> DataSet::textKeyRange(const Field *, const QString &, bool,
                                                         bool) const
{
    return std::nullopt;
}

int DataSet::findRecord(const FilterExpression &expression) const
{
    return findRecord(expression, 0, int(m_view.size()));
}

int DataSet::findRecord(const FilterExpression &expression, int from, int to) const
{
    // A negative start is treated as 0, the insert row is skipped, and -1 means no match.
    for (int r = qMax(from, 0); r < to && r < m_view.size(); ++r) {
        const DataRow *row = m_view.at(r);
        if (row == m_insertRow.get())
            continue;
        if (expression.matches([this, row](const Field *f) { return rowValue(*row, f); }))
            return r;
    }
    return -1;
}

} // namespace qor
