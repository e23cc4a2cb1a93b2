/*
 * Translates request text written for the original server's dialect into SQLite or PostgreSQL
 * statements. translate tokenizes the text and hands it to ScriptParser, which splits it into
 * plain statements and IF [NOT] EXISTS steps with their branches, calling translateStatement on
 * each plain statement and condition. translateStatement rewrites single tokens (owner prefixes,
 * quoted names, prefixed strings, sysobjects, a few functions, "+" beside text) and then
 * rewriteScope restructures each parenthesis level for TOP and "alias = expression". EXEC of the
 * one accepted procedure becomes an INSERT through translateExec. Each shape not handled raises
 * EDatabaseError through unsupported.
 */
#include "hostapp/core/sql_compatibility.h"

#include "platform/core/exceptions.h"
#include "sqlcore/read_only_guard.h"

#include <QRegularExpression>
#include <QStringList>

namespace qor::host
{

namespace
{

// Each rejection throws from here, so a caller gets either a full translation or an exception.
[[noreturn]] void unsupported(const QString &what)
{
    throw EDatabaseError(QStringLiteral("The host cannot run this SQL: %1.").arg(what));
}

bool isPlainIdentifier(const QString &name)
{
    // Built once; it matches names that need no quotes, e.g. "Tab_1" but not "1Tab" or "my col".
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// Words that end a FROM item, so a word after "sysobjects" is an alias only when it is not
// one of them.
bool isClauseWord(const SqlToken &t)
{
    static const QStringList words = {
        QStringLiteral("WHERE"),  QStringLiteral("ORDER"), QStringLiteral("GROUP"),
        QStringLiteral("HAVING"), QStringLiteral("JOIN"),  QStringLiteral("LEFT"),
        QStringLiteral("RIGHT"),  QStringLiteral("INNER"), QStringLiteral("OUTER"),
        QStringLiteral("FULL"),   QStringLiteral("CROSS"), QStringLiteral("ON"),
        QStringLiteral("UNION"),  QStringLiteral("LIMIT"), QStringLiteral("AS")};
    // Any non-word token (symbol, string, number) also ends the item, so sysobjects followed by
    // ")" or "," still gets its alias.
    if (t.kind != SqlTokenKind::Word)
        return true;
    for (const QString &w : words)
        if (t.isWord(w))
            return true;
    return false;
}

// Reads the statements of a request: plain statements up to ";", IF [NOT] EXISTS (...)
// with BEGIN ... END blocks or single statements, and ELSE.
class ScriptParser
{
public:
    // Keeps references to the tokens and the translator, so both must outlive the parser; m_pos is
    // the one cursor that every parse method moves.
    ScriptParser(const SqlTokens &tokens, const SqlCompatibility &compat)
        : m_t(tokens), m_compat(compat)
    {
    }

    std::vector<CompatStatement> parseAll()
    {
        std::vector<CompatStatement> out;
        while (m_pos < size()) {
            if (at().isSymbol(u";")) {
                ++m_pos;
                continue;
            }
            // Bare semicolons are skipped above; an END or ELSE reached here belongs to no open IF
            // or BEGIN.
            if (at().isWord(u"END") || at().isWord(u"ELSE"))
                unsupported(QStringLiteral("\"%1\" without a matching IF or BEGIN").arg(at().text));
            out.push_back(parseStatement());
        }
        return out;
    }

private:
    const SqlTokens &m_t;
    const SqlCompatibility &m_compat;
    int m_pos = 0;

    int size() const { return int(m_t.size()); }
    // Callers check m_pos < size() before calling at().
    const SqlToken &at() const { return m_t[m_pos]; }

    CompatStatement parseStatement()
    {
        if (at().isWord(u"IF"))
            return parseIf();
        CompatStatement s;
        s.plain = m_compat.translateStatement(takePlain());
        return s;
    }

    // Tokens of one plain statement: up to ";" or, at nesting depth 0, the END of the
    // enclosing block or an ELSE.
    SqlTokens takePlain()
    {
        SqlTokens tokens;
        int depth = 0;
        // CASE ... END is counted apart from parentheses, so in "SELECT CASE WHEN a THEN 1 END
        // FROM t" the END does not end the statement.
        int caseDepth = 0;
        while (m_pos < size()) {
            const SqlToken &t = at();
            if (depth == 0 && t.isSymbol(u";"))
                break;
            // The test comes before the CASE count, so an END closing a CASE passes and only a
            // depth-0 END, ELSE or BEGIN stops the statement, which is left for the caller.
            if (depth == 0 && caseDepth == 0 &&
                (t.isWord(u"END") || t.isWord(u"ELSE") || t.isWord(u"BEGIN")))
                break;
            if (t.isSymbol(u"("))
                ++depth;
            else if (t.isSymbol(u")"))
                --depth;
            else if (t.isWord(u"CASE"))
                ++caseDepth;
            else if (t.isWord(u"END"))
                --caseDepth;
            // A ")" with no "(" earlier in this statement is rejected at once; an unclosed "(" is
            // caught after the loop.
            if (depth < 0)
                unsupported(QStringLiteral("unbalanced parentheses"));
            tokens.push_back(t);
            ++m_pos;
        }
        if (depth != 0)
            unsupported(QStringLiteral("unbalanced parentheses"));
        // Reached when the statement starts at its own stop token, e.g. a bare BEGIN at top level
        // or "IF EXISTS (...);" with nothing before the semicolon.
        if (tokens.empty())
            unsupported(QStringLiteral("an empty statement"));
        return tokens;
    }

    CompatStatement parseIf()
    {
        CompatStatement s;
        s.kind = CompatStatement::Kind::Conditional;
        ++m_pos; // IF
        // NOT is recorded in negated; the condition query itself stays unchanged.
        if (m_pos < size() && at().isWord(u"NOT")) {
            s.negated = true;
            ++m_pos;
        }
        if (m_pos >= size() || !at().isWord(u"EXISTS"))
            unsupported(QStringLiteral("only IF [NOT] EXISTS (...) conditions are supported"));
        ++m_pos;
        if (m_pos >= size() || !at().isSymbol(u"("))
            unsupported(QStringLiteral("EXISTS must be followed by a query in parentheses"));
        // close is the index of the matching ")"; a negative value means none was found.
        const int close = matchingParenthesis(m_t, m_pos);
        if (close < 0)
            unsupported(QStringLiteral("unbalanced parentheses"));
        // The query inside EXISTS (...), without its parentheses, is translated like any other
        // statement.
        SqlTokens condition(m_t.begin() + m_pos + 1, m_t.begin() + close);
        if (condition.empty() || !condition.front().isWord(u"SELECT"))
            unsupported(QStringLiteral("EXISTS needs a SELECT"));
        s.condition = m_compat.translateStatement(condition);
        m_pos = close + 1;
        s.thenBranch = parseBranch();
        // Semicolons after the branch are consumed only if ELSE follows; otherwise m_pos stays put
        // and parseAll skips them as separators.
        skipSemicolons();
        if (m_pos < size() && at().isWord(u"ELSE")) {
            ++m_pos;
            s.elseBranch = parseBranch();
        }
        return s;
    }

    void skipSemicolons()
    {
        // A ";" between a branch and its ELSE is tolerated only when ELSE follows.
        int p = m_pos;
        while (p < size() && m_t[p].isSymbol(u";"))
            ++p;
        if (p < size() && m_t[p].isWord(u"ELSE"))
            m_pos = p;
    }

    std::vector<TranslatedStatement> flatten(const std::vector<CompatStatement> &steps)
    {
        std::vector<TranslatedStatement> out;
        for (const CompatStatement &step : steps) {
            // Branches hold only plain statements, which keeps CompatStatement one level deep.
            if (step.kind != CompatStatement::Kind::Plain)
                unsupported(QStringLiteral("an IF inside an IF branch"));
            out.push_back(step.plain);
        }
        return out;
    }

    std::vector<TranslatedStatement> parseBranch()
    {
        if (m_pos >= size())
            unsupported(QStringLiteral("IF without a statement to run"));
        std::vector<CompatStatement> steps;
        // A BEGIN block runs to its END and may hold several statements; without BEGIN the branch
        // is exactly one statement, ending at ";", ELSE or END.
        if (at().isWord(u"BEGIN")) {
            ++m_pos;
            while (true) {
                if (m_pos >= size())
                    unsupported(QStringLiteral("BEGIN without END"));
                if (at().isSymbol(u";")) {
                    ++m_pos;
                    continue;
                }
                if (at().isWord(u"END")) {
                    ++m_pos;
                    break;
                }
                // An ELSE here belongs to no IF in this block, and nested BEGIN blocks are not
                // handled.
                if (at().isWord(u"ELSE") || at().isWord(u"BEGIN"))
                    unsupported(QStringLiteral("\"%1\" inside a BEGIN block").arg(at().text));
                steps.push_back(parseStatement());
            }
        } else {
            if (at().isWord(u"ELSE") || at().isWord(u"END"))
                unsupported(QStringLiteral("IF without a statement to run"));
            steps.push_back(parseStatement());
        }
        return flatten(steps);
    }
};

// A unit of one parenthesis level: a single token or a whole rewritten group, so tests at this
// level never look inside a group.
struct Item {
    SqlTokens tokens; // one token, or a whole parenthesised group
    bool isGroup = false;
    const SqlToken &first() const { return tokens.front(); }
};

bool itemIsWord(const Item &item, QStringView word)
{
    // A group never matches a word or symbol test.
    return !item.isGroup && item.first().isWord(word);
}

bool itemIsSymbol(const Item &item, QStringView symbol)
{
    return !item.isGroup && item.first().isSymbol(symbol);
}

} // namespace

const QStringList &SqlCompatibility::usageLogArguments()
{
    // The order matters: positional EXEC arguments fill these slots in this order, and
    // translateExec writes the columns in it.
    static const QStringList args = {
        QStringLiteral("BUE002"), QStringLiteral("BUE003"), QStringLiteral("BUE004"),
        QStringLiteral("BUE005"), QStringLiteral("BUE006"), QStringLiteral("BUE007"),
        QStringLiteral("BUE008"), QStringLiteral("BUE901"), QStringLiteral("BUE903")};
    return args;
}

std::vector<CompatStatement> SqlCompatibility::translate(const QString &sql) const
{
    const SqlTokens tokens = tokenizeSql(sql);
    ScriptParser parser(tokens, *this);
    auto steps = parser.parseAll();
    // A request that yields no steps, such as one made only of semicolons, is rejected.
    if (steps.empty())
        unsupported(QStringLiteral("the request holds no statement"));
    return steps;
}

// Returns one raw token, a parenthesised query with name and xtype columns, that replaces
// sysobjects in a FROM.
SqlToken SqlCompatibility::sysobjectsSource() const
{
    // The system catalogue of the original server, as far as the framework asks it: which
    // tables exist, and whether the usage-log procedure exists (it does wherever its table
    // does, because the host carries out the procedure itself).
    if (m_dialect == SqlDialect::SQLite)
        return SqlToken::raw(QStringLiteral(
            "(SELECT upper(name) AS name, CASE type WHEN 'view' THEN 'V' ELSE 'U' END AS xtype "
            "FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite%' "
            "UNION ALL SELECT 'SaveToQORBUE', 'P' WHERE EXISTS (SELECT 1 FROM sqlite_master "
            "WHERE type = 'table' AND upper(name) = 'QORBUE'))"));
    // Other dialects read information_schema for the current schema; the casts give both UNION
    // halves the same column types.
    return SqlToken::raw(QStringLiteral(
        "(SELECT CAST(upper(table_name) AS VARCHAR(128)) AS name, CAST(CASE table_type WHEN "
        "'VIEW' THEN 'V' ELSE 'U' END AS VARCHAR(2)) AS xtype FROM information_schema.tables "
        "WHERE table_schema = current_schema() UNION ALL SELECT CAST('SaveToQORBUE' AS "
        "VARCHAR(128)), CAST('P' AS VARCHAR(2)) WHERE EXISTS (SELECT 1 FROM "
        "information_schema.tables WHERE table_schema = current_schema() AND "
        "upper(table_name) = 'QORBUE'))"));
}

// Rewrites tokens one by one into flat, adds FROM to a bare DELETE, then lets rewriteScope
// restructure each level; EXEC takes the procedure path instead.
TranslatedStatement SqlCompatibility::translateStatement(const SqlTokens &input) const
{
    if (input.empty())
        unsupported(QStringLiteral("an empty statement"));
    if (input.front().isWord(u"EXEC") || input.front().isWord(u"EXECUTE"))
        return translateExec(input);

    SqlTokens flat;
    flat.reserve(input.size() + 4);
    for (size_t i = 0; i < input.size(); ++i) {
        const SqlToken &t = input[i];
        const SqlToken *next = i + 1 < input.size() ? &input[i + 1] : nullptr;
        // The owner prefix of the original server names nothing here.
        if (t.isWord(u"dbo") && next && next->isSymbol(u".")) {
            ++i;
            continue;
        }
        // A quoted plain identifier becomes a word, so it is read like any unquoted name; any
        // other name is written in double quotes with inner quotes doubled, so a"b becomes "a""b".
        if (t.kind == SqlTokenKind::QuotedName) {
            const QString name = t.name();
            if (isPlainIdentifier(name)) {
                flat.push_back({SqlTokenKind::Word, name, t.position});
            } else {
                QString quoted = name;
                quoted.replace(u'"', QStringLiteral("\"\""));
                flat.push_back({SqlTokenKind::QuotedName, u'"' + quoted + u'"', t.position});
            }
            continue;
        }
        // A string token not starting with a quote carries a one-character prefix; mid(1) removes
        // it.
        if (t.kind == SqlTokenKind::String && !t.text.startsWith(u'\'')) {
            // N'...' (national text) is plain text for both engines.
            flat.push_back({SqlTokenKind::String, t.text.mid(1), t.position});
            continue;
        }
        if (t.isWord(u"sysobjects")) {
            flat.push_back(sysobjectsSource());
            // "AS sysobjects" is added unless an ordinary word follows as the statement's own
            // alias, so references like sysobjects.name still resolve.
            if (!next || isClauseWord(*next) || next->kind != SqlTokenKind::Word)
                flat.push_back(SqlToken::raw(QStringLiteral("AS sysobjects")));
            continue;
        }
        // Only the empty call GETDATE() is matched, and its three tokens are replaced by the
        // dialect's current-time expression.
        if (t.isWord(u"GETDATE") && next && next->isSymbol(u"(") && i + 2 < input.size() &&
            input[i + 2].isSymbol(u")")) {
            flat.push_back(SqlToken::raw(nowExpression(m_dialect)));
            i += 2;
            continue;
        }
        // Only the name changes; the argument list that follows is copied as it is.
        if (t.isWord(u"ISNULL") && next && next->isSymbol(u"(")) {
            flat.push_back(SqlToken::word(QStringLiteral("COALESCE")));
            continue;
        }
        if (t.isWord(u"LEN") && next && next->isSymbol(u"(")) {
            flat.push_back(SqlToken::word(QStringLiteral("LENGTH")));
            continue;
        }
        // "+" becomes "||" when the last output token or the next input token is a string literal,
        // e.g. 'a' + name; with no literal on either side it stays "+".
        if (t.isSymbol(u"+")) {
            const bool textOperand = (!flat.empty() && flat.back().kind == SqlTokenKind::String) ||
                                     (next && next->kind == SqlTokenKind::String);
            if (textOperand) {
                flat.push_back(SqlToken::symbol(QStringLiteral("||")));
                continue;
            }
        }
        flat.push_back(t);
    }
    // DELETE table WHERE ... : the original server allows leaving out FROM.
    if (flat.size() >= 2 && flat[0].isWord(u"DELETE") && !flat[1].isWord(u"FROM"))
        flat.insert(flat.begin() + 1, SqlToken::word(QStringLiteral("FROM")));

    TranslatedStatement out;
    // Runs after the token rewrites, so TOP and alias assignments are seen with names already
    // translated.
    out.tokens = rewriteScope(flat);
    out.sql = joinSqlTokens(out.tokens);
    // Only the first token decides: SELECT, WITH or VALUES make the reply a recordset.
    out.returnsRows = out.tokens.front().isWord(u"SELECT") || out.tokens.front().isWord(u"WITH") ||
                      out.tokens.front().isWord(u"VALUES");
    return out;
}

// One level of a statement (the statement itself or the inside of parentheses): SELECT TOP n
// becomes a LIMIT at the end of the level, and select items "alias = expression" become
// "expression AS alias". Inner levels are rewritten first.
SqlTokens SqlCompatibility::rewriteScope(const SqlTokens &tokens) const
{
    // First pass: turn this level into Items, recursing into each group so an inner SELECT TOP is
    // rewritten inside its own parentheses.
    std::vector<Item> items;
    for (int i = 0; i < int(tokens.size()); ++i) {
        if (tokens[i].isSymbol(u"(")) {
            const int close = matchingParenthesis(tokens, i);
            if (close < 0)
                unsupported(QStringLiteral("unbalanced parentheses"));
            Item group;
            group.isGroup = true;
            group.tokens.push_back(tokens[i]);
            const SqlTokens inner(tokens.begin() + i + 1, tokens.begin() + close);
            // Empty parentheses, as in f(), are copied as they are.
            const SqlTokens rewritten = inner.empty() ? inner : rewriteScope(inner);
            group.tokens.insert(group.tokens.end(), rewritten.begin(), rewritten.end());
            group.tokens.push_back(tokens[close]);
            items.push_back(std::move(group));
            i = close;
        } else {
            // A ")" outside any group at this level has no opening partner.
            if (tokens[i].isSymbol(u")"))
                unsupported(QStringLiteral("unbalanced parentheses"));
            items.push_back({{tokens[i]}, false});
        }
    }

    // The TOP count found at this level; it is written once, after every item of the level.
    QString limit;
    std::vector<Item> out;
    for (size_t i = 0; i < items.size(); ++i) {
        out.push_back(items[i]);
        if (!itemIsWord(items[i], u"SELECT"))
            continue;
        size_t j = i + 1;
        if (j < items.size() && (itemIsWord(items[j], u"DISTINCT") || itemIsWord(items[j], u"ALL")))
            out.push_back(items[j++]);
        // TOP n and TOP (n) both need exactly one number token: "SELECT TOP 5 a FROM t" becomes
        // "SELECT a FROM t LIMIT 5".
        if (j < items.size() && itemIsWord(items[j], u"TOP")) {
            if (j + 1 >= items.size())
                unsupported(QStringLiteral("TOP without a number"));
            const Item &count = items[j + 1];
            SqlTokens countTokens = count.tokens;
            if (count.isGroup)
                countTokens = SqlTokens(count.tokens.begin() + 1, count.tokens.end() - 1);
            if (countTokens.size() != 1 || countTokens.front().kind != SqlTokenKind::Number)
                unsupported(QStringLiteral("TOP needs a whole number"));
            limit = countTokens.front().text;
            j += 2;
        }
        // The select list: up to FROM (or the end of this level), split at commas.
        std::vector<std::vector<Item>> selectItems(1);
        // The list ends at FROM, UNION or INTO or at the end of the level; commas inside groups
        // are not seen, because each group is one item.
        for (; j < items.size() && !itemIsWord(items[j], u"FROM") &&
               !itemIsWord(items[j], u"UNION") && !itemIsWord(items[j], u"INTO");
             ++j) {
            if (itemIsSymbol(items[j], u","))
                selectItems.emplace_back();
            else
                selectItems.back().push_back(items[j]);
        }
        for (size_t k = 0; k < selectItems.size(); ++k) {
            auto &sel = selectItems[k];
            if (k > 0)
                out.push_back({{SqlToken::symbol(QStringLiteral(","))}, false});
            // Needs a name, "=" and at least one more item: "n = count(*)" becomes "count(*) AS
            // n".
            const bool aliasAssignment = sel.size() > 2 && !sel[0].isGroup &&
                                         sel[0].first().isName() && itemIsSymbol(sel[1], u"=");
            if (aliasAssignment) {
                out.insert(out.end(), sel.begin() + 2, sel.end());
                out.push_back({{SqlToken::word(QStringLiteral("AS"))}, false});
                out.push_back(sel[0]);
            } else {
                out.insert(out.end(), sel.begin(), sel.end());
            }
        }
        // Resumes after the select list, so the outer loop copies FROM and the rest, and any later
        // SELECT at this level is handled in turn.
        i = j - 1;
    }

    SqlTokens flat;
    for (const Item &item : out)
        flat.insert(flat.end(), item.tokens.begin(), item.tokens.end());
    // LIMIT goes at the very end of this level, after any ORDER BY.
    if (!limit.isEmpty()) {
        flat.push_back(SqlToken::word(QStringLiteral("LIMIT")));
        flat.push_back({SqlTokenKind::Number, limit, -1});
    }
    return flat;
}

// Turns EXEC of SaveToQORBUE, the only procedure accepted, into one INSERT INTO QORBUE; arguments
// may be named (@name = value) or positional and must be literals or NULL.
TranslatedStatement SqlCompatibility::translateExec(const SqlTokens &tokens) const
{
    size_t i = 1;
    if (i + 1 < tokens.size() && tokens[i].isWord(u"dbo") && tokens[i + 1].isSymbol(u"."))
        i += 2;
    if (i >= tokens.size() || !tokens[i].isName())
        unsupported(QStringLiteral("EXEC without a procedure name"));
    const QString procedure = tokens[i].name();
    if (procedure.compare(QLatin1String("SaveToQORBUE"), Qt::CaseInsensitive) != 0)
        unsupported(QStringLiteral("the procedure \"%1\" does not exist").arg(procedure));
    ++i;

    const QStringList &names = usageLogArguments();
    // values and given are indexed like usageLogArguments, so named and positional arguments land
    // in the same slots.
    std::vector<SqlToken> values(names.size());
    std::vector<bool> given(names.size(), false);
    int positional = 0;
    while (i < tokens.size()) {
        int slot = -1;
        if (tokens[i].kind == SqlTokenKind::Word && tokens[i].text.startsWith(u'@')) {
            const QString name = tokens[i].text.mid(1);
            // Names are matched upper-cased; an unknown name is rejected.
            slot = int(names.indexOf(name.toUpper()));
            if (slot < 0)
                unsupported(QStringLiteral("SaveToQORBUE has no argument @%1").arg(name));
            if (i + 1 >= tokens.size() || !tokens[i + 1].isSymbol(u"="))
                unsupported(QStringLiteral("@%1 needs \"= value\"").arg(name));
            i += 2;
        } else {
            // Only positional arguments advance this count: "EXEC SaveToQORBUE 'a', @BUE008 = 'b',
            // 'c'" puts 'a' in slot 0, 'b' in slot 6 and 'c' in slot 1.
            slot = positional++;
            if (slot >= int(names.size()))
                unsupported(QStringLiteral("SaveToQORBUE takes %1 arguments").arg(names.size()));
        }
        // A slot filled twice, by name and by position or twice by name, is rejected.
        if (given[slot])
            unsupported(QStringLiteral("@%1 is given twice").arg(names[slot]));
        if (i >= tokens.size())
            unsupported(QStringLiteral("an argument without a value"));
        SqlToken value = tokens[i];
        // A minus sign before a number is folded into one negative number token: "- 5" becomes
        // "-5".
        if (value.isSymbol(u"-") && i + 1 < tokens.size() &&
            tokens[i + 1].kind == SqlTokenKind::Number) {
            value = {SqlTokenKind::Number, u'-' + tokens[i + 1].text, value.position};
            ++i;
        }
        // A prefixed string loses its prefix, as in translateStatement.
        if (value.kind == SqlTokenKind::String && !value.text.startsWith(u'\''))
            value.text = value.text.mid(1);
        if (value.kind != SqlTokenKind::String && value.kind != SqlTokenKind::Number &&
            !value.isWord(u"NULL"))
            unsupported(QStringLiteral("arguments of SaveToQORBUE must be literals"));
        values[slot] = value;
        given[slot] = true;
        ++i;
        // After each value only a comma or the end of the statement may follow.
        if (i < tokens.size()) {
            if (!tokens[i].isSymbol(u","))
                unsupported(QStringLiteral("arguments must be separated by commas"));
            ++i;
        }
    }

    // The procedure appends one usage-log row, stamping both audit times; an argument left
    // out is stored as empty text.
    SqlTokens out = {
        SqlToken::word(QStringLiteral("INSERT")), SqlToken::word(QStringLiteral("INTO")),
        SqlToken::word(QStringLiteral("QORBUE")), SqlToken::symbol(QStringLiteral("("))};
    SqlTokens valueTokens;
    // Column names go into out and values into valueTokens in matching positions; out starts with
    // four tokens (INSERT INTO QORBUE "("), so more than four means a column is already there and
    // a comma comes first.
    auto addColumn = [&](const QString &column, const SqlToken &value) {
        if (out.size() > 4) {
            out.push_back(SqlToken::symbol(QStringLiteral(",")));
            valueTokens.push_back(SqlToken::symbol(QStringLiteral(",")));
        }
        out.push_back(SqlToken::word(column));
        valueTokens.push_back(value);
    };
    const SqlToken empty{SqlTokenKind::String, QStringLiteral("''"), -1};
    const SqlToken now = SqlToken::raw(nowExpression(m_dialect));
    // Columns follow usageLogArguments, with BUE902 right after BUE901 and BUE904 last, both set
    // to the current time; with no arguments each listed column gets '' and the two time columns
    // get the now expression.
    for (int k = 0; k < int(names.size()); ++k) {
        addColumn(names[k], given[k] ? values[k] : empty);
        if (names[k] == QLatin1String("BUE901"))
            addColumn(QStringLiteral("BUE902"), now);
    }
    addColumn(QStringLiteral("BUE904"), now);
    out.push_back(SqlToken::symbol(QStringLiteral(")")));
    out.push_back(SqlToken::word(QStringLiteral("VALUES")));
    out.push_back(SqlToken::symbol(QStringLiteral("(")));
    out.insert(out.end(), valueTokens.begin(), valueTokens.end());
    out.push_back(SqlToken::symbol(QStringLiteral(")")));

    // returnsRows stays false: the INSERT returns no rows.
    TranslatedStatement result;
    result.tokens = out;
    result.sql = joinSqlTokens(out);
    return result;
}

QString SqlCompatibility::translateCondition(const QString &condition) const
{
    const SqlTokens tokens = tokenizeSql(condition);
    // An empty condition gives an empty string, without the read-only check.
    if (tokens.empty())
        return {};
    // The check runs on the raw text in the original server's dialect, before any rewriting.
    sql::checkReadOnlyCondition(condition, SqlDialect::SqlServer, QStringLiteral("filter"));
    // Translate as the WHERE of a statement so functions and names follow the dialect.
    SqlTokens wrapped = {
        SqlToken::word(QStringLiteral("SELECT")), SqlToken::symbol(QStringLiteral("*")),
        SqlToken::word(QStringLiteral("FROM")), SqlToken::word(QStringLiteral("T")),
        SqlToken::word(QStringLiteral("WHERE"))};
    wrapped.insert(wrapped.end(), tokens.begin(), tokens.end());
    TranslatedStatement t = translateStatement(wrapped);
    // The five wrapper tokens come through translation unchanged, so skipping them leaves only the
    // translated condition.
    return joinSqlTokens(SqlTokens(t.tokens.begin() + 5, t.tokens.end()));
}

} // namespace qor::host
