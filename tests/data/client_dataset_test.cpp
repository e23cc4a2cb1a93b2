/*
 * Tests TurClientDataSet's locate and lookup: the filter text locateExpression builds for each
 * field type and option, the matching rules, the error on a blob key, and that locate first
 * fetches every record not yet loaded. customers() supplies five rows. The fixture loads them
 * directly with setPacket, while the fetch test gets them part by part from PartServer through the
 * AppServer calls.
 */
#include "data/ur_client_dataset.h"

#include "platform/data/app_server.h"
#include "platform/data/data_packet.h"
#include "platform/data/field.h"

#include <gtest/gtest.h>

using namespace qor;

namespace
{

FieldDefinition def(const QString &name, FieldType type, int size = 0)
{
    FieldDefinition d;
    d.name = name;
    d.type = type;
    d.size = size;
    return d;
}

// B02 and B03 share the prefix B0, C04 has a null name, and c05 is lower case for the case tests;
// PHOTO is a null blob in every row.
DataPacket customers()
{
    DataPacket packet;
    packet.fields = {def("CODE", FieldType::String, 10), def("NAME", FieldType::String, 20),
                     def("QTY", FieldType::Integer), def("PHOTO", FieldType::Blob)};
    auto row = [](QVariant code, QVariant name, QVariant qty) {
        PacketRow r;
        r.values = {code, name, qty, QVariant()};
        return r;
    };
    packet.rows = {row("A01", "Adams", 3), row("B02", "O'Neil", 5), row("B03", "Brown", 7),
                   row("C04", QVariant(), 9), row("c05", "carter", 11)};
    return packet;
}

// Serves a packet in parts and records what the client dataset asked for.
class PartServer : public AppServer
{
public:
    explicit PartServer(DataPacket all) : m_all(std::move(all)) {}
    // Counts passed to getRecords, in call order; -1 asks for everything left.
    QList<int> fetchCounts;

    // Restarts at the first row and returns the first two.
    QByteArray dataRequest(const QString &, const QVariant &) override
    {
        m_next = 0;
        return nextPart(2);
    }
    QByteArray getRecords(const QString &, int count, int &recordsOut) override
    {
        fetchCounts << count;
        DataPacket part = nextPacket(count);
        // Reports the number of rows actually sent, which can be below count at the end.
        recordsOut = int(part.rows.size());
        return part.toBytes();
    }
    QByteArray applyUpdates(const QString &, const QByteArray &, int, int &errors) override
    {
        errors = 0;
        return DataPacket().toBytes();
    }
    QVariant property(const QString &) const override { return {}; }
    void setProperty(const QString &, const QVariant &) override {}
    QVariant invoke(const QString &, const QVariantList &) override { return {}; }

private:
    DataPacket nextPacket(int count)
    {
        DataPacket part;
        part.fields = m_all.fields;
        // A negative count sends everything left; otherwise up to count, clipped at the end.
        // Example: with five rows, m_next 2 and count 2, rows 2 and 3 go out with endOfData false;
        // a later -1 sends row 4 with endOfData true.
        const int end = count < 0 ? int(m_all.rows.size())
                                  : std::min<int>(int(m_all.rows.size()), m_next + count);
        for (; m_next < end; ++m_next)
            part.rows << m_all.rows.at(m_next);
        part.endOfData = m_next >= m_all.rows.size();
        return part;
    }
    QByteArray nextPart(int count) { return nextPacket(count).toBytes(); }

    DataPacket m_all;
    int m_next = 0;
};

class TurClientDataSetTest : public ::testing::Test
{
protected:
    void SetUp() override { cds.setPacket(customers()); }
    TurClientDataSet cds;
};

} // namespace

TEST_F(TurClientDataSetTest, StringKeyWithQuoteIsFoundAndTheExpressionDoublesIt)
{
    // A quote inside the value is doubled in the expression text.
    EXPECT_EQ(cds.locateExpression("NAME", "O'Neil", {}), "[NAME]='O''Neil'");
    ASSERT_TRUE(cds.locate("NAME", "O'Neil"));
    EXPECT_EQ(cds.fieldByName("CODE")->asString(), "B02");
}

