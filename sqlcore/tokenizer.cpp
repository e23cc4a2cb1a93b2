/*
 * Splits SQL text into tokens that keep their exact text and offset. Every branch of the loop
 * advances, and each token covers the span from its start to the next one, so joining all texts
 * gives the input back. Small helpers measure quoted runs, comments and numbers. The main loop
 * picks the token kind from the current and next character under the dialect's rules. The other
 * functions work on the vector that tokenize returns, and every malformed input ends in
 * EDatabaseError.
 */
#include "sqlcore/tokenizer.h"

#include "platform/core/exceptions.h"

namespace qor::sql
{

namespace
{

bool isWordStart(QChar c, Dialect dialect)
{
    return c.isLetter() || c == u'_' || (dialect == Dialect::SqlServer && (c == u'@' || c == u'#'));
}

// "$" may continue a word but not start one. So "a$b" is a single Word, while a leading "$" goes
// to dollar-quote or symbol handling.
bool isWordPart(QChar c, Dialect dialect)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' ||
           (dialect == Dialect::SqlServer && (c == u'@' || c == u'#'));
}

// at is zero-based but the message counts from one, so an error at offset 0 reads "character 1".
[[noreturn]] void fail(const QString &what, const QString &problem, qsizetype at)
{
    throw EDatabaseError(
        QStringLiteral("The %1 has %2 starting at character %3.").arg(what, problem).arg(at + 1));
}

// End (one past) of a quoted run whose opening character is at start; a doubled closing
// character stands for itself, and with backslashEscapes a backslash escapes the next one.
qsizetype quotedEnd(const QString &s, qsizetype start, QChar close, bool backslashEscapes,
                    const QString &problem, const QString &what)
{
    // For "'it''s'" starting at 0, the doubled quote at offsets 3 and 4 is stepped over and 7 is
    // returned, one past the final quote.
    qsizetype i = start + 1;
    while (i < s.size()) {
        const QChar c = s[i];
        // A trailing backslash pushes i past the end, so the loop exits and the run is reported as
        // unterminated.
        if (backslashEscapes && c == u'\\') {
            i += 2;
            continue;
        }
        if (c == close) {
            if (i + 1 < s.size() && s[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    fail(what, problem, start);
}

// A PostgreSQL dollar quote $tag$ ... $tag$ (the tag may be empty); false when the "$"
// starts none ($1 is a parameter).
bool dollarQuoteEnd(const QString &s, qsizetype start, qsizetype &end, const QString &what)
{
    // The tag runs over letters, digits and "_" up to the next "$". For "$x$ a $x$", the tag "$x$"
    // closes at 6 and end becomes 9.
    qsizetype i = start + 1;
    while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == u'_'))
        ++i;
    if (i >= s.size() || s[i] != u'$')
        return false;
    // A tag starting with a digit, as in "$1$", is not a quote. So "$1" stays a parameter, while
    // "$$" and "$body$" open quotes.
    if (i > start + 1 && s[start + 1].isDigit())
        return false;
    const QString tag = s.mid(start, i - start + 1);
    const qsizetype close = s.indexOf(tag, i + 1);
    if (close < 0)
        fail(what, QStringLiteral("an unterminated dollar-quoted string"), start);
    end = close + tag.size();
    return true;
}

qsizetype blockCommentEnd(const QString &s, qsizetype start, bool nested, const QString &what)
{
    int depth = 1;
    qsizetype i = start + 2;
    while (i < s.size()) {
        if (s[i] == u'*' && i + 1 < s.size() && s[i + 1] == u'/') {
            i += 2;
            if (--depth == 0)
                return i;
            continue;
        }
        if (nested && s[i] == u'/' && i + 1 < s.size() && s[i + 1] == u'*') {
            i += 2;
            ++depth;
            continue;
        }
        ++i;
    }
    fail(what, QStringLiteral("an unterminated comment"), start);
}

qsizetype numberEnd(const QString &s, qsizetype i)
{
    const qsizetype n = s.size();
    // Dots are not counted, so "1.2.3" is one Number.
    while (i < n && (s[i].isDigit() || s[i] == u'.'))
        ++i;
    // An exponent is taken only when a digit follows, with an optional sign. "1e+5" is one token,
    // but in "1e" the "e" is left to start a Word.
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        if (j < n && s[j].isDigit()) {
            i = j;
            while (i < n && s[i].isDigit())
                ++i;
        }
    }
    return i;
}

// Tried before single characters so that "<>" is one token rather than "<" and ">".
const QStringView kTwoCharSymbols[] = {u"<>", u"<=", u">=", u"!=", u"||", u"::"};

bool isSymbolChar(QChar c, Dialect dialect)
{
    static const QString common = QStringLiteral("(),;.=<>+-*/%!&|^~:?");
    // Outside PostgreSQL, "[" has already opened a quoted name before this point, so a lone "]"
    // there is an unexpected character.
    return common.contains(c) ||
           (dialect == Dialect::PostgreSQL && (c == u'$' || c == u'[' || c == u']'));
}

} // namespace

QString Token::name() const
{
    if (kind != TokenKind::QuotedName)
        return text;
    // "[" closes with "]", and other quotes close with the same character. Doubled closers are
    // undone: "[a]]b]" names a]b.
    const QChar open = text.front();
    const QChar close = open == u'[' ? QChar(u']') : open;
    QString inner = text.mid(1, text.size() - 2);
    return inner.replace(QString(2, close), QString(close));
}

QString Token::stringValue() const
{
    if (kind != TokenKind::String)
        return text;
    // The quote sits at offset 0 for '...' and at 1 for N'...' or E'...'. A dollar-quoted string
    // has its first quote at 2 or later, or none. Backslash escapes of E'...' are left as written.
    const qsizetype open = text.indexOf(u'\'');
    if (open < 0 || open > 1)
        return text; // a dollar-quoted string keeps its text
    QString inner = text.mid(open + 1, text.size() - open - 2);
    return inner.replace(QStringLiteral("''"), QStringLiteral("'"));
}

Tokens tokenize(const QString &s, Dialect dialect, const QString &what)
{
    Tokens tokens;
    const bool pg = dialect == Dialect::PostgreSQL;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = i;
        const QChar c = s[i];
        // At the end of the text, next is a null QChar, so every two-character test fails.
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        TokenKind kind = TokenKind::Symbol;
        if (c.isSpace()) {
            while (i < n && s[i].isSpace())
                ++i;
            kind = TokenKind::Space;
        } else if (c == u'-' && next == u'-') {
            // The newline is not consumed; it becomes part of the following Space token.
            while (i < n && s[i] != u'\n')
                ++i;
            kind = TokenKind::Comment;
        } else if (c == u'/' && next == u'*') {
            i = blockCommentEnd(s, i, pg, what);
            kind = TokenKind::Comment;
        } else if (c == u'\'') {
            i = quotedEnd(s, i, u'\'', false, QStringLiteral("an unterminated string"), what);
            kind = TokenKind::String;
        } else if (dialect == Dialect::SqlServer && (c == u'N' || c == u'n') && next == u'\'') {
            i = quotedEnd(s, i + 1, u'\'', false, QStringLiteral("an unterminated string"), what);
            kind = TokenKind::String;
        } else if (pg && (c == u'E' || c == u'e') && next == u'\'') {
            i = quotedEnd(s, i + 1, u'\'', true, QStringLiteral("an unterminated string"), what);
            kind = TokenKind::String;
        } else if (pg && c == u'$' && dollarQuoteEnd(s, i, i, what)) {
            kind = TokenKind::String;
        } else if (c == u'"') {
            i = quotedEnd(s, i, u'"', false, QStringLiteral("an unterminated quoted name"), what);
            kind = TokenKind::QuotedName;
        } else if (!pg && c == u'[') {
            i = quotedEnd(s, i, u']', false, QStringLiteral("an unterminated quoted name"), what);
            kind = TokenKind::QuotedName;
        } else if (dialect == Dialect::SQLite && c == u'`') {
            i = quotedEnd(s, i, u'`', false, QStringLiteral("an unterminated quoted name"), what);
            kind = TokenKind::QuotedName;
        } else if (c.isDigit() || (c == u'.' && next.isDigit())) {
            i = numberEnd(s, i);
            kind = TokenKind::Number;
        } else if (isWordStart(c, dialect)) {
            while (i < n && isWordPart(s[i], dialect))
                ++i;
            kind = TokenKind::Word;
        } else {
            bool two = false;
            for (QStringView symbol : kTwoCharSymbols)
                if (QStringView(s).mid(i, 2) == symbol)
                    two = true;
            // For example, a backtick outside SQLite or "@" outside SqlServer fails here.
            if (!two && !isSymbolChar(c, dialect))
                fail(what, QStringLiteral("an unexpected character '%1'").arg(c), i);
            i += two ? 2 : 1;
        }
        tokens.push_back(Token{kind, s.mid(start, i - start), start});
    }
    return tokens;
}

