/*
 * Tests ClientDataSet, an in-memory dataset loaded from serialized DataPacket bytes that logs
 * edits in a change log. FakeServer stands in for an AppServer. Its dataRequest and getRecords
 * slice a fixed row list into packets, and applyUpdates records each delta and returns the rows
 * named in refuse as error rows. The tests follow data from assignment or provider requests,
 * through edits that build the log, to deltaPacket and applyUpdates. Indexes, locate and lookup,
 * nested dataset fields, copying and bookmarks are covered too.
 */
#include "data_test_support.h"

#include "platform/core/exceptions.h"
#include "platform/data/app_server.h"
#include "platform/data/field_classes.h"

#include <gtest/gtest.h>

using namespace qor;
using namespace qor::test;

namespace
{

// Three definitions shared by the fake server and the packet tests. They are a 10-character string
// whose provider flags add InKey to the defaults, a 30-character string, and a BCD with precision
// 13 and scale 4.
QList<FieldDefinition> accountFields()
{
    FieldDefinition code;
    code.name = "NDA001";
    code.type = FieldType::String;
    code.size = 10;
    code.providerFlags = defaultProviderFlags() | ProviderFlag::InKey;
    FieldDefinition name;
    name.name = "NDA002";
    name.type = FieldType::String;
    name.size = 30;
    FieldDefinition rate;
    rate.name = "JDF019";
    rate.type = FieldType::BCD;
    rate.precision = 13;
    rate.scale = 4;
    return {code, name, rate};
}

// Values follow the column order of accountFields; rate defaults to a null variant.
PacketRow row(const QString &code, const QString &name, const QVariant &rate = QVariant())
{
    PacketRow r;
    r.values = {code, name, rate};
    return r;
}

// An application server that serves a fixed list of rows in packets and records what the
// client sends it.
class FakeServer : public AppServer
{
public:
    // Rows served in order across data requests and record fetches.
    QList<PacketRow> rows;
    // Index of the next row to serve; dataRequest resets it to 0 and take advances it.
    int served = 0;
    // Each call with its provider and argument, compared against expected text.
    QStringList calls;
    // Every delta received, decoded, so tests can inspect what was sent.
    QList<DataPacket> deltas;
    // Rows of the next delta to refuse (by first value) and whether everything rolls back.
    QStringList refuse;
    int firstPacket = -1; // rows in the answer to a data request; -1 all

    // Each data request starts again from the first row, so a second dataset on the same server
    // gets every row.
    QByteArray dataRequest(const QString &provider, const QVariant &request) override
    {
        calls.append(QStringLiteral("dataRequest %1 %2").arg(provider, request.toString()));
        served = 0;
        return take(firstPacket);
    }
    // A count of -1 asks for all remaining rows, which take treats as its negative case.
    // recordsOut is the number of rows actually packed.
    QByteArray getRecords(const QString &provider, int count, int &recordsOut) override
    {
        calls.append(QStringLiteral("getRecords %1 %2").arg(provider).arg(count));
        const QByteArray bytes = take(count);
        recordsOut = int(DataPacket::fromBytes(bytes).rows.size());
        return bytes;
    }
    // The error packet keeps the delta's field layout and holds copies of the refused rows with
    // error set. maxErrors is only logged, and errorCount equals the number of refused rows.
    QByteArray applyUpdates(const QString &provider, const QByteArray &delta, int maxErrors,
                            int &errorCount) override
    {
        calls.append(QStringLiteral("applyUpdates %1 %2").arg(provider).arg(maxErrors));
        const DataPacket packet = DataPacket::fromBytes(delta);
        deltas.append(packet);
        DataPacket errors;
        errors.fields = packet.fields;
        for (const PacketRow &r : packet.rows) {
            // Rows are matched on their first value, the key column.
            if (refuse.contains(r.values.value(0).toString())) {
                PacketRow e = r;
                e.error = "Record changed by another user";
                errors.rows.append(e);
            }
        }
        errorCount = int(errors.rows.size());
        return errors.toBytes();
    }
    QVariant property(const QString &name) const override { throw EServerError("unknown " + name); }
    void setProperty(const QString &name, const QVariant &) override
    {
        throw EServerError("unknown " + name);
    }
    QVariant invoke(const QString &method, const QVariantList &) override
    {
        throw EServerError("unknown " + method);
    }

private:
    // Packs the rows from served up to served+count, capped at the row count, or all remaining
    // ones when count is negative. endOfData is set once the last row has gone. With 7 rows and
    // count 3, successive calls yield rows 0–2, then 3–5, then 6 with endOfData.
    QByteArray take(int count)
    {
        DataPacket packet;
        packet.fields = accountFields();
        const int end = count < 0 ? int(rows.size()) : qMin(int(rows.size()), served + count);
        for (int i = served; i < end; ++i)
            packet.rows.append(rows.at(i));
        served = end;
        packet.endOfData = served >= rows.size();
        return packet.toBytes();
    }
};

// The object name "cdsMaster" is what error messages would show as their prefix.
std::unique_ptr<ClientDataSet> connected(FakeServer &server)
{
    auto ds = std::make_unique<ClientDataSet>();
    ds->setObjectName("cdsMaster");
    ds->setAppServer(&server);
    ds->setProviderName("dspProxy");
    return ds;
}

} // namespace

