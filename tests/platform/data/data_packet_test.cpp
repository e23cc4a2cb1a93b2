/*
 * Round-trips DataPacket values through toBytes and fromBytes and checks that field definitions,
 * row values with their Qt types, change information and the two end-of-data flags come back
 * unchanged. Small helpers build one-field packets and a nested packet whose encoded bytes are
 * stored as the value of a DataSet column. Further tests feed truncated, patched or over-nested
 * input, and rows that do not match their fields, and expect EDatabaseError with a message that
 * says what is wrong. The last two tests check that DataPacketWriter, fed rows one at a time and
 * then finished with the flags, produces exactly the bytes toBytes gives for the same packet, and
 * that a refused row leaves no trace in its output.
 */
#include "platform/core/exceptions.h"
#include "platform/data/data_packet.h"

#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <QTime>
#include <gtest/gtest.h>

using namespace qor;

namespace
{

// Only name, type and size are set; precision, scale, flags, children and the rest keep their
// defaults, so tests assign them explicitly where the round trip must carry them.
FieldDefinition field(const QString &name, FieldType type, int size = 0)
{
    FieldDefinition f;
    f.name = name;
    f.type = type;
    f.size = size;
    return f;
}

// The smallest packet that carries a value through the encoder: one field and one row holding that
// single value.
DataPacket onePacket(const FieldDefinition &f, const QVariant &value)
{
    DataPacket p;
    p.fields = {f};
    PacketRow row;
    row.values = {value};
    p.rows = {row};
    return p;
}

// One round-trip case: a label for SCOPED_TRACE, the declared field type, and the value whose Qt
// type must survive; an invalid QVariant stands for null.
struct ValueCase {
    const char *label;
    FieldType type;
    QVariant value;
};

// Two fields and one row (7 and non-ASCII memo text); the FieldDefinitions test uses its fields as
// a DataSet column's children and its encoded bytes as that column's value.
DataPacket nestedPacket()
{
    DataPacket inner;
    inner.fields = {field("LINE", FieldType::Integer), field("MEMO", FieldType::Memo)};
    PacketRow r;
    r.values = {7, QStringLiteral("第一行")};
    inner.rows = {r};
    return inner;
}

// Compared one by one: QList's own comparison is unavailable for the recursive definition.
void expectSameFields(const QList<FieldDefinition> &a, const QList<FieldDefinition> &b)
{
    // ASSERT returns from this call on a size mismatch, so the loop never indexes past the shorter
    // list; the recursion on the last line then compares nested definitions at every depth.
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(qPrintable(a[i].name));
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].type, b[i].type);
        EXPECT_EQ(a[i].size, b[i].size);
        EXPECT_EQ(a[i].precision, b[i].precision);
        EXPECT_EQ(a[i].scale, b[i].scale);
        EXPECT_EQ(a[i].required, b[i].required);
        EXPECT_EQ(a[i].readOnly, b[i].readOnly);
        // The flags are compared as integers, so every bit must match.
        EXPECT_EQ(a[i].providerFlags.toInt(), b[i].providerFlags.toInt());
        expectSameFields(a[i].children, b[i].children);
    }
}

} // namespace

