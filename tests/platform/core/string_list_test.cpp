/*
 * Tests StringList, a list of lines that carries an optional QVariant object beside each line. The
 * cases cover splitting and joining text on line breaks, bounds checks that throw
 * EStringListError, case-aware search, name=value access, comma and delimited text with quoting,
 * and stable sorting. They also check which operations count as whole replacements. A subclass
 * sees those through the virtual assign, setText and clear.
 */
#include "platform/core/string_list.h"

#include <gtest/gtest.h>

using namespace qor;

TEST(StringList, SetTextSplitsOnEveryLineBreakKind)
{
    struct Case {
        QString text;
        QStringList lines;
    };
    // CR, LF and CRLF each count as one break, and a break at the very end closes the last line
    // rather than opening a new one. So "a\n" is one line, "a\n\n" is two and "\n" is a single
    // empty line.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n\n", {"a", ""}},
        {"\n", {""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
    };
    for (const Case &c : cases) {
        StringList list;
        list.setText(c.text);
        EXPECT_EQ(list.toQStringList(), c.lines) << c.text.toStdString();
    }
}

TEST(StringList, TextEndsEveryLineWithLineFeedAndReadsBack)
{
    StringList list{"one", "", "three"};
    // text() writes LF after every line, the last included, so an empty middle line shows as two
    // LFs in a row.
    EXPECT_EQ(list.text(), "one\n\nthree\n");
    StringList copy;
    copy.setText(list.text());
    EXPECT_EQ(copy.toQStringList(), list.toQStringList());
    EXPECT_EQ(StringList().text(), "");
}

TEST(StringList, LineEditingKeepsObjectsAlongsideLines)
{
    StringList list;
    // add and addObject return the index of the new line. A line added without an object reads
    // back an invalid QVariant, as object(1) shows.
    EXPECT_EQ(list.add("b"), 0);
    EXPECT_EQ(list.addObject("c", 3), 1);
    list.insertObject(0, "a", 1);
    list.insert(3, "d");
    ASSERT_EQ(list.toQStringList(), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(list.object(0).toInt(), 1);
    EXPECT_FALSE(list.object(1).isValid());
    EXPECT_EQ(list.object(2).toInt(), 3);

    // Removing a line removes its object with it, so object 3 moves down to index 1 together with
    // "c".
    list.removeAt(1);
    EXPECT_EQ(list.toQStringList(), QStringList({"a", "c", "d"}));
    EXPECT_EQ(list.object(1).toInt(), 3);
    EXPECT_EQ(list.indexOfObject(3), 1);

    list.set(1, "C");
    EXPECT_EQ(list[1], "C");
    EXPECT_EQ(list.object(1).toInt(), 3); // changing the line keeps its object

    // move(0, 2) takes line and object out of index 0 and reinserts them at 2, so {a, C, d}
    // becomes {C, d, a}.
    list.move(0, 2);
    EXPECT_EQ(list.toQStringList(), QStringList({"C", "d", "a"}));
    EXPECT_EQ(list.object(2).toInt(), 1);
}

TEST(StringList, IndexOutsideTheListRaisesListError)
{
    StringList list{"x"};
    try {
        list.at(-1);
        FAIL() << "no error";
    } catch (const EStringListError &e) {
        // The message quotes the offending index in parentheses.
        EXPECT_EQ(e.message(), "List index out of bounds (-1)");
    }
    EXPECT_THROW(list.at(1), EStringListError);
    EXPECT_THROW(list.set(1, "y"), EStringListError);
    EXPECT_THROW(list.removeAt(5), EStringListError);
    EXPECT_THROW(list.insert(2, "y"), EStringListError);
    EXPECT_THROW(list.object(1), EStringListError);
    // Insert positions run from 0 to count, one past the last readable index. On a one-line list,
    // insert(1) appends while insert(2) throws.
    EXPECT_NO_THROW(list.insert(1, "end")); // inserting at count appends
    EXPECT_EQ(list.count(), 2);
}

TEST(StringList, IndexOfIgnoresCaseUnlessCaseSensitive)
{
    StringList list{"Alpha", "beta", "ALPHA"};
    // By default indexOf compares without case and returns the first match, so "alpha" finds index
    // 0 rather than 2.
    EXPECT_EQ(list.indexOf("alpha"), 0);
    EXPECT_EQ(list.indexOf("BETA"), 1);
    EXPECT_EQ(list.indexOf("gamma"), -1);
    list.setCaseSensitive(true);
    EXPECT_EQ(list.indexOf("ALPHA"), 2);
    EXPECT_EQ(list.indexOf("alpha"), -1);
}

TEST(StringList, NamesAndValuesSplitAtTheFirstEquals)
{
    // The name is the text before the first "=" and the value is everything after it, so a value
    // may itself hold "=". "=nameless" has an empty name that value("") finds. A line with no "="
    // has an empty name and value. Name lookup ignores case like indexOf.
    StringList list{"Server=db1", "Conn=Provider=SQLOLEDB;Data=x", "plain", "=nameless"};
    EXPECT_EQ(list.name(0), "Server");
    EXPECT_EQ(list.valueFromIndex(1), "Provider=SQLOLEDB;Data=x");
    EXPECT_EQ(list.name(2), "");
    EXPECT_EQ(list.valueFromIndex(2), "");
    EXPECT_EQ(list.value("server"), "db1");
    EXPECT_EQ(list.value("CONN"), "Provider=SQLOLEDB;Data=x");
    EXPECT_EQ(list.value(""), "nameless");
    EXPECT_EQ(list.value("missing"), "");
    EXPECT_EQ(list.indexOfName("plain"), -1); // a line without "=" has no name
}

TEST(StringList, SetValueChangesAddsOrRemovesTheNamedLine)
{
    StringList list{"A=1", "B=2"};
    // setValue matches the name without case and rewrites the whole line using the name as passed,
    // so "B=2" becomes "b=20". An unknown name is appended, and an empty value deletes the
    // matching line.
    list.setValue("b", "20");
    list.setValue("C", "3");
    EXPECT_EQ(list.toQStringList(), QStringList({"A=1", "b=20", "C=3"}));
    list.setValue("a", "");
    EXPECT_EQ(list.toQStringList(), QStringList({"b=20", "C=3"}));
    list.setValue("missing", ""); // nothing to remove
    EXPECT_EQ(list.count(), 2);
}

TEST(StringList, CommaTextQuotesItemsThatNeedIt)
{
    struct Case {
        QStringList lines;
        QString comma;
    };
    // In these cases an item is quoted when it holds a blank, a comma or a quote, and inner quotes
    // are doubled. An empty item between others stays bare, as in "a,,b". A lone empty item is
    // written as a quoted empty string so it reads back differently from an empty list.
    const Case cases[] = {
        {{"a", "b", "c"}, "a,b,c"},
        {{"a b", "c"}, "\"a b\",c"},
        {{"x,y", "say \"hi\""}, "\"x,y\",\"say \"\"hi\"\"\""},
        {{"a", "", "b"}, "a,,b"},
        {{""}, "\"\""},
        {{}, ""},
        {{"中文", "名稱"}, "中文,名稱"},
    };
    for (const Case &c : cases) {
        const StringList list = StringList::fromQStringList(c.lines);
        EXPECT_EQ(list.commaText(), c.comma);
        StringList back;
        back.setCommaText(c.comma);
        EXPECT_EQ(back.toQStringList(), c.lines) << c.comma.toStdString();
    }
}

TEST(StringList, DelimitedTextReadsBlanksAsSeparatorsUnlessStrict)
{
    struct Case {
        QString text;
        QChar delimiter;
        bool strict;
        QStringList lines;
    };
    // Unless strict, blanks also separate items and are trimmed around them, so "a b,c" yields
    // three items; strict mode splits only on the delimiter. A trailing delimiter leaves an empty
    // last item, an all-blank text yields none, and a quoted item keeps delimiters inside it.
    const Case cases[] = {
        {"a b,c", ',', false, {"a", "b", "c"}},
        {"a b,c", ',', true, {"a b", "c"}},
        {"  a , b  ", ',', false, {"a", "b"}},
        {"a;b;", ';', false, {"a", "b", ""}},
        {"a;\"b;c\";d", ';', true, {"a", "b;c", "d"}},
        {"a|b", '|', false, {"a", "b"}},
        {"   ", ',', false, {}},
    };
    for (const Case &c : cases) {
        StringList list;
        list.setDelimitedText(c.text, c.delimiter, '"', c.strict);
        EXPECT_EQ(list.toQStringList(), c.lines) << c.text.toStdString();
    }
    // delimitedText quotes only the item that contains the delimiter.
    EXPECT_EQ(StringList({"a", "b;c"}).delimitedText(';'), "a;\"b;c\"");
}

TEST(StringList, SortIsStableAndFollowsTheCaseRule)
{
    StringList list;
    list.addObject("b", 1);
    list.addObject("A", 2);
    list.addObject("a", 3);
    list.addObject("C", 4);
    // Sorting carries each object with its line and keeps ties in their original order. Without
    // case "A" and "a" tie, so they stay as added, with object 2 before object 3.
    list.sort();
    EXPECT_EQ(list.toQStringList(), QStringList({"A", "a", "b", "C"}));
    EXPECT_EQ(list.object(0).toInt(), 2);
    EXPECT_EQ(list.object(1).toInt(), 3);
    EXPECT_EQ(list.object(3).toInt(), 4);

    StringList exact{"b", "a", "B"};
    exact.setCaseSensitive(true);
    exact.sort();
    // With case sensitivity on, the upper-case "B" sorts before both lower-case lines.
    EXPECT_EQ(exact.toQStringList(), QStringList({"B", "a", "b"}));
}

namespace
{

// A list that re-reads its whole content whenever it is replaced, the way an interpreter
// over script lines does.
class WatchingList : public StringList
{
public:
    void assign(const StringList &source) override
    {
        StringList::assign(source);
        // Recording text() after the base call captures what the derived list sees once the
        // replacement has finished.
        seen.append(text());
    }
    void setText(const QString &value) override
    {
        StringList::setText(value);
        seen.append(text());
    }
    void clear() override
    {
        StringList::clear();
        seen.append(text());
    }
    QStringList seen;
};

} // namespace

TEST(StringList, DerivedListSeesCompleteContentAfterEachReplacement)
{
    WatchingList list;
    StringList &base = list;
    // Calls go through a base-class reference, so the overrides are reached only by virtual
    // dispatch.
    base.setText("x\ny");
    base.assign(StringList{"p", "q", "r"});
    base.clear();
    EXPECT_EQ(list.seen, QStringList({"x\ny\n", "p\nq\nr\n", ""}));

    // Single-line changes and delimited text are not whole replacements.
    list.add("z");
    list.set(0, "w");
    // setCommaText replaces the content without reaching any of the three overrides, which is why
    // seen still holds three entries.
    list.setCommaText("m,n");
    EXPECT_EQ(list.seen.size(), 3);
    EXPECT_EQ(list.text(), "m\nn\n");
}

TEST(StringList, AssignCopiesLinesAndObjectsAndToleratesItself)
{
    StringList source;
    source.addObject("a", 7);
    source.add("b");
    StringList target{"old"};
    target.assign(source);
    EXPECT_TRUE(target == source);
    // Assigning a list to itself keeps its content instead of clearing it first.
    target.assign(target);
    EXPECT_EQ(target.toQStringList(), QStringList({"a", "b"}));
    target.addStrings(target);
    EXPECT_EQ(target.toQStringList(), QStringList({"a", "b", "a", "b"}));
    EXPECT_EQ(target.object(2).toInt(), 7);
}
