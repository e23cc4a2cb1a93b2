/*
 * Checks Recordset as a cursor over in-memory rows. accounts builds five rows, one with a Null
 * amount and date, and codes walks the rows from the first to eof. The tests cover movement and
 * bounds, sort and filter texts, and bad texts that are refused while the previous text is kept.
 * They also cover clones that share rows but keep their own cursor state, change tracking with
 * original values, and the checks made while columns and rows are built.
 */
#include "platform/core/exceptions.h"
#include "platform/recordset/recordset.h"

#include <QDate>
#include <gtest/gtest.h>

using qor::FieldType;
using qor::Recordset;
using qor::RecordsetColumn;

namespace
{

// Only name, type and size are set; every other column field keeps its default.
RecordsetColumn col(const QString &name, FieldType type, int size = 0)
{
    RecordsetColumn c;
    c.name = name;
    c.type = type;
    c.size = size;
    return c;
}

// Accounts with a code, a name holding a blank, an amount, a date and a flag.
Recordset accounts()
{
    Recordset rs;
    rs.addColumn(col("CODE", FieldType::String, 8));
    rs.addColumn(col("Account Name", FieldType::WideString, 20));
    rs.addColumn(col("AMOUNT", FieldType::Integer));
    rs.addColumn(col("OPENED", FieldType::Date));
    rs.addColumn(col("ACTIVE", FieldType::Boolean));
    // Values are given in column order. Row 2102 holds Null for AMOUNT and OPENED, and row 3101
    // has an empty name, for the Null and empty-string cases.
    rs.appendRow({"1101", "Cash", 50, QDate(2020, 1, 1), true});
    rs.appendRow({"1102", "bank", 20, QDate(2021, 6, 30), true});
    rs.appendRow({"2101", "O'Brien", 50, QDate(2019, 3, 15), false});
    rs.appendRow({"2102", "Bank fee", QVariant(), QVariant(), true});
    rs.appendRow({"3101", "", 5, QDate(2021, 6, 30), false});
    // Leaves the cursor on the first row, at position 0.
    rs.moveFirst();
    return rs;
}

// The caller's position is lost, because the cursor is moved to the first row. Reads column 0,
// CODE, of every visible row in the current sort and filter order.
QStringList codes(Recordset &rs)
{
    QStringList out;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        out << rs.value(0).toString();
    return out;
}

} // namespace

TEST(RecordsetCursor, MovesThroughTheRows)
{
    Recordset rs = accounts();
    EXPECT_EQ(rs.recordCount(), 5);
    // Position is zero-based, and bof is false while the first row is current.
    EXPECT_EQ(rs.position(), 0);
    EXPECT_FALSE(rs.bof());
    // Moving before the first row sets bof; value then throws, because no row is current.
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    EXPECT_THROW(rs.value(0), qor::EDatabaseError);
    rs.moveLast();
    // Column names are looked up in any case, so "code" finds CODE.
    EXPECT_EQ(rs.value("code"), QVariant(QStringLiteral("3101")));
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    rs.moveNext(); // stays at the end
    // Past the last row, position equals recordCount.
    EXPECT_EQ(rs.position(), 5);
    EXPECT_THROW(rs.value("NOSUCH"), qor::EDatabaseError);
}

TEST(RecordsetCursor, SortOrdersByTheListedColumns)
{
    // Ascending AMOUNT puts Null (2102) first, then 5 and 20, and the two 50s keep their load
    // order. DESC reverses this and puts Null last, and CODE DESC breaks the 50 tie in favour of
    // 2101. For Booleans, false sorts before true. Column names and the ASC and DESC keywords
    // match in any case.
    const QList<std::pair<QString, QStringList>> cases = {
        {"", {"1101", "1102", "2101", "2102", "3101"}},
        {"AMOUNT", {"2102", "3101", "1102", "1101", "2101"}}, // Null first, ties keep row order
        {"AMOUNT DESC", {"1101", "2101", "1102", "3101", "2102"}},
        {"AMOUNT DESC,CODE DESC", {"2101", "1101", "1102", "3101", "2102"}},
        {"[Account Name]", {"3101", "1102", "2102", "1101", "2101"}}, // case-insensitive
        {"[Account Name] DESC", {"2101", "1101", "2102", "1102", "3101"}},
        {"OPENED ASC, code desc", {"2102", "2101", "1101", "3101", "1102"}},
        {"ACTIVE,CODE", {"2101", "3101", "1101", "1102", "2102"}},
    };
    for (const auto &[sort, expected] : cases) {
        Recordset rs = accounts();
        rs.setSort(sort);
        EXPECT_EQ(codes(rs), expected) << sort.toStdString();
        // sort() returns the text exactly as it was set.
        EXPECT_EQ(rs.sort(), sort);
    }
}

