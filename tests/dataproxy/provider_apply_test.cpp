/*
 * Tests of applying change packets through the "dspProxy" provider, run once per backend through
 * ProviderTest. Each test reads rows with request, builds a one-row delta with change, sends it
 * with apply under a maxErrors limit and checks the tables directly with scalar. They cover which
 * columns an update writes, matching rows by their original values including nulls, inserts and
 * deletes, and per-row error packets. They also cover whether maxErrors keeps the good rows, a
 * second client refused after the first changed the row, malformed input, and fetching the rest of
 * a partial read after an apply.
 */
#include "provider_fixture.h"

#include "platform/core/exceptions.h"

using namespace qor;

TEST_P(ProviderTest, ModifyWritesOnlyTheChangedColumnsOfTheBaseTable)
{
    // Ordered by JDF001, rows 0, 1 and 2 are A01, A02 and B01 in the seed data.
    const DataPacket read = request("", "JDF001", 0);
    exec("UPDATE NWFJDF SET JDF003 = '1101' WHERE JDF001 = 'B01'"); // not in-where below
    // Row 0 (A01) gets a new JDF002 and JDF904 and a new value for the joined JDF002C.
    DataPacket delta =
        change(read, 0, RowChange::Modified,
               {{"JDF002", "1102"}, {"JDF002C", "銀行存款"}, {"JDF904", "20260301"}});
    // The client cannot widen what is written: a joined column flagged for update and a
    // field that names no column are never written.
    delta.fields[delta.fieldIndex("JDF002C")].providerFlags = ProviderFlag::InUpdate;
    // No row is refused.
    EXPECT_EQ(apply(delta, 0), 0);
    EXPECT_EQ(scalar("SELECT JDF002 FROM NWFJDF WHERE JDF001 = 'A01'").toString(), "1102");
    EXPECT_EQ(scalar("SELECT JDF904 FROM NWFJDF WHERE JDF001 = 'A01'").toString(), "20260301");
    // JDF003 was not in the changed set, so A01 keeps its seed value.
    EXPECT_EQ(scalar("SELECT JDF003 FROM NWFJDF WHERE JDF001 = 'A01'").toString(), "2101");
    EXPECT_EQ(scalar("SELECT NDA002 FROM VMKNDA WHERE NDA001 = '1102'").toString(), "銀行存款");
    // Still three rows: the update inserted nothing.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NWFJDF").toInt(), 3);
}

TEST_P(ProviderTest, NullOriginalsIdentifyTheRowWithIsNull)
{
    // B01 was seeded with nulls in JDF002, JDF003, JDF903 and JDF904, so its originals carry nulls
    // that must still locate the row.
    const DataPacket read = request("JDF001 = 'B01'", "", 0);
    ASSERT_EQ(read.rows.size(), 1);
    EXPECT_EQ(apply(change(read, 0, RowChange::Modified, {{"JDF003", "2101"}}), 0), 0);
    EXPECT_EQ(scalar("SELECT JDF003 FROM NWFJDF WHERE JDF001 = 'B01'").toString(), "2101");
}

