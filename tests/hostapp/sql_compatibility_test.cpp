/*
 * Tests the SQL tokenizer and the SqlCompatibility translator that rewrites the framework's T-SQL
 * for SQLite and PostgreSQL. Token cases check literals, quoted names, comments and operators.
 * Translation cases compare the rewritten text for each dialect, the sysobjects catalogue query,
 * IF EXISTS splitting into a condition and branches, and the usage-log procedure becoming an
 * insert. A final set covers refused shapes and conditions from outside that must stay a single
 * expression.
 */
#include "hostapp/core/sql_compatibility.h"
#include "hostapp/core/sql_tokenizer.h"
#include "platform/core/exceptions.h"

#include <gtest/gtest.h>

using namespace qor::host;

namespace
{

struct TokenCase {
    const char *sql;
    std::vector<std::pair<SqlTokenKind, QString>> tokens;
};

TEST(SqlTokenizer, SplitsLiteralsNamesCommentsAndOperators)
{
    // A doubled quote and an N prefix stay inside one string token, ]] stays inside a bracketed
    // name, comments produce no tokens, a sign before a number is a separate symbol, and an @
    // parameter is a word.
    const std::vector<TokenCase> cases = {
        {"select 'it''s' , N'中文'",
         {{SqlTokenKind::Word, "select"},
          {SqlTokenKind::String, "'it''s'"},
          {SqlTokenKind::Symbol, ","},
          {SqlTokenKind::String, "N'中文'"}}},
        {"[Order Details].[Unit]]Price]",
         {{SqlTokenKind::QuotedName, "[Order Details]"},
          {SqlTokenKind::Symbol, "."},
          {SqlTokenKind::QuotedName, "[Unit]]Price]"}}},
        {"a -- note 'x\n/* block; 'y' */ b",
         {{SqlTokenKind::Word, "a"}, {SqlTokenKind::Word, "b"}}},
        {"x<>1.5e3 AND y>=-2",
         {{SqlTokenKind::Word, "x"},
          {SqlTokenKind::Symbol, "<>"},
          {SqlTokenKind::Number, "1.5e3"},
          {SqlTokenKind::Word, "AND"},
          {SqlTokenKind::Word, "y"},
          {SqlTokenKind::Symbol, ">="},
          {SqlTokenKind::Symbol, "-"},
          {SqlTokenKind::Number, "2"}}},
        {"@BUE002='a;b'",
         {{SqlTokenKind::Word, "@BUE002"},
          {SqlTokenKind::Symbol, "="},
          {SqlTokenKind::String, "'a;b'"}}},
    };
    for (const TokenCase &c : cases) {
        SCOPED_TRACE(c.sql);
        const SqlTokens tokens = tokenizeSql(QString::fromUtf8(c.sql));
        ASSERT_EQ(tokens.size(), c.tokens.size());
        for (size_t i = 0; i < tokens.size(); ++i) {
            EXPECT_EQ(tokens[i].kind, c.tokens[i].first) << i;
            EXPECT_EQ(tokens[i].text, c.tokens[i].second) << i;
        }
    }
    // stringValue undoubles quotes, and name removes the brackets and undoubles ]].
    EXPECT_EQ(tokenizeSql("'it''s'").front().stringValue(), "it's");
    EXPECT_EQ(tokenizeSql("[a]]b]").front().name(), "a]b");
}

TEST(SqlTokenizer, UnterminatedTextIsAnError)
{
    // Unclosed strings, brackets, double-quoted names and block comments throw, and so does
    // backtick quoting.
    for (const char *sql : {"select 'abc", "select [abc", "select \"abc", "a /* b", "select `x`"}) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(tokenizeSql(sql), qor::EDatabaseError);
    }
}

struct TranslateCase {
    const char *name;
    QString input;
    QString sqlite;
    QString postgres; // empty: same as sqlite
};

// Expects exactly one plain step and returns its SQL.
QString one(SqlDialect dialect, const QString &sql)
{
    const auto steps = SqlCompatibility(dialect).translate(sql);
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps.front().kind, CompatStatement::Kind::Plain);
    return steps.front().plain.sql;
}

