/*
 * Checks RecordsetDataSet, a dataset whose fields and records come from a Recordset handed to
 * openRecordset. layouts supplies three columns, the first a non-nullable key with base table,
 * base column and key flag. The tests cover the default cursor settings and the refusal to open
 * without a recordset. They also check how column properties become field attributes, how posts
 * and deletes become the recordset's pending changes, how a refused value keeps the dataset in
 * Edit, and how sort text orders rows, keeps the current record and outlasts close.
 */
#include "platform/core/exceptions.h"
#include "platform/data/field.h"
#include "platform/recordset/recordset_data_set.h"

#include <gtest/gtest.h>

using qor::FieldType;
using qor::Recordset;
using qor::RecordsetColumn;
using qor::RecordsetDataSet;

namespace
{

// BCB003 sets its key flag to false explicitly, while KNDA002 sets no base table or key flag at
// all, so those properties read as Null.
Recordset layouts()
{
    Recordset rs;
    RecordsetColumn key;
    key.name = "BCB001";
    key.type = FieldType::String;
    key.size = 8;
    key.nullable = false;
    key.baseTable = "QORBCB";
    key.baseColumn = "BCB001";
    key.keyColumn = true;
    rs.addColumn(key);
    RecordsetColumn width;
    width.name = "BCB003";
    width.type = FieldType::Integer;
    width.baseTable = "QORBCB";
    width.baseColumn = "BCB003";
    width.keyColumn = false;
    rs.addColumn(width);
    RecordsetColumn name;
    name.name = "KNDA002";
    name.type = FieldType::WideString;
    name.size = 60;
    rs.addColumn(name);
    rs.appendRow({"1101", 10, "現金"});
    // The second row holds a Null name.
    rs.appendRow({"1102", 20, QVariant()});
    return rs;
}

} // namespace

TEST(RecordsetDataSet, StartsAsAClientStaticBatchCursorOverText)
{
    RecordsetDataSet ds;
    EXPECT_EQ(ds.commandType(), RecordsetDataSet::CommandType::Text);
    EXPECT_EQ(ds.cursorLocation(), RecordsetDataSet::CursorLocation::Client);
    EXPECT_EQ(ds.cursorType(), RecordsetDataSet::CursorType::Static);
    EXPECT_EQ(ds.lockType(), RecordsetDataSet::LockType::BatchOptimistic);
    // No recordset is held before openRecordset, so open alone fails with a message that starts
    // with the object name.
    EXPECT_EQ(ds.recordset(), nullptr);
    ds.setObjectName("qryLayout");
    try {
        ds.open();
        FAIL() << "opened without a recordset";
    } catch (const qor::EDatabaseError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("qryLayout: There is no recordset to open"));
    }
    EXPECT_FALSE(ds.active());
}

TEST(RecordsetDataSet, FieldsComeFromTheColumnsWithTheirProperties)
{
    RecordsetDataSet ds;
    ds.openRecordset(layouts());
    ASSERT_TRUE(ds.active());
    ASSERT_EQ(ds.fieldCount(), 3);
    qor::Field *key = ds.fieldByName("BCB001");
    EXPECT_EQ(key->dataType(), FieldType::String);
    EXPECT_EQ(key->size(), 8);
    // A non-nullable column becomes a required field.
    EXPECT_TRUE(key->required());
    EXPECT_EQ(ds.fieldByName("BCB003")->dataType(), FieldType::Integer);
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.fieldByName("KNDA002")->asString(), QStringLiteral("現金"));

    // fieldProperty reads the column's properties by name; a base table that was never set is Null
    // rather than empty.
    EXPECT_EQ(ds.fieldProperty(key, "BASETABLENAME"), QVariant(QStringLiteral("QORBCB")));
    EXPECT_EQ(ds.fieldProperty(key, "KEYCOLUMN"), QVariant(true));
    EXPECT_EQ(ds.fieldProperty(ds.fieldByName("BCB003"), "KEYCOLUMN"), QVariant(false));
    EXPECT_TRUE(ds.fieldProperty(ds.fieldByName("KNDA002"), "BASETABLENAME").isNull());

    // close releases the recordset and drops the fields.
    ds.close();
    EXPECT_EQ(ds.recordset(), nullptr);
    EXPECT_EQ(ds.fieldCount(), 0);
}

