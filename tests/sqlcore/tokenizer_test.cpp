/*
 * Checks that tokenize splits SQL text into typed tokens under each dialect's quoting rules. Each
 * token keeps its text and character position, and tokenize raises an error labelled with the
 * caller's name when a string, quoted name or comment never closes, or a character fits no token.
 * significantTokens drops blanks and comments. joinTokens rebuilds readable text that must
 * tokenize back to the same kinds, and matchingParenthesis pairs brackets by index.
 */
#include "platform/core/exceptions.h"
#include "sqlcore/tokenizer.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace qor::sql;

namespace
{

// Renders each token as a letter and its text. The letter table is indexed by the numeric value of
// Token::kind, so it must follow the enum's order.
QString kinds(const Tokens &tokens)
{
    static const char *names[] = {"W", "Q", "S", "N", "Y", "C", "_", "R"};
    QStringList out;
    for (const Token &t : tokens)
        out.append(QString::fromLatin1(names[int(t.kind)]) + u':' + t.text);
    return out.join(u' ');
}

struct TokenCase {
    Dialect dialect;
    const char *sql;
    // In the refusal test, tokens holds the fragment the error must contain instead.
    const char *tokens; // significant tokens as kind:text
};

TEST(Tokenizer, SplitsByEachDialectsQuotingRules)
{
    // SQL Server: N'…' is one string, ]] escapes a bracket, @ and # start words, "--" comments are
    // dropped, and -2 is a symbol then a number. SQLite accepts backticks, brackets and double
    // quotes as names, but its N'x' splits into a word and a string. PostgreSQL: E'' takes
    // backslash escapes, block comments nest, and brackets are symbols. $1 is a symbol then a
    // number, while $ inside a word stays in it.
    const TokenCase cases[] = {
        {Dialect::SqlServer, "select N'中文', [a]]b].x", "W:select S:N'中文' Y:, Q:[a]]b] Y:. W:x"},
        {Dialect::SqlServer, "@BUE002='a;b' -- c\n#tmp", "W:@BUE002 Y:= S:'a;b' W:#tmp"},
        {Dialect::SqlServer, "x<>1.5e3 AND y>=-2", "W:x Y:<> N:1.5e3 W:AND W:y Y:>= Y:- N:2"},
        {Dialect::SQLite, "`a b` = [c] || \"d\"\"e\"", "Q:`a b` Y:= Q:[c] Y:|| Q:\"d\"\"e\""},
        {Dialect::SQLite, "N'x'", "W:N S:'x'"},
        {Dialect::PostgreSQL, "E'it\\'s' || $q$a;b$q$", "S:E'it\\'s' Y:|| S:$q$a;b$q$"},
        {Dialect::PostgreSQL, "a::text /* x /* y */ z */ b", "W:a Y::: W:text W:b"},
        {Dialect::PostgreSQL, "a[1] = $1", "W:a Y:[ N:1 Y:] Y:= Y:$ N:1"},
        {Dialect::PostgreSQL, "col$x", "W:col$x"},
    };
    for (const TokenCase &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(kinds(significantTokens(tokenize(QString::fromUtf8(c.sql), c.dialect))),
                  QString::fromUtf8(c.tokens));
    }
}

TEST(Tokenizer, KeepsBlanksAndCommentsWithTheirPositions)
{
    const Tokens all = tokenize("a /*c*/ b", Dialect::SQLite);
    EXPECT_EQ(kinds(all), "W:a _:  C:/*c*/ _:  W:b");
    EXPECT_EQ(all[4].position, 8);
}

TEST(Tokenizer, UnquotesNamesAndStrings)
{
    // name() strips the delimiters and undoubles the closing one. stringValue() also drops the N
    // prefix.
    EXPECT_EQ(tokenize("[a]]b]", Dialect::SqlServer).front().name(), "a]b");
    EXPECT_EQ(tokenize("\"a\"\"b\"", Dialect::PostgreSQL).front().name(), "a\"b");
    EXPECT_EQ(tokenize("'it''s'", Dialect::SQLite).front().stringValue(), "it's");
    EXPECT_EQ(tokenize("N'it''s'", Dialect::SqlServer).front().stringValue(), "it's");
}

TEST(Tokenizer, RefusesWhatNoTokenOfTheDialectCanHold)
{
    const TokenCase cases[] = {
        {Dialect::SqlServer, "select 'abc", "unterminated string"},
        {Dialect::SqlServer, "select [abc", "unterminated quoted name"},
        {Dialect::SQLite, "select \"abc", "unterminated quoted name"},
        {Dialect::SQLite, "a /* b", "unterminated comment"},
        {Dialect::PostgreSQL, "a /* b /* c */", "unterminated comment"},
        {Dialect::PostgreSQL, "$q$ never", "unterminated dollar-quoted string"},
        {Dialect::PostgreSQL, "E'a\\'", "unterminated string"},
        {Dialect::SqlServer, "select `x`", "unexpected character '`'"},
        {Dialect::PostgreSQL, "select `x`", "unexpected character '`'"},
    };
    for (const TokenCase &c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            // The third argument is the label that starts the message, "The filter has".
            tokenize(c.sql, c.dialect, "filter");
            ADD_FAILURE() << "accepted";
        } catch (const qor::EDatabaseError &e) {
            EXPECT_TRUE(e.message().contains(c.tokens)) << qPrintable(e.message());
            EXPECT_TRUE(e.message().startsWith("The filter has")) << qPrintable(e.message());
        }
    }
}

TEST(Tokenizer, JoinsTokensReadablyAndMatchesParentheses)
{
    // Spacing is normalised: no blank before "(" or inside parentheses, and none before a comma or
    // dot. A blank is restored between ")" and "from".
    const Tokens t = significantTokens(tokenize("select  f ( a , b.c )from t", Dialect::SQLite));
    EXPECT_EQ(joinTokens(t), "select f(a, b.c) from t");
    // Indexes count significant tokens: "(" at 2 pairs with ")" at 8. An unclosed parenthesis
    // gives -1.
    EXPECT_EQ(matchingParenthesis(t, 2), 8);
    EXPECT_EQ(matchingParenthesis(significantTokens(tokenize("(a", Dialect::SQLite)), 0), -1);
}

// The joined text is what runs, so it must read back as the very tokens that were checked:
// a number against a "." would otherwise become another number.
TEST(Tokenizer, JoinedTextReadsBackAsTheSameTokens)
{
    // Without the kept blank, "1 . 5" would rejoin as 1.5, a single number token, and the kind
    // lists would differ.
    for (const char *sql : {"select 1 . 5", "select a . 5", "select 1 . b", "select t.c, 2.5"}) {
        const Tokens once = significantTokens(tokenize(sql, Dialect::SqlServer));
        const QString joined = joinTokens(once);
        const Tokens again = significantTokens(tokenize(joined, Dialect::SqlServer));
        EXPECT_EQ(kinds(again), kinds(once)) << sql << " joined as " << joined.toStdString();
    }
}

} // namespace
