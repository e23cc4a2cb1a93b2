/*
 * Tests TurADODataSet loading recordset XML text produced by Recordset::saveXml, and what it
 * derives from that text. layoutReply builds ten columns and four rows, with base-table,
 * base-column and key metadata on most columns. Tests load it through LoadFromString and check the
 * fixed cursor settings, provider flags worked out from an update table name, filter-term quoting,
 * locate and lookup through a separate lookup cursor, and stream round-trips. Each test builds its
 * own dataset, so no state carries across tests.
 */
#include "data/ur_ado_dataset.h"
#include "platform/core/exceptions.h"
#include "platform/data/field.h"

#include <QBuffer>
#include <QDate>
#include <gtest/gtest.h>

using qor::FieldType;
using qor::ProviderFlag;
using qor::ProviderFlags;
using qor::Recordset;
using qor::RecordsetColumn;

namespace
{

// Leaving table and base empty gives a column with no base table; key std::nullopt leaves
// keyColumn unset.
RecordsetColumn column(const QString &name, FieldType type, int size, const QString &table = {},
                       const QString &base = {}, std::optional<bool> key = std::nullopt)
{
    RecordsetColumn c;
    c.name = name;
    c.type = type;
    c.size = size;
    c.baseTable = table;
    c.baseColumn = base;
    c.keyColumn = key;
    return c;
}

// What the host replies to a layout query joined with the account master.
QString layoutReply()
{
    // Row values follow column order: code, group, BCB003, WIDTH, two stamps, KNDA002, TOTAL,
    // Account Name, OPENED.
    Recordset rs;
    rs.addColumn(column("BCB001", FieldType::String, 8, "QORBCB", "BCB001", true));
    rs.addColumn(column("BCB002", FieldType::String, 20, "QORBCB", "BCB002", true));
    rs.addColumn(column("BCB003", FieldType::Integer, 0, "QORBCB", "BCB003", false));
    // The result name WIDTH differs from its base column BCB004.
    rs.addColumn(column("WIDTH", FieldType::Integer, 0, "QORBCB", "BCB004", false)); // alias
    rs.addColumn(column("BCB902", FieldType::DateTime, 0, "QORBCB", "BCB902", false));
    rs.addColumn(column("BCB904", FieldType::DateTime, 0, "QORBCB", "BCB904", false));
    // From table VMKNDA, not QORBCB, so it counts as joined.
    rs.addColumn(column("KNDA002", FieldType::WideString, 60, "VMKNDA", "KNDA002", false));
    // TOTAL and Account Name have no base table; the space in Account Name forces bracketed names
    // in filters and sorts.
    rs.addColumn(column("TOTAL", FieldType::Integer, 0));
    rs.addColumn(column("Account Name", FieldType::WideString, 20));
    rs.addColumn(column("OPENED", FieldType::Date, 0));
    const QDateTime stamp(QDate(2026, 12, 12), QTime(13, 45));
    // The rows are built for the locate cases. BCB002 differs only in letter case between gdMaster
    // and GDMASTER. The Account Name values differ by case or by a suffix. Row 1103 has null
    // KNDA002 and OPENED, and row 1104's KNDA002 holds both a quote and a #.
    rs.appendRow({"1101", "gdMaster", 1, 80, stamp, stamp, "現金", 2, "Cash", QDate(2020, 1, 1)});
    rs.appendRow(
        {"1102", "gdMaster", 2, 90, stamp, stamp, "銀行存款", 4, "O'Brien", QDate(2021, 6, 30)});
    rs.appendRow({"1103", "gddetail", 3, 70, stamp, stamp, QVariant(), 6, "o'brien", QVariant()});
    rs.appendRow({"1104", "GDMASTER", 4, 70, stamp, stamp, "a'b#c", 8, "O'Brien Jr", QVariant()});
    return QString::fromUtf8(rs.saveXml());
}

ProviderFlags flagsOf(const TurADODataSet &ds, const char *name)
{
    // fieldByName is dereferenced directly, so the name must exist.
    return ds.fieldByName(QString::fromLatin1(name))->providerFlags();
}

} // namespace

