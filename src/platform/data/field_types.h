#pragma once

#include <QFlags>
#include <QList>
#include <QString>

namespace qor
{

// Field data types of the dataset runtime. The names follow what callers test for: the
// string family, the integer family, the exact numbers, the dates, and the blobs.
enum class FieldType {
    Unknown,
    String,     // variable-length character string (size = maximum length)
    FixedChar,  // fixed-length character string, padded with blanks
    WideString, // variable-length string of wide characters
    Guid,
    SmallInt, // 16-bit integer
    Integer,  // 32-bit integer
    LargeInt, // 64-bit integer
    Word,     // 16-bit unsigned integer
    AutoInc,
    Boolean,
    Float,
    Currency,
    BCD,    // exact decimal with precision and scale (NUMERIC(13,4) columns)
    FMTBcd, // exact decimal beyond BCD's range
    Date,
    Time,
    DateTime,
    TimeStamp,
    Memo,
    WideMemo,
    Blob,
    Graphic,
    DataSet,  // nested dataset
    Aggregate // maintained aggregate
};

// What a provider may do with a field's column when it resolves changes.
enum class ProviderFlag {
    InUpdate = 0x1, // the column is written by inserts and updates
    InWhere = 0x2,  // the column's original value is in the WHERE of updates and deletes
    InKey = 0x4,    // the column is part of the key
    Hidden = 0x8    // the column travels but is not shown to the client
};
Q_DECLARE_FLAGS(ProviderFlags, ProviderFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ProviderFlags)

inline ProviderFlags defaultProviderFlags()
{
    return ProviderFlags(ProviderFlag::InUpdate) | ProviderFlag::InWhere;
}

// The definition of one field as it is stored with a client dataset and travels in data
// packets.
struct FieldDefinition {
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // characters for strings, bytes for blobs
    int precision = 0;
    int scale = 0;
    bool required = false;
    bool readOnly = false;
    ProviderFlags providerFlags = defaultProviderFlags();
    QList<FieldDefinition> children; // fields of a nested dataset

    bool operator==(const FieldDefinition &) const = default;
};

QString fieldTypeName(FieldType type);
FieldType fieldTypeFromName(const QString &name); // Unknown for a name it does not know

bool isStringType(FieldType type);   // String, FixedChar, WideString, Guid
bool isIntegerType(FieldType type);  // SmallInt, Integer, LargeInt, Word, AutoInc
bool isNumericType(FieldType type);  // integers, Float, Currency, BCD, FMTBcd
bool isDateTimeType(FieldType type); // Date, Time, DateTime, TimeStamp
bool isBlobType(FieldType type);     // Memo, WideMemo, Blob, Graphic

} // namespace qor
