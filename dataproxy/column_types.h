#pragma once

#include "platform/data/field_types.h"
#include "sqlcore/catalog_reader.h"
#include "sqlcore/type_mapping.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

namespace qor::dataproxy
{

// A column and a table as the shared catalogue reader gives them.
using ColumnInfo = sql::CatalogColumn;
using TableColumns = sql::CatalogTable;

// The field type of a computed column, from the value type the driver reports.
inline FieldType fieldTypeFromMetaType(QMetaType type)
{
    return sql::fieldTypeFromDriverType(type);
}

// A value read from the database as it travels in a packet for a field of this type.
QVariant packetValue(const QVariant &value, FieldType type, int scale);

} // namespace qor::dataproxy