TEST(TurADODataSet, EmptyTextLoadsNothing)
{
    TurADODataSet ds;
    EXPECT_FALSE(ds.LoadFromString(QString()));
    EXPECT_FALSE(ds.active());
    ASSERT_TRUE(ds.LoadFromString(layoutReply()));
    // After a good load, empty text returns false and the loaded rows stay open; malformed text,
    // by contrast, closes the dataset.
    EXPECT_FALSE(ds.LoadFromString(""));
    EXPECT_TRUE(ds.active()); // nothing done: the open rows stay
    EXPECT_EQ(ds.recordCount(), 4);
}

TEST(TurADODataSet, LoadsTheHostsReplyWithChineseTextIntact)
{
    TurADODataSet ds;
    ASSERT_TRUE(ds.LoadFromString(layoutReply()));
    // These four settings hold after any load.
    EXPECT_EQ(ds.commandType(), TurADODataSet::CommandType::Text);
    EXPECT_EQ(ds.cursorLocation(), TurADODataSet::CursorLocation::Client);
    EXPECT_EQ(ds.cursorType(), TurADODataSet::CursorType::Static);
    EXPECT_EQ(ds.lockType(), TurADODataSet::LockType::BatchOptimistic);
    EXPECT_EQ(ds.fieldCount(), 10);
    // The first and second rows read back their Chinese text through the XML round-trip.
    EXPECT_EQ(ds.fieldByName("KNDA002")->asString(), QStringLiteral("現金"));
    ds.next();
    EXPECT_EQ(ds.fieldByName("KNDA002")->asString(), QStringLiteral("銀行存款"));
}

TEST(TurADODataSet, MarkerRepliesShowInTheFirstField)
{
    for (const char *marker : {"TABLE NO EXIST", "NOT DATA"}) {
        TurADODataSet ds;
        // The marker reply loads successfully, and the marker text is read from field(0).
        ASSERT_TRUE(ds.LoadFromString(QString::fromUtf8(Recordset::marker(marker).saveXml())));
        EXPECT_EQ(ds.field(0)->asString(), QString::fromLatin1(marker));
    }
}

TEST(TurADODataSet, MalformedTextRaisesAndLeavesTheDatasetClosed)
{
    TurADODataSet ds;
    // The object name becomes the prefix of the error message.
    ds.setObjectName("qryLayout");
    ASSERT_TRUE(ds.LoadFromString(layoutReply()));
    try {
        // The malformed load comes after a good one, so the test also shows a failed load drops
        // the previous rows.
        ds.LoadFromString("<xml><s:Schema>");
        FAIL() << "malformed text loaded";
    } catch (const qor::EDatabaseError &e) {
        EXPECT_TRUE(e.message().startsWith("qryLayout: Recordset text, line 1, column "))
            << e.what();
    }
    EXPECT_FALSE(ds.active());
    EXPECT_EQ(ds.recordset(), nullptr);
    QBuffer nothing;
    // With no recordset, SaveToStream does not even open the buffer.
    ds.SaveToStream(nothing); // no recordset: nothing written, no error
    EXPECT_FALSE(nothing.isOpen());
}

