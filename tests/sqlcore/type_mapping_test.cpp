/*
 * Checks the two ways a column gets its FieldType. columnTypeFromDeclared reads a declared type
 * name plus any catalogue length, precision and scale into a ColumnType. fieldTypeFromDriverType
 * maps the QMetaType a Qt driver reports. Size, precision and scale come from parentheses in the
 * declaration or from the catalogue, and unknown names fall back to Memo.
 */
#include "sqlcore/type_mapping.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <gtest/gtest.h>

using namespace qor;
using namespace qor::sql;

namespace
{

// The first three ints are catalogue inputs; the last three are the expected size, precision and
// scale.
struct DeclaredCase {
    const char *declared;
    int length, precision, scale; // from a catalogue; -1 unknown
    FieldType type;
    int size, expectPrecision, expectScale;
};

TEST(TypeMapping, DeclaredTypesMapToOneFieldTypeEach)
{
    // Without a length, VARCHAR becomes Memo, and a catalogue length (24) turns it back into
    // String. NUMERIC(13,4) is BCD but (30,2) is FMTBcd, and so is a bare numeric with unknown
    // precision. Doubled blanks inside a name still match. uuid gets size 38. An unknown name with
    // a length, USERTYPE(8), becomes String of size 8; without one, as with GEOMETRY, it is Memo.
    const DeclaredCase cases[] = {
        {"VARCHAR(10)", -1, -1, -1, FieldType::String, 10, 0, 0},
        {"character varying", 24, -1, -1, FieldType::String, 24, 0, 0},
        {"varchar", -1, -1, -1, FieldType::Memo, 0, 0, 0},
        {"CHAR(6)", -1, -1, -1, FieldType::FixedChar, 6, 0, 0},
        {"character", 3, -1, -1, FieldType::FixedChar, 3, 0, 0},
        {"TEXT", -1, -1, -1, FieldType::Memo, 0, 0, 0},
        {"", -1, -1, -1, FieldType::Memo, 0, 0, 0},
        {"INTEGER", -1, -1, -1, FieldType::Integer, 0, 0, 0},
        {"int4", -1, -1, -1, FieldType::Integer, 0, 0, 0},
        {"SMALLINT", -1, -1, -1, FieldType::SmallInt, 0, 0, 0},
        {"bigint", -1, -1, -1, FieldType::LargeInt, 0, 0, 0},
        {"NUMERIC(13,4)", -1, -1, -1, FieldType::BCD, 0, 13, 4},
        {"numeric", -1, 13, 4, FieldType::BCD, 0, 13, 4},
        {"NUMERIC(30,2)", -1, -1, -1, FieldType::FMTBcd, 0, 30, 2},
        {"numeric", -1, -1, -1, FieldType::FMTBcd, 0, 0, 0},
        {"double precision", -1, -1, -1, FieldType::Float, 0, 0, 0},
        {"REAL", -1, -1, -1, FieldType::Float, 0, 0, 0},
        {"money", -1, -1, -1, FieldType::Currency, 0, 0, 0},
        {"boolean", -1, -1, -1, FieldType::Boolean, 0, 0, 0},
        {"DATE", -1, -1, -1, FieldType::Date, 0, 0, 0},
        {"time without time zone", -1, -1, -1, FieldType::Time, 0, 0, 0},
        {"DATETIME", -1, -1, -1, FieldType::DateTime, 0, 0, 0},
        {"timestamp  without time zone", -1, -1, -1, FieldType::TimeStamp, 0, 0, 0},
        {"bytea", -1, -1, -1, FieldType::Blob, 0, 0, 0},
        {"uuid", -1, -1, -1, FieldType::Guid, 38, 0, 0},
        {"GEOMETRY", -1, -1, -1, FieldType::Memo, 0, 0, 0},
        {"USERTYPE(8)", -1, -1, -1, FieldType::String, 8, 0, 0},
    };
    for (const DeclaredCase &c : cases) {
        SCOPED_TRACE(c.declared);
        const ColumnType t = columnTypeFromDeclared(c.declared, c.length, c.precision, c.scale);
        EXPECT_EQ(t.type, c.type);
        EXPECT_EQ(t.size, c.size);
        EXPECT_EQ(t.precision, c.expectPrecision);
        EXPECT_EQ(t.scale, c.expectScale);
    }
}

TEST(TypeMapping, DriverTypesMapToOneFieldTypeEach)
{
    // Unsigned types share the signed mapping, and an invalid QMetaType falls back to String.
    const std::pair<QMetaType, FieldType> cases[] = {
        {QMetaType::fromType<short>(), FieldType::SmallInt},
        {QMetaType::fromType<ushort>(), FieldType::SmallInt},
        {QMetaType::fromType<int>(), FieldType::Integer},
        {QMetaType::fromType<uint>(), FieldType::Integer},
        {QMetaType::fromType<qlonglong>(), FieldType::LargeInt},
        {QMetaType::fromType<double>(), FieldType::Float},
        {QMetaType::fromType<bool>(), FieldType::Boolean},
        {QMetaType::fromType<QDate>(), FieldType::Date},
        {QMetaType::fromType<QTime>(), FieldType::Time},
        {QMetaType::fromType<QDateTime>(), FieldType::DateTime},
        {QMetaType::fromType<QByteArray>(), FieldType::Blob},
        {QMetaType::fromType<QString>(), FieldType::String},
        {QMetaType(), FieldType::String},
    };
    for (const auto &[meta, type] : cases) {
        // name() is only asked of a valid QMetaType.
        SCOPED_TRACE(meta.isValid() ? meta.name() : "invalid");
        EXPECT_EQ(fieldTypeFromDriverType(meta), type);
    }
}

} // namespace
