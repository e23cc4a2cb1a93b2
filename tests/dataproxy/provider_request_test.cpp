/*
 * Runs the data provider through the application server on each backend, covering several areas.
 * It checks the field table and field definitions taken from the provider definition, and requests
 * with a filter, an order and a row limit. It checks paging with getRecords, and the refusal of
 * filters, orders, names and packets that are malformed or could write. Every case goes through
 * the fixture's request, invoke, property and setProperty helpers against the three NWFJDF rows
 * A01, A02 and B01. A refused call throws EServerError, and each check looks for a telling word in
 * its message rather than the whole text.
 */
#include "provider_fixture.h"

#include "platform/core/exceptions.h"

using namespace qor;

// Each TEST_P below runs once per Backend value, and backendName gives each run its name suffix.
INSTANTIATE_TEST_SUITE_P(Backends, ProviderTest,
                         testing::Values(Backend::SQLite, Backend::PostgreSQL), backendName);

// GetFieldTable answers one [field, source expression] pair per select column, in select order;
// the two code-name fields come from the two aliased joins NDA02 and NDA03 of VMKNDA.
TEST_P(ProviderTest, FieldTableMapsEveryColumnTheSelectYields)
{
    const QVariantList table = server()->invoke("GetFieldTable", {}).toList();
    QStringList rows;
    for (const QVariant &row : table) {
        const QVariantList pair = row.toList();
        // A pair of any other size means the answer changed shape; ASSERT stops before pair[1]
        // could be read out of range.
        ASSERT_EQ(pair.size(), 2);
        rows.append(pair[0].toString() + "=" + pair[1].toString());
    }
    EXPECT_EQ(rows,
              QStringList({"JDF001=NWFJDF.JDF001", "JDF002=NWFJDF.JDF002", "JDF003=NWFJDF.JDF003",
                           "JDF019=NWFJDF.JDF019", "JDF903=NWFJDF.JDF903", "JDF904=NWFJDF.JDF904",
                           "JDF002C=NDA02.NDA002", "JDF003C=NDA03.NDA002"}));
}

// metaphor(true) writes the same definition with attributes, and it must give the same eight
// fields and the same three rows.
TEST_P(ProviderTest, TheAttributeFormOfTheDefinitionReadsTheSame)
{
    server()->setProperty("ProviderMetaData", metaphor(true));
    EXPECT_EQ(server()->invoke("GetFieldTable", {}).toList().size(), 8);
    EXPECT_EQ(keys(request("", "JDF001", 0)), QStringList({"A01", "A02", "B01"}));
}