TEST(DataPacket, EveryValueTypeRoundTripsWithItsType)
{
    // Cases sit at type limits (-32768, 2147483647, 65535) and on values that break under lossy
    // encodings.
    const QList<ValueCase> cases = {
        {"string", FieldType::String, QStringLiteral("進口常用分錄")},
        {"empty string is not null", FieldType::String, QString("")},
        {"fixed char", FieldType::FixedChar, QStringLiteral("AB  ")},
        {"small int", FieldType::SmallInt, -32768},
        {"integer", FieldType::Integer, 2147483647},
        {"word", FieldType::Word, 65535},
        {"large int", FieldType::LargeInt, qlonglong(-9007199254740993LL)},
        {"boolean true", FieldType::Boolean, true},
        {"boolean false", FieldType::Boolean, false},
        {"float", FieldType::Float, 0.1 + 0.2},
        {"currency", FieldType::Currency, -1234.5678},
        {"bcd keeps its exact text", FieldType::BCD, QStringLiteral("1234.5000")},
        {"fmt bcd", FieldType::FMTBcd, QStringLiteral("-12345678901234567890.1234")},
        {"date", FieldType::Date, QDate(2026, 2, 28)},
        {"early date", FieldType::Date, QDate(1, 1, 1)},
        {"time with msecs", FieldType::Time, QTime(23, 59, 59, 999)},
        {"local date-time", FieldType::DateTime,
         QDateTime(QDate(2026, 3, 1), QTime(8, 30, 15, 250))},
        {"utc time stamp", FieldType::TimeStamp,
         QDateTime(QDate(2025, 12, 31), QTime(23, 0), Qt::UTC)},
        {"offset date-time", FieldType::DateTime,
         QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::OffsetFromUTC, 8 * 3600)},
        {"memo", FieldType::Memo, QStringLiteral("line 1\nline 2\t\u0000end")},
        {"blob with zero bytes", FieldType::Blob, QByteArray("\x00\x01\xff\x00", 4)},
        {"empty blob", FieldType::Graphic, QByteArray("")},
        {"null string", FieldType::String, QVariant()},
        {"null integer", FieldType::Integer, QVariant()},
        {"null date", FieldType::Date, QVariant()},
    };
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.label);
        const DataPacket back =
            DataPacket::fromBytes(onePacket(field("F", c.type), c.value).toBytes());
        ASSERT_EQ(back.rows.size(), 1);
        const QVariant v = back.rows[0].values[0];
        // Null must stay null and non-null must stay non-null, including the empty string and the
        // empty blob.
        EXPECT_EQ(v.isValid(), c.value.isValid());
        if (!c.value.isValid())
            continue;
        // Each value must come back as the same Qt type, not merely an equal value.
        EXPECT_EQ(v.typeId(), c.value.typeId());
        EXPECT_EQ(v, c.value);
        // QDateTime equality compares the instant only, so a UTC or offset value returning as
        // local time at the same instant would still pass; the time spec and offset are checked as
        // well.
        if (c.value.typeId() == QMetaType::QDateTime) {
            EXPECT_EQ(v.toDateTime().timeSpec(), c.value.toDateTime().timeSpec());
            EXPECT_EQ(v.toDateTime().offsetFromUtc(), c.value.toDateTime().offsetFromUtc());
        }
    }
}

// All three nulls go into a String field, so a null is carried as null whatever the variant's own
// type is.
TEST(DataPacket, NullFromTheDatabaseTravelsAsNull)
{
    // Query results carry typed nulls; they must not arrive as empty strings or zeros.
    const QList<QVariant> typedNulls = {QVariant(QMetaType(QMetaType::QString)),
                                        QVariant(QMetaType(QMetaType::Int)),
                                        QVariant(QMetaType(QMetaType::QDateTime))};
    for (const QVariant &n : typedNulls) {
        const DataPacket back =
            DataPacket::fromBytes(onePacket(field("F", FieldType::String), n).toBytes());
        // These variants are valid but null; after the round trip they must be invalid.
        EXPECT_FALSE(back.rows[0].values[0].isValid()) << n.typeName();
    }
}

// 4000000000 does not fit in int; the uint must come back as qlonglong with the same value, and
// 1.5f, exact in a float, as the double 1.5.
TEST(DataPacket, NarrowerIntegerAndFloatTypesWidenLosslessly)
{
    const DataPacket back = DataPacket::fromBytes(
        onePacket(field("F", FieldType::LargeInt), QVariant(uint(4000000000u))).toBytes());
    EXPECT_EQ(back.rows[0].values[0].typeId(), QMetaType::LongLong);
    EXPECT_EQ(back.rows[0].values[0].toLongLong(), 4000000000LL);
    const DataPacket f =
        DataPacket::fromBytes(onePacket(field("F", FieldType::Float), QVariant(1.5f)).toBytes());
    EXPECT_EQ(f.rows[0].values[0].typeId(), QMetaType::Double);
    EXPECT_EQ(f.rows[0].values[0].toDouble(), 1.5);
}

