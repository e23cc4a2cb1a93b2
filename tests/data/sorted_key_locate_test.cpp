// Locating on the field the rows are sorted by finds the same record as looking at every
// record in order: checked against a plain scan over a table of orders, keys and options.
#include "data/ur_client_dataset.h"

#include "platform/data/data_packet.h"
#include "platform/data/field.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace qor;

namespace
{

// Seventeen rows with ID = position + 1, so "Zoe" is ID 15 and "Brownie" is ID 10. The names mix
// case variants (Brown, brown, BROWN), exact duplicates (Brown at 1 and 8, Bro at 3 and 17),
// prefixes of one another, two nulls, an empty string, a quote and an asterisk, so sorted and
// scanned searches could disagree on ties and case.
DataPacket names()
{
    DataPacket packet;
    FieldDefinition id;
    id.name = "ID";
    id.type = FieldType::Integer;
    FieldDefinition name;
    name.name = "NAME";
    name.type = FieldType::String;
    name.size = 20;
    packet.fields = {id, name};
    const QVariantList values = {"Brown", "brown", "Bro",    QVariant(), "Adams", "adams",
                                 "Ab",    "Brown", "O'Neil", "Brownie",  "",      "C*x",
                                 "BROWN", "b",     "Zoe",    QVariant(), "Bro"};
    for (int i = 0; i < values.size(); ++i) {
        PacketRow row;
        row.values = {i + 1, values.at(i)};
        packet.rows.append(row);
    }
    return packet;
}

// The first record of the current order whose name equals the key (or starts with it).
int scan(ClientDataSet &ds, const QString &key, LocateOptions options)
{
    // Case sensitivity follows the CaseInsensitive flag alone; PartialKey switches from equality
    // to a prefix match.
    const Qt::CaseSensitivity cs =
        options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const Field *name = ds.fieldByName("NAME");
    const Field *id = ds.fieldByName("ID");
    for (int r = 0; r < ds.recordCount(); ++r) {
        const QVariant v = ds.valueAt(r, name);
        // Null names never match, not even the empty key; an empty key with PartialKey matches the
        // first non-null name, since every string starts with "".
        if (v.isNull())
            continue;
        const QString have = v.toString();
        if (options.testFlag(LocateOption::PartialKey) ? have.startsWith(key, cs)
                                                       : have.compare(key, cs) == 0)
            return ds.valueAt(r, id).toInt();
    }
    // 0 means not found, which cannot be confused with a match because IDs start at 1.
    return 0;
}

} // namespace