TEST(RecordsetDataSet, PostsAndDeletesBecomePendingChangesOfTheRecordset)
{
    RecordsetDataSet ds;
    ds.openRecordset(layouts());
    // The dataset opens on 1101, so this edit changes its width from 10 to 15. Then 2101 is
    // appended, and the second row, 1102, is removed.
    ds.edit();
    ds.fieldByName("BCB003")->setAsInteger(15);
    ds.post();
    ds.append();
    ds.fieldByName("BCB001")->setAsString("2101");
    ds.fieldByName("KNDA002")->setAsString("應付帳款");
    ds.post();
    ds.first();
    ds.next();
    ds.remove();

    Recordset &rs = *ds.recordset();
    EXPECT_TRUE(rs.hasChanges());
    // Round-tripping through XML shows that the change kinds are kept: the modified row with its
    // original, the inserted row, and a delete section for 1102, which is not counted.
    Recordset saved;
    saved.loadXml(rs.saveXml());
    ASSERT_EQ(saved.recordCount(), 2);
    EXPECT_EQ(saved.status(), qor::RowStatus::Modified);
    EXPECT_EQ(saved.value("BCB003"), QVariant(15));
    EXPECT_EQ(saved.originalValue(1), QVariant(10));
    saved.moveNext();
    EXPECT_EQ(saved.status(), qor::RowStatus::Inserted);
    EXPECT_EQ(saved.value("KNDA002"), QVariant(QStringLiteral("應付帳款")));
    EXPECT_TRUE(saved.saveXml().contains("<rs:delete>"));

    // Opened again on the saved text, the dataset shows the rows as they now stand.
    RecordsetDataSet again;
    // A recordset that still carries pending changes opens with its current values.
    again.openRecordset(std::move(saved));
    EXPECT_EQ(again.recordCount(), 2);
    EXPECT_EQ(again.fieldByName("BCB003")->asInteger(), 15);
}

TEST(RecordsetDataSet, AValueTheRecordsetRefusesFailsThePost)
{
    RecordsetDataSet ds;
    Recordset rs = layouts();
    // The read-only clone refuses the posted value, so post throws, the dataset stays in Edit, and
    // cancel restores the field from the unchanged row.
    ds.openRecordset(rs.clone(true)); // read-only rows
    ds.edit();
    ds.fieldByName("BCB003")->setAsInteger(99);
    EXPECT_THROW(ds.post(), qor::EDatabaseError);
    EXPECT_EQ(ds.state(), qor::DataSetState::Edit);
    ds.cancel();
    EXPECT_EQ(ds.fieldByName("BCB003")->asInteger(), 10);
    EXPECT_EQ(ds.recordset()->value(1), QVariant(10));
}

TEST(RecordsetDataSet, SortTextOrdersTheRowsAndKeepsTheCurrentRecord)
{
    RecordsetDataSet ds;
    Recordset rs = layouts();
    rs.appendRow({"1000", 15, "銀行"});
    ds.openRecordset(std::move(rs));
    auto codes = [&] {
        QStringList list;
        for (int i = 0; i < ds.recordCount(); ++i)
            list << ds.textAt(i, ds.fieldByName("BCB001"));
        return list;
    };
    ds.setRecNo(2); // 1102
    // The cursor follows the record rather than the position, so after sorting 1102 is still
    // current.
    ds.setSort("BCB003 DESC");
    EXPECT_EQ(codes(), (QStringList{"1102", "1000", "1101"}));
    EXPECT_EQ(ds.fieldByName("BCB001")->asString(), "1102");
    ds.setSort("BCB001");
    EXPECT_EQ(codes(), (QStringList{"1000", "1101", "1102"}));
    // An unknown column changes nothing.
    EXPECT_THROW(ds.setSort("NOPE ASC"), qor::EDatabaseError);
    EXPECT_EQ(ds.sort(), "BCB001");
    EXPECT_EQ(codes(), (QStringList{"1000", "1101", "1102"}));
    // Empty sort text returns the rows to load order, with the appended 1000 last.
    ds.setSort("");
    EXPECT_EQ(codes(), (QStringList{"1101", "1102", "1000"}));
    // The text is kept over close and applied to the next recordset.
    ds.setSort("BCB003 DESC");
    ds.close();
    Recordset again = layouts();
    again.appendRow({"1000", 15, "銀行"});
    ds.openRecordset(std::move(again));
    EXPECT_EQ(codes(), (QStringList{"1102", "1000", "1101"}));
}