TEST(DataPacket, FieldDefinitionsAndNestedPacketsRoundTrip)
{
    DataPacket p;
    FieldDefinition key = field("JDF001", FieldType::String, 20);
    key.required = true;
    // Three flags combined, so the test checks that several bits travel together.
    key.providerFlags =
        ProviderFlags(ProviderFlag::InUpdate) | ProviderFlag::InWhere | ProviderFlag::InKey;
    FieldDefinition amount = field("JDF010", FieldType::BCD);
    amount.precision = 13;
    amount.scale = 4;
    amount.readOnly = true;
    FieldDefinition joined = field("JDF002C", FieldType::WideString, 60);
    // Cleared to no flags, so an empty set must survive as well as a populated one.
    joined.providerFlags = {};
    FieldDefinition hidden = field("ROWID", FieldType::AutoInc);
    hidden.providerFlags = ProviderFlag::Hidden;
    FieldDefinition detail = field("LINES", FieldType::DataSet);
    detail.children = nestedPacket().fields;
    // Makes the definitions three levels deep: LINES, then LINE, then DEEP.
    detail.children[0].children = {field("DEEP", FieldType::Time)};
    p.fields = {key, amount, joined, hidden, detail};
    PacketRow row;
    // One value per field in order; the null at index 2 belongs to the WideString field and the
    // last value is the nested packet's bytes.
    row.values = {QStringLiteral("K1"), QStringLiteral("10.0000"), QVariant(), 1,
                  nestedPacket().toBytes()};
    p.rows = {row};

    const DataPacket back = DataPacket::fromBytes(p.toBytes());
    expectSameFields(back.fields, p.fields);
    // Rows are compared whole, values and all.
    EXPECT_EQ(back.rows, p.rows);
    // The column value is itself a packet and must decode again after travelling inside the outer
    // one.
    const DataPacket inner = DataPacket::fromBytes(back.rows[0].values[4].toByteArray());
    EXPECT_EQ(inner.rows[0].values[1].toString(), QStringLiteral("第一行"));
    // Lookup ignores case: "jdf002c" finds JDF002C at index 2, and an unknown name gives -1.
    EXPECT_EQ(back.fieldIndex("jdf002c"), 2);
    EXPECT_EQ(back.fieldIndex("NOPE"), -1);
}

TEST(DataPacket, ChangeAndErrorRowsKeepOriginalsChangedFlagsAndErrors)
{
    DataPacket p;
    for (int i = 0; i < 11; ++i) // more than one byte of changed flags
        p.fields.append(field(QStringLiteral("F%1").arg(i), FieldType::Integer));
    // Non-default, so the flag's value must be carried rather than defaulted.
    p.endOfData = false;
    // Each row's values are base plus the column index, with a null at index 3, so every row mixes
    // integers and a null.
    auto values = [](int base) {
        QVariantList v;
        for (int i = 0; i < 11; ++i)
            v.append(i == 3 ? QVariant() : QVariant(base + i));
        return v;
    };
    // Aggregate order is change, values, original values, changed flags, error; an inserted row
    // has no originals.
    PacketRow inserted{RowChange::Inserted, values(100), {}, {}, {}};
    PacketRow modified{RowChange::Modified, values(200), values(0), {}, {}};
    for (int i = 0; i < 11; ++i)
        modified.changed.append(i == 0 || i == 8 || i == 10);
    PacketRow deleted{RowChange::Deleted, values(300), values(300), {}, {}};
    // A failed change keeps its originals, all eleven flags set and the error text.
    PacketRow failed{RowChange::Modified, values(400), values(1), QList<bool>(11, true),
                     QStringLiteral("Record changed by another user")};
    p.rows = {inserted, modified, deleted, failed,
              PacketRow{RowChange::None, values(5), {}, {}, {}}};

    const DataPacket back = DataPacket::fromBytes(p.toBytes());
    EXPECT_FALSE(back.endOfData);
    ASSERT_EQ(back.rows.size(), p.rows.size());
    for (qsizetype i = 0; i < p.rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.rows[i].change, p.rows[i].change);
        EXPECT_EQ(back.rows[i].values, p.rows[i].values);
        EXPECT_EQ(back.rows[i].original, p.rows[i].original);
        EXPECT_EQ(back.rows[i].changed, p.rows[i].changed);
        EXPECT_EQ(back.rows[i].error, p.rows[i].error);
    }
}

TEST(DataPacket, EmptyPacketsRoundTrip)
{
    // A default packet has no fields or rows and endOfData true, and all three must survive.
    DataPacket none;
    const DataPacket back = DataPacket::fromBytes(none.toBytes());
    EXPECT_TRUE(back.fields.isEmpty());
    EXPECT_TRUE(back.rows.isEmpty());
    EXPECT_TRUE(back.endOfData);

    DataPacket structureOnly;
    // Fields with no rows must still carry their definitions.
    structureOnly.fields = {field("A", FieldType::String, 5)};
    expectSameFields(DataPacket::fromBytes(structureOnly.toBytes()).fields, structureOnly.fields);
}