TEST(SortedKeyLocate, FindsWhatAScanInTheCurrentOrderFinds)
{
    struct Order {
        const char *name;
        std::function<void(ClientDataSet &)> apply;
    };
    // Covers orders sorted on the located field (plain, compound, case-insensitive, descending)
    // and orders that are not (arrival, by id). It also covers a sorted view narrowed by a filter.
    const QList<Order> orders = {
        {"arrival", [](ClientDataSet &) {}},
        {"by name", [](ClientDataSet &ds) { ds.setIndexFieldNames("NAME"); }},
        {"by name and id", [](ClientDataSet &ds) { ds.setIndexFieldNames("NAME;ID"); }},
        {"by name ignoring case",
         [](ClientDataSet &ds) {
             ds.indexDefs().add("ci", "NAME", IndexOption::CaseInsensitive);
             ds.setIndexName("ci");
         }},
        {"by name downwards",
         [](ClientDataSet &ds) {
             ds.indexDefs().add("down", "NAME", IndexOption::Descending);
             ds.setIndexName("down");
         }},
        {"by id", [](ClientDataSet &ds) { ds.setIndexFieldNames("ID"); }},
        {"by name, filtered",
         [](ClientDataSet &ds) {
             ds.setIndexFieldNames("NAME");
             ds.setFilter("ID > 5");
             ds.setFiltered(true);
         }},
    };
    // Keys that are present, absent ("Zed", "~"), different only in case, or proper prefixes, plus
    // the empty key and the names with a quote or an asterisk.
    const QStringList keys = {"Brown", "brown", "Bro",    "Br",      "B",  "b",   "A",   "a",
                              "Zed",   "",      "O'Neil", "Brownie", "C*", "C*x", "Zoe", "~"};
    const QList<LocateOptions> optionSets = {{},
                                             LocateOption::PartialKey,
                                             LocateOption::CaseInsensitive,
                                             LocateOptions(LocateOption::PartialKey) |
                                                 LocateOption::CaseInsensitive};
    // Both dataset kinds must agree with the scan in every order.
    const QList<std::function<std::unique_ptr<ClientDataSet>()>> kinds = {
        [] { return std::make_unique<ClientDataSet>(); },
        [] { return std::make_unique<TurClientDataSet>(); },
    };
    for (int kind = 0; kind < kinds.size(); ++kind) {
        for (const Order &order : orders) {
            // Each order gets a fresh dataset, so an earlier index or filter cannot carry over.
            std::unique_ptr<ClientDataSet> ds = kinds.at(kind)();
            ds->setPacket(names());
            order.apply(*ds);
            for (const QString &key : keys) {
                for (const LocateOptions options : optionSets) {
                    SCOPED_TRACE(testing::Message()
                                 << (kind ? "TurClientDataSet" : "ClientDataSet") << ", "
                                 << order.name << ", key '" << key.toStdString() << "', options "
                                 << options.toInt());
                    // The expected ID comes from a scan of the current order, taken before locate
                    // moves the cursor.
                    const int expected = scan(*ds, key, options);
                    // Each locate starts from the first record, so its result does not depend on
                    // where the previous one stopped.
                    ds->first();
                    const bool found = ds->locate("NAME", key, options);
                    // Besides agreeing on found or not, locate must land on the first match in the
                    // order, not on just any equal row.
                    EXPECT_EQ(found, expected != 0);
                    if (found) {
                        EXPECT_EQ(ds->fieldByName("ID")->asInteger(), expected);
                    }
                }
            }
        }
    }
}

TEST(SortedKeyLocate, SeveralKeysNarrowByTheSortedFirstKey)
{
    TurClientDataSet ds;
    ds.setPacket(names());
    ds.setIndexFieldNames("NAME");
    // Brown has IDs 1 and 8; the second key picks 8 among the rows that match the sorted first
    // key.
    ASSERT_TRUE(ds.locate("NAME;ID", QVariantList{"Brown", 8}));
    EXPECT_EQ(ds.fieldByName("ID")->asInteger(), 8);
    // ID 2 holds "brown", which does not equal "Brown" under the default case-sensitive compare.
    EXPECT_FALSE(ds.locate("NAME;ID", QVariantList{"Brown", 2}));
    // The later of the two Bro rows, ID 17, is found rather than the first, ID 3.
    ASSERT_TRUE(ds.locate("NAME;ID", QVariantList{"Bro", 17}));
    EXPECT_EQ(ds.fieldByName("ID")->asInteger(), 17);
    // Brownie shares the prefix Brown, but lookup needs the whole name to match here.
    EXPECT_EQ(ds.lookup("NAME", "Brownie", "ID").toInt(), 10);
}

TEST(SortedKeyLocate, AnEditedRecordIsFoundByItsNewValue)
{
    ClientDataSet ds;
    ds.setPacket(names());
    ds.setIndexFieldNames("NAME");
    // Zoe is ID 15 and sorts last by name.
    ASSERT_TRUE(ds.locate("NAME", "Zoe"));
    ds.edit();
    ds.fieldByName("NAME")->setAsString("Aaron");
    // While the edit is open, lookup already sees the new value.
    EXPECT_EQ(ds.lookup("NAME", "Aaron", "ID").toInt(), 15) << "while editing";
    ds.post();
    ds.first();
    // After post, the record is found under its new value in the name order, and the old value
    // finds nothing.
    ASSERT_TRUE(ds.locate("NAME", "Aaron"));
    EXPECT_EQ(ds.fieldByName("ID")->asInteger(), 15);
    EXPECT_FALSE(ds.locate("NAME", "Zoe"));
}