// PartialKey puts * on the last key only, a null value gives IS NULL, integers go unquoted, and
// keys are joined with " and ".
TEST_F(TurClientDataSetTest, ExpressionsPerFieldTypeAndOption)
{
    struct Case {
        QString fields;
        QVariant values;
        LocateOptions options;
        QString expected;
    } cases[] = {
        {"CODE;NAME", QVariantList{"B0", "Br"}, LocateOption::PartialKey,
         "[CODE]='B0' and [NAME]='Br*'"},
        {"CODE", QVariant(), {}, "[CODE] IS NULL"},
        {"QTY", 7, {}, "[QTY]=7"},
        {"QTY;NAME", QVariantList{QVariant(), "x"}, {}, "[QTY] IS NULL and [NAME]='x'"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cds.locateExpression(c.fields, c.values, c.options), c.expected)
            << c.fields.toStdString();
}

TEST_F(TurClientDataSetTest, PartialKeyAppliesOnlyToTheLastKey)
{
    // B0 must equal CODE exactly because only NAME, the last key, is partial; B03 with Br* then
    // matches Brown.
    EXPECT_FALSE(cds.locate("CODE;NAME", QVariantList{"B0", "Br"}, LocateOption::PartialKey));
    ASSERT_TRUE(cds.locate("CODE;NAME", QVariantList{"B03", "Br"}, LocateOption::PartialKey));
    EXPECT_EQ(cds.fieldByName("QTY")->asInteger(), 7);
}

TEST_F(TurClientDataSetTest, CaseInsensitiveOnlyWhenAsked)
{
    // The match is case-sensitive by default, so C05 misses c05.
    EXPECT_FALSE(cds.locate("CODE", "C05"));
    EXPECT_TRUE(cds.locate("CODE", "C05", LocateOption::CaseInsensitive));
    EXPECT_EQ(cds.fieldByName("NAME")->asString(), "carter");
}

TEST_F(TurClientDataSetTest, NullKeyFindsTheRowWithoutValue)
{
    ASSERT_TRUE(cds.locate("NAME", QVariant()));
    EXPECT_EQ(cds.fieldByName("CODE")->asString(), "C04");
}

TEST_F(TurClientDataSetTest, BlobKeyRaisesTheBadFieldTypeError)
{
    try {
        // A blob key raises EDatabaseError with the field name in the message.
        cds.locate("PHOTO", QByteArray("x"));
        FAIL() << "no error";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.message().contains("PHOTO")) << e.message().toStdString();
    }
}

TEST_F(TurClientDataSetTest, LookupReturnsValuesWithoutMoving)
{
    cds.first();
    EXPECT_EQ(cds.lookup("CODE", "B03", "NAME").toString(), "Brown");
    EXPECT_EQ(cds.lookup("CODE", "B03", "NAME;QTY"), QVariant(QVariantList{"Brown", 7}));
    EXPECT_TRUE(cds.lookup("CODE", "ZZZ", "NAME").isNull());
    // Lookup leaves the cursor on A01, where first() put it.
    EXPECT_EQ(cds.fieldByName("CODE")->asString(), "A01");
}

TEST(TurClientDataSetFetch, LocationFetchesEveryOutstandingRecordFirst)
{
    PartServer server(customers());
    TurClientDataSet cds;
    cds.setAppServer(&server);
    cds.setProviderName("dspProxy");
    // With two records per packet and fetch on demand, open loads only A01 and B02, so c05 is not
    // yet on the client.
    cds.setPacketRecords(2);
    cds.setFetchOnDemand(true);
    cds.open();
    ASSERT_FALSE(cds.endOfData());
    ASSERT_TRUE(cds.locate("CODE", "c05"));
    EXPECT_TRUE(cds.endOfData());
    ASSERT_FALSE(server.fetchCounts.isEmpty());
    // The last request asked for everything left (-1), which loaded all five rows.
    EXPECT_EQ(server.fetchCounts.last(), -1);
    EXPECT_EQ(cds.recordCount(), 5);
}
