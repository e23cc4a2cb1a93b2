/*
 * Works out, from the tokens of a SELECT alone, the name and source of each result column.
 * describeSelect finds the select list and the FROM clause at parenthesis depth 0. readFrom
 * collects the FROM tables with their aliases, and splitTopLevel cuts the select list into items
 * at top-level commas. "*" and "alias.*" expand to catalogue columns, a bare or qualified column
 * is looked up in the listed tables, and MIN/MAX of a column records that column as its type
 * source. Any other item keeps only its AS name.
 */
#include "hostapp/core/select_columns.h"

#include <QStringList>
#include <vector>

namespace qor::host
{

namespace
{

// One FROM entry; alias equals table when the statement writes no alias.
struct TableRef {
    QString table;
    QString alias;
};

// Depth-0 words that close the FROM clause: in "SELECT a FROM t WHERE x" the FROM range ends at
// WHERE.
bool endsFromClause(const SqlToken &t)
{
    static const QStringList words = {QStringLiteral("WHERE"), QStringLiteral("GROUP"),
                                      QStringLiteral("ORDER"), QStringLiteral("HAVING"),
                                      QStringLiteral("LIMIT"), QStringLiteral("UNION")};
    for (const QString &w : words)
        if (t.isWord(w))
            return true;
    return false;
}

bool isJoinWord(const SqlToken &t)
{
    // readFrom skips these words, and an alias candidate that is one of them is not taken as an
    // alias.
    return t.isWord(u"JOIN") || t.isWord(u"LEFT") || t.isWord(u"RIGHT") || t.isWord(u"INNER") ||
           t.isWord(u"OUTER") || t.isWord(u"FULL") || t.isWord(u"CROSS") || t.isWord(u"ON");
}

// Splits tokens[from, to) at depth-0 commas.
std::vector<SqlTokens> splitTopLevel(const SqlTokens &tokens, int from, int to)
{
    // Starts with one empty part, so an empty range gives one empty part and a trailing comma
    // gives an empty last part; describeSelect rejects both.
    std::vector<SqlTokens> parts(1);
    int depth = 0;
    for (int i = from; i < to; ++i) {
        const SqlToken &t = tokens[i];
        if (t.isSymbol(u"("))
            ++depth;
        else if (t.isSymbol(u")"))
            --depth;
        // Only commas outside parentheses split: "a, f(b, c)" gives "a" and "f(b, c)". The commas
        // themselves are dropped.
        if (depth == 0 && t.isSymbol(u",")) {
            parts.emplace_back();
            continue;
        }
        parts.back().push_back(t);
    }
    return parts;
}

QList<TableRef> readFrom(const SqlTokens &tokens, int from, int to)
{
    QList<TableRef> refs;
    int depth = 0;
    // Set at the start and after each comma or JOIN, and cleared once a table is read, so later
    // names are not taken as tables; a parenthesised source also clears it.
    bool expectTable = true;
    // Skips every token of an ON condition up to the next comma or JOIN.
    bool inCondition = false;
    for (int i = from; i < to; ++i) {
        const SqlToken &t = tokens[i];
        if (t.isSymbol(u"(")) {
            ++depth;
            expectTable = false;
            continue;
        }
        if (t.isSymbol(u")")) {
            --depth;
            continue;
        }
        if (depth > 0)
            continue;
        if (t.isSymbol(u",") || t.isWord(u"JOIN")) {
            expectTable = true;
            inCondition = false;
            continue;
        }
        if (t.isWord(u"ON")) {
            inCondition = true;
            continue;
        }
        if (isJoinWord(t) || inCondition)
            continue;
        if (expectTable && t.isName()) {
            TableRef ref{t.name(), t.name()};
            int j = i + 1;
            // For "s.t" the part after the dot becomes table and default alias, so "FROM s.t x"
            // gives table t, alias x.
            if (j + 1 < to && tokens[j].isSymbol(u".")) { // schema.table
                ref.table = ref.alias = tokens[j + 1].name();
                j += 2;
            }
            if (j < to && tokens[j].isWord(u"AS"))
                ++j;
            // The alias must be a name that is not a join word, so "FROM a LEFT JOIN b" keeps a's
            // alias as a.
            if (j < to && tokens[j].isName() && !isJoinWord(tokens[j]) && !tokens[j].isWord(u"AS"))
                ref.alias = tokens[j++].name();
            refs.push_back(ref);
            // The loop's ++i then lands on the first token not consumed.
            i = j - 1;
            expectTable = false;
        }
    }
    return refs;
}

// A column reference "col" or "alias.col" (the whole of the given tokens).
bool columnReference(const SqlTokens &t, QString &qualifier, QString &column)
{
    // Only a lone name or name.name matches; "t.c + 1" does not.
    if (t.size() == 1 && t[0].isName()) {
        qualifier.clear();
        column = t[0].name();
        return true;
    }
    if (t.size() == 3 && t[0].isName() && t[1].isSymbol(u".") && t[2].isName()) {
        qualifier = t[0].name();
        column = t[2].name();
        return true;
    }
    return false;
}

} // namespace

QList<SelectColumn> describeSelect(const SqlTokens &tokens, SchemaCatalog &catalog)
{
    QList<SelectColumn> out;
    // A statement that does not start with SELECT gives an empty list.
    if (tokens.empty() || !tokens.front().isWord(u"SELECT"))
        return out;
    int listStart = 1;
    if (listStart < int(tokens.size()) &&
        (tokens[listStart].isWord(u"DISTINCT") || tokens[listStart].isWord(u"ALL")))
        ++listStart;
    int fromPos = -1;
    int fromEnd = int(tokens.size());
    int depth = 0;
    for (int i = listStart; i < int(tokens.size()); ++i) {
        if (tokens[i].isSymbol(u"("))
            ++depth;
        else if (tokens[i].isSymbol(u")"))
            --depth;
        else if (depth == 0 && fromPos < 0 && tokens[i].isWord(u"FROM"))
            fromPos = i;
        else if (depth == 0 && fromPos >= 0 && endsFromClause(tokens[i])) {
            fromEnd = i;
            break;
        }
    }
    // With no FROM, fromEnd never moved, so the select list runs to the end and no tables are
    // known.
    const int listEnd = fromPos < 0 ? fromEnd : fromPos;
    const QList<TableRef> tables =
        fromPos < 0 ? QList<TableRef>() : readFrom(tokens, fromPos + 1, fromEnd);

    // With a qualifier, the first table whose alias matches decides, giving empty if it lacks the
    // column. Without one, the first listed table holding the column wins.
    auto tableFor = [&](const QString &qualifier, const QString &column) -> QString {
        for (const TableRef &ref : tables) {
            if (!qualifier.isEmpty()) {
                if (ref.alias.compare(qualifier, Qt::CaseInsensitive) == 0)
                    return catalog.column(ref.table, column) ? ref.table : QString();
            } else if (catalog.column(ref.table, column)) {
                return ref.table;
            }
        }
        return {};
    };
    auto expand = [&](const TableRef &ref) {
        for (const CatalogColumn &c : catalog.columns(ref.table))
            out.push_back({c.name, ref.table.toUpper(), c.name, {}, {}});
    };

    for (SqlTokens item : splitTopLevel(tokens, listStart, listEnd)) {
        // An empty item (a stray comma or an empty list) abandons the whole description instead of
        // returning a misaligned list.
        if (item.empty())
            return {};
        // "*" expands every FROM table in order; with no FROM it adds nothing.
        if (item.size() == 1 && item[0].isSymbol(u"*")) {
            for (const TableRef &ref : tables)
                expand(ref);
            continue;
        }
        if (item.size() == 3 && item[0].isName() && item[1].isSymbol(u".") &&
            item[2].isSymbol(u"*")) {
            for (const TableRef &ref : tables)
                if (ref.alias.compare(item[0].name(), Qt::CaseInsensitive) == 0)
                    expand(ref);
            continue;
        }
        SelectColumn col;
        // "t.c AS x" sets the name x and leaves "t.c" to be matched as a column reference.
        if (item.size() >= 3 && item[item.size() - 2].isWord(u"AS") && item.back().isName()) {
            col.name = item.back().name();
            item.resize(item.size() - 2);
        }
        QString qualifier, column;
        if (columnReference(item, qualifier, column)) {
            const QString table = tableFor(qualifier, column);
            if (col.name.isEmpty())
                col.name = column;
            if (!table.isEmpty()) {
                const CatalogColumn *c = catalog.column(table, column);
                col.baseTable = table.toUpper();
                col.baseColumn = c->name;
                // When the written name is the column itself, ignoring case, the catalogue's
                // spelling replaces it; a different AS alias is kept.
                if (col.name.compare(column, Qt::CaseInsensitive) == 0)
                    col.name = c->name;
            }
        } else if (item.size() >= 4 && (item[0].isWord(u"MAX") || item[0].isWord(u"MIN")) &&
                   item[1].isSymbol(u"(") && item.back().isSymbol(u")")) {
            const SqlTokens inner(item.begin() + 2, item.end() - 1);
            if (columnReference(inner, qualifier, column)) {
                const QString table = tableFor(qualifier, column);
                if (!table.isEmpty()) {
                    col.typeTable = table;
                    col.typeColumn = column;
                }
            }
        }
        // Each remaining item adds exactly one entry, keeping the list aligned with the result
        // columns.
        out.push_back(col);
    }
    return out;
}

} // namespace qor::host
