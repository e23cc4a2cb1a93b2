#pragma once

#include "platform/recordset/recordset.h"

#include <QString>
#include <QVariant>

namespace qor
{

// How a column type is named in the persisted text: dt:type with an optional rs:dbtype.
struct PersistedType {
    QString dtType;
    QString dbType; // empty when dt:type alone says it
};

// The persisted names of a column's type. Raises EDatabaseError for types the format
// cannot hold (nested datasets, aggregates, unknown).
PersistedType persistedTypeOf(const RecordsetColumn &column);
// The field type for persisted names; precision tells BCD from FMTBcd. Raises
// EDatabaseError naming an unknown type.
FieldType fieldTypeFromPersisted(const QString &dtType, const QString &dbType, bool fixedLength,
                                 bool isLong, int precision);

// The value stored for a column: converts value to the column's type. Null stays Null.
// Raises EDatabaseError naming the column when the value does not fit.
QVariant columnValue(const RecordsetColumn &column, const QVariant &value);

// The spelling of a non-Null value in the persisted text, and back. textToValue raises
// EDatabaseError naming the column and the text when the text is not a value of the type.
QString valueToText(const RecordsetColumn &column, const QVariant &value);
QVariant textToValue(const RecordsetColumn &column, const QString &text);

} // namespace qor