TEST(ClientDataSet, DataAssignmentReplacesFieldsRowsAndChangeLog)
{
    DataPacket packet;
    packet.fields = accountFields();
    packet.rows = {row("1101", "Cash", "1.5"), row("1102", "Bank")};
    ClientDataSet ds;
    int opens = 0;
    // Counting AfterOpen calls shows that every data assignment reopens the dataset.
    ds.setAfterOpen([&](DataSet *) { ++opens; });
    ds.setData(packet.toBytes());
    EXPECT_TRUE(ds.active());
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.fieldByName("NDA001")->providerFlags(),
              defaultProviderFlags() | ProviderFlag::InKey);
    EXPECT_EQ(ds.fieldByName("JDF019")->value().toString(), "1.5")
        << "packet values are taken as they come";

    ds.first();
    ds.edit();
    ds.fieldByName("NDA002")->setAsString("Petty cash");
    ds.post();
    EXPECT_EQ(ds.changeCount(), 1);

    // Reading Data gives the current values without a log; assigning it clears the log.
    const QVariant copy = ds.data();
    ds.setData(copy);
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(column(ds, "NDA002"), QStringList({"Petty cash", "Bank"}));
    EXPECT_EQ(opens, 2);

    // Bytes that don't decode as a packet throw before the open data is touched.
    EXPECT_THROW(ds.setData(QByteArray("not a packet")), EDatabaseError);
    EXPECT_TRUE(ds.active()) << "bad bytes leave the dataset as it was";
    EXPECT_EQ(ds.recordCount(), 2);
}

// A field created and attached before any data arrives is persistent. Data assignment binds it to
// the packet column of the same name, makes no fields for the other columns, and the field stays
// after close with its label intact.
TEST(ClientDataSet, PersistentFieldsSurviveDataAssignment)
{
    ClientDataSet ds;
    auto code = new StringField();
    code->setFieldName("NDA001");
    code->setDisplayLabel("科目代號");
    code->setDataSet(&ds);
    DataPacket packet;
    packet.fields = accountFields();
    packet.rows = {row("1101", "Cash")};
    ds.setData(packet.toBytes());
    EXPECT_EQ(ds.fieldCount(), 1) << "only the persistent field is shown";
    EXPECT_EQ(ds.fieldByName("NDA001"), code);
    EXPECT_EQ(code->asString(), "1101");
    EXPECT_EQ(code->displayLabel(), "科目代號");
    ds.close();
    EXPECT_EQ(ds.fieldCount(), 1);
}

