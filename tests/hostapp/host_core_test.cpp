/*
 * Runs the host core against each available backend, sending statements written exactly as the
 * framework sends them and checking both the reply and what the database holds afterwards.
 * HostShapes seeds a few host-table rows and goes through the fixture's kind 0 sql helper.
 * HostRequests calls onLoadData directly for other request kinds: coded queries, message texts and
 * help texts. A statement that returns no rows gets the literal reply TRUE. Rows come back as a
 * recordset that parse reads. A missing table is answered by a one-row "TABLE NO EXIST" marker,
 * while database failures raise EDatabaseError and are logged.
 */
#include "backend_fixture.h"

#include "platform/core/exceptions.h"

#include <QRegularExpression>

using qor::Recordset;

namespace
{

// Every statement shape the framework sends the host, as it writes them (blanks included),
// with what must come back and what the database must hold afterwards.
struct ShapeCase {
    // The case name is used as the SCOPED_TRACE label.
    const char *name;
    QString statement;
    int expectedRows;  // -1: the reply is "TRUE"
    QString check;     // a query on the database afterwards (empty: none)
    QVariant expected; // its first value
};

// The cases run in this order on one database, so each one sees the effects of the ones before it.
// For example, LayoutRead finds both seeded rows with BCB005 'F', and LayoutReset then sets BCB007
// to -1 on both, giving a count of 2. LayoutSaveInserts adds JDF009, LayoutSaveUpdates sets JDF001
// to 'T' with BCB903 'U001', and LayoutDelete removes all three rows, leaving 0. Reordering them
// changes the expected numbers.
std::vector<ShapeCase> shapeCases()
{
    return {
        {"UsageLogCheck",
         "SELECT * FROM  sysobjects WHERE (name = 'SaveToQORBUE' or  name = 'QORBUE' )",
         2,
         {},
         {}},
        {"LayoutTableCheck", "SELECT * FROM  sysobjects where (name ='QORBCB')", 1, {}, {}},
        {"MissingObjectCheck", "SELECT * FROM  sysobjects where (name ='QORXYZ')", 0, {}, {}},
        {"UsageLogExec",
         " exec dbo.SaveToQORBUE @BUE002='RVTPX42',@BUE003='JDF001',@BUE004='A01',"
         "@BUE005='WS01',  @BUE006='4A', @BUE007='NWFJDF', @BUE008='分錄代號',@BUE901='ADMIN',"
         "@BUE903='ADMIN' ",
         -1, "SELECT BUE008 FROM QORBUE WHERE BUE006 = '4A' AND BUE004 = 'A01'", "分錄代號"},
        {"RunningProgramDelete",
         "delete from QORBWA where (BWA001='WS01' and BWA002='ADMIN' and BWA003='RVTPX42')", -1,
         "SELECT COUNT(*) FROM QORBWA", 0},
        {"SideEntryDeleteWithoutFrom", "delete QORBGA where BGA001='RVTPX42' and BGA002='A01' ", -1,
         "SELECT COUNT(*) FROM QORBGA WHERE BGA002 = 'A01'", 0},
        {"LayoutRead",
         " Select * from QORBCB where BCB001='ADMIN' and BCB002='RVTPX42' and BCB005='F' and "
         "BCB004= 'gdMaster' order by BCB007 ",
         2,
         {},
         {}},
        {"LayoutReset",
         "update QORBCB set BCB005='F',BCB007=-1,BCB008='F' where BCB001='ADMIN'  and  "
         "BCB002='RVTPX42'  and  BCB004='gdMaster' ",
         -1, "SELECT COUNT(*) FROM QORBCB WHERE BCB007 = -1", 2},
        {"LayoutSaveInserts",
         "If not Exists(  Select * from QORBCB where BCB001='ADMIN' and BCB002='RVTPX42' and "
         "BCB003='JDF009' and BCB004='gdMaster' ) BEGIN    Insert into QORBCB   "
         "(BCB001,BCB002,BCB003,BCB004,BCB005,BCB007,BCB008,BCB010,BCB901,BCB903)  Values "
         "('ADMIN','RVTPX42','JDF009','gdMaster','F','2','F','RVTPX42','ADMIN','ADMIN') END ELSE  "
         "BEGIN    Update QORBCB set BCB005='F',BCB007='2',BCB008='F',BCB903='ADMIN'   where "
         "BCB001='ADMIN'     and BCB002='RVTPX42'     and BCB003='JDF009'     and "
         "BCB004='gdMaster' END ",
         -1, "SELECT BCB007 FROM QORBCB WHERE BCB003 = 'JDF009'", 2},
        {"LayoutSaveUpdates",
         "If not Exists(  Select * from QORBCB where BCB001='ADMIN' and BCB002='RVTPX42' and "
         "BCB003='JDF001' and BCB004='gdMaster' ) BEGIN    Insert into QORBCB   "
         "(BCB001,BCB002,BCB003,BCB004,BCB005,BCB007,BCB008,BCB010,BCB901,BCB903)  Values "
         "('ADMIN','RVTPX42','JDF001','gdMaster','T','-1','F','RVTPX42','ADMIN','U001') END ELSE  "
         "BEGIN    Update QORBCB set BCB005='T',BCB007='-1',BCB008='F',BCB903='U001'   where "
         "BCB001='ADMIN'     and BCB002='RVTPX42'     and BCB003='JDF001'     and "
         "BCB004='gdMaster' END ",
         -1, "SELECT BCB903 FROM QORBCB WHERE BCB003 = 'JDF001'", "U001"},
        {"LayoutDelete",
         "delete from QORBCB  where BCB001='ADMIN' and BCB002='RVTPX42' and BCB004='gdMaster' ", -1,
         "SELECT COUNT(*) FROM QORBCB", 0},
        {"TutorialCatalogue",
         "SELECT BCA002,BCA027,BCA028 FROM QORBCA where BCA002= 'RVTPX42'",
         1,
         {},
         {}},
        {"MapCount", "select count(*) from QORTRL where TRL003 = 'RVTPX42'", 1, {}, {}},
        {"KeyExists", "select * from NWFJDF where (JDF001='A01') ", 1, {}, {}},
        {"Numbering",
         "select MAXNO = max(JDF001) from NWFJDF where JDF001 like ( 'A%' )  ",
         1,
         {},
         {}},
    };
}

class HostShapes : public BackendTest
{
protected:
    // Seeds one running-program row, one side-entry row and two layout rows, which the delete and
    // layout shape cases then read, change or remove. A failed insert stops the test through
    // ASSERT.
    void SetUp() override
    {
        BackendTest::SetUp();
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("INSERT INTO QORBWA (BWA001, BWA002, BWA003) VALUES ('WS01', 'ADMIN', "
                           "'RVTPX42')"));
        ASSERT_TRUE(q.exec("INSERT INTO QORBGA (BGA001, BGA002, BGA003, BGA004) VALUES "
                           "('RVTPX42', 'A01', 1, 'a.pdf')"));
        ASSERT_TRUE(
            q.exec("INSERT INTO QORBCB (BCB001, BCB002, BCB003, BCB004, BCB005, BCB007, "
                   "BCB008) VALUES ('ADMIN', 'RVTPX42', 'JDF001', 'gdMaster', 'F', 0, 'T')"));
        ASSERT_TRUE(
            q.exec("INSERT INTO QORBCB (BCB001, BCB002, BCB003, BCB004, BCB005, BCB007, "
                   "BCB008) VALUES ('ADMIN', 'RVTPX42', 'JDF002', 'gdMaster', 'F', 1, 'F')"));
    }
};

