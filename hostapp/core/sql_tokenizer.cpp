/*
 * Splits SQL text written in the server dialect into tokens, dropping blanks and comments, and
 * joins tokens back into one line. tokenizeSql scans left to right and picks each token's kind by
 * its first character. It hands quoted runs to quotedEnd, which lets a doubled closer stand for
 * itself. An unterminated run or an unknown character raises EDatabaseError with a one-based
 * position. SqlToken::name and stringValue undo the quoting of a single token, joinSqlTokens
 * chooses the spacing between neighbours, and matchingParenthesis finds the partner of an opening
 * bracket by counting depth.
 */
#include "hostapp/core/sql_tokenizer.h"

#include "platform/core/exceptions.h"

namespace qor::host
{

namespace
{

bool isWordStart(QChar c)
{
    // Besides letters and underscore, "@" and "#" start a word, so @parameters and #temp names
    // each come out as one Word token.
    return c.isLetter() || c == u'_' || c == u'@' || c == u'#';
}

bool isWordPart(QChar c)
{
    // "$" and digits may continue a word but cannot begin one.
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$';
}

[[noreturn]] void fail(const QString &what, int position)
{
    // position is zero-based, so one is added: a fault at index 0 is reported as character 1.
    throw EDatabaseError(
        QStringLiteral("SQL text has %1 starting at character %2.").arg(what).arg(position + 1));
}

// End (one past) of a quoted run starting at start whose closing character is close; a
// doubled close character stands for itself.
int quotedEnd(const QString &sql, int start, QChar close, const QString &what)
{
    // Scanning starts after the opening character. Example: for 'it''s' starting at 0, the pair at
    // 3 and 4 is skipped as one quote, and the lone quote at 6 gives 7.
    int i = start + 1;
    while (i < sql.size()) {
        if (sql[i] == close) {
            if (i + 1 < sql.size() && sql[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    // Reaching the end without a lone closer reports the position of the opening character.
    fail(what, start);
}

// These are tried before single characters, so "<=" stays one symbol rather than "<" followed by
// "=".
const QString kTwoCharSymbols[] = {QStringLiteral("<>"), QStringLiteral("<="),
                                   QStringLiteral(">="), QStringLiteral("!="),
                                   QStringLiteral("||"), QStringLiteral("::")};

} // namespace

QString SqlToken::name() const
{
    if (kind != SqlTokenKind::QuotedName)
        return text;
    // A quoted name begins with "[" or a double quote, so its first character picks the closer.
    // The outer two characters are dropped and doubled closers collapse: [a]]b] gives a]b.
    const QChar close = text.front() == u'[' ? u']' : u'"';
    QString inner = text.mid(1, text.size() - 2);
    inner.replace(QString(2, close), QString(close));
    return inner;
}

QString SqlToken::stringValue() const
{
    if (kind != SqlTokenKind::String)
        return text;
    // The quote is searched for rather than assumed at 0 because an N prefix may come first:
    // N'it''s' gives it's.
    const int open = text.indexOf(u'\'');
    QString inner = text.mid(open + 1, text.size() - open - 2);
    inner.replace(QStringLiteral("''"), QStringLiteral("'"));
    return inner;
}

SqlTokens tokenizeSql(const QString &sql)
{
    SqlTokens tokens;
    int i = 0;
    const int n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // A line comment runs up to the newline, which the space test consumes on the next pass; a
        // comment at the very end simply ends the scan.
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const int close = sql.indexOf(QStringLiteral("*/"), i + 2);
            if (close < 0)
                fail(QStringLiteral("an unterminated comment"), i);
            i = close + 2;
            continue;
        }
        const int start = i;
        if (c == u'\'') {
            i = quotedEnd(sql, i, u'\'', QStringLiteral("an unterminated string"));
            tokens.push_back({SqlTokenKind::String, sql.mid(start, i - start), start});
            continue;
        }
        // Tested before the word rule because N is a letter. The token text keeps the prefix, and
        // start points at the N.
        if ((c == u'N' || c == u'n') && i + 1 < n && sql[i + 1] == u'\'') {
            i = quotedEnd(sql, i + 1, u'\'', QStringLiteral("an unterminated string"));
            tokens.push_back({SqlTokenKind::String, sql.mid(start, i - start), start});
            continue;
        }
        if (c == u'[') {
            i = quotedEnd(sql, i, u']', QStringLiteral("an unterminated [name]"));
            tokens.push_back({SqlTokenKind::QuotedName, sql.mid(start, i - start), start});
            continue;
        }
        if (c == u'"') {
            i = quotedEnd(sql, i, u'"', QStringLiteral("an unterminated \"name\""));
            tokens.push_back({SqlTokenKind::QuotedName, sql.mid(start, i - start), start});
            continue;
        }
        // A number may begin with a digit or with a dot followed by a digit. An exponent is taken
        // only when digits follow: in 1e+x the token is "1", and e then starts a word.
        if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            while (i < n && (sql[i].isDigit() || sql[i] == u'.'))
                ++i;
            if (i < n && (sql[i] == u'e' || sql[i] == u'E')) {
                int j = i + 1;
                if (j < n && (sql[j] == u'+' || sql[j] == u'-'))
                    ++j;
                if (j < n && sql[j].isDigit()) {
                    i = j;
                    while (i < n && sql[i].isDigit())
                        ++i;
                }
            }
            tokens.push_back({SqlTokenKind::Number, sql.mid(start, i - start), start});
            continue;
        }
        if (isWordStart(c)) {
            while (i < n && isWordPart(sql[i]))
                ++i;
            tokens.push_back({SqlTokenKind::Word, sql.mid(start, i - start), start});
            continue;
        }
        // Needs two characters left; at the last character only the single-symbol set below
        // applies.
        if (i + 1 < n) {
            const QString two = sql.mid(i, 2);
            bool matched = false;
            for (const QString &symbol : kTwoCharSymbols) {
                if (two == symbol) {
                    tokens.push_back({SqlTokenKind::Symbol, two, start});
                    i += 2;
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
        }
        // Any other character, such as a backtick, stops tokenizing with an error.
        if (QStringLiteral("(),;.=<>+-*/%!&|^~:?").contains(c)) {
            tokens.push_back({SqlTokenKind::Symbol, QString(c), start});
            ++i;
            continue;
        }
        fail(QStringLiteral("an unexpected character '%1'").arg(c), i);
    }
    return tokens;
}

QString joinSqlTokens(const SqlTokens &tokens)
{
    QString out;
    // Example: the tokens f ( a , b ) join as "f(a, b)". A space is written only before b, because
    // the comma is tight to a and the brackets are tight to their neighbours.
    for (size_t i = 0; i < tokens.size(); ++i) {
        const SqlToken &t = tokens[i];
        if (i > 0) {
            const SqlToken &prev = tokens[i - 1];
            // A number written against a "." would read back as another number ("1 . 5"
            // becoming 1.5), so the text run would differ from the tokens checked.
            const bool numberDot = (t.isSymbol(u".") && prev.kind == SqlTokenKind::Number) ||
                                   (prev.isSymbol(u".") && t.kind == SqlTokenKind::Number);
            const bool tight =
                !numberDot &&
                (t.isSymbol(u".") || prev.isSymbol(u".") || t.isSymbol(u",") || t.isSymbol(u")") ||
                 prev.isSymbol(u"(") || (t.isSymbol(u"(") && prev.kind == SqlTokenKind::Word));
            if (!tight)
                out += u' ';
        }
        out += t.text;
    }
    return out;
}

int matchingParenthesis(const SqlTokens &tokens, int open)
{
    // Depth counts from open itself, so open is expected to index a "(" token. For ( a ( b ) )
    // with open 0, depth runs 1, 2, 1, 0 and 5 is returned; -1 means the bracket never closes.
    int depth = 0;
    for (int i = open; i < int(tokens.size()); ++i) {
        if (tokens[i].isSymbol(u"("))
            ++depth;
        else if (tokens[i].isSymbol(u")") && --depth == 0)
            return i;
    }
    return -1;
}

} // namespace qor::host