TEST(DataPacket, LargePacketRoundTrips)
{
    DataPacket p;
    // 30 columns alternating String (even) and Integer (odd), over 5000 rows, give 150000 values.
    for (int c = 0; c < 30; ++c)
        p.fields.append(field(QStringLiteral("C%1").arg(c),
                              c % 2 ? FieldType::Integer : FieldType::String, 20));
    p.rows.reserve(5000);
    for (int r = 0; r < 5000; ++r) {
        PacketRow row;
        for (int c = 0; c < 30; ++c)
            row.values.append(c % 2 ? QVariant(r * c)
                                    : QVariant(QStringLiteral("r%1c%2").arg(r).arg(c)));
        p.rows.append(row);
    }
    const DataPacket back = DataPacket::fromBytes(p.toBytes());
    ASSERT_EQ(back.rows.size(), 5000);
    // Column 29 is odd, so it holds the integer r*c = 4999*29 = 144971; column 4 is even and holds
    // the text "r1234c4".
    EXPECT_EQ(back.rows[4999].values[29].toInt(), 4999 * 29);
    EXPECT_EQ(back.rows[1234].values[4].toString(), QStringLiteral("r1234c4"));
}

TEST(DataPacket, EveryTruncationOfAValidPacketIsRefused)
{
    DataPacket p = onePacket(field("NAME", FieldType::String, 10), QStringLiteral("值"));
    // Children, originals, a changed flag and an error are all filled in so that truncation cuts
    // through every section of the encoding.
    p.fields[0].children = {field("SUB", FieldType::Date)};
    p.rows[0].change = RowChange::Modified;
    p.rows[0].original = {QDateTime(QDate(2026, 1, 1), QTime(1, 2))};
    p.rows[0].changed = {true};
    p.rows[0].error = QStringLiteral("x");
    const QByteArray bytes = p.toBytes();
    // Every prefix from zero bytes up to one byte short must be refused with EDatabaseError; only
    // the full buffer decodes.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_THROW(DataPacket::fromBytes(bytes.left(n)), EDatabaseError);
    }
    EXPECT_NO_THROW(DataPacket::fromBytes(bytes));
}

TEST(DataPacket, MalformedBytesNameWhatIsWrong)
{
    // One Integer field A and one row holding 5; each case below patches or replaces these bytes.
    const QByteArray good = onePacket(field("A", FieldType::Integer), 5).toBytes();
    // Offsets: 0 signature, 4 version, 6 flags, 7 field count, 11 name, ...
    const qsizetype typeAt = 7 + 4 + 4 + 2;
    // 17 + 19 = 36: the type byte and 18 further definition bytes come before the row count.
    const qsizetype rowCountAt = typeAt + 1 + 12 + 1 + 1 + 4;
    // 36 + 4 + 2 = 42: the first value's tag lies two bytes past the four-byte row count.
    const qsizetype tagAt = rowCountAt + 4 + 2;
    // Overwrites bytes in a copy of the good packet without changing its length.
    auto patched = [&](qsizetype at, QByteArray with) {
        QByteArray b = good;
        b.replace(at, with.size(), with);
        return b;
    };
    struct Case {
        const char *label;
        QByteArray bytes;
        const char *mentions;
    };
    const QList<Case> cases = {
        {"not a packet", QByteArray("hello world"), "signature"},
        {"newer version", patched(4, QByteArray("\x02\x00", 2)), "version 2"},
        {"unknown field type", patched(typeAt, QByteArray("\x63", 1)), "unknown type 99"},
        {"impossible row count", patched(rowCountAt, QByteArray("\xff\xff\xff\x7f", 4)),
         "row count"},
        {"unknown value tag", patched(tagAt, QByteArray("\x2a", 1)), "unknown value tag 42"},
        {"trailing bytes", good + QByteArray("\x00", 1), "after the last row"},
    };
    // Checks the unpatched packet decodes, so the failures below come from the patches alone.
    ASSERT_EQ(DataPacket::fromBytes(good).rows[0].values[0].toInt(), 5);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        try {
            DataPacket::fromBytes(c.bytes);
            ADD_FAILURE() << "accepted";
        } catch (const EDatabaseError &e) {
            // Each message must contain the case's phrase, so a wrong error path shows up even
            // when it throws the right type.
            EXPECT_TRUE(e.message().contains(QLatin1String(c.mentions))) << qPrintable(e.message());
        }
    }
}

TEST(DataPacket, DeeplyNestedDefinitionsAreRefused)
{
    // Builds 40 levels of DataSet definitions, L39 outermost and L0 innermost.
    FieldDefinition f = field("L0", FieldType::DataSet);
    for (int i = 1; i < 40; ++i) {
        FieldDefinition outer = field(QStringLiteral("L%1").arg(i), FieldType::DataSet);
        outer.children = {f};
        f = outer;
    }
    DataPacket p;
    p.fields = {f};
    // Both toBytes and fromBytes run inside the check, so it passes whichever of them refuses the
    // depth.
    EXPECT_THROW(DataPacket::fromBytes(p.toBytes()), EDatabaseError);
}