Tokens significantTokens(const Tokens &tokens)
{
    Tokens out;
    out.reserve(tokens.size());
    for (const Token &t : tokens)
        if (t.significant())
            out.push_back(t);
    return out;
}

QString joinTokens(const Tokens &tokens)
{
    QString out;
    // Tokens "f ( a , b )" are written as "f(a, b)". "(" sticks to a preceding Word, but "x = (1)"
    // keeps its blank before "(". Raw tokens are neither words nor symbols, so they get blanks
    // unless a neighbour is tight.
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        if (i > 0) {
            const Token &prev = tokens[i - 1];
            // A number written against a "." would read back as another number ("1 . 5"
            // becoming 1.5), so the text run would differ from the tokens checked.
            const bool numberDot = (t.isSymbol(u".") && prev.kind == TokenKind::Number) ||
                                   (prev.isSymbol(u".") && t.kind == TokenKind::Number);
            const bool tight =
                !numberDot &&
                (t.isSymbol(u".") || prev.isSymbol(u".") || t.isSymbol(u",") || t.isSymbol(u")") ||
                 prev.isSymbol(u"(") || (t.isSymbol(u"(") && prev.kind == TokenKind::Word));
            if (!tight)
                out += u' ';
        }
        out += t.text;
    }
    return out;
}

// open should index a "(". For "( a ( b ) )" with open 0, the inner ")" at 4 leaves depth 1, so 5
// is returned; -1 means the tokens ran out first.
int matchingParenthesis(const Tokens &tokens, int open)
{
    int depth = 0;
    for (int i = open; i < int(tokens.size()); ++i) {
        if (tokens[i].isSymbol(u"("))
            ++depth;
        else if (tokens[i].isSymbol(u")") && --depth == 0)
            return i;
    }
    return -1;
}

} // namespace qor::sql