TEST(TurADODataSet, UpdateFlagsFollowTheBaseTableAndTheAuditColumns)
{
    const ProviderFlags none;
    const ProviderFlags update(ProviderFlag::InUpdate);
    const ProviderFlags key =
        ProviderFlags(ProviderFlag::InUpdate) | ProviderFlag::InWhere | ProviderFlag::InKey;
    const ProviderFlags where(ProviderFlag::InWhere);
    const ProviderFlags updateWhere = ProviderFlags(ProviderFlag::InUpdate) | ProviderFlag::InWhere;
    // Key columns get update, where and key; a plain base column of the named table gets InUpdate
    // only; BCB902 and BCB904 get the two audit combinations.
    const QList<std::pair<const char *, ProviderFlags>> expected = {
        {"BCB001", key},
        {"BCB002", key},
        {"BCB003", update},
        {"WIDTH", none}, // its base column is BCB004: not written under another name
        {"BCB902", where},
        {"BCB904", updateWhere},
        {"KNDA002", none}, // joined from another table
        {"TOTAL", none},   // computed
        {"Account Name", none}};

    // The second spelling is lower case with spaces around it; both must give the same flags.
    for (const QString &table : {QStringLiteral("QORBCB"), QStringLiteral("  qorbcb ")}) {
        TurADODataSet ds;
        // Set as a dynamic property here and through setUpdateTableName in the next test; both
        // routes must reach the flags.
        ds.setProperty("UpdateTableName", table);
        ASSERT_TRUE(ds.LoadFromString(layoutReply()));
        for (const auto &[name, flags] : expected)
            EXPECT_EQ(flagsOf(ds, name), flags) << name << " for " << table.toStdString();
    }

    // Without an update table name the fields keep the flags they were created with.
    TurADODataSet plain;
    ASSERT_TRUE(plain.LoadFromString(layoutReply()));
    // Without a table name, every listed field keeps defaultProviderFlags.
    for (const auto &[name, flags] : expected)
        EXPECT_EQ(flagsOf(plain, name), qor::defaultProviderFlags()) << name;
}

TEST(TurADODataSet, UpdateFlagsReachPersistentFields)
{
    TurADODataSet ds;
    ds.setUpdateTableName("QORBCB");
    // The fields are created and attached before the load; LoadFromString must set the flags on
    // these same objects.
    qor::Field *persistent = qor::createField(FieldType::DateTime);
    persistent->setFieldName("BCB904");
    persistent->setDataSet(&ds);
    qor::Field *other = qor::createField(FieldType::String);
    other->setFieldName("BCB001");
    other->setSize(8);
    other->setDataSet(&ds);
    ASSERT_TRUE(ds.LoadFromString(layoutReply()));
    EXPECT_EQ(persistent->providerFlags(),
              ProviderFlags(ProviderFlag::InUpdate) | ProviderFlag::InWhere);
    EXPECT_EQ(other->providerFlags(),
              ProviderFlags(ProviderFlag::InUpdate) | ProviderFlag::InWhere | ProviderFlag::InKey);
}

TEST(TurADODataSet, FilterTermQuotesByType)
{
    TurADODataSet ds;
    ASSERT_TRUE(ds.LoadFromString(layoutReply()));
    // Wraps the static FilterTerm so each case names its field by text.
    const auto term = [&](const char *field, const QVariant &value, bool partial) {
        return TurADODataSet::FilterTerm(ds.fieldByName(QString::fromLatin1(field)), value,
                                         partial);
    };
    // Strings are single-quoted unless they contain a quote, in which case # delimits them. A
    // partial value appends * and uses like, but an empty one stays an equality. Null becomes
    // =Null, dates and date-times go inside #, and numbers stay unquoted.
    const QList<std::tuple<const char *, QVariant, bool, QString>> cases = {
        {"BCB001", "1101", false, "(BCB001='1101')"},
        {"BCB001", "11", true, "(BCB001 like '11*')"},
        {"BCB001", "", true, "(BCB001='')"}, // nothing to extend
        {"Account Name", "O'Brien", false, "([Account Name]=#O'Brien#)"},
        {"Account Name", "O'B", true, "([Account Name] like #O'B*#)"},
        {"KNDA002", QVariant(), true, "(KNDA002=Null)"},
        {"OPENED", QDate(2026, 12, 12), false, "(OPENED=#2026-12-12#)"},
        {"OPENED", QVariant(), false, "(OPENED=Null)"},
        {"BCB904", QDateTime(QDate(2026, 12, 12), QTime(13, 45)), false,
         "(BCB904=#2026-12-12 13:45:00#)"},
        {"BCB003", 5, true, "(BCB003=5)"}, // partial only concerns texts
    };
    for (const auto &[field, value, partial, expected] : cases)
        EXPECT_EQ(term(field, value, partial), expected) << field;
}