TEST(SqlCompatibility, RewritesTheOriginalDialectTokenByToken)
{
    const QString sqliteNow = nowExpression(SqlDialect::SQLite);
    const QString pgNow = nowExpression(SqlDialect::PostgreSQL);
    // The output rejoins tokens with single blanks around operators, but none before an opening
    // parenthesis; for example, "like ( '2024%' )" becomes "like('2024%')". TOP n becomes a
    // trailing LIMIT n, dbo. is dropped, brackets go or become double quotes, and + becomes ||
    // only next to text. GETDATE becomes the dialect's now expression, N'' loses its N, and
    // literals pass through untouched.
    const std::vector<TranslateCase> cases = {
        {"DeleteWithoutFrom",
         "delete QORBGA where BGA001='RVTPX42' and BGA002='A;|B' ",
         "delete FROM QORBGA where BGA001 = 'RVTPX42' and BGA002 = 'A;|B'",
         {}},
        {"DeleteWithFrom",
         "delete from QORBCB  where BCB001='U' ",
         "delete from QORBCB where BCB001 = 'U'",
         {}},
        {"AliasAssignment",
         "select MAXNO = max(JDF001) from NWFJDF where JDF001 like ( '2024%' )  and JDF015='x'",
         "select max(JDF001) AS MAXNO from NWFJDF where JDF001 like('2024%') and JDF015 = 'x'",
         {}},
        {"TopOwnerAndBrackets",
         "SELECT TOP 5 [NDA001], dbo.VMKNDA.NDA002 FROM dbo.VMKNDA ORDER BY 1",
         "SELECT NDA001, VMKNDA.NDA002 FROM VMKNDA ORDER BY 1 LIMIT 5",
         {}},
        {"IsNullAndConcatenation",
         "select ISNULL(JDF002, '') + '-' + JDF001 from NWFJDF",
         "select COALESCE(JDF002, '') || '-' || JDF001 from NWFJDF",
         {}},
        {"NumbersStillAdd", "select NDA003 + 1 from VMKNDA", "select NDA003 + 1 from VMKNDA", {}},
        {"GetDateAndNationalText", "update QORBCB set BCB904 = GETDATE() where BCB001 = N'甲'",
         "update QORBCB set BCB904 = " + sqliteNow + " where BCB001 = '甲'",
         "update QORBCB set BCB904 = " + pgNow + " where BCB001 = '甲'"},
        {"NamesWithBlanks",
         "select [Order Details].x from [Order Details]",
         "select \"Order Details\".x from \"Order Details\"",
         {}},
        {"NestedSelects",
         "SELECT a = 1, b, c = (SELECT TOP 1 x FROM t) FROM u WHERE d = 2",
         "SELECT 1 AS a, b, (SELECT x FROM t LIMIT 1) AS c FROM u WHERE d = 2",
         {}},
        {"LiteralsStayAsTheyCame",
         "select * from T where A = 'x = y, TOP 3 FROM '' GETDATE()'",
         "select * from T where A = 'x = y, TOP 3 FROM '' GETDATE()'",
         {}},
        {"CommentsDropped", "select 1 -- trailing\n/* x */", "select 1", {}},
    };
    for (const TranslateCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(one(SqlDialect::SQLite, c.input), c.sqlite);
        EXPECT_EQ(one(SqlDialect::PostgreSQL, c.input),
                  c.postgres.isEmpty() ? c.sqlite : c.postgres);
    }
}

TEST(SqlCompatibility, SysobjectsBecomesACatalogueQuery)
{
    // sysobjects is replaced by a subquery over the dialect's catalogue, aliased sysobjects unless
    // the statement gives its own alias, as s does here.
    const QString sqlite =
        one(SqlDialect::SQLite, "SELECT * FROM  sysobjects where (name ='QORBCB')");
    EXPECT_TRUE(sqlite.contains("sqlite_master"));
    EXPECT_TRUE(sqlite.endsWith("AS sysobjects where(name = 'QORBCB')")) << sqlite.toStdString();
    const QString pg = one(SqlDialect::PostgreSQL, "SELECT * FROM sysobjects s where s.name = 'X'");
    EXPECT_TRUE(pg.contains("information_schema.tables"));
    EXPECT_TRUE(pg.endsWith(") s where s.name = 'X'")) << pg.toStdString();
}

