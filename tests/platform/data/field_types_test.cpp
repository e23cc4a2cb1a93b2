/*
 * Checks the field type table: every FieldType from Unknown through Aggregate has a distinct name
 * that maps back to the same type, and each type falls into the expected string, integer, numeric,
 * date-time or blob family.
 */
#include "platform/data/field_types.h"

#include <gtest/gtest.h>

using namespace qor;

TEST(FieldTypes, NamesRoundTripForEveryType)
{
    QStringList seen;
    // Walks the enum by its integer values from Unknown to Aggregate, so a type placed after
    // Aggregate would not be visited.
    for (int t = int(FieldType::Unknown); t <= int(FieldType::Aggregate); ++t) {
        const FieldType type = FieldType(t);
        const QString name = fieldTypeName(type);
        // A repeated name would make the reverse lookup ambiguous.
        EXPECT_FALSE(seen.contains(name)) << qPrintable(name);
        seen.append(name);
        EXPECT_EQ(fieldTypeFromName(name), type) << qPrintable(name);
        // The lookup ignores case.
        EXPECT_EQ(fieldTypeFromName(name.toLower()), type) << qPrintable(name);
    }
    EXPECT_EQ(fieldTypeName(FieldType::BCD), "BCD");
    EXPECT_EQ(fieldTypeName(FieldType::WideString), "WideString");
    // A name that matches no type gives Unknown, and so does empty text.
    EXPECT_EQ(fieldTypeFromName("NoSuchType"), FieldType::Unknown);
    EXPECT_EQ(fieldTypeFromName(""), FieldType::Unknown);
}

TEST(FieldTypes, FamiliesClassifyEveryType)
{
    struct Case {
        FieldType type;
        bool string, integer, numeric, dateTime, blob;
    };
    // Integer types count as numeric as well; Boolean, DataSet and Aggregate belong to no family;
    // Memo and WideMemo are blobs, not strings.
    const Case cases[] = {
        {FieldType::Unknown, false, false, false, false, false},
        {FieldType::String, true, false, false, false, false},
        {FieldType::FixedChar, true, false, false, false, false},
        {FieldType::WideString, true, false, false, false, false},
        {FieldType::Guid, true, false, false, false, false},
        {FieldType::SmallInt, false, true, true, false, false},
        {FieldType::Integer, false, true, true, false, false},
        {FieldType::LargeInt, false, true, true, false, false},
        {FieldType::Word, false, true, true, false, false},
        {FieldType::AutoInc, false, true, true, false, false},
        {FieldType::Boolean, false, false, false, false, false},
        {FieldType::Float, false, false, true, false, false},
        {FieldType::Currency, false, false, true, false, false},
        {FieldType::BCD, false, false, true, false, false},
        {FieldType::FMTBcd, false, false, true, false, false},
        {FieldType::Date, false, false, false, true, false},
        {FieldType::Time, false, false, false, true, false},
        {FieldType::DateTime, false, false, false, true, false},
        {FieldType::TimeStamp, false, false, false, true, false},
        {FieldType::Memo, false, false, false, false, true},
        {FieldType::WideMemo, false, false, false, false, true},
        {FieldType::Blob, false, false, false, false, true},
        {FieldType::Graphic, false, false, false, false, true},
        {FieldType::DataSet, false, false, false, false, false},
        {FieldType::Aggregate, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        // Labels any failure with the type's name.
        SCOPED_TRACE(qPrintable(fieldTypeName(c.type)));
        EXPECT_EQ(isStringType(c.type), c.string);
        EXPECT_EQ(isIntegerType(c.type), c.integer);
        EXPECT_EQ(isNumericType(c.type), c.numeric);
        EXPECT_EQ(isDateTimeType(c.type), c.dateTime);
        EXPECT_EQ(isBlobType(c.type), c.blob);
    }
}
