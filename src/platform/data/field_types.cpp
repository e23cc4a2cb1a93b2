/*
 * Maps FieldType values to and from their names and sorts them into families for callers that
 * branch on kind. Both lookups scan one table in order, so an enumerator missing from TypeNames is
 * named "Unknown" and cannot be read back.
 */
#include "platform/data/field_types.h"

#include <array>
#include <utility>

namespace qor
{

namespace
{

// The names are the enumerators' own; stored field definitions and documents use them.
constexpr std::array<std::pair<FieldType, const char *>, 25> TypeNames{{
    {FieldType::Unknown, "Unknown"},     {FieldType::String, "String"},
    {FieldType::FixedChar, "FixedChar"}, {FieldType::WideString, "WideString"},
    {FieldType::Guid, "Guid"},           {FieldType::SmallInt, "SmallInt"},
    {FieldType::Integer, "Integer"},     {FieldType::LargeInt, "LargeInt"},
    {FieldType::Word, "Word"},           {FieldType::AutoInc, "AutoInc"},
    {FieldType::Boolean, "Boolean"},     {FieldType::Float, "Float"},
    {FieldType::Currency, "Currency"},   {FieldType::BCD, "BCD"},
    {FieldType::FMTBcd, "FMTBcd"},       {FieldType::Date, "Date"},
    {FieldType::Time, "Time"},           {FieldType::DateTime, "DateTime"},
    {FieldType::TimeStamp, "TimeStamp"}, {FieldType::Memo, "Memo"},
    {FieldType::WideMemo, "WideMemo"},   {FieldType::Blob, "Blob"},
    {FieldType::Graphic, "Graphic"},     {FieldType::DataSet, "DataSet"},
    {FieldType::Aggregate, "Aggregate"},
}};

} // namespace

// The fallback is the same name that fieldTypeFromName maps back to FieldType::Unknown.
QString fieldTypeName(FieldType type)
{
    for (const auto &[t, name] : TypeNames)
        if (t == type)
            return QString::fromLatin1(name);
    return QStringLiteral("Unknown");
}

FieldType fieldTypeFromName(const QString &name)
{
    // Case does not matter: names typed into settings files arrive in any case.
    for (const auto &[t, n] : TypeNames)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return t;
    // Any unmatched text, an empty name included, gives Unknown rather than an error, so callers
    // must test for it.
    return FieldType::Unknown;
}

// Each family test is its own list; Boolean, DataSet and Aggregate belong to no family.
bool isStringType(FieldType type)
{
    return type == FieldType::String || type == FieldType::FixedChar ||
           type == FieldType::WideString || type == FieldType::Guid;
}

bool isIntegerType(FieldType type)
{
    return type == FieldType::SmallInt || type == FieldType::Integer ||
           type == FieldType::LargeInt || type == FieldType::Word || type == FieldType::AutoInc;
}

// Builds on isIntegerType, so a type added to the integer family counts as numeric too.
bool isNumericType(FieldType type)
{
    return isIntegerType(type) || type == FieldType::Float || type == FieldType::Currency ||
           type == FieldType::BCD || type == FieldType::FMTBcd;
}

bool isDateTimeType(FieldType type)
{
    return type == FieldType::Date || type == FieldType::Time || type == FieldType::DateTime ||
           type == FieldType::TimeStamp;
}

// Memo and WideMemo count as blobs here, while the filter parser treats them as text.
bool isBlobType(FieldType type)
{
    return type == FieldType::Memo || type == FieldType::WideMemo || type == FieldType::Blob ||
           type == FieldType::Graphic;
}

} // namespace qor