TEST_P(ProviderTest, FieldDefinitionsComeFromTheDeclaredColumns)
{
    // A maxRows of -1 asks for no rows, so the packet carries only field definitions and already
    // reports end of data.
    const DataPacket p = request("", "", -1);
    EXPECT_TRUE(p.rows.isEmpty());
    EXPECT_TRUE(p.endOfData);
    ASSERT_EQ(p.fields.size(), 8);
    // Columns of the unique table can be updated and used in WHERE; only the key JDF001 adds
    // InKey.
    const ProviderFlags base = ProviderFlags(ProviderFlag::InUpdate) | ProviderFlag::InWhere;
    struct Case {
        const char *name;
        FieldType type;
        int size, precision, scale;
        bool required;
        ProviderFlags flags;
    };
    // JDF019 is a decimal with precision 13 and scale 4, and size 0. The joined expressions
    // JDF002C and JDF003C have size 40 and no flags at all.
    const Case cases[] = {
        {"JDF001", FieldType::String, 6, 0, 0, true, base | ProviderFlag::InKey},
        {"JDF002", FieldType::String, 10, 0, 0, false, base},
        {"JDF019", FieldType::BCD, 0, 13, 4, false, base},
        {"JDF904", FieldType::String, 24, 0, 0, false, base},
        {"JDF002C", FieldType::String, 40, 0, 0, false, {}},
        {"JDF003C", FieldType::String, 40, 0, 0, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int i = p.fieldIndex(c.name);
        ASSERT_GE(i, 0);
        const FieldDefinition &f = p.fields[i];
        EXPECT_EQ(f.name, c.name);
        EXPECT_EQ(f.type, c.type);
        EXPECT_EQ(f.size, c.size);
        EXPECT_EQ(f.precision, c.precision);
        EXPECT_EQ(f.scale, c.scale);
        EXPECT_EQ(f.required, c.required);
        // Flags are compared as ints so that a failure prints both numbers.
        EXPECT_EQ(f.providerFlags.toInt(), c.flags.toInt());
    }
}

TEST_P(ProviderTest, RequestsFilterOrderAndLimitTheRows)
{
    struct Case {
        const char *filter;
        const char *order;
        int maxRows;
        QStringList keys;
        bool endOfData;
    };
    // A '--' comment ends the condition, and a quoted or commented ';' is not a second statement,
    // so those filters are accepted and simply match nothing. A limit of 2 out of 3 rows leaves
    // endOfData false, exactly 3 reaches the end, and 0 means no limit.
    const QList<Case> cases = {
        {"", "JDF001", 0, {"A01", "A02", "B01"}, true},
        {"", "JDF001 DESC", 0, {"B01", "A02", "A01"}, true},
        {"JDF001 like 'A%'", "JDF001", 0, {"A01", "A02"}, true},
        {"    NWFJDF.JDF001 = 'A02'", "", 0, {"A02"}, true},
        {"NDA02.NDA002 = '現金' or JDF002 is null", "JDF001", 0, {"A01", "B01"}, true},
        {"JDF001 = 'x'';--' -- a comment ends the condition", "", 0, {}, true},
        {"JDF001 = 'a;b' /* ; */", "", 0, {}, true},
        {"JDF001 <> '?:x' and JDF001 like 'A%'", "JDF001", 0, {"A01", "A02"}, true},
        {"", "JDF001", 2, {"A01", "A02"}, false},
        {"", "JDF001", 3, {"A01", "A02", "B01"}, true},
        {"", "JDF001", -1, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        SCOPED_TRACE(c.maxRows);
        const DataPacket p = request(c.filter, c.order, c.maxRows);
        EXPECT_EQ(keys(p), c.keys);
        EXPECT_EQ(p.endOfData, c.endOfData);
        // Every request carries all eight field definitions, whatever rows it returns.
        EXPECT_EQ(p.fields.size(), 8);
    }
}

// Joined names arrive as text. The BCD field travels as a string with four decimals (10.5 becomes
// "10.5000"), not as a double.
TEST_P(ProviderTest, ValuesTravelWithTheirFieldTypes)
{
    const DataPacket p = request("", "JDF001", 0);
    ASSERT_EQ(p.rows.size(), 3);
    EXPECT_EQ(value(p, 0, "JDF002C").toString(), "現金");
    EXPECT_EQ(value(p, 0, "JDF003C").toString(), "應付帳款");
    EXPECT_EQ(value(p, 0, "JDF019").typeId(), QMetaType::QString);
    EXPECT_EQ(value(p, 0, "JDF019").toString(), "10.5000");
    EXPECT_EQ(value(p, 2, "JDF019").toString(), "3.0000");
    EXPECT_FALSE(value(p, 1, "JDF003").isValid()); // Null, not an empty text
    EXPECT_FALSE(value(p, 1, "JDF003C").isValid());
    EXPECT_EQ(value(p, 1, "JDF904").toString(), "20260102080000000");
}

TEST_P(ProviderTest, GetRecordsReturnsTheRestOfTheLastRequest)
{
    // A request limited to one row leaves the rest pending on the server for getRecords to
    // continue.
    DataPacket p = request("", "JDF001", 1);
    EXPECT_EQ(keys(p), QStringList({"A01"}));
    EXPECT_FALSE(p.endOfData);

    int records = -1;
    // getRecords on the provider dspProxy continues from where the request stopped and puts the
    // number of rows delivered into records.
    p = DataPacket::fromBytes(server()->getRecords("dspProxy", 1, records));
    EXPECT_EQ(records, 1);
    EXPECT_EQ(keys(p), QStringList({"A02"}));
    EXPECT_FALSE(p.endOfData);

    // A count of -1 takes all that remain, here only B01, so the packet ends the data.
    p = DataPacket::fromBytes(server()->getRecords("dspProxy", -1, records));
    EXPECT_EQ(records, 1);
    EXPECT_EQ(keys(p), QStringList({"B01"}));
    EXPECT_TRUE(p.endOfData);

    // Once everything has been read, a further call delivers 0 rows and still reports end of data.
    p = DataPacket::fromBytes(server()->getRecords("dspProxy", -1, records));
    EXPECT_EQ(records, 0);
    EXPECT_TRUE(p.rows.isEmpty());
    EXPECT_TRUE(p.endOfData);
}

TEST_P(ProviderTest, FiltersAndOrdersThatCouldWriteAreRefused)
{
    struct Case {
        const char *filter;
        const char *order;
        const char *mentions;
    };
    // Each case names the word its refusal must mention: ';' for a second statement, unbalanced
    // parentheses, the INTO or DELETE keywords, or a comment or string left open that would
    // swallow the rest.
    QList<Case> cases = {
        {"1=1; DELETE FROM NWFJDF", "", "\";\""},
        {"1=1", "JDF001; DROP TABLE NWFJDF", "\";\""},
        {"JDF001 IN (SELECT JDF001 FROM NWFJDF); DROP TABLE VMKNDA --", "", "\";\""},
        {"1=1) OR (1=1", "", "parentheses"},
        {"JDF001 IN (SELECT 1 INTO TEMP X)", "", "\"INTO\""},
        {"1=1 /* never closed ; DROP TABLE NWFJDF", "", "unterminated comment"},
        {"JDF001 = 'never closed; DROP TABLE NWFJDF", "", "unterminated string"},
        {"EXISTS (DELETE FROM NWFJDF RETURNING 1)", "", "\"DELETE\""},
    };
    // Quoting only one dialect knows must not hide a second statement from the check.
    if (m_backend == Backend::PostgreSQL) {
        // E'\'' is an escaped quote and $q$...$q$ a dollar quote; a checker that read them as
        // plain strings would miss the ';' that follows.
        cases.append({"JDF001 = E'\\''; DROP TABLE NWFJDF; --'", "", "\";\""});
        cases.append({"JDF001 = $q$x$q$; DROP TABLE NWFJDF", "", "\";\""});
    } else {
        // Brackets and backquotes quote names here. The ';' inside 'x'';' is quoted, while the one
        // after it is a second statement.
        cases.append({"[JDF001] = 'x'; DROP TABLE NWFJDF", "", "\";\""});
        cases.append({"`JDF001` = 'x'';'; DROP TABLE NWFJDF", "", "\";\""});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        try {
            // request must throw, so reaching ADD_FAILURE means the text was accepted.
            request(c.filter, c.order, 0);
            ADD_FAILURE() << "accepted";
        } catch (const EServerError &e) {
            EXPECT_TRUE(e.message().contains(c.mentions)) << qPrintable(e.message());
        }
    }
    // Both tables still hold their three rows, so no refused text reached the database.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NWFJDF").toInt(), 3);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM VMKNDA").toInt(), 3);
}

TEST_P(ProviderTest, ReadsRunInATransactionThatCannotWrite)
{
    if (m_backend != Backend::PostgreSQL)
        GTEST_SKIP() << "a SQLite condition has no way to write; its read connection is opened "
                        "read-only";
    // nextval() writes without any statement keyword; only the read-only transaction stops it.
    exec("CREATE SEQUENCE QOR_PROBE");
    try {
        // nextval advances the sequence, which is a write, so the read-only transaction must
        // refuse this condition.
        request("nextval('qor_probe') > 0", "", 0);
        ADD_FAILURE() << "accepted";
    } catch (const EServerError &e) {
        EXPECT_TRUE(e.message().contains("read-only")) << qPrintable(e.message());
    }
    // The refused read did not advance the sequence, so its first nextval here still gives 1.
    EXPECT_EQ(scalar("SELECT nextval('qor_probe')").toInt(), 1);
    // The connection stays usable after the refused read.
    EXPECT_EQ(keys(request("", "JDF001", 0)).size(), 3);
}

TEST_P(ProviderTest, MalformedRequestsAndUnknownNamesAreRefused)
{
    struct Case {
        std::function<void()> action;
        const char *mentions;
    };
    // The refusals covered are an unknown provider name, request XML that does not parse or lacks
    // ServerPack, MaxRows below -1, an unknown property or method, GetFieldTable given arguments,
    // and a definition that does not parse or has no TableInfo.
    const QList<Case> cases = {
        {[&] { server()->dataRequest("dspOther", ""); }, "dspOther"},
        {[&] { server()->dataRequest("dspProxy", "<QOR><ServerPack>"); }, "not valid XML"},
        {[&] { server()->dataRequest("dspProxy", "<QOR><Other/></QOR>"); }, "ServerPack"},
        {[&] { request("", "", -2); }, "MaxRows"},
        {[&] { server()->property("Colour"); }, "Colour"},
        {[&] { server()->setProperty("Colour", 1); }, "Colour"},
        {[&] { server()->invoke("Refresh", {}); }, "Refresh"},
        {[&] { server()->invoke("GetFieldTable", {1}); }, "no arguments"},
        {[&] { server()->setProperty("ProviderMetaData", "<Projects>"); }, "not valid XML"},
        {[&] { server()->setProperty("ProviderMetaData", "<Projects/>"); }, "TableInfo"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mentions);
        try {
            c.action();
            ADD_FAILURE() << "accepted";
        } catch (const EServerError &e) {
            EXPECT_TRUE(e.message().contains(c.mentions)) << qPrintable(e.message());
        }
    }
    // A refused definition leaves the working one in place.
    EXPECT_EQ(keys(request("", "JDF001", 0)).size(), 3);
}

TEST_P(ProviderTest, AnEmptyRequestReadsEveryRow)
{
    // A null request value reads every row with no limit.
    const DataPacket p = DataPacket::fromBytes(server()->dataRequest("dspProxy", QVariant()));
    EXPECT_EQ(p.rows.size(), 3);
    EXPECT_TRUE(p.endOfData);
}

TEST_P(ProviderTest, TheSelectListIsReadWithQuotesCommentsAndNestedParentheses)
{
    // The select list is split only at top-level commas, so commas inside quotes, comments and
    // nested parentheses stay within their column. An AS alias, a quoted alias or a trailing bare
    // name names the column, and a column without one keeps its own text.
    const QString sql = "select NWFJDF.JDF001, JDF002 as \"Acct\",\n"
                        "  coalesce(NDA02.NDA002, 'a, b') AS JDF002C, /* a note, with a comma */\n"
                        "  (select count(*) from VMKNDA where NDA001 <> 'x,y') CNT,\n"
                        "  CASE WHEN JDF019 > 5 THEN 'big' ELSE 'small' END SIZE_CLASS,\n"
                        "  JDF003 -- the last one, really\n"
                        "from NWFJDF left join VMKNDA NDA02 on (NDA02.NDA001 = JDF002)\n"
                        "where JDF001 <> 'A02' or JDF001 is null\n"
                        "order by JDF001 desc";
    server()->setProperty("ProviderMetaData",
                          QStringLiteral("<Projects><Project><TableInfo Unique_Table=\"NWFJDF\" "
                                         "Unique_Keys=\"JDF001\"><SQL><![CDATA[%1]]></SQL>"
                                         "</TableInfo></Project></Projects>")
                              .arg(sql));
    QStringList rows;
    for (const QVariant &row : server()->invoke("GetFieldTable", {}).toList())
        rows.append(row.toList().value(0).toString() + "=" + row.toList().value(1).toString());
    EXPECT_EQ(rows, QStringList({"JDF001=NWFJDF.JDF001", "Acct=JDF002",
                                 "JDF002C=coalesce(NDA02.NDA002, 'a, b')",
                                 "CNT=(select count(*) from VMKNDA where NDA001 <> 'x,y')",
                                 "SIZE_CLASS=CASE WHEN JDF019 > 5 THEN 'big' ELSE 'small' END",
                                 "JDF003=JDF003"}));

    // The definition's own condition and order stay; a filter narrows the rows further.
    DataPacket p = request("", "", 0);
    // The definition's own WHERE drops A02, and its ORDER BY desc puts B01 first.
    EXPECT_EQ(keys(p), QStringList({"B01", "A01"}));
    // Row 1 is A01, whose JDF019 of 10.5 exceeds 5. CNT counts all three VMKNDA rows, since none
    // has NDA001 'x,y'.
    EXPECT_EQ(value(p, 1, "SIZE_CLASS").toString(), "big");
    EXPECT_EQ(value(p, 1, "CNT").toInt(), 3);
    EXPECT_EQ(value(p, 1, "JDF002C").toString(), "現金");
    // B01 finds no NDA02 row, so coalesce gives the literal 'a, b'.
    EXPECT_EQ(value(p, 0, "JDF002C").toString(), "a, b");
    // Expression columns carry no provider flags, while a plain column of the unique table gets
    // InUpdate and InWhere.
    EXPECT_EQ(p.fields[p.fieldIndex("JDF002C")].providerFlags.toInt(), 0);
    EXPECT_EQ(p.fields[p.fieldIndex("JDF003")].providerFlags.toInt(),
              (ProviderFlags(ProviderFlag::InUpdate) | ProviderFlag::InWhere).toInt());
    // The filter is added to the definition's condition, not put in its place: it matches A01 and
    // A02, but A02 is still excluded.
    p = request("JDF001 like 'A%' or JDF001 = 'A02'", "JDF001", 0);
    EXPECT_EQ(keys(p), QStringList({"A01"}));
}
