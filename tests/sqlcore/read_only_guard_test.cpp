/*
 * Checks checkReadOnlyCondition, which takes a condition text, a dialect and a label for its
 * messages, and throws EDatabaseError unless the text is one read-only expression. Semicolons,
 * keywords and comment markers inside literals or comments count as data. Refusals include a
 * statement separator outside quotes, unbalanced parentheses, an unterminated comment and any
 * keyword that writes, widens the query or changes the session.
 */
#include "platform/core/exceptions.h"
#include "sqlcore/read_only_guard.h"

#include <gtest/gtest.h>

using namespace qor::sql;

namespace
{

// An empty mentions means the case must be accepted; otherwise the error must contain it.
struct GuardCase {
    Dialect dialect;
    const char *text;
    const char *mentions; // empty: accepted
};

TEST(ReadOnlyGuard, AcceptsOneReadOnlyConditionAndRefusesEverythingElse)
{
    // The dialect decides where a literal ends. E'\'' and $q$…$q$ close before the semicolon, so
    // it counts. "1=1) OR (1=1" is balanced in count but closes first, and would break out of any
    // bracket placed around the condition.
    const GuardCase cases[] = {
        {Dialect::SQLite, "JDF001 = 'A01' AND (JDF002 LIKE '1%')", ""},
        {Dialect::SQLite, "JDF002 = 'x; DROP TABLE NWFJDF'", ""},
        {Dialect::PostgreSQL, "JDF001 = 'set' -- union\n", ""},
        {Dialect::SqlServer, "ISNULL([NDA005],'') = ''", ""},
        {Dialect::SQLite, "1=1; DROP TABLE NWFJDF", "\";\""},
        {Dialect::SQLite, "[JDF001] = 'x'; DROP TABLE NWFJDF", "\";\""},
        {Dialect::PostgreSQL, "JDF001 = E'\\''; DROP TABLE NWFJDF; --'", "\";\""},
        {Dialect::PostgreSQL, "JDF001 = $q$x$q$; DROP TABLE NWFJDF", "\";\""},
        {Dialect::SQLite, "1=1) OR (1=1", "unbalanced"},
        {Dialect::SQLite, "(1=1", "unbalanced"},
        {Dialect::SQLite, "1=1 /* never closed", "unterminated comment"},
    };
    for (const GuardCase &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            checkReadOnlyCondition(QString::fromUtf8(c.text), c.dialect, "filter");
            EXPECT_STREQ(c.mentions, "") << "accepted";
        } catch (const qor::EDatabaseError &e) {
            // Testing *c.mentions first makes an accepted case that throws fail, since
            // contains("") is always true.
            EXPECT_TRUE(*c.mentions && e.message().contains(c.mentions)) << qPrintable(e.message());
        }
    }
}

// Both lists the host and the server kept apart are refused by the one guard, in any case.
TEST(ReadOnlyGuard, RefusesEveryWordThatWritesWidensOrChangesTheSession)
{
    // Each word sits inside a subquery, so only the keyword check can refuse it. Mixed case
    // ("update", "Union") must still be refused, and the message quotes the word as written.
    const char *words[] = {"INSERT",     "update",  "DELETE",   "MERGE",     "UPSERT",  "DROP",
                           "ALTER",      "CREATE",  "TRUNCATE", "GRANT",     "REVOKE",  "EXEC",
                           "EXECUTE",    "CALL",    "ATTACH",   "DETACH",    "PRAGMA",  "VACUUM",
                           "REINDEX",    "COPY",    "INTO",     "LOCK",      "SET",     "RESET",
                           "BEGIN",      "COMMIT",  "ROLLBACK", "SAVEPOINT", "RELEASE", "PREPARE",
                           "DEALLOCATE", "DECLARE", "LISTEN",   "NOTIFY",    "Union",   "IF"};
    for (const char *word : words) {
        SCOPED_TRACE(word);
        const QString text = QStringLiteral("a IN (SELECT b %1 c)").arg(word);
        try {
            checkReadOnlyCondition(text, Dialect::SQLite, "order");
            ADD_FAILURE() << "accepted";
        } catch (const qor::EDatabaseError &e) {
            EXPECT_EQ(
                e.message(),
                QStringLiteral("The order may only read data: \"%1\" is not allowed").arg(word));
        }
    }
    // Inside quotes or as part of a longer name the words are data.
    EXPECT_NO_THROW(checkReadOnlyCondition("SETTLED = 'DROP' AND \"SET\" = 1 AND INTO_X = 2",
                                           Dialect::PostgreSQL, "filter"));
}

} // namespace
