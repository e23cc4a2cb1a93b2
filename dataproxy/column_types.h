#pragma once

#include "platform/data/field_types.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

namespace qor::dataproxy
{

// A column as the database declares it.
struct ColumnInfo {
    QString name; // as the catalogue spells it
    FieldType type = FieldType::String;
    int size = 0;
    int precision = 0;
    int scale = 0;
    bool notNull = false;
};

struct TableColumns {
    QString name; // as the catalogue spells it
    QList<ColumnInfo> columns;

    int indexOf(const QString &column) const; // case-insensitive; -1 when absent
};

// The field type, size, precision and scale of a declared column type such as
// "VARCHAR(10)", "NUMERIC(13,4)", "character varying" or "timestamp without time zone".
// `length`, `precision` and `scale` (from a catalogue; -1 when unknown) win over the
// numbers in the text.
ColumnInfo columnFromDeclaredType(const QString &name, const QString &declared, int length = -1,
                                  int precision = -1, int scale = -1);

// The field type of a computed column, from the value type the driver reports.
FieldType fieldTypeFromMetaType(QMetaType type);

// A value read from the database as it travels in a packet for a field of this type.
QVariant packetValue(const QVariant &value, FieldType type, int scale);

} // namespace qor::dataproxy