// With index field names set, each post re-sorts the view, so editing "A" to "Z" moves it to the
// end. Clearing the names brings back arrival order, where the edited row keeps its original slot.
TEST(ClientDataSet, IndexFieldNamesKeepRowsSorted)
{
    auto ds = makeItems();
    for (const char *code : {"C", "A", "B"})
        addItem(*ds, code, code);
    ds->setIndexFieldNames("CODE");
    EXPECT_EQ(column(*ds, "CODE"), QStringList({"A", "B", "C"}));
    addItem(*ds, "AB", "");
    EXPECT_EQ(column(*ds, "CODE"), QStringList({"A", "AB", "B", "C"}));
    EXPECT_EQ(ds->fieldByName("CODE")->asString(), "AB") << "the posted record stays current";
    ds->first();
    ds->edit();
    ds->fieldByName("CODE")->setAsString("Z");
    ds->post();
    EXPECT_EQ(column(*ds, "CODE"), QStringList({"AB", "B", "C", "Z"}));
    ds->setIndexFieldNames("");
    EXPECT_EQ(column(*ds, "CODE"), QStringList({"C", "Z", "B", "AB"})) << "arrival order";
}

TEST(ClientDataSet, SeveralIndexFieldsWithBlanksAfterTheSeparator)
{
    auto ds = makeItems();
    addItem(*ds, "B", "x", 1);
    addItem(*ds, "A", "y", 2);
    addItem(*ds, "A", "x", 3);
    // The blank after ";" is ignored, and ties on CODE fall back to NAME, so A/x with QTY 3 comes
    // before A/y with QTY 2. An unknown name in the list throws.
    ds->setIndexFieldNames("CODE; NAME");
    EXPECT_EQ(column(*ds, "QTY"), QStringList({"3", "2", "1"}));
    EXPECT_THROW(ds->setIndexFieldNames("CODE;NOPE"), EDatabaseError);
}

TEST(ClientDataSet, DescendingAndCaseInsensitiveIndexDefinitions)
{
    auto ds = makeItems();
    for (const char *code : {"b", "A", "C", "a"})
        addItem(*ds, code, code);
    // Descending on CODE compares with case, which puts the lower-case codes first here.
    ds->indexDefs().add("CODE", "CODE", IndexOption::Descending);
    ds->setIndexName("CODE");
    EXPECT_EQ(column(*ds, "CODE"), QStringList({"b", "a", "C", "A"}));
    // Case-insensitive rows that tie, "A" and "a", stay in arrival order.
    ds->indexDefs().add("CI", "CODE", IndexOption::CaseInsensitive);
    ds->setIndexName("CI");
    EXPECT_EQ(column(*ds, "CODE"), QStringList({"A", "a", "b", "C"}));
    // This index yields the same order as the descending one above. Choosing an index by name
    // leaves indexFieldNames empty.
    ds->indexDefs().add("MIXED", "QTY;CODE", {}, "CODE");
    ds->setIndexName("MIXED");
    EXPECT_EQ(column(*ds, "CODE"), QStringList({"b", "a", "C", "A"}));
    EXPECT_EQ(ds->indexFieldNames(), "");
    EXPECT_THROW(ds->setIndexName("NOPE"), EDatabaseError);
}

TEST(ClientDataSet, ChangeLogKeepsOriginalValues)
{
    DataPacket packet;
    packet.fields = accountFields();
    packet.rows = {row("1101", "Cash"), row("1102", "Bank"), row("1103", "Stock")};
    ClientDataSet ds;
    ds.setData(packet.toBytes());
    ds.first();
    ds.edit();
    ds.fieldByName("NDA002")->setAsString("Cash on hand");
    ds.post();
    ds.edit();
    ds.fieldByName("NDA002")->setAsString("Cash again");
    ds.post();
    // Two edits of the same row still make a single Modified entry.
    EXPECT_EQ(ds.updateStatus(), UpdateStatus::Modified);
    ds.next();
    ds.remove();
    ds.append();
    ds.fieldByName("NDA001")->setAsString("1104");
    ds.post();
    EXPECT_EQ(ds.updateStatus(), UpdateStatus::Inserted);
    EXPECT_EQ(ds.changeCount(), 3);

    // In this delta the deletion comes first, then the modification and the insert. A modified row
    // keeps, as original, the values from before its first edit, and flags only the columns that
    // changed.
    const DataPacket delta = ds.deltaPacket();
    ASSERT_EQ(delta.rows.size(), 3);
    EXPECT_EQ(delta.rows[0].change, RowChange::Deleted);
    EXPECT_EQ(delta.rows[0].original.value(0).toString(), "1102");
    EXPECT_EQ(delta.rows[1].change, RowChange::Modified);
    EXPECT_EQ(delta.rows[1].original.value(1).toString(), "Cash") << "the first original";
    EXPECT_EQ(delta.rows[1].values.value(1).toString(), "Cash again");
    EXPECT_EQ(delta.rows[1].changed, (QList<bool>{false, true, false}));
    EXPECT_EQ(delta.rows[2].change, RowChange::Inserted);
    EXPECT_EQ(delta.rows[2].values.value(0).toString(), "1104");
    // delta() carries the same rows as deltaPacket, as packet bytes.
    EXPECT_EQ(DataPacket::fromBytes(ds.delta().toByteArray()).rows, delta.rows);

    // cancelUpdates undoes every logged change: the edit, the deletion and the insert.
    ds.cancelUpdates();
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(column(ds, "NDA002"), QStringList({"Cash", "Bank", "Stock"}));
}

