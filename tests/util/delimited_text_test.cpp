/*
 * Checks three semicolon-style list helpers: SplitFirst cuts text at the first delimiter, TokenAt
 * picks the nth piece, and TokenCount counts the split steps.
 */
#include "util/delimited_text.h"

#include <gtest/gtest.h>

namespace
{

struct SplitCase {
    const char *text;
    const char *delimiter;
    const char *head;
    const char *rest;
};

TEST(SplitFirst, CutsAtTheFirstDelimiter)
{
    const SplitCase cases[] = {
        {"A;B;C", ";", "A", "B;C"},
        {";B", ";", "", "B"},
        {"A;", ";", "A", ""},
        {"ABC", ";", "ABC", ""},
        {"", ";", "", ""},
        {"09:30", ":", "09", "30"},
        {"A;;B;;C", ";;", "A", "B;;C"},
        {"進口;分錄", ";", "進口", "分錄"},
    };
    for (const SplitCase &c : cases) {
        QString text = QString::fromUtf8(c.text);
        // head starts as "stale" to prove SplitFirst always overwrites it. text is in-out and
        // keeps only what follows the delimiter; a multi-character delimiter is removed whole.
        QString head = QStringLiteral("stale");
        SplitFirst(text, QString::fromUtf8(c.delimiter), head);
        EXPECT_EQ(head, QString::fromUtf8(c.head)) << c.text;
        EXPECT_EQ(text, QString::fromUtf8(c.rest)) << c.text;
    }
}

TEST(TokenAt, PicksTheNthToken)
{
    struct Case {
        const char *text;
        int n;
        const char *token;
    };
    // n is 1-based, and 0, negative or past-the-end gives empty. The empty piece between two
    // delimiters counts, so "A;;B" has B third.
    const Case cases[] = {
        {"A;B;C", 1, "A"}, {"A;B;C", 3, "C"}, {"A;B;C", 4, ""}, {"A;B;C", 0, ""},
        {"A;B;C", -1, ""}, {"A;;B", 2, ""},   {"A;;B", 3, "B"}, {"", 1, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TokenAt(QString::fromUtf8(c.text), QStringLiteral(";"), c.n),
                  QString::fromUtf8(c.token))
            << c.text << " #" << c.n;
}

TEST(TokenCount, CountsSplitSteps)
{
    struct Case {
        const char *text;
        int count;
    };
    // A trailing delimiter adds no piece ("A;B;" is 2), yet ";" alone counts 1 and empty text 0.
    const Case cases[] = {{"A;B", 2}, {"A;;B", 3}, {"A;B;", 2}, {"", 0}, {";", 1}, {"A", 1}};
    for (const Case &c : cases)
        EXPECT_EQ(TokenCount(QString::fromUtf8(c.text), QStringLiteral(";")), c.count) << c.text;
}

} // namespace
