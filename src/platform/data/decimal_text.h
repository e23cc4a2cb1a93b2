#pragma once

#include "platform/data/field_types.h"

#include <QString>
#include <QVariant>

namespace qor
{

// Exact decimals kept as text ("-1234.5000"): BCD fields store these so no binary rounding
// reaches the stored value.

// The decimal a text stands for, rounded half away from zero to scale digits (scale < 0:
// all digits kept). Accepts blanks around, a sign, "." as the point and an exponent.
// Returns false (and leaves result alone) when the text is not a number.
bool parseDecimal(const QString &text, int scale, QString &result);
QString decimalFromDouble(double value, int scale);
// Drops trailing zeros after the point and a bare point: "1234.5000" -> "1234.5".
QString trimDecimal(const QString &decimal);
// Compares two canonical decimal texts numerically.
int compareDecimal(const QString &a, const QString &b);

// Orders two stored values of a field type: Null first; texts by code point (optionally
// ignoring case); decimals exactly; other values by their natural order.
int compareFieldValues(const QVariant &a, const QVariant &b, FieldType type,
                       bool caseInsensitive = false);

} // namespace qor