TEST(ClientDataSet, RevertRecordAndMergeChangeLog)
{
    auto ds = makeItems();
    addItem(*ds, "A", "a");
    // mergeChangeLog takes the logged changes as the new baseline, so afterwards there is nothing
    // to revert and revertRecord returns false.
    ds->mergeChangeLog();
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_FALSE(ds->revertRecord());
    ds->edit();
    ds->fieldByName("NAME")->setAsString("changed");
    ds->post();
    // revertRecord undoes the current row's logged change and reports whether there was one. An
    // edit gets its old value back, and an insert disappears, leaving one row.
    EXPECT_TRUE(ds->revertRecord());
    EXPECT_EQ(ds->fieldByName("NAME")->asString(), "a");
    addItem(*ds, "B", "b");
    EXPECT_TRUE(ds->revertRecord());
    EXPECT_EQ(ds->recordCount(), 1);
    // With logging off, posts still change the rows but add no log entry.
    ds->setLogChanges(false);
    addItem(*ds, "C", "c");
    EXPECT_EQ(ds->changeCount(), 0);
}

TEST(ClientDataSet, EmptyDataSetDropsRowsWithoutLogging)
{
    auto ds = makeItems();
    addItem(*ds, "A", "a");
    // emptyDataSet removes all rows without logging them and keeps the dataset open.
    ds->emptyDataSet();
    EXPECT_TRUE(ds->isEmpty());
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_TRUE(ds->active());
}

TEST(ClientDataSet, OpenThroughTheProviderAndFetchOutstandingPackets)
{
    FakeServer server;
    for (int i = 1; i <= 7; ++i)
        server.rows.append(row(QString::number(1100 + i), QStringLiteral("Account %1").arg(i)));
    server.firstPacket = 3;
    auto ds = connected(server);
    ds->setPacketRecords(3);
    // dataRequest returns the first packet's bytes, which setData then loads; the request value
    // reaches the provider as text.
    ds->setData(ds->dataRequest(QStringLiteral("<QOR/>")));
    EXPECT_EQ(server.calls, QStringList({"dataRequest dspProxy <QOR/>"}));
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_FALSE(ds->endOfData());

    // getNextPacket returns the number of rows it brought in: 3 here, and 0 once endOfData is set.
    EXPECT_EQ(ds->getNextPacket(), 3);
    EXPECT_EQ(ds->recordCount(), 6);
    EXPECT_FALSE(ds->endOfData());
    ds->last(); // fetch on demand brings the rest
    EXPECT_EQ(ds->recordCount(), 7);
    EXPECT_TRUE(ds->endOfData()) << "fewer rows than asked for";
    EXPECT_EQ(ds->fieldByName("NDA001")->asString(), "1107");
    EXPECT_EQ(ds->getNextPacket(), 0);

    // Opening without data asks the provider itself.
    auto other = connected(server);
    // firstPacket is read when a request arrives, so this change applies to the open below.
    server.firstPacket = -1;
    other->open();
    // The trailing blank shows that open sent an empty request.
    EXPECT_EQ(server.calls.last(), "dataRequest dspProxy ");
    EXPECT_EQ(other->recordCount(), 7);
    EXPECT_TRUE(other->endOfData());
}