TEST(SqlCompatibility, IfExistsSplitsIntoConditionAndBranches)
{
    // The statement becomes one conditional step with a negated flag, the inner SELECT as
    // condition, and branches split at semicolons; the bare delete gains FROM.
    const auto steps = SqlCompatibility(SqlDialect::SQLite)
                           .translate("If not Exists(  Select * from QORBCB where BCB001='A' ) "
                                      "BEGIN    Insert into QORBCB (BCB001) Values ('A') END ELSE  "
                                      "BEGIN    Update QORBCB set BCB005='F' where BCB001='A'; "
                                      "delete QORBWA END ");
    ASSERT_EQ(steps.size(), 1u);
    const CompatStatement &s = steps.front();
    EXPECT_EQ(s.kind, CompatStatement::Kind::Conditional);
    EXPECT_TRUE(s.negated);
    EXPECT_EQ(s.condition.sql, "Select * from QORBCB where BCB001 = 'A'");
    ASSERT_EQ(s.thenBranch.size(), 1u);
    EXPECT_EQ(s.thenBranch[0].sql, "Insert into QORBCB(BCB001) Values('A')");
    ASSERT_EQ(s.elseBranch.size(), 2u);
    EXPECT_EQ(s.elseBranch[0].sql, "Update QORBCB set BCB005 = 'F' where BCB001 = 'A'");
    EXPECT_EQ(s.elseBranch[1].sql, "delete FROM QORBWA");

    // Without BEGIN/END only the next statement is the branch; the select after the semicolon is a
    // separate step that returns rows.
    const auto plain = SqlCompatibility(SqlDialect::SQLite)
                           .translate("IF EXISTS (select 1 from T) update T set A = 1; select 2");
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_FALSE(plain[0].negated);
    ASSERT_EQ(plain[0].thenBranch.size(), 1u);
    EXPECT_TRUE(plain[0].elseBranch.empty());
    EXPECT_TRUE(plain[1].plain.returnsRows);
}

TEST(SqlCompatibility, UsageLogProcedureBecomesAnInsertOfTheSameLiterals)
{
    // Named arguments go to their own columns in a fixed order, absent ones become '', and BUE902
    // and BUE904 get the now expression; positional arguments fill BUE002, BUE003 and BUE004 in
    // turn.
    const QString sql = one(SqlDialect::SQLite,
                            " exec dbo.SaveToQORBUE @BUE002='P',@BUE006='2A',  @BUE004='a''b' ");
    const QString now = nowExpression(SqlDialect::SQLite);
    EXPECT_EQ(sql,
              "INSERT INTO QORBUE(BUE002, BUE003, BUE004, BUE005, BUE006, BUE007, BUE008, "
              "BUE901, BUE902, BUE903, BUE904) VALUES('P', '', 'a''b', '', '2A', '', '', '', " +
                  now + ", '', " + now + ")");
    const QString positional = one(SqlDialect::PostgreSQL, "EXECUTE SaveToQORBUE 'P', 'K', 'V'");
    EXPECT_TRUE(positional.contains("VALUES('P', 'K', 'V', '',")) << positional.toStdString();
}

TEST(SqlCompatibility, UnsupportedShapesAreRefused)
{
    // Refused: IF without EXISTS, other procedures, unknown, non-literal or repeated parameters,
    // an unclosed BEGIN, a lone END, unbalanced parentheses, empty input, a nested IF and a
    // non-numeric TOP.
    for (const char *sql :
         {"IF 1=1 BEGIN select 1 END", "exec sp_who", "exec SaveToQORBUE @BUE999='x'",
          "exec SaveToQORBUE @BUE002=BUE003", "exec SaveToQORBUE @BUE002='a', @BUE002='b'",
          "IF EXISTS (select 1) BEGIN select 1", "END", "select (1", "select 1)", "",
          "IF EXISTS (select 1) BEGIN IF EXISTS (select 2) select 3 END",
          "select top x a from t"}) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(SqlCompatibility(SqlDialect::SQLite).translate(sql), qor::EDatabaseError);
    }
}

TEST(SqlCompatibility, ConditionsFromOutsideMustBeOneExpression)
{
    const SqlCompatibility compat(SqlDialect::PostgreSQL);
    // A filter is translated like any other SQL, and a semicolon inside a literal is allowed;
    // empty input stays empty.
    EXPECT_EQ(compat.translateCondition("(NDA001='1101')"), "(NDA001 = '1101')");
    EXPECT_EQ(compat.translateCondition("ISNULL([NDA005],'') = ''"), "COALESCE(NDA005, '') = ''");
    EXPECT_EQ(compat.translateCondition("NDA002 like '%; drop table x%'"),
              "NDA002 like '%; drop table x%'");
    EXPECT_EQ(compat.translateCondition(""), "");
    // Statement ends, breaking out of the outer parentheses, INTO, UNION, unbalanced parentheses,
    // SET, FOR UPDATE and backticks are all refused.
    for (const char *bad : {"1=1; drop table VMKNDA", "1=1) or (1=1", "a in (select b into c)",
                            "1=1 union select 1", "(1=1", "pg_sleep(1) IS NULL OR SET",
                            "a IN (SELECT b FROM c FOR UPDATE LOCK)", "1=1 `x`"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(compat.translateCondition(bad), qor::EDatabaseError);
    }
}

} // namespace