TEST_P(HostShapes, EveryFrameworkStatementRunsAndLeavesItsEffect)
{
    for (const ShapeCase &c : shapeCases()) {
        SCOPED_TRACE(c.name);
        const QString reply = sql(c.statement);
        // A negative expectedRows marks a statement with no result rows, which the host answers
        // with TRUE instead of a recordset.
        if (c.expectedRows < 0) {
            EXPECT_EQ(reply, "TRUE");
        } else {
            const Recordset rs = parse(reply);
            EXPECT_EQ(rs.recordCount(), c.expectedRows);
            EXPECT_GT(rs.columnCount(), 0);
        }
        if (!c.check.isEmpty()) {
            // Both sides are compared as strings, so a COUNT read back as a different integer type
            // by each driver still equals the expected int, and text compares as text.
            EXPECT_EQ(scalar(c.check).toString(), c.expected.toString());
        }
    }
}

TEST_P(HostShapes, SysobjectsAnswersTablesAndTheUsageLogProcedure)
{
    Recordset rs =
        parse(sql("SELECT * FROM  sysobjects WHERE (name = 'SaveToQORBUE' or  name = 'QORBUE' )"));
    ASSERT_EQ(rs.recordCount(), 2);
    QStringList names;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        names << rs.value("name").toString();
    // Sorted because the catalogue query gives no fixed row order.
    names.sort();
    EXPECT_EQ(names, QStringList({"QORBUE", "SaveToQORBUE"}));

    // Without the log table the procedure is gone too, so the framework skips logging.
    QSqlQuery(db).exec("DROP TABLE QORBUE");
    // forget clears what the catalogue already knows, so the next sysobjects query reads the
    // dropped table's absence from the database.
    host->catalog().forget();
    EXPECT_EQ(parse(sql("SELECT * FROM  sysobjects WHERE (name = 'SaveToQORBUE' or  name = "
                        "'QORBUE' )"))
                  .recordCount(),
              0);
}

