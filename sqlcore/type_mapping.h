#pragma once

#include "platform/data/field_types.h"

#include <QMetaType>
#include <QString>

namespace qor::sql
{

// The field facts a declared column type gives.
struct ColumnType {
    FieldType type = FieldType::String;
    int size = 0;      // strings, fixed strings and binary columns
    int precision = 0; // exact decimals
    int scale = 0;
};

// The field type of a declared column type such as "VARCHAR(10)", "NUMERIC(13,4)",
// "character varying" or "timestamp without time zone", compared without regard to case.
// length, precision and scale from a catalogue (-1 when unknown) win over the numbers in
// the text. Strings without a length and types the mapping does not know become Memo, so
// no value is cut; a type it does not know but that carries a length becomes String.
// Exact decimals of up to 18 digits are BCD, wider or unsized ones FMTBcd.
ColumnType columnTypeFromDeclared(const QString &declared, int length = -1, int precision = -1,
                                  int scale = -1);

// The field type of a column nothing declares (a computed column), from the value type the
// driver reports.
FieldType fieldTypeFromDriverType(QMetaType type);

} // namespace qor::sql