TEST(ClientDataSet, LocateFetchesAllOutstandingRowsFirst)
{
    FakeServer server;
    for (int i = 1; i <= 5; ++i)
        server.rows.append(row(QString::number(1100 + i), QStringLiteral("Account %1").arg(i)));
    server.firstPacket = 2;
    auto ds = connected(server);
    ds->setPacketRecords(2);
    ds->setData(ds->dataRequest(QString()));
    ASSERT_EQ(ds->recordCount(), 2);
    // locate fetches every outstanding row with a count of -1 before it searches.
    EXPECT_TRUE(ds->locate("NDA001", "1105"));
    EXPECT_EQ(server.calls.last(), "getRecords dspProxy -1");
    EXPECT_TRUE(ds->endOfData());
    EXPECT_EQ(ds->fieldByName("NDA002")->asString(), "Account 5");
}

TEST(ClientDataSet, LocateOptionsAndLookup)
{
    auto ds = makeItems();
    addItem(*ds, "A01", "O'Neil");
    addItem(*ds, "B02", "Smith", 5);
    addItem(*ds, "B03", "smithers", 7);
    ds->first();
    QStringList scrolls;
    // BeforeScroll fires on every locate, AfterScroll only when a record is found and the cursor
    // moves.
    ds->setBeforeScroll([&](DataSet *) { scrolls.append("before"); });
    ds->setAfterScroll([&](DataSet *) { scrolls.append("after"); });

    struct Case {
        QString fields;
        QVariant values;
        LocateOptions options;
        QString found; // CODE of the record found, empty when none
    };
    // Matching is exact and case-sensitive unless options say otherwise. PartialKey matches a
    // prefix, and CaseInsensitive ignores case. Several fields take a QVariantList with one value
    // per field, a string value matches the integer QTY, and a null value for AMOUNT finds the
    // first row.
    const Case cases[] = {
        {"NAME", "O'Neil", {}, "A01"},
        {"NAME", "smith", {}, ""},
        {"NAME", "smith", LocateOption::CaseInsensitive, "B02"},
        {"NAME", "Smi", {}, ""},
        {"NAME", "Smi", LocateOption::PartialKey, "B02"},
        {"NAME", "smithe", LocateOption::PartialKey, "B03"},
        {"NAME", "SMITHE", LocateOption::PartialKey | LocateOption::CaseInsensitive, "B03"},
        {"CODE;QTY", QVariantList{"B03", 7}, {}, "B03"},
        {"CODE;QTY", QVariantList{"B03", 5}, {}, ""},
        {"QTY", "5", {}, "B02"},
        {"AMOUNT", QVariant(), {}, "A01"},
    };
    for (const Case &c : cases) {
        ds->first();
        scrolls.clear();
        const bool found = ds->locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, !c.found.isEmpty()) << c.fields.toStdString();
        if (found) {
            EXPECT_EQ(ds->fieldByName("CODE")->asString(), c.found) << c.fields.toStdString();
            EXPECT_EQ(scrolls, QStringList({"before", "after"}));
        } else {
            EXPECT_EQ(ds->fieldByName("CODE")->asString(), "A01") << "not found: no move";
            EXPECT_EQ(scrolls, QStringList({"before"}));
        }
    }
    ds->first();
    // An unknown name in the field list throws.
    EXPECT_THROW(ds->locate("NAME;NOPE", QVariantList{"a", "b"}), EDatabaseError);
    // lookup returns a single value for one result field and a QVariantList for several. It
    // returns null when no row matches.
    EXPECT_EQ(ds->lookup("CODE", "B02", "NAME").toString(), "Smith");
    EXPECT_EQ(ds->lookup("CODE", "B02", "NAME;QTY").toList(), (QVariantList{"Smith", 5}));
    EXPECT_TRUE(ds->lookup("CODE", "ZZZ", "NAME").isNull());
    EXPECT_EQ(ds->fieldByName("CODE")->asString(), "A01") << "lookup does not move";
}