TEST_P(HostShapes, UsageLogStampsTimesAndKeepsQuotedValuesAsData)
{
    // A value holding a doubled quote and SQL stays one value in one row.
    EXPECT_EQ(sql(" exec dbo.SaveToQORBUE @BUE002='RVTPX42',@BUE003='JDF001',"
                  "@BUE004='O''Neil''); DELETE FROM NWFJDF; --',@BUE005='WS01',  @BUE006='2A', "
                  "@BUE007='', @BUE008='',@BUE901='ADMIN',@BUE903='ADMIN' "),
              "TRUE");
    // The doubled quote is undoubled once and the embedded DELETE stays part of the stored text;
    // the unchanged NWFJDF count of 5 shows it never ran.
    EXPECT_EQ(scalar("SELECT BUE004 FROM QORBUE").toString(), "O'Neil'); DELETE FROM NWFJDF; --");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NWFJDF").toInt(), 5);
    // The insert stamps BUE902 with millisecond precision, e.g. "2000-01-02 03:04:05.678", and
    // BUE904 must carry the same value.
    const QString stamp = scalar("SELECT BUE902 FROM QORBUE").toString();
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$")
                    .match(stamp)
                    .hasMatch())
        << stamp.toStdString();
    EXPECT_EQ(scalar("SELECT BUE904 FROM QORBUE").toString(), stamp);
}

TEST_P(HostShapes, LayoutRowsCarryBaseTableKeyAndDeclaredTypes)
{
    // Ordering by BCB007 puts the seeded JDF001 row (0) ahead of JDF002 (1).
    Recordset rs = parse(sql(" Select * from QORBCB where BCB001='ADMIN' and BCB002='RVTPX42' "
                             "and BCB005='F' and BCB004= 'gdMaster' order by BCB007 "));
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.value("BCB003").toString(), "JDF001");
    EXPECT_EQ(rs.value("BCB007").toInt(), 0);
    // The key column carries its base table, base column and key flag, so a later edit can be
    // mapped back to QORBCB; 30 is the width the column takes from its declaration.
    const int key = rs.columnIndex("BCB003");
    ASSERT_GE(key, 0);
    EXPECT_EQ(rs.column(key).name, "BCB003");
    EXPECT_EQ(rs.columnProperty(key, "BASETABLENAME").toString(), "QORBCB");
    EXPECT_EQ(rs.columnProperty(key, "BASECOLUMNNAME").toString(), "BCB003");
    EXPECT_TRUE(rs.columnProperty(key, "KEYCOLUMN").toBool());
    EXPECT_EQ(rs.column(key).size, 30);
    const int position = rs.columnIndex("BCB007");
    EXPECT_EQ(rs.column(position).type, qor::FieldType::Integer);
    EXPECT_FALSE(rs.columnProperty(position, "KEYCOLUMN").toBool());
    rs.moveNext();
    EXPECT_EQ(rs.value("BCB003").toString(), "JDF002");
}

