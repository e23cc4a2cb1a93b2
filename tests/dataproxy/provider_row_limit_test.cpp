// A request's row limit caps what a client dataset ever holds: neither a location nor
// scrolling to the end fetches rows beyond it.
#include "provider_fixture.h"

#include "platform/data/client_data_set.h"
#include "platform/data/field.h"

#include <functional>

using namespace qor;

namespace
{

// Builds the request XML a client dataset sends: an empty filter, order by JDF001 and the given
// MaxRows.
QString serverPack(int maxRows)
{
    return QStringLiteral("<QOR><ServerPack MaxRows=\"%1\"><Filter><![CDATA[]]></Filter>"
                          "<OrderBy><![CDATA[JDF001]]></OrderBy></ServerPack></QOR>")
        .arg(maxRows);
}

} // namespace

// A separate suite name for the row-limit cases, on the same fixture and backends.
class ProviderRowLimitTest : public ProviderTest
{
};

INSTANTIATE_TEST_SUITE_P(Backends, ProviderRowLimitTest,
                         testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

TEST_P(ProviderRowLimitTest, APacketCutByTheRowLimitSaysSo)
{
    struct Case {
        int maxRows;
        int rows;
        bool limited;
    };
    // rowLimitReached is true only when the limit cut rows off. A limit of 3 with exactly 3 rows,
    // 0 (no limit) and -1 (no rows) do not count as cut.
    const QList<Case> cases = {
        {1, 1, true}, {2, 2, true}, {3, 3, false}, {4, 3, false}, {0, 3, false}, {-1, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.maxRows);
        const DataPacket p = request("", "JDF001", c.maxRows);
        EXPECT_EQ(p.rows.size(), c.rows);
        EXPECT_EQ(p.rowLimitReached, c.limited);
    }
}

TEST_P(ProviderRowLimitTest, LocateAndScrollingStayWithinTheRowLimit)
{
    struct Case {
        const char *name;
        std::function<void(ClientDataSet &)> act;
    };
    // Each action could reach past the second row: locate and lookup miss B01 beyond the limit,
    // last stops at A02, and fetchAll brings nothing more.
    const QList<Case> cases = {
        {"locate beyond the limit",
         [](ClientDataSet &ds) { EXPECT_FALSE(ds.locate("JDF001", "B01")); }},
        {"locate within the limit",
         [](ClientDataSet &ds) { EXPECT_TRUE(ds.locate("JDF001", "A02")); }},
        {"lookup",
         [](ClientDataSet &ds) { EXPECT_TRUE(ds.lookup("JDF001", "B01", "JDF001").isNull()); }},
        {"last",
         [](ClientDataSet &ds) {
             ds.last();
             EXPECT_EQ(ds.fieldByName("JDF001")->asString(), "A02");
         }},
        {"next past the end",
         [](ClientDataSet &ds) {
             ds.first();
             ds.next();
             ds.next();
             EXPECT_TRUE(ds.eof());
         }},
        {"fetch all", [](ClientDataSet &ds) { ds.fetchAll(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClientDataSet ds;
        ds.setAppServer(server());
        ds.setProviderName("dspProxy");
        // The dataset fetches through dataRequest with MaxRows 2, so it holds A01 and A02.
        ds.setData(ds.dataRequest(serverPack(2)));
        ASSERT_EQ(ds.recordCount(), 2);
        EXPECT_TRUE(ds.rowLimitReached());
        EXPECT_TRUE(ds.endOfData()) << "nothing beyond the limit is outstanding";
        c.act(ds);
        // After every action the dataset still holds just those two rows.
        EXPECT_EQ(ds.recordCount(), 2);
    }
}