TEST(RecordsetCursor, FilterSelectsMatchingRows)
{
    // A bare 1102 compares equal to the String code. Strings may be quoted with ' (doubled to
    // embed a quote) or with #, which also quotes dates, and LIKE takes both * and %. AND binds
    // tighter than OR, so the twelfth case reads as (50 AND active) OR code 31..., giving 1101 and
    // 3101; added parentheses give 1101 and 2101 instead.
    const QList<std::pair<QString, QStringList>> cases = {
        {"(CODE='1102')", {"1102"}},
        {"(CODE=1102)", {"1102"}},
        {"([Account Name]='BANK')", {"1102"}}, // comparisons ignore case
        {"([Account Name] like 'bank*')", {"1102", "2102"}},
        {"([Account Name] like #O'Br*#)", {"2101"}},
        {"([Account Name]='O''Brien')", {"2101"}},
        {"([Account Name]=#O'Brien#)", {"2101"}},
        {"(AMOUNT=Null)", {"2102"}},
        {"(AMOUNT<>Null)", {"1101", "1102", "2101", "3101"}},
        {"(AMOUNT>=20) AND (AMOUNT<50)", {"1102"}},
        {"(AMOUNT=50) OR (CODE='3101')", {"1101", "2101", "3101"}},
        {"(AMOUNT=50) AND (ACTIVE=True) OR (CODE like '31%')", {"1101", "3101"}},
        {"(AMOUNT=50) AND ((ACTIVE=True) OR (CODE like '21*'))", {"1101", "2101"}},
        {"(OPENED=#2021-06-30#)", {"1102", "3101"}},
        {"(OPENED>#2020-01-01#)", {"1102", "3101"}},
        {"([Account Name]='')", {"3101"}},
        {"AMOUNT < 50 and ACTIVE = false", {"3101"}},
        {"(AMOUNT <> 50)", {"1102", "3101"}}, // Null is neither equal nor unequal
        {"", {"1101", "1102", "2101", "2102", "3101"}},
    };
    for (const auto &[filter, expected] : cases) {
        Recordset rs = accounts();
        rs.setFilter(filter);
        EXPECT_EQ(codes(rs), expected) << filter.toStdString();
        // recordCount counts only the rows that pass the filter.
        EXPECT_EQ(rs.recordCount(), expected.size()) << filter.toStdString();
    }
}

TEST(RecordsetCursor, MalformedFilterIsRefusedAndTheOldOneStays)
{
    // Each message must quote the whole filter text as well as the reason it was refused.
    const QList<std::pair<QString, QString>> cases = {
        {"(NOSUCH=1)", "there is no column \"NOSUCH\""},
        {"(AMOUNT=abc)", "\"abc\" is not a valid Integer value"},
        {"(CODE='1101'", "\")\" expected"},
        {"(CODE='1101)", "closing \"'\" missing"},
        {"(OPENED=#2021-06-30)", "closing \"#\" missing"},
        {"(CODE ~ 1)", "comparison operator expected"},
        {"(AMOUNT>Null)", "Null can only be compared with = or <>"},
        {"(CODE='1') XOR (CODE='2')", "unexpected"},
        {"([Account Name='x')", "\"]\" missing"},
        {"(OPENED=#30/06/2021#)", "not a valid Date value"},
    };
    for (const auto &[filter, message] : cases) {
        Recordset rs = accounts();
        // A valid filter is set first so the test can check that it survives; it leaves the two
        // inactive rows.
        rs.setFilter("(ACTIVE=False)");
        try {
            rs.setFilter(filter);
            ADD_FAILURE() << "accepted " << filter.toStdString();
        } catch (const qor::EDatabaseError &e) {
            EXPECT_TRUE(e.message().contains(message)) << e.what();
            EXPECT_TRUE(e.message().contains(filter)) << e.what();
        }
        EXPECT_EQ(rs.filter(), QStringLiteral("(ACTIVE=False)"));
        EXPECT_EQ(rs.recordCount(), 2);
    }
}

TEST(RecordsetCursor, UnknownSortColumnIsRefused)
{
    Recordset rs = accounts();
    // One unknown column refuses the whole text, so even the valid CODE part is not applied.
    EXPECT_THROW(rs.setSort("CODE,NOSUCH DESC"), qor::EDatabaseError);
    EXPECT_EQ(rs.sort(), QString());
    EXPECT_EQ(codes(rs).first(), QStringLiteral("1101"));
}