TEST_P(ProviderTest, InsertAndDeleteReachTheTable)
{
    const DataPacket read = request("", "JDF001", 0);
    // Row -1 has no source row, so change starts from all-null values and sends no originals.
    DataPacket insert = change(read, -1, RowChange::Inserted,
                               {{"JDF001", "C01"},
                                {"JDF002", "1101"},
                                {"JDF019", "7.2500"},
                                {"JDF002C", "現金"},
                                {"JDF904", "20260305"}});
    EXPECT_EQ(apply(insert, 0), 0);
    // The numeric column stores 7.2500 as 7.25.
    EXPECT_EQ(scalar("SELECT JDF019 FROM NWFJDF WHERE JDF001 = 'C01'").toDouble(), 7.25);
    const DataPacket c01 = request("JDF001 = 'C01'", "", 0);
    EXPECT_EQ(value(c01, 0, "JDF002C").toString(), "現金"); // read back through the join

    // Row 2 of the earlier read is B01; three seeded rows plus one insert minus one delete leave
    // three.
    EXPECT_EQ(apply(change(read, 2, RowChange::Deleted, {}), 0), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NWFJDF WHERE JDF001 = 'B01'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NWFJDF").toInt(), 3);
}

TEST_P(ProviderTest, RefusedChangesAreReportedPerRow)
{
    struct Case {
        const char *label;
        std::function<DataPacket(const DataPacket &)> delta;
        const char *mentions;
    };
    const QList<Case> cases = {
        {"stale update",
         [](const DataPacket &r) {
             DataPacket d = change(r, 0, RowChange::Modified, {{"JDF002", "2101"}});
             // This original no longer matches the stored JDF904, so the update finds no row.
             d.rows[0].original[r.fieldIndex("JDF904")] = "20251231";
             return d;
         },
         "changed by another user"},
        {"stale delete",
         [](const DataPacket &r) {
             DataPacket d = change(r, 1, RowChange::Deleted, {});
             // A02's stored JDF903 is not null, so a null original makes the delete miss.
             d.rows[0].original[r.fieldIndex("JDF903")] = QVariant();
             return d;
         },
         "changed by another user"},
        {"duplicate key",
         [](const DataPacket &r) {
             // A01 already exists under the primary key.
             return change(r, -1, RowChange::Inserted, {{"JDF001", "A01"}});
         },
         "JDF001"},
        {"missing required value",
         [](const DataPacket &r) {
             // JDF001 is NOT NULL and is left null in the all-null insert row.
             return change(r, -1, RowChange::Inserted, {{"JDF002", "1101"}});
         },
         "JDF001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const DataPacket read = request("", "JDF001", 0);
        const DataPacket delta = c.delta(read);
        DataPacket errors;
        // With maxErrors 0, the single refusal comes back as one row of the error packet.
        EXPECT_EQ(apply(delta, 0, &errors), 1);
        ASSERT_EQ(errors.rows.size(), 1);
        EXPECT_TRUE(errors.rows[0].error.contains(c.mentions, Qt::CaseInsensitive))
            << qPrintable(errors.rows[0].error);
        // The error row echoes the refused row's values and change kind.
        EXPECT_EQ(errors.rows[0].values, delta.rows[0].values);
        EXPECT_EQ(errors.rows[0].change, delta.rows[0].change);
        // Nothing of the refused change reached the table.
        const DataPacket after = request("", "JDF001", 0);
        // A fresh read matches the one taken before, row for row.
        EXPECT_EQ(after.rows, read.rows);
    }
}

TEST_P(ProviderTest, MaxErrorsDecidesWhetherTheGoodRowsStay)
{
    const DataPacket read = request("", "JDF001", 0);
    DataPacket delta = change(read, 0, RowChange::Modified, {{"JDF002", "2101"}});
    const DataPacket bad = change(read, -1, RowChange::Inserted, {{"JDF001", "A02"}});
    // One delta holds a good update of A01 and an insert that clashes with the existing A02 key.
    delta.rows.append(bad.rows[0]);

    EXPECT_EQ(apply(delta, 0), 1); // any error rolls everything back
    EXPECT_EQ(scalar("SELECT JDF002 FROM NWFJDF WHERE JDF001 = 'A01'").toString(), "1101");

    EXPECT_EQ(apply(delta, 1), 1); // one error tolerated: the good row stays
    EXPECT_EQ(scalar("SELECT JDF002 FROM NWFJDF WHERE JDF001 = 'A01'").toString(), "2101");
}

TEST_P(ProviderTest, TheSecondOfTwoClientsCannotOverwriteTheFirst)
{
    auto second = connectClient();
    const DataPacket first = request("JDF001 = 'A01'", "", 0);
    // Both clients read A01 before either writes, so they hold the same originals.
    const DataPacket other = request("JDF001 = 'A01'", "", 0, second->appServer());
    ASSERT_EQ(first.rows.size(), 1);
    ASSERT_EQ(other.rows, first.rows);

    EXPECT_EQ(
        apply(change(first, 0, RowChange::Modified,
                     {{"JDF002", "1102"}, {"JDF903", "bob"}, {"JDF904", "20260310090000000"}}),
              0),
        0);
    DataPacket errors;
    // The second client's originals still show the old JDF002, JDF903 and JDF904, so its update
    // matches no row and is refused.
    EXPECT_EQ(
        apply(change(other, 0, RowChange::Modified,
                     {{"JDF002", "2101"}, {"JDF903", "cid"}, {"JDF904", "20260310090500000"}}),
              0, &errors, second->appServer()),
        1);
    EXPECT_TRUE(errors.rows.value(0).error.contains("changed by another user"));

    // Read through the second client: the first client's values stand.
    const DataPacket now = request("JDF001 = 'A01'", "", 0, second->appServer());
    EXPECT_EQ(value(now, 0, "JDF002").toString(), "1102");
    EXPECT_EQ(value(now, 0, "JDF903").toString(), "bob");
    EXPECT_EQ(value(now, 0, "JDF904").toString(), "20260310090000000");
}

TEST_P(ProviderTest, MalformedChangePacketsAreRefused)
{
    int errorCount = -1;
    // Bytes that are no change packet raise EDatabaseError instead of returning an error packet.
    EXPECT_THROW(server()->applyUpdates("dspProxy", QByteArray("junk"), 0, errorCount),
                 EDatabaseError);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NWFJDF").toInt(), 3);
}

TEST_P(ProviderTest, RowsStillOutstandingAfterAnApplyCanBeFetched)
{
    // MaxRows 1 returns only A01 and leaves the read open.
    const DataPacket first = request("", "JDF001", 1);
    ASSERT_FALSE(first.endOfData);
    EXPECT_EQ(apply(change(first, 0, RowChange::Modified, {{"JDF002", "2101"}}), 0), 0);
    int records = -1;
    // -1 fetches all remaining rows; the apply in between does not end the open read.
    const DataPacket rest = DataPacket::fromBytes(server()->getRecords("dspProxy", -1, records));
    EXPECT_EQ(records, 2);
    EXPECT_EQ(keys(rest), QStringList({"A02", "B01"}));
    EXPECT_TRUE(rest.endOfData);
}