TEST(TurADODataSet, LocateFindsOnlyExactMatches)
{
    TurADODataSet ds;
    ASSERT_TRUE(ds.LoadFromString(layoutReply()));
    int scrolls = 0;
    // A successful locate moves the cursor exactly once; a failed one leaves it on 1101.
    ds.setAfterScroll([&](qor::DataSet *) { ++scrolls; });
    const qor::LocateOptions partial(qor::LocateOption::PartialKey);
    const qor::LocateOptions caseless(qor::LocateOption::CaseInsensitive);
    struct Case {
        const char *keys;
        QVariant values;
        qor::LocateOptions options;
        QString found; // BCB001 of the found row, empty when none
    };
    // Partial O'Brien's like-filter also admits O'Brien Jr, but only 1102 equals it. O'BRIEN with
    // CaseInsensitive finds nothing. The text "4" matches the integer 4, while "four" matches
    // nothing. A null key matches no row, not even 1103, whose KNDA002 is null.
    const QList<Case> cases = {
        {"BCB001", "1103", {}, "1103"},
        {"BCB001", "110", partial, ""},               // partial narrows, exact decides
        {"Account Name", "O'Brien", partial, "1102"}, // "#" quoting, exact row only
        {"Account Name", "o'brien", {}, "1103"},
        {"Account Name", "O'BRIEN", caseless, ""}, // differs in letter case only
        {"KNDA002", "a'b#c", {}, "1104"},          // no filter can state it; still exact
        {"KNDA002", QVariant(), {}, ""},           // Null rows are skipped
        {"BCB003", "4", {}, "1104"},
        {"BCB003", "four", {}, ""},
        {"OPENED", QDate(2021, 6, 30), {}, "1102"},
        {"BCB002;BCB003", QVariantList{"gdMaster", 2}, {}, "1102"},
        {"BCB002;BCB003", QVariantList{"GDMASTER", 2}, caseless, ""},
        {"BCB002;BCB003", QVariantList{"GDMASTER", 4}, {}, "1104"},
        {"BCB003;BCB002", QVariantList{3, "gddet"}, partial, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " " + c.values.toString().toStdString());
        // Each case starts on the first row with the counter cleared, so a miss can be checked
        // against 1101.
        ds.first();
        scrolls = 0;
        EXPECT_EQ(ds.locate(QString::fromLatin1(c.keys), c.values, c.options), !c.found.isEmpty());
        if (!c.found.isEmpty()) {
            EXPECT_EQ(ds.fieldByName("BCB001")->asString(), c.found);
            EXPECT_EQ(scrolls, 1);
        } else {
            EXPECT_EQ(ds.fieldByName("BCB001")->asString(), QStringLiteral("1101"));
        }
    }
}

TEST(TurADODataSet, LocateSortsAndFiltersTheLookupCursor)
{
    TurADODataSet ds;
    ASSERT_TRUE(ds.LoadFromString(layoutReply()));
    // The lookup cursor is created by the first locate, not by the load.
    EXPECT_EQ(ds.lookupCursor(), nullptr);
    ASSERT_TRUE(ds.locate("Account Name;BCB003", QVariantList{"Cash", 1}, {}));
    const Recordset *cursor = ds.lookupCursor();
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(cursor->isReadOnly());
    // The sort lists the keys in the given order, bracketed where needed; the filter joins one
    // term per key with AND.
    EXPECT_EQ(cursor->sort(), QStringLiteral("[Account Name],BCB003"));
    EXPECT_EQ(cursor->filter(), QStringLiteral("([Account Name]='Cash') AND (BCB003=1)"));
    // The dataset's own cursor is untouched by the clone's sort and filter.
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_EQ(ds.recordset()->sort(), QString());

    // The partial option applies to the last key only.
    ASSERT_TRUE(ds.locate("BCB002;BCB001", QVariantList{"gdMaster", "1102"},
                          qor::LocateOptions(qor::LocateOption::PartialKey)));
    EXPECT_EQ(ds.lookupCursor()->filter(),
              QStringLiteral("(BCB002='gdMaster') AND (BCB001 like '1102*')"));
    EXPECT_EQ(ds.lookupCursor()->sort(), QStringLiteral("BCB002,BCB001"));
    EXPECT_EQ(ds.fieldByName("BCB001")->asString(), QStringLiteral("1102"));
}