TEST_P(HostShapes, NumberingQueryNamesItsColumnAndKeepsTheNumberWidth)
{
    // The T-SQL alias assignment must come back as a column named MAXNO. It keeps JDF001's width
    // of 6 and has no base table because it is computed; A02 is the highest A number in the demo
    // rows.
    Recordset rs =
        parse(sql("select MAXNO = max(JDF001) from NWFJDF where JDF001 like ( 'A%' )  "));
    ASSERT_EQ(rs.recordCount(), 1);
    ASSERT_EQ(rs.columnCount(), 1);
    EXPECT_EQ(rs.column(0).name, "MAXNO");
    EXPECT_EQ(rs.column(0).size, 6);
    EXPECT_TRUE(rs.columnProperty(0, "BASETABLENAME").isNull());
    EXPECT_EQ(rs.value("MAXNO").toString(), "A02");

    // An aggregate over no rows still returns one row, holding NULL.
    Recordset none = parse(sql("select MAXNO = max(JDF001) from NWFJDF where JDF001 like ( "
                               "'Z%' )  and JDF002='1231'"));
    ASSERT_EQ(none.recordCount(), 1);
    EXPECT_TRUE(none.value("MAXNO").isNull());
}

TEST_P(HostShapes, JoinedNameColumnsHaveNoBaseOfTheUpdatedTable)
{
    // The joined name column reports VMKNDA and NDA002 as its base, while the NWFJDF columns keep
    // NWFJDF and their key flag; JDF019 comes back as BCD with precision 13 and scale 4.
    Recordset rs = parse(sql("select NWFJDF.* , NDA02.NDA002 as JDF002C from NWFJDF left join "
                             "VMKNDA as NDA02 on (NDA02.NDA001=JDF002) where JDF001 = 'A01'"));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value("JDF002C").toString(), "商品存貨");
    const int name = rs.columnIndex("JDF002C");
    EXPECT_EQ(rs.columnProperty(name, "BASETABLENAME").toString(), "VMKNDA");
    EXPECT_EQ(rs.columnProperty(name, "BASECOLUMNNAME").toString(), "NDA002");
    const int code = rs.columnIndex("JDF001");
    EXPECT_EQ(rs.columnProperty(code, "BASETABLENAME").toString(), "NWFJDF");
    EXPECT_TRUE(rs.columnProperty(code, "KEYCOLUMN").toBool());
    EXPECT_EQ(rs.column(rs.columnIndex("JDF019")).type, qor::FieldType::BCD);
    EXPECT_EQ(rs.column(rs.columnIndex("JDF019")).precision, 13);
    EXPECT_EQ(rs.column(rs.columnIndex("JDF019")).scale, 4);
}

TEST_P(HostShapes, EmptyResultKeepsItsColumns)
{
    // A query that matches nothing still describes its three columns; BCA028 has a width of 255.
    Recordset rs = parse(sql("SELECT BCA002,BCA027,BCA028 FROM QORBCA where BCA002= 'NOPE'"));
    EXPECT_EQ(rs.recordCount(), 0);
    ASSERT_EQ(rs.columnCount(), 3);
    EXPECT_EQ(rs.column(2).name, "BCA028");
    EXPECT_EQ(rs.column(2).size, 255);
}

