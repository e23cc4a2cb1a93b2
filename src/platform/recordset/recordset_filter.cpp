/*
 * Parses sort text and filter text against a recordset's columns and gives the single ordering
 * both rely on. compareColumnValues orders Null before any value, then compares by the column's
 * type. parseSortText turns sort text into column indexes with a direction. FilterParser reads
 * filter text by recursive descent into RecordsetFilter's flat node list, adding each node after
 * its children, so the root is always the last node. matches evaluates that root against one row's
 * values. Every error raises EDatabaseError quoting the whole text.
 */
#include "platform/recordset/recordset_filter.h"

#include "platform/core/exceptions.h"
#include "platform/recordset/recordset_types.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace qor
{

namespace
{

// First column whose name matches, ignoring case; -1 when none does.
int columnOf(const QList<RecordsetColumn> &columns, const QString &name)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Three-way result from operator< alone, so it works for dates, times and byte arrays as well as
// numbers.
template <typename T> int order(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

int compareColumnValues(const RecordsetColumn &column, const QVariant &a, const QVariant &b)
{
    const bool aNull = a.isNull(), bNull = b.isNull();
    // Null sorts first: a Null a against a non-null b gives order(false, true) = -1, and two Nulls
    // are equal.
    if (aNull || bNull)
        return order(!aNull, !bNull);
    switch (column.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Word:
    case FieldType::AutoInc:
    case FieldType::Boolean:
        // Boolean is ordered as an integer, so false comes before true.
        return order(a.toLongLong(), b.toLongLong());
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
    case FieldType::FMTBcd:
        // BCD and FMTBcd hold decimal text, so every value goes through its text to a double;
        // "10.5000" then sorts after "9.0000", where comparing the text would not.
        return order(a.toString().toDouble(), b.toString().toDouble());
    case FieldType::Date:
        return order(a.toDate(), b.toDate());
    case FieldType::Time:
        return order(a.toTime(), b.toTime());
    case FieldType::DateTime:
    case FieldType::TimeStamp:
        return order(a.toDateTime(), b.toDateTime());
    case FieldType::Blob:
    case FieldType::Graphic:
        return order(a.toByteArray(), b.toByteArray());
    default: {
        // Strings, memos, GUIDs and any other type compare as text without regard to case.
        const int c = QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
        return order(c, 0);
    }
    }
}

QList<SortKey> parseSortText(const QString &text, const QList<RecordsetColumn> &columns)
{
    QList<SortKey> keys;
    if (text.trimmed().isEmpty())
        return keys;
    // Split on commas outside brackets.
    QStringList items;
    QString current;
    bool inBracket = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('['))
            inBracket = true;
        else if (c == QLatin1Char(']'))
            inBracket = false;
        if (c == QLatin1Char(',') && !inBracket) {
            items << current;
            current.clear();
        } else {
            current += c;
        }
    }
    items << current;
    for (const QString &raw : std::as_const(items)) {
        QString item = raw.trimmed();
        SortKey key;
        const QString upper = item.toUpper();
        // The direction word must follow a blank, so an item that is only "DESC" is read as a
        // column name. For "[B C] DESC", chopping five characters and trimming gives "[B C]", and
        // the brackets are then stripped to "B C".
        if (upper.endsWith(QLatin1String(" DESC"))) {
            key.descending = true;
            item.chop(5);
        } else if (upper.endsWith(QLatin1String(" ASC"))) {
            item.chop(4);
        }
        item = item.trimmed();
        if (item.startsWith(QLatin1Char('[')) && item.endsWith(QLatin1Char(']')))
            item = item.mid(1, item.size() - 2);
        if (item.isEmpty())
            throw EDatabaseError(QStringLiteral("Sort \"%1\": a column name is missing").arg(text));
        key.column = columnOf(columns, item);
        if (key.column < 0)
            throw EDatabaseError(
                QStringLiteral("Sort \"%1\": there is no column \"%2\"").arg(text, item));
        keys << key;
    }
    return keys;
}

// Recursive descent over the filter text:
//   expr := and (OR and)*     and := primary (AND primary)*
//   primary := "(" expr ")" | name op value
class FilterParser
{
public:
    FilterParser(const QString &text, const QList<RecordsetColumn> &columns, RecordsetFilter &f)
        : m_text(text), m_columns(columns), m_filter(f)
    {
    }

    void run()
    {
        // After a complete expression nothing but blanks may remain; a stray ")" or word fails
        // here.
        parseExpression();
        skipBlanks();
        if (m_pos < m_text.size())
            fail(QStringLiteral("unexpected \"%1\"").arg(m_text.mid(m_pos)));
    }

private:
    const QString &m_text;
    const QList<RecordsetColumn> &m_columns;
    RecordsetFilter &m_filter;
    qsizetype m_pos = 0;

    using Node = RecordsetFilter::Node;

    [[noreturn]] void fail(const QString &what) const
    {
        throw EDatabaseError(QStringLiteral("Filter \"%1\": %2").arg(m_text, what));
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }

    // A keyword at the position, followed by a blank, "(" , a quote or the end.
    bool takeKeyword(QLatin1String word)
    {
        skipBlanks();
        if (m_text.mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype after = m_pos + word.size();
        if (after < m_text.size()) {
            const QChar c = m_text.at(after);
            if (!c.isSpace() && c != QLatin1Char('(') && c != QLatin1Char('\'') &&
                c != QLatin1Char('#'))
                return false;
        }
        m_pos = after;
        return true;
    }

    // Returns the index of the new node; parents store these indexes in children.
    int add(Node node)
    {
        m_filter.m_nodes.push_back(std::move(node));
        return int(m_filter.m_nodes.size()) - 1;
    }

    int parseExpression() { return parseJoined(Node::Kind::Or); }

    // One function serves both levels: OR joins AND groups and AND joins primaries, which makes
    // AND bind tighter. For "(A = 1 OR B = 2) AND C = 3", the nodes are A=1 at 0, B=2 at 1,
    // Or[0,1] at 2, C=3 at 3 and And[2,3] at 4, the root. A level with a single part adds no node
    // of its own.
    int parseJoined(Node::Kind kind)
    {
        const QLatin1String word =
            kind == Node::Kind::Or ? QLatin1String("OR") : QLatin1String("AND");
        int first = kind == Node::Kind::Or ? parseJoined(Node::Kind::And) : parsePrimary();
        std::vector<int> parts{first};
        while (takeKeyword(word))
            parts.push_back(kind == Node::Kind::Or ? parseJoined(Node::Kind::And) : parsePrimary());
        if (parts.size() == 1)
            return first;
        Node node;
        node.kind = kind;
        node.children = std::move(parts);
        return add(std::move(node));
    }

    int parsePrimary()
    {
        skipBlanks();
        if (peek() == QLatin1Char('(')) {
            ++m_pos;
            const int inner = parseExpression();
            skipBlanks();
            // A group opened by "(" must be closed here; position is reported 1-based.
            if (peek() != QLatin1Char(')'))
                fail(QStringLiteral("\")\" expected at position %1").arg(m_pos + 1));
            ++m_pos;
            return inner;
        }
        return parseComparison();
    }

    QString parseName()
    {
        skipBlanks();
        // A bracketed name runs to the next "]" and may hold blanks and operator characters; an
        // unbracketed one stops at a blank, an operator character or a parenthesis.
        if (peek() == QLatin1Char('[')) {
            const qsizetype close = m_text.indexOf(QLatin1Char(']'), m_pos);
            if (close < 0)
                fail(QStringLiteral("\"]\" missing"));
            const QString name = m_text.mid(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
            return name;
        }
        const qsizetype start = m_pos;
        while (!atEnd()) {
            const QChar c = peek();
            if (c.isSpace() || c == QLatin1Char('=') || c == QLatin1Char('<') ||
                c == QLatin1Char('>') || c == QLatin1Char('(') || c == QLatin1Char(')'))
                break;
            ++m_pos;
        }
        if (m_pos == start)
            fail(QStringLiteral("column name expected at position %1").arg(start + 1));
        return m_text.mid(start, m_pos - start);
    }

    RecordsetFilter::Op parseOperator()
    {
        using Op = RecordsetFilter::Op;
        skipBlanks();
        // Two-character operators are tried first, so "<=" is not read as "<" followed by a value
        // starting with "=".
        const QString two = m_text.mid(m_pos, 2);
        if (two == QLatin1String("<=") || two == QLatin1String(">=") ||
            two == QLatin1String("<>")) {
            m_pos += 2;
            return two == QLatin1String("<=")
                       ? Op::LessEqual
                       : (two == QLatin1String(">=") ? Op::GreaterEqual : Op::NotEqual);
        }
        const QChar c = peek();
        if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>')) {
            ++m_pos;
            return c == QLatin1Char('=') ? Op::Equal
                                         : (c == QLatin1Char('<') ? Op::Less : Op::Greater);
        }
        // LIKE goes through takeKeyword, so "LIKE'x*'" is accepted but "LIKEX" is not.
        if (takeKeyword(QLatin1String("LIKE")))
            return Op::Like;
        fail(QStringLiteral("comparison operator expected at position %1").arg(m_pos + 1));
    }

    // The value text; nullOut tells the unquoted keyword Null.
    QString parseValue(bool &nullOut)
    {
        skipBlanks();
        nullOut = false;
        const QChar c = peek();
        // Inside quotes a doubled quote stands for one: 'O''Brien' gives O'Brien. A quoted 'Null'
        // stays a string.
        if (c == QLatin1Char('\'')) {
            QString value;
            ++m_pos;
            for (;;) {
                if (atEnd())
                    fail(QStringLiteral("closing \"'\" missing"));
                const QChar ch = m_text.at(m_pos++);
                if (ch == QLatin1Char('\'')) {
                    if (peek() == QLatin1Char('\'')) {
                        value += ch;
                        ++m_pos;
                        continue;
                    }
                    return value;
                }
                value += ch;
            }
        }
        // Text between # signs is taken as is, with no escape.
        if (c == QLatin1Char('#')) {
            const qsizetype close = m_text.indexOf(QLatin1Char('#'), m_pos + 1);
            if (close < 0)
                fail(QStringLiteral("closing \"#\" missing"));
            const QString value = m_text.mid(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
            return value;
        }
        const qsizetype start = m_pos;
        // An unquoted value runs to a blank or ")", and only this form can be the keyword Null.
        while (!atEnd() && !peek().isSpace() && peek() != QLatin1Char(')'))
            ++m_pos;
        if (m_pos == start)
            fail(QStringLiteral("value expected at position %1").arg(start + 1));
        const QString value = m_text.mid(start, m_pos - start);
        nullOut = value.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0;
        return value;
    }

    int parseComparison()
    {
        const QString name = parseName();
        Node node;
        node.column = columnOf(m_columns, name);
        if (node.column < 0)
            fail(QStringLiteral("there is no column \"%1\"").arg(name));
        node.op = parseOperator();
        bool isNull = false;
        const QString value = parseValue(isNull);
        const RecordsetColumn &column = m_columns.at(node.column);
        if (isNull) {
            // Null takes only = and <>; evaluate then tests nullness rather than comparing values.
            if (node.op != RecordsetFilter::Op::Equal && node.op != RecordsetFilter::Op::NotEqual)
                fail(QStringLiteral("Null can only be compared with = or <>"));
            node.nullLiteral = true;
        } else if (node.op == RecordsetFilter::Op::Like) {
            QString expression;
            // "*" and "%" both become ".*" and every other character is matched literally; with
            // anchoring the pattern must cover the whole text, so 'ab*' matches "ABC" but not
            // "xab".
            for (const QChar ch : value) {
                if (ch == QLatin1Char('*') || ch == QLatin1Char('%'))
                    expression += QStringLiteral(".*");
                else
                    expression += QRegularExpression::escape(QString(ch));
            }
            node.pattern = QRegularExpression(QRegularExpression::anchoredPattern(expression),
                                              QRegularExpression::CaseInsensitiveOption |
                                                  QRegularExpression::DotMatchesEverythingOption);
        } else {
            try {
                // The literal is converted once for the column at parse time; a conversion error
                // is raised again with the filter text in it.
                node.literal = columnValue(column, value);
            } catch (const EDatabaseError &e) {
                fail(e.message());
            }
        }
        return add(std::move(node));
    }
};

RecordsetFilter RecordsetFilter::parse(const QString &text, const QList<RecordsetColumn> &columns)
{
    RecordsetFilter filter;
    // Blank text gives no nodes, and matches then accepts every row.
    if (text.trimmed().isEmpty())
        return filter;
    FilterParser(text, columns, filter).run();
    return filter;
}

bool RecordsetFilter::matches(const QList<RecordsetColumn> &columns,
                              const QVariantList &values) const
{
    // The root is the last node added, so evaluation starts there.
    return m_nodes.empty() || evaluate(int(m_nodes.size()) - 1, columns, values);
}

bool RecordsetFilter::evaluate(int index, const QList<RecordsetColumn> &columns,
                               const QVariantList &values) const
{
    const Node &node = m_nodes.at(index);
    switch (node.kind) {
    case Node::Kind::And:
        for (int child : node.children)
            if (!evaluate(child, columns, values))
                return false;
        return true;
    case Node::Kind::Or:
        for (int child : node.children)
            if (evaluate(child, columns, values))
                return true;
        return false;
    case Node::Kind::Compare:
        break;
    }
    const QVariant &value = values.at(node.column);
    // "= Null" holds for a Null value and "<> Null" for any other.
    if (node.nullLiteral)
        return (node.op == Op::Equal) == value.isNull();
    // A Null value fails every comparison against a literal, <> included.
    if (value.isNull())
        return false;
    const RecordsetColumn &column = columns.at(node.column);
    if (node.op == Op::Like)
        return node.pattern.match(valueToText(column, value)).hasMatch();
    // Ordering comparisons use the same compareColumnValues as sorting, so a filter and a sort
    // agree on types and on case.
    const int c = compareColumnValues(column, value, node.literal);
    switch (node.op) {
    case Op::Equal:
        return c == 0;
    case Op::NotEqual:
        return c != 0;
    case Op::Less:
        return c < 0;
    case Op::Greater:
        return c > 0;
    case Op::LessEqual:
        return c <= 0;
    case Op::GreaterEqual:
        return c >= 0;
    case Op::Like:
        break;
    }
    return false;
}

} // namespace qor
