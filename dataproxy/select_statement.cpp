/*
 * Takes one SELECT apart at its top-level clauses and rebuilds it with an extra filter, order and
 * row window. parse tokenizes the text, keeps only significant tokens and records where each
 * clause starts and ends at parenthesis depth zero. It then cuts each clause's text back out of
 * the original string with slice, splits the select list into items and reads the tables of the
 * FROM clause. tableOf maps an item's qualifier to its table, and compose works from the stored
 * clause texts alone, so one parsed statement can be composed many times.
 */
#include "dataproxy/select_statement.h"

#include "platform/core/exceptions.h"

#include <QSet>

namespace qor::dataproxy
{

namespace
{

// Token indices are half-open, [from, to). The text runs from the first token's start to the last
// token's end in the original string, so comments and spacing between them are kept. An empty
// range yields an empty string, which parseItem refuses.
QString slice(const QString &sql, const QList<Token> &t, qsizetype from, qsizetype to)
{
    if (from >= to)
        return {};
    const qsizetype begin = t[from].position;
    const qsizetype end = t[to - 1].position + t[to - 1].text.size();
    return sql.mid(begin, end - begin).trimmed();
}

// Words that end an expression rather than name an alias.
bool isReservedWord(const Token &t)
{
    static const QSet<QString> reserved = {
        QStringLiteral("END"),   QStringLiteral("NULL"),     QStringLiteral("AND"),
        QStringLiteral("OR"),    QStringLiteral("NOT"),      QStringLiteral("ON"),
        QStringLiteral("JOIN"),  QStringLiteral("LEFT"),     QStringLiteral("RIGHT"),
        QStringLiteral("INNER"), QStringLiteral("OUTER"),    QStringLiteral("FULL"),
        QStringLiteral("CROSS"), QStringLiteral("NATURAL"),  QStringLiteral("WHERE"),
        QStringLiteral("USING"), QStringLiteral("AS"),       QStringLiteral("FROM"),
        QStringLiteral("GROUP"), QStringLiteral("ORDER"),    QStringLiteral("HAVING"),
        QStringLiteral("LIMIT"), QStringLiteral("UNION"),    QStringLiteral("TRUE"),
        QStringLiteral("FALSE"), QStringLiteral("DISTINCT"), QStringLiteral("SELECT"),
    };
    // Only Word tokens are checked, and they are upper-cased first, so "end" and "End" both count;
    // tokens of any other kind are never reserved.
    return t.kind == TokenKind::Word && reserved.contains(t.text.toUpper());
}

// Splits one item, tokens [from, to), into expression and alias, then classifies the rest. A
// trailing name is an alias when AS precedes it, or when the token before it can end an
// expression: a non-reserved name, END, a string, a number or ')'. For "price * 2 total" the last
// two tokens are a number and a name, so the alias is total and the expression is "price * 2".
SelectItem parseItem(const QString &sql, const QList<Token> &t, qsizetype from, qsizetype to)
{
    SelectItem item;
    qsizetype end = to;
    const qsizetype n = to - from;
    // At least two tokens are needed, so a lone name is read as a column, never as its own alias.
    if (n >= 2 && t[to - 1].isName() && !isReservedWord(t[to - 1])) {
        const Token &before = t[to - 2];
        if (before.isWord(QLatin1StringView("AS"))) {
            item.alias = t[to - 1].name();
            end = to - 2;
        } else if (((before.isName() && !isReservedWord(before)) ||
                    before.isWord(QLatin1StringView("END")) || before.kind == TokenKind::String ||
                    before.kind == TokenKind::Number || before.isSymbol(QLatin1Char(')'))) &&
                   !(before.isWord(QLatin1StringView("CASE")))) {
            item.alias = t[to - 1].name();
            end = to - 1;
        }
    }
    // end excludes the alias and any AS; with no alias it stays at to.
    item.expression = slice(sql, t, from, end);
    const qsizetype m = end - from;
    // Shapes are matched on the alias-free tokens: "*" (one token), "T.*" or "T.COL" (three), or a
    // lone non-reserved name. Anything else, such as "a + b" or a function call, leaves qualifier,
    // column and starQualifier empty.
    if (m == 1 && t[from].isSymbol(QLatin1Char('*'))) {
        item.starQualifier = QStringLiteral("*");
    } else if (m == 3 && t[from].isName() && t[from + 1].isSymbol(QLatin1Char('.')) &&
               t[from + 2].isSymbol(QLatin1Char('*'))) {
        item.starQualifier = t[from].name();
    } else if (m == 3 && t[from].isName() && t[from + 1].isSymbol(QLatin1Char('.')) &&
               t[from + 2].isName()) {
        item.qualifier = t[from].name();
        item.column = t[from + 2].name();
    } else if (m == 1 && t[from].isName() && !isReservedWord(t[from])) {
        item.column = t[from].name();
    }
    // Reached for an empty item, as in "SELECT a,,b" or "SELECT a, FROM t".
    if (item.expression.isEmpty())
        throw EServerError(QStringLiteral("The table's SQL has an empty select item"));
    return item;
}

// Tables of the FROM clause: a name follows FROM, a top-level comma or JOIN; an alias may
// follow it, with or without AS. Derived tables in parentheses name no table.
QList<FromTable> parseTables(const QList<Token> &t, qsizetype from, qsizetype to)
{
    QList<FromTable> tables;
    bool expectTable = true;
    int depth = 0;
    for (qsizetype i = from; i < to; ++i) {
        const Token &tok = t[i];
        // Opening a parenthesis cancels the pending table, so a derived table "(SELECT ...) d"
        // adds nothing: everything inside is skipped and, once depth is back to zero, d is not
        // read as a table.
        if (tok.isSymbol(QLatin1Char('('))) {
            ++depth;
            expectTable = false;
            continue;
        }
        if (tok.isSymbol(QLatin1Char(')'))) {
            --depth;
            continue;
        }
        if (depth > 0)
            continue;
        // LEFT, INNER and the like are reserved and skipped, so "A LEFT JOIN B" yields A and B.
        if (tok.isSymbol(QLatin1Char(',')) || tok.isWord(QLatin1StringView("JOIN"))) {
            expectTable = true;
            continue;
        }
        // Only the first name after a separator is a table; later names, such as columns of an ON
        // condition, find expectTable already false.
        if (!expectTable || !tok.isName() || isReservedWord(tok))
            continue;
        expectTable = false;
        FromTable table;
        table.table = tok.name();
        // A schema-qualified name: the table is its last part.
        while (i + 2 < to && t[i + 1].isSymbol(QLatin1Char('.')) && t[i + 2].isName()) {
            i += 2;
            table.table = t[i].name();
        }
        // Without an alias the table is known by its own name, so tableOf can match it either way;
        // "dbo.Orders o" gives table Orders, alias o.
        table.alias = table.table;
        qsizetype next = i + 1;
        if (next < to && t[next].isWord(QLatin1StringView("AS")))
            ++next;
        // i moves past the alias so it is not taken for a table. In "A JOIN B ON ...", ON is
        // reserved, so B keeps its own name as alias.
        if (next < to && t[next].isName() && !isReservedWord(t[next])) {
            table.alias = t[next].name();
            i = next;
        }
        tables.append(table);
    }
    return tables;
}

} // namespace

// Tokenizer errors come back as EServerError through asServerError; every other refusal here
// throws EServerError directly.
SelectStatement SelectStatement::parse(const QString &sql, Dialect dialect)
{
    const QString what = QStringLiteral("table's SQL");
    const sql::Tokens all =
        asServerError([&] { return sql::significantTokens(sql::tokenize(sql, dialect, what)); });
    const QList<Token> t(all.begin(), all.end());
    if (t.isEmpty() || !t[0].isWord(QLatin1StringView("SELECT")))
        throw EServerError(QStringLiteral("The table's SQL must be one SELECT statement"));

    // Top-level clause starts.
    enum Clause { Select, From, Where, GroupBy, Having, OrderBy };
    // Indexed by Clause: starts holds each clause body's first token and ends its exclusive end,
    // both -1 while the clause is absent.
    qsizetype starts[6];
    std::fill(std::begin(starts), std::end(starts), qsizetype(-1));
    qsizetype ends[6];
    std::fill(std::begin(ends), std::end(ends), qsizetype(-1));
    // The select list begins at token 1, right after the SELECT checked above.
    starts[Select] = 1;
    int current = Select;
    int depth = 0;
    // Closes the current clause at the keyword and opens the new one at bodyStart. Each clause may
    // appear once and only in the enum's order, so "WHERE ... FROM" or two WHERE clauses are
    // refused.
    auto begin = [&](int clause, qsizetype bodyStart, qsizetype at) {
        if (starts[clause] >= 0 && clause != Select)
            throw EServerError(
                QStringLiteral("The table's SQL has two %1 clauses").arg(t[at].text.toUpper()));
        if (clause < current)
            throw EServerError(
                QStringLiteral("The table's SQL has its clauses out of order at \"%1\"")
                    .arg(t[at].text));
        ends[current] = at;
        starts[clause] = bodyStart;
        current = clause;
    };
    // Only keywords at depth zero split clauses, so a subquery's own FROM or WHERE stays inside
    // its clause's text.
    for (qsizetype i = 1; i < t.size(); ++i) {
        const Token &tok = t[i];
        if (tok.isSymbol(QLatin1Char('('))) {
            ++depth;
        } else if (tok.isSymbol(QLatin1Char(')'))) {
            if (--depth < 0)
                throw EServerError(QStringLiteral("The table's SQL has unbalanced parentheses"));
        } else if (tok.isSymbol(QLatin1Char(';'))) {
            // Trailing semicolons are allowed and end the last clause there; anything other than
            // more semicolons after one counts as a second statement.
            bool onlyTrailing = true;
            for (qsizetype j = i + 1; j < t.size(); ++j)
                onlyTrailing = onlyTrailing && t[j].isSymbol(QLatin1Char(';'));
            if (!onlyTrailing)
                throw EServerError(QStringLiteral("The table's SQL must be one statement"));
            ends[current] = i;
            break;
        } else if (depth == 0 && tok.kind == TokenKind::Word) {
            // GROUP and ORDER open a clause only when BY follows, and those bodies start two
            // tokens on, past BY. UNION, INTERSECT, EXCEPT, LIMIT and OFFSET at depth zero are
            // refused outright.
            const bool by = i + 1 < t.size() && t[i + 1].isWord(QLatin1StringView("BY"));
            if (tok.isWord(QLatin1StringView("FROM")))
                begin(From, i + 1, i);
            else if (tok.isWord(QLatin1StringView("WHERE")))
                begin(Where, i + 1, i);
            else if (tok.isWord(QLatin1StringView("GROUP")) && by)
                begin(GroupBy, i + 2, i);
            else if (tok.isWord(QLatin1StringView("HAVING")))
                begin(Having, i + 1, i);
            else if (tok.isWord(QLatin1StringView("ORDER")) && by)
                begin(OrderBy, i + 2, i);
            else if (tok.isWord(QLatin1StringView("UNION")) ||
                     tok.isWord(QLatin1StringView("INTERSECT")) ||
                     tok.isWord(QLatin1StringView("EXCEPT")) ||
                     tok.isWord(QLatin1StringView("LIMIT")) ||
                     tok.isWord(QLatin1StringView("OFFSET")))
                throw EServerError(
                    QStringLiteral("The table's SQL may not use %1").arg(tok.text.toUpper()));
        }
    }
    // Catches a '(' that is never closed; an extra ')' was already refused inside the loop.
    if (depth != 0)
        throw EServerError(QStringLiteral("The table's SQL has unbalanced parentheses"));
    // Without a semicolon the last clause runs to the final token.
    if (ends[current] < 0)
        ends[current] = t.size();
    // parseTables needs a FROM range, so a SELECT without one is refused.
    if (starts[From] < 0)
        throw EServerError(QStringLiteral("The table's SQL has no FROM clause"));

    SelectStatement s;
    // An absent clause becomes an empty string, which compose reads as not present.
    auto text = [&](int clause) {
        return starts[clause] < 0 ? QString() : slice(sql, t, starts[clause], ends[clause]);
    };
    s.selectList = text(Select);
    s.from = text(From);
    s.where = text(Where);
    s.groupBy = text(GroupBy);
    s.having = text(Having);
    s.orderBy = text(OrderBy);
    s.tables = parseTables(t, starts[From], ends[From]);

    qsizetype itemStart = starts[Select];
    depth = 0;
    // Runs one past the last select token (i == ends[Select]) so the final item is emitted without
    // a trailing comma. Commas inside parentheses, as in "COALESCE(a, b)", do not split.
    for (qsizetype i = starts[Select]; i <= ends[Select]; ++i) {
        if (i == ends[Select] || (depth == 0 && t[i].isSymbol(QLatin1Char(',')))) {
            qsizetype from = itemStart;
            // DISTINCT is stripped only from the first item, where it directly follows SELECT.
            if (s.items.isEmpty() && from < i && t[from].isWord(QLatin1StringView("DISTINCT")))
                ++from;
            s.items.append(parseItem(sql, t, from, i));
            itemStart = i + 1;
        } else if (t[i].isSymbol(QLatin1Char('('))) {
            ++depth;
        } else if (t[i].isSymbol(QLatin1Char(')'))) {
            --depth;
        }
    }
    return s;
}

// Aliases are tried across all tables before table names, ignoring case. With "FROM A B, B C" the
// qualifier B therefore means table A.
QString SelectStatement::tableOf(const QString &qualifier) const
{
    for (const FromTable &t : tables)
        if (t.alias.compare(qualifier, Qt::CaseInsensitive) == 0)
            return t.table;
    for (const FromTable &t : tables)
        if (t.table.compare(qualifier, Qt::CaseInsensitive) == 0)
            return t.table;
    return {};
}

QString SelectStatement::compose(const QString &filter, const QString &order, qint64 limit,
                                 qint64 offset, Dialect dialect) const
{
    // Line breaks around spliced text keep a trailing "--" comment from swallowing what
    // follows.
    QString sql = QStringLiteral("SELECT ") + selectList + QStringLiteral("\nFROM ") + from;
    const QString ownWhere = where.trimmed();
    const QString extra = filter.trimmed();
    // Both sides are parenthesised so an OR in either cannot loosen the other. With own "active =
    // 1" and filter "id > 5 OR id < 2", active = 1 still applies to every row.
    if (!ownWhere.isEmpty() && !extra.isEmpty())
        sql += QStringLiteral("\nWHERE (") + ownWhere + QStringLiteral("\n) AND (\n") + extra +
               QStringLiteral("\n)");
    else if (!ownWhere.isEmpty())
        sql += QStringLiteral("\nWHERE ") + ownWhere;
    else if (!extra.isEmpty())
        sql += QStringLiteral("\nWHERE (\n") + extra + QStringLiteral("\n)");
    if (!groupBy.isEmpty())
        sql += QStringLiteral("\nGROUP BY ") + groupBy;
    if (!having.isEmpty())
        sql += QStringLiteral("\nHAVING ") + having;
    // A non-blank order replaces the statement's own ORDER BY rather than adding to it.
    const QString orderText = order.trimmed().isEmpty() ? orderBy : order.trimmed();
    if (!orderText.isEmpty())
        sql += QStringLiteral("\nORDER BY ") + orderText + QStringLiteral("\n");
    // A limit of 0 still emits LIMIT 0; only a negative limit means none. An offset with no limit
    // still gets a LIMIT clause: -1 for SQLite, ALL for other dialects. So limit -1 with offset 20
    // gives "LIMIT ALL OFFSET 20" outside SQLite.
    if (limit >= 0)
        sql += QStringLiteral("\nLIMIT %1").arg(limit);
    else if (offset > 0)
        sql += dialect == Dialect::SQLite ? QStringLiteral("\nLIMIT -1")
                                          : QStringLiteral("\nLIMIT ALL");
    // An offset of zero or below adds nothing.
    if (offset > 0)
        sql += QStringLiteral(" OFFSET %1").arg(offset);
    return sql;
}

} // namespace qor::dataproxy