TEST_P(HostShapes, MaxRowsAndTopLimitTheRows)
{
    // A maxRows of 3 caps the reply, while 0 and -1 both mean no cap.
    EXPECT_EQ(parse(sql("select NDA001 from VMKNDA order by NDA001", 3)).recordCount(), 3);
    EXPECT_GE(parse(sql("select NDA001 from VMKNDA", 0)).recordCount(), 60);
    EXPECT_GE(parse(sql("select NDA001 from VMKNDA", -1)).recordCount(), 60);
    // TOP 2 limits the rows, and ISNULL supplies 'none' for the first account, which has no
    // NDA005.
    Recordset top = parse(sql("select top 2 NDA001, ISNULL(NDA005, 'none') as P from VMKNDA "
                              "order by NDA001"));
    ASSERT_EQ(top.recordCount(), 2);
    EXPECT_EQ(top.value("NDA001").toString(), "1");
    EXPECT_EQ(top.value("P").toString(), "none");
}

TEST_P(HostShapes, MissingTableAnswersTheMarker)
{
    // A count, a delete and a conditional insert on a missing table each get the one-row marker
    // instead of an exception.
    for (const QString &statement :
         {QStringLiteral("select count(*) from QORXYZ where XYZ001 = 'A'"),
          QStringLiteral("delete QORXYZ where XYZ001='A'"),
          QStringLiteral("If not Exists( Select * from QORXYZ where XYZ001='A') BEGIN Insert "
                         "into QORXYZ (XYZ001) Values ('A') END")}) {
        SCOPED_TRACE(statement.toStdString());
        Recordset rs = parse(sql(statement));
        ASSERT_EQ(rs.recordCount(), 1);
        EXPECT_EQ(rs.value(0).toString(), "TABLE NO EXIST");
    }
}

TEST_P(HostShapes, BranchFailureLeavesNothingBehind)
{
    // The first insert runs, the second names a missing table: neither stays.
    Recordset rs = parse(sql("IF NOT EXISTS (SELECT * FROM QORBWA WHERE BWA001 = 'WS09') BEGIN "
                             "INSERT INTO QORBWA (BWA001, BWA002, BWA003) VALUES ('WS09', 'A', "
                             "'B'); INSERT INTO QORXYZ (XYZ001) VALUES ('A') END"));
    // Both branch statements run as one unit: the marker comes back and the first insert is
    // undone, leaving zero WS09 rows.
    EXPECT_EQ(rs.value(0).toString(), "TABLE NO EXIST");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM QORBWA WHERE BWA001 = 'WS09'").toInt(), 0);
}

TEST_P(HostShapes, DatabaseErrorsRaiseWithTheDatabaseMessageAndAreLogged)
{
    host->requestLog().clear();
    try {
        // An unknown column raises with the database's own text; it is matched case-insensitively
        // because the backends differ in case.
        sql("select NDA001 from VMKNDA where NDA999 = 1");
        FAIL() << "no exception";
    } catch (const qor::EDatabaseError &e) {
        EXPECT_TRUE(e.message().contains("nda999", Qt::CaseInsensitive)) << e.what();
    }
    // The failed request is still logged, with its error filled in and no reply.
    ASSERT_EQ(host->requestLog().entries().size(), 1);
    EXPECT_FALSE(host->requestLog().entries().front().error.isEmpty());
    EXPECT_TRUE(host->requestLog().entries().front().reply.isEmpty());
}

TEST_P(HostShapes, LoggedRequestsNeverHoldAPassword)
{
    host->requestLog().clear();
    // The password stays whole in the database and in the reply, but both logged requests, and the
    // logged reply of the select, show it masked.
    EXPECT_EQ(sql("update QORBCA set BCA028 = 'Provider=PostgreSQL;Password=topsecret;Host=h' "
                  "where BCA002 = 'RVTPX42'"),
              "TRUE");
    EXPECT_EQ(parse(sql("select BCA028 from QORBCA where BCA002 = 'RVTPX42'")).value(0).toString(),
              "Provider=PostgreSQL;Password=topsecret;Host=h"); // the reply itself is whole
    ASSERT_EQ(host->requestLog().entries().size(), 2);
    for (const auto &entry : host->requestLog().entries()) {
        EXPECT_FALSE(entry.request.contains("topsecret"));
        EXPECT_FALSE(entry.reply.contains("topsecret"));
    }
    EXPECT_TRUE(host->requestLog().entries()[0].request.contains("Password=****"));
}