TEST(DataPacket, RowsThatDoNotFitTheFieldsAreRefusedWhenWritten)
{
    DataPacket p;
    p.fields = {field("A", FieldType::Integer), field("B", FieldType::Integer)};
    PacketRow shortRow;
    // One value for two fields.
    shortRow.values = {1};
    p.rows = {shortRow};
    EXPECT_THROW(p.toBytes(), EDatabaseError);

    PacketRow badOriginal;
    badOriginal.values = {1, 2};
    // Values fit, but the original values are one short.
    badOriginal.original = {1};
    p.rows = {badOriginal};
    EXPECT_THROW(p.toBytes(), EDatabaseError);

    PacketRow oddValue;
    // QPoint has no packet encoding; the message must name the type and the quoted field name.
    oddValue.values = {1, QPoint(1, 2)};
    p.rows = {oddValue};
    try {
        p.toBytes();
        ADD_FAILURE() << "accepted";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.message().contains("QPoint")) << qPrintable(e.message());
        EXPECT_TRUE(e.message().contains("'B'")) << qPrintable(e.message());
    }
}

TEST(DataPacket, TheEndAndTheRowLimitTravelAsFlags)
{
    struct Case {
        bool endOfData;
        bool rowLimitReached;
        char byte;
    };
    const QList<Case> cases = {
        {true, false, 1}, {false, false, 0}, {false, true, 2}, {true, true, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.byte));
        DataPacket p;
        p.endOfData = c.endOfData;
        p.rowLimitReached = c.rowLimitReached;
        const QByteArray bytes = p.toBytes();
        EXPECT_EQ(bytes.at(6), c.byte);
        const DataPacket back = DataPacket::fromBytes(bytes);
        EXPECT_EQ(back.endOfData, c.endOfData);
        EXPECT_EQ(back.rowLimitReached, c.rowLimitReached);
    }
    DataPacket p;
    QByteArray bytes = p.toBytes();
    // 4 sets a bit with no meaning, which the reader refuses.
    bytes[6] = 4;
    EXPECT_THROW(DataPacket::fromBytes(bytes), EDatabaseError);
}

TEST(DataPacketWriter, WritesTheBytesOfTheWholePacket)
{
    DataPacket p;
    p.fields = {field("S", FieldType::String, 10), field("I", FieldType::Integer),
                field("F", FieldType::Float), field("D", FieldType::Date)};
    p.rows = {PacketRow{RowChange::None, {"現金", 1, 1.5, QDate(2026, 12, 12)}, {}, {}, {}},
              PacketRow{RowChange::None, {QVariant(), -7, QVariant(), QVariant()}, {}, {}, {}}};
    struct Case {
        bool endOfData;
        bool rowLimitReached;
        int rows;
    };
    // Three cases: both rows with the end reached, only the first row with the row limit reached,
    // and no rows.
    for (const Case &c : {Case{true, false, 2}, Case{false, true, 1}, Case{true, false, 0}}) {
        SCOPED_TRACE(c.rows);
        DataPacket expected = p;
        expected.rows = p.rows.mid(0, c.rows);
        expected.endOfData = c.endOfData;
        expected.rowLimitReached = c.rowLimitReached;
        DataPacketWriter writer(p.fields);
        for (const PacketRow &row : expected.rows)
            writer.appendRow(row.values);
        EXPECT_EQ(writer.rowCount(), c.rows);
        // The writer's output must equal toBytes byte for byte for the same rows and flags.
        EXPECT_EQ(writer.finish(c.endOfData, c.rowLimitReached), expected.toBytes());
    }
}

TEST(DataPacketWriter, ARefusedRowLeavesThePacketWhole)
{
    DataPacketWriter writer({field("S", FieldType::String, 10), field("I", FieldType::Integer)});
    writer.appendRow({"a", 1});
    // A short row and an unencodable value are both refused, and neither may leave bytes behind.
    EXPECT_THROW(writer.appendRow({"b"}), EDatabaseError);
    EXPECT_THROW(writer.appendRow({"c", QVariant(QPoint(1, 2))}), EDatabaseError);
    writer.appendRow({"d", 4});
    // Only rows a and d may appear, in the order they were appended.
    const DataPacket back = DataPacket::fromBytes(writer.finish(true));
    ASSERT_EQ(back.rows.size(), 2);
    EXPECT_EQ(back.rows[0].values, QVariantList({"a", 1}));
    EXPECT_EQ(back.rows[1].values, QVariantList({"d", 4}));
}