TEST(RecordsetCursor, ClonesShareRowsButNotTheCursor)
{
    Recordset rs = accounts();
    rs.setSort("CODE DESC");
    rs.setFilter("(ACTIVE=True)");
    rs.moveNext();
    // The active rows in CODE DESC order are 2102, 1102 and 1101, so the bookmark marks 1102.
    const qint64 mark = rs.bookmark();

    // clone(true) gives a read-only cursor over the same rows that starts with no sort or filter,
    // on the first row.
    Recordset lookup = rs.clone(true);
    EXPECT_TRUE(lookup.isReadOnly());
    EXPECT_EQ(lookup.sort(), QString());
    EXPECT_EQ(lookup.filter(), QString());
    EXPECT_EQ(lookup.position(), 0);
    EXPECT_EQ(codes(lookup), (QStringList{"1101", "1102", "2101", "2102", "3101"}));
    // A filter set on the clone does not reach the original, as the checks below show.
    lookup.setFilter("(CODE like '2*')");
    EXPECT_EQ(codes(lookup), (QStringList{"2101", "2102"}));

    // The original keeps its own order, filter and row.
    EXPECT_EQ(rs.position(), 1);
    EXPECT_EQ(rs.value(0), QVariant(QStringLiteral("1102")));
    EXPECT_EQ(codes(rs), (QStringList{"2102", "1102", "1101"}));
    // A bookmark finds the same row through another cursor, but moving to it fails while that
    // cursor filters the row out.
    EXPECT_TRUE(lookup.moveToBookmark(mark) == false); // 1102 is outside the clone's filter
    lookup.setFilter("");
    EXPECT_TRUE(lookup.moveToBookmark(mark));
    EXPECT_EQ(lookup.value(0), QVariant(QStringLiteral("1102")));

    // A read-only clone refuses changes; a writable one's changes show in the other.
    EXPECT_THROW(lookup.setValue(2, 1), qor::EDatabaseError);
    EXPECT_THROW(lookup.deleteCurrent(), qor::EDatabaseError);
    EXPECT_THROW(lookup.addNew({"9", "x", 1, QVariant(), true}), qor::EDatabaseError);
    rs.moveToBookmark(mark);
    // A value changed through the writable original shows through the clone, which moveToBookmark
    // left on 1102.
    rs.setValue(2, 99);
    EXPECT_EQ(lookup.value(2), QVariant(99));
    rs.addNew({"4101", "new", 1, QVariant(), true});
    // The clone has no filter, so the added row counts there, making six.
    EXPECT_EQ(lookup.recordCount(), 6);
    EXPECT_EQ(lookup.value(0), QVariant(QStringLiteral("1102"))); // stays on its row
}

TEST(RecordsetCursor, ChangesAreTrackedWithTheirOriginals)
{
    Recordset rs = accounts();
    EXPECT_FALSE(rs.hasChanges());
    // The first change to a row keeps the loaded 50 as its original and marks the row Modified.
    rs.setValue(2, "75"); // converted to the column's type
    EXPECT_EQ(rs.value(2), QVariant(75));
    EXPECT_EQ(rs.originalValue(2), QVariant(50));
    EXPECT_EQ(rs.status(), qor::RowStatus::Modified);
    // A value that cannot be converted throws and leaves the stored value as it was.
    EXPECT_THROW(rs.setValue(2, "seventy"), qor::EDatabaseError);
    EXPECT_EQ(rs.value(2), QVariant(75));

    rs.moveNext();
    // Deleting 1102 hides it and leaves the cursor on the row that followed.
    rs.deleteCurrent();
    EXPECT_EQ(rs.recordCount(), 4);
    EXPECT_EQ(rs.value(0), QVariant(QStringLiteral("2101"))); // the next row moved in
    // acceptChanges makes the current values the new originals and drops deleted rows, so the
    // first row is Unchanged again with an original of 75.
    rs.acceptChanges();
    EXPECT_FALSE(rs.hasChanges());
    rs.moveFirst();
    EXPECT_EQ(rs.status(), qor::RowStatus::Unchanged);
    EXPECT_EQ(rs.originalValue(2), QVariant(75));
    EXPECT_EQ(codes(rs), (QStringList{"1101", "2101", "2102", "3101"}));
}

TEST(RecordsetCursor, BuildingChecksColumnsAndRows)
{
    // Column names must be non-empty and unique regardless of case, and DataSet columns are
    // refused. A row must have one value per column, each convertible without loss: 1.5 is refused
    // for Integer, while 2.0 becomes 2. Once a row exists, no column can be added.
    Recordset rs;
    rs.addColumn(col("A", FieldType::Integer));
    EXPECT_THROW(rs.addColumn(col("a", FieldType::String, 1)), qor::EDatabaseError);
    EXPECT_THROW(rs.addColumn(col("", FieldType::String, 1)), qor::EDatabaseError);
    EXPECT_THROW(rs.addColumn(col("N", FieldType::DataSet)), qor::EDatabaseError);
    EXPECT_THROW(rs.appendRow({1, 2}), qor::EDatabaseError);
    EXPECT_THROW(rs.appendRow({1.5}), qor::EDatabaseError);
    rs.appendRow({2.0});
    EXPECT_THROW(rs.addColumn(col("B", FieldType::Integer)), qor::EDatabaseError);
    rs.moveFirst();
    EXPECT_EQ(rs.value(0), QVariant(2));
}