TEST_P(HostShapes, DuplicateKeyIsADatabaseError)
{
    // Inserting the existing key A01 must raise rather than be ignored, while a new key goes in
    // normally.
    EXPECT_THROW(sql("insert into NWFJDF (JDF001) values ('A01')"), qor::EDatabaseError);
    EXPECT_EQ(sql("insert into NWFJDF (JDF001, JDF002) values ('Z01', '1231')"), "TRUE");
    EXPECT_EQ(scalar("SELECT JDF002 FROM NWFJDF WHERE JDF001 = 'Z01'").toString(), "1231");
}

// Each backend from availableBackends gets its own instance of the suite, named by backendName.
INSTANTIATE_TEST_SUITE_P(Backends, HostShapes, testing::ValuesIn(availableBackends()), backendName);

class HostRequests : public BackendTest
{
protected:
    // Goes around the kind 0 sql helper so any request kind can be sent; if the host never writes
    // the reply, the result stays "unchanged".
    QString request(int kind, const QString &text)
    {
        QString reply = "unchanged";
        host->onLoadData(nullptr, kind, text, reply);
        return reply;
    }
    // Builds a kind 1 envelope with the code name, ID, MaxRows -1 and OrderBy, an optional filter
    // in CDATA, and numbered values. For example, {"5"} gives
    // "<Values><Value1>5</Value1></Values>".
    static QString codeRequest(const QString &name, const QString &id, const QString &filter,
                               const QStringList &values = {}, const QString &orderBy = {})
    {
        QString text = QStringLiteral("<QOR><Code Name=\"%1\" ID=\"%2\" MaxRows=\"-1\" "
                                      "OrderBy=\"%3\"/>")
                           .arg(name, id, orderBy);
        if (!filter.isEmpty())
            text += QStringLiteral("<Filter><![CDATA[%1]]></Filter>").arg(filter);
        text += "<Values>";
        for (int i = 0; i < values.size(); ++i)
            text += QStringLiteral("<Value%1>%2</Value%1>").arg(i + 1).arg(values[i]);
        return text + "</Values></QOR>";
    }
};

TEST_P(HostRequests, CodedQueryFindsAnAccountByFilter)
{
    Recordset rs = parse(request(1, codeRequest("VMKNDA", "001", "(NDA001='1141')")));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value("NDA001").toString(), "1141");
    EXPECT_EQ(rs.value("NDA002").toString(), "應收帳款");

    EXPECT_EQ(parse(request(1, codeRequest("VMKNDA", "001", "(NDA001='0000')"))).recordCount(), 0);
    // Inactive accounts are not offered.
    EXPECT_EQ(parse(request(1, codeRequest("VMKNDA", "001", "(NDA001='9999')"))).recordCount(), 0);
}

TEST_P(HostRequests, CodedQueryWithoutFilterListsAllInOrder)
{
    // Without a filter every active account is listed; descending order puts 7591 first.
    Recordset rs = parse(request(1, codeRequest("VMKNDA", "001", {}, {}, "NDA001 DESC")));
    ASSERT_GE(rs.recordCount(), 60);
    EXPECT_EQ(rs.value("NDA001").toString(), "7591");
}