TEST(ClientDataSet, ApplyUpdatesMergesTheLogOnSuccess)
{
    FakeServer server;
    server.rows = {row("1101", "Cash"), row("1102", "Bank")};
    auto ds = connected(server);
    ds->setData(ds->dataRequest(QString()));
    ds->first();
    ds->edit();
    ds->fieldByName("NDA002")->setAsString("Cash on hand");
    ds->post();
    ds->append();
    ds->fieldByName("NDA001")->setAsString("1103");
    ds->post();

    // applyUpdates returns the number of error rows; with none, the log is merged and emptied.
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(server.calls.last(), "applyUpdates dspProxy 0");
    ASSERT_EQ(server.deltas.size(), 1);
    EXPECT_EQ(server.deltas[0].rows.size(), 2);
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(server.deltas.size(), 1) << "nothing to send";
}

TEST(ClientDataSet, ApplyUpdatesErrorLeavesTheLogIntact)
{
    FakeServer server;
    server.rows = {row("1101", "Cash"), row("1102", "Bank")};
    auto ds = connected(server);
    ds->setData(ds->dataRequest(QString()));
    ds->first();
    ds->edit();
    ds->fieldByName("NDA002")->setAsString("Cash on hand");
    ds->post();
    ds->next();
    ds->edit();
    ds->fieldByName("NDA002")->setAsString("Bank of Taiwan");
    ds->post();
    server.refuse = {"1101"};
    QStringList reconciled;
    // The reconcile handler receives each error row's message and its update kind.
    ds->setOnReconcileError(
        [&](ClientDataSet *, const QString &message, UpdateStatus kind, ReconcileAction &) {
            reconciled.append(message);
            EXPECT_EQ(kind, UpdateStatus::Modified);
        });

    // With no error tolerated the server rolls everything back: all changes stay.
    EXPECT_EQ(ds->applyUpdates(0), 1);
    EXPECT_EQ(ds->changeCount(), 2);
    EXPECT_EQ(reconciled, QStringList({"Record changed by another user"}));
    ds->first();
    // The refused row keeps the server's error text, and its old value stays for a later retry.
    EXPECT_EQ(ds->rowError(), "Record changed by another user");
    EXPECT_EQ(ds->fieldByName("NDA002")->oldValue().toString(), "Cash");

    // With errors tolerated the rows that went through leave the log.
    EXPECT_EQ(ds->applyUpdates(-1), 1);
    EXPECT_EQ(ds->changeCount(), 1);
    // Only the refused row is still Modified; the accepted one is now Unmodified.
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Modified);
    ds->next();
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Unmodified);

    server.refuse.clear();
    // Once the server accepts everything, applyUpdates returns 0 and the log empties.
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(ds->changeCount(), 0);
}

TEST(ClientDataSet, ProviderCallsWithoutProviderFail)
{
    ClientDataSet ds;
    ds.setObjectName("cdsPhantom");
    try {
        ds.dataRequest(QString());
        FAIL();
    } catch (const EDatabaseError &e) {
        // The message starts with the dataset's object name.
        EXPECT_EQ(e.message(), "cdsPhantom: Missing data provider or data packet");
    }
    // open fails the same way and leaves the dataset closed.
    EXPECT_THROW(ds.open(), EDatabaseError);
    EXPECT_FALSE(ds.active());
}

TEST(ClientDataSet, CopyFromAnotherDatasetTakesCurrentValuesInFieldOrder)
{
    auto source = makeItems();
    addItem(*source, "B", "bee", 2);
    addItem(*source, "A", "ay", 1);
    source->setIndexFieldNames("CODE");
    source->fieldByName("QTY")->setIndex(0);
    ClientDataSet copy;
    // copyFrom takes the fields in the source's current order, with QTY moved first, and the rows
    // in its index order. It also keeps field sizes and builds no change log.
    copy.copyFrom(*source);
    EXPECT_EQ(copy.fieldNames(), QStringList({"QTY", "CODE", "NAME", "AMOUNT"}));
    EXPECT_EQ(column(copy, "CODE"), QStringList({"A", "B"}));
    EXPECT_EQ(copy.changeCount(), 0);
    EXPECT_EQ(copy.fieldByName("CODE")->size(), 10);
}