TEST(TurADODataSet, LookupReadsWithoutMoving)
{
    TurADODataSet ds;
    ASSERT_TRUE(ds.LoadFromString(layoutReply()));
    // Parks on the last row (1104) so the final check shows lookup did not move.
    ds.last();
    EXPECT_EQ(ds.lookup("BCB001", "1102", "KNDA002"), QVariant(QStringLiteral("銀行存款")));
    EXPECT_EQ(ds.lookup("BCB001", "1102", "BCB003;KNDA002"),
              QVariant(QVariantList{2, QStringLiteral("銀行存款")}));
    EXPECT_TRUE(ds.lookup("BCB001", "9999", "KNDA002").isNull());
    // A found row with a null value returns null, the same as no row found.
    EXPECT_TRUE(ds.lookup("BCB001", "1103", "KNDA002").isNull()); // found, value Null
    EXPECT_EQ(ds.fieldByName("BCB001")->asString(), QStringLiteral("1104"));
    // A key field that does not exist raises rather than returning null.
    EXPECT_THROW(ds.lookup("NOSUCH", "1", "KNDA002"), qor::EDatabaseError);
}

TEST(TurADODataSet, LookupCursorIsDiscardedWhenTheRowsChange)
{
    TurADODataSet ds;
    ASSERT_TRUE(ds.LoadFromString(layoutReply()));
    ASSERT_TRUE(ds.locate("BCB001", "1101", {}));
    ASSERT_NE(ds.lookupCursor(), nullptr);

    // A new row posted through the dataset is found at once.
    ds.append();
    ds.fieldByName("BCB001")->setAsString("2101");
    ds.fieldByName("BCB002")->setAsString("gdMaster");
    ds.post();
    EXPECT_EQ(ds.lookupCursor(), nullptr);
    EXPECT_EQ(ds.lookup("BCB001", "2101", "BCB002"), QVariant(QStringLiteral("gdMaster")));

    // Another reply replaces the rows: the old clone must not answer.
    Recordset other;
    other.addColumn(column("BCB001", FieldType::String, 8));
    other.appendRow({"9001"});
    // A second load replaces the rows and drops the clone, so 1101 is no longer found.
    ASSERT_TRUE(ds.LoadFromString(QString::fromUtf8(other.saveXml())));
    EXPECT_EQ(ds.lookupCursor(), nullptr);
    EXPECT_FALSE(ds.locate("BCB001", "1101", {}));
    EXPECT_TRUE(ds.locate("BCB001", "9001", {}));
    // Closing also leaves no lookup cursor.
    ds.close();
    EXPECT_EQ(ds.lookupCursor(), nullptr);
}

TEST(TurADODataSet, StreamsRoundTripAndRewind)
{
    TurADODataSet ds;
    ASSERT_TRUE(ds.LoadFromString(layoutReply()));
    // Editing the first row keeps its original value, which the stream must carry.
    ds.edit();
    ds.fieldByName("KNDA002")->setAsString("零用金");
    ds.post();

    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    // The buffer already holds 200000 bytes; after the save no x remains and the position is 0, so
    // SaveToStream replaces the content and rewinds.
    stream.write(QByteArray(200000, 'x')); // longer than the recordset text
    ds.SaveToStream(stream);
    EXPECT_EQ(stream.pos(), 0);
    EXPECT_FALSE(stream.data().contains("xxx"));
    EXPECT_TRUE(stream.data().startsWith("<xml "));

    // Seeking to the end shows LoadFromStream reads from the start regardless of the position.
    stream.seek(stream.size()); // LoadFromStream rewinds
    TurADODataSet copy;
    copy.LoadFromStream(stream);
    ASSERT_TRUE(copy.active());
    EXPECT_EQ(copy.recordCount(), 4);
    EXPECT_EQ(copy.fieldByName("KNDA002")->asString(), QStringLiteral("零用金"));
    EXPECT_EQ(copy.recordset()->status(), qor::RowStatus::Modified);
    // Column 6 is KNDA002; its row status and pre-edit value survive the round-trip.
    EXPECT_EQ(copy.recordset()->originalValue(6), QVariant(QStringLiteral("現金")));
}