TEST_P(HostRequests, CodedQueryValuesAreBoundNotInterpolated)
{
    // Code 002 takes its first value as a parameter: "5" matches at least eight accounts, the
    // first being 5111.
    Recordset rs = parse(request(1, codeRequest("VMKNDA", "002", {}, {"5"})));
    EXPECT_GE(rs.recordCount(), 8);
    EXPECT_EQ(rs.value("NDA001").toString(), "5111");
    // A value made to look like SQL is only a value: it matches nothing.
    EXPECT_EQ(parse(request(1, codeRequest("VMKNDA", "002", {}, {"5' OR '1'='1"}))).recordCount(),
              0);
}

TEST_P(HostRequests, CodedQueryRefusesFiltersThatAreNotOneCondition)
{
    // Each filter tries to end or widen the single condition, and each is refused. The account
    // count afterwards shows that none of them ran, and an OrderBy carrying a second statement and
    // an unknown query ID 777 are refused too.
    for (const QString &filter : {QStringLiteral("(NDA001='1101'); DELETE FROM VMKNDA"),
                                  QStringLiteral("1=1) UNION SELECT MSG001, MSG002 FROM QORMSG --"),
                                  QStringLiteral("NDA001 IN (SELECT NDA001 FROM VMKNDA) OR (1=1"),
                                  QStringLiteral("EXISTS (DELETE FROM VMKNDA)")}) {
        SCOPED_TRACE(filter.toStdString());
        EXPECT_THROW(request(1, codeRequest("VMKNDA", "001", filter)), qor::EDatabaseError);
    }
    EXPECT_GE(scalar("SELECT COUNT(*) FROM VMKNDA").toInt(), 60);
    EXPECT_THROW(request(1, codeRequest("VMKNDA", "001", {}, {}, "NDA001; DROP TABLE VMKNDA")),
                 qor::EDatabaseError);
    EXPECT_THROW(request(1, codeRequest("VMKNDA", "777", {})), qor::EDatabaseError);
}

TEST_P(HostRequests, MessageAndHelpTexts)
{
    // Kind 9 returns a message text by id and kind 8 a help text by program, with the program
    // matched case-insensitively; unknown ids and programs give an empty reply.
    EXPECT_EQ(request(9, "310051005"), "會計科目「%s」不存在，請重新輸入。");
    EXPECT_EQ(request(9, "110001005"), "確定要刪除這筆資料嗎？");
    EXPECT_EQ(request(9, "999999999"), "");
    EXPECT_EQ(request(8, "RVTPX42"), "進口常用分錄 RVTPX42 版本 1.0.0.1 ");
    EXPECT_EQ(request(8, "rvtpx42"), "進口常用分錄 RVTPX42 版本 1.0.0.1 ");
    EXPECT_EQ(request(8, "NOPE"), "");
}

TEST_P(HostRequests, MissingHostTablesGiveEmptyTextsAndTheMarker)
{
    // With the three host tables dropped and the catalogue forgotten, texts come back empty and
    // the coded query answers the marker instead of raising.
    QSqlQuery q(db);
    for (const char *table : {"QORMSG", "QORHLP", "QORCQD"})
        ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE %1").arg(table)));
    host->catalog().forget();
    EXPECT_EQ(request(9, "310051005"), "");
    EXPECT_EQ(request(8, "RVTPX42"), "");
    Recordset rs = parse(request(1, codeRequest("VMKNDA", "001", "(NDA001='1141')")));
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(0).toString(), "TABLE NO EXIST");
}

TEST_P(HostRequests, MalformedEnvelopesAndUnknownKindsRaise)
{
    // An unclosed envelope, an unexpected element, a kind 1 request with no Code element and the
    // unknown kind 5 all raise.
    EXPECT_THROW(request(0, "<QOR><ServerPack>"), qor::EDatabaseError);
    EXPECT_THROW(request(0, "<QOR><Other/></QOR>"), qor::EDatabaseError);
    EXPECT_THROW(request(1, "<QOR><Values/></QOR>"), qor::EDatabaseError);
    EXPECT_THROW(request(5, "anything"), qor::EDatabaseError);
}

INSTANTIATE_TEST_SUITE_P(Backends, HostRequests, testing::ValuesIn(availableBackends()),
                         backendName);

} // namespace