TEST(ClientDataSet, NestedDatasetFieldShowsTheMastersRows)
{
    FieldDefinition line;
    line.name = "LINE";
    line.type = FieldType::Integer;
    FieldDefinition lines;
    lines.name = "LINES";
    lines.type = FieldType::DataSet;
    // The children of a DataSet field define the nested dataset's columns.
    lines.children = {line};
    FieldDefinition code;
    code.name = "CODE";
    code.type = FieldType::String;
    code.size = 5;

    DataPacket detail1;
    detail1.fields = {line};
    detail1.rows = {PacketRow{RowChange::None, {1}, {}, {}, {}},
                    PacketRow{RowChange::None, {2}, {}, {}, {}}};
    DataPacket master;
    master.fields = {code, lines};
    // Each master row holds its nested rows as packet bytes, and a null value means no nested
    // rows.
    master.rows = {PacketRow{RowChange::None, {"M1", detail1.toBytes()}, {}, {}, {}},
                   PacketRow{RowChange::None, {"M2", QVariant()}, {}, {}, {}}};
    ClientDataSet ds;
    ds.setData(master.toBytes());
    auto field = qobject_cast<DataSetField *>(ds.fieldByName("LINES"));
    ASSERT_TRUE(field);
    // The nested dataset follows the master's current row: two rows under M1, none under M2.
    ClientDataSet *nested = field->nestedDataSet();
    EXPECT_EQ(nested->recordCount(), 2);
    ds.next();
    EXPECT_EQ(nested->recordCount(), 0);
    // Posting in the nested dataset puts the master into Edit. The master's post then stores the
    // nested rows, which reappear on returning to M2.
    nested->append();
    nested->fieldByName("LINE")->setAsInteger(9);
    nested->post();
    EXPECT_EQ(ds.state(), DataSetState::Edit) << "the master took the nested change";
    ds.post();
    ds.first();
    ds.next();
    EXPECT_EQ(nested->recordCount(), 1);
    EXPECT_EQ(nested->fieldByName("LINE")->asInteger(), 9);
}

TEST(ClientDataSet, LoadsAHundredThousandRows)
{
    DataPacket packet;
    packet.fields = accountFields();
    packet.rows.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        packet.rows.append(row(QString::number(100000 + i), "n", "1.0000"));
    ClientDataSet ds;
    ds.setData(packet.toBytes());
    EXPECT_EQ(ds.recordCount(), 100000);
    ds.last();
    EXPECT_EQ(ds.fieldByName("NDA001")->asString(), "199999");
    EXPECT_TRUE(ds.locate("NDA001", "150000"));
    // recNo counts from 1: "150000" is row index 50000, so recNo is 50001.
    EXPECT_EQ(ds.recNo(), 50001);
}

TEST(ClientDataSet, LocatingOnABlobFieldIsRefused)
{
    ClientDataSet ds;
    ds.setObjectName("cdsNotes");
    ds.fieldDefs().add("NOTE", FieldType::Blob);
    // createDataSet opens an empty dataset built from fieldDefs.
    ds.createDataSet();
    try {
        // A Blob field cannot serve as a locate key, and the message names the field after the
        // dataset's object name.
        ds.locate("NOTE", QByteArray("x"));
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.message(), "cdsNotes: Field 'NOTE' is of an unsupported type");
    }
}

TEST(ClientDataSet, BookmarksCarryOverToACopyOfTheData)
{
    auto master = makeItems("cdsMaster");
    for (const char *code : {"A", "B", "C"})
        addItem(*master, code, code);
    master->setIndexFieldNames("CODE");
    master->first();
    master->remove(); // A goes; B and C stay
    addItem(*master, "AA", "inserted");
    master->locate("CODE", "C");
    // The bookmark is taken on C in the index view after a deletion and an insert have shifted
    // positions.
    const DataSet::Bookmark mark = master->getBookmark();

    ClientDataSet phantom;
    phantom.setData(master->data());
    phantom.last();
    phantom.first();
    // The bookmark still finds C in a separate dataset loaded from master's data.
    phantom.gotoBookmark(mark);
    EXPECT_EQ(phantom.fieldByName("CODE")->asString(), "C");

    master->setData(phantom.data()); // a reload: the position still names the row
    master->gotoBookmark(mark);
    EXPECT_EQ(master->fieldByName("CODE")->asString(), "C");
}
