/*
 * Splits SQL text into tokens for a given dialect and screens condition or order fragments for
 * words that write or change state. tokenize walks the string once and picks each token's kind
 * from its first one or two characters. The helpers find where quoted runs, dollar quotes and
 * block comments end, and each token keeps its start position, so consecutive tokens cover the
 * text without gaps. significantTokens filters that list, Token::name unquotes quoted names, and
 * checkReadOnlyFragment rescans a fragment for semicolons, refused words and unbalanced
 * parentheses.
 */
#include "dataproxy/sql_tokenizer.h"

#include "platform/core/exceptions.h"

#include <QSet>

namespace qor::dataproxy
{

namespace
{

bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isWordPart(QChar c, Dialect dialect)
{
    // In PostgreSQL a '$' may continue a word after its first character, so "a$1" is one word; a
    // leading '$' goes to the dollar-quote check or becomes a symbol.
    return c.isLetterOrNumber() || c == QLatin1Char('_') ||
           (dialect == Dialect::PostgreSQL && c == QLatin1Char('$'));
}

[[noreturn]] void unterminated(const char *kind, qsizetype at, const QString &what)
{
    // Positions are reported 1-based, so a quote at index 0 is character 1.
    throw EServerError(QStringLiteral("The %1 has an unterminated %2 starting at character %3")
                           .arg(what, QLatin1String(kind))
                           .arg(at + 1));
}

// The end of a quoted run starting at `start` (the opening quote), where a doubled closing
// quote stands for itself.
qsizetype quotedEnd(const QString &s, qsizetype start, QChar close, bool backslashEscapes,
                    const char *kind, const QString &what)
{
    // Scanning starts past the opening quote. With backslashEscapes a backslash skips the next
    // character whatever it is; a doubled close, as in 'it''s', stays inside the run. The result
    // is the index just after the closing quote.
    qsizetype i = start + 1;
    while (i < s.size()) {
        const QChar c = s[i];
        if (backslashEscapes && c == QLatin1Char('\\')) {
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
    // Also reached when a backslash escape steps past the end of the text.
    unterminated(kind, start, what);
}

// A PostgreSQL dollar quote: $tag$ ... $tag$ (the tag may be empty).
bool dollarQuoteEnd(const QString &s, qsizetype start, qsizetype &end, const QString &what)
{
    // For "$fn$ body $fn$" the tag is "$fn$" and end lands after its second occurrence.
    qsizetype i = start + 1;
    while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('_')))
        ++i;
    // On false, end is left unwritten. This matters because tokenize passes i as both start and
    // end, and the '$' then becomes a symbol.
    if (i >= s.size() || s[i] != QLatin1Char('$'))
        return false;
    if (i > start + 1 && s[start + 1].isDigit())
        return false; // $1 is a parameter, not a tag
    const QString tag = s.mid(start, i - start + 1);
    // The first later occurrence of the same tag closes the string.
    const qsizetype close = s.indexOf(tag, i + 1);
    if (close < 0)
        unterminated("dollar-quoted string", start, what);
    end = close + tag.size();
    return true;
}

qsizetype blockCommentEnd(const QString &s, qsizetype start, bool nested, const QString &what)
{
    int depth = 1;
    qsizetype i = start + 2;
    while (i < s.size()) {
        if (s[i] == QLatin1Char('*') && i + 1 < s.size() && s[i + 1] == QLatin1Char('/')) {
            i += 2;
            if (--depth == 0)
                return i;
            continue;
        }
        if (nested && s[i] == QLatin1Char('/') && i + 1 < s.size() &&
            s[i + 1] == QLatin1Char('*')) {
            i += 2;
            ++depth;
            continue;
        }
        ++i;
    }
    unterminated("comment", start, what);
}

} // namespace

QString Token::name() const
{
    // Only quoted names change: the outer pair is dropped and each doubled closing character
    // becomes one, so [a]]b] gives a]b and "x""y" gives x"y.
    if (kind != QuotedName)
        return text;
    const QChar open = text[0];
    const QChar close = open == QLatin1Char('[') ? QLatin1Char(']') : open;
    QString inner = text.mid(1, text.size() - 2);
    return inner.replace(QString(2, close), QString(close));
}

QList<Token> tokenize(const QString &s, Dialect dialect, const QString &what)
{
    QList<Token> tokens;
    const bool pg = dialect == Dialect::PostgreSQL;
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype start = i;
        const QChar c = s[i];
        // At the end of the text next is a null QChar, so the two-character checks fail there.
        const QChar next = i + 1 < s.size() ? s[i + 1] : QChar();
        Token::Kind kind;
        if (c.isSpace()) {
            while (i < s.size() && s[i].isSpace())
                ++i;
            kind = Token::Space;
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            // A line comment stops before the newline, which starts the next Space token; at the
            // end of the text it runs to the end.
            while (i < s.size() && s[i] != QLatin1Char('\n'))
                ++i;
            kind = Token::Comment;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            i = blockCommentEnd(s, i, pg, what);
            kind = Token::Comment;
        } else if (c == QLatin1Char('\'')) {
            i = quotedEnd(s, i, QLatin1Char('\''), false, "string", what);
            kind = Token::String;
        } else if (pg && (c == QLatin1Char('E') || c == QLatin1Char('e')) &&
                   next == QLatin1Char('\'')) {
            // The E prefix belongs to the token. Backslash escapes count only in this form, so in
            // a plain string 'a\' the quote after the backslash closes it.
            i = quotedEnd(s, i + 1, QLatin1Char('\''), true, "string", what);
            kind = Token::String;
        } else if (pg && c == QLatin1Char('$') && dollarQuoteEnd(s, i, i, what)) {
            kind = Token::String;
        } else if (c == QLatin1Char('"')) {
            i = quotedEnd(s, i, QLatin1Char('"'), false, "quoted name", what);
            kind = Token::QuotedName;
        } else if (!pg && c == QLatin1Char('[')) {
            // Outside PostgreSQL, brackets and backticks quote names; in PostgreSQL they fall
            // through to one-character symbols.
            i = quotedEnd(s, i, QLatin1Char(']'), false, "quoted name", what);
            kind = Token::QuotedName;
        } else if (!pg && c == QLatin1Char('`')) {
            i = quotedEnd(s, i, QLatin1Char('`'), false, "quoted name", what);
            kind = Token::QuotedName;
        } else if (isWordStart(c)) {
            while (i < s.size() && isWordPart(s[i], dialect))
                ++i;
            kind = Token::Word;
        } else if (c.isDigit() || (c == QLatin1Char('.') && next.isDigit())) {
            // A number also takes any following letters and dots, so "1e10", "0x1F" and "1.2.3"
            // each stay one Number token.
            while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == QLatin1Char('.')))
                ++i;
            kind = Token::Number;
        } else {
            // Every other character is a one-character symbol, so "<=" becomes two tokens.
            ++i;
            kind = Token::Symbol;
        }
        // position keeps the token's start index in s.
        tokens.append(Token{kind, s.mid(start, i - start), start});
    }
    return tokens;
}

QList<Token> significantTokens(const QList<Token> &tokens)
{
    QList<Token> out;
    out.reserve(tokens.size());
    for (const Token &t : tokens)
        if (t.significant())
            out.append(t);
    return out;
}

void checkReadOnlyFragment(const QString &text, Dialect dialect, const QString &what)
{
    // Words that start statements which write, change the schema or the session, or end
    // the read-only transaction. A condition or an order has no use for any of them.
    static const QSet<QString> refused = {
        QStringLiteral("INSERT"),     QStringLiteral("UPDATE"),  QStringLiteral("DELETE"),
        QStringLiteral("MERGE"),      QStringLiteral("UPSERT"),  QStringLiteral("DROP"),
        QStringLiteral("ALTER"),      QStringLiteral("CREATE"),  QStringLiteral("TRUNCATE"),
        QStringLiteral("GRANT"),      QStringLiteral("REVOKE"),  QStringLiteral("EXEC"),
        QStringLiteral("EXECUTE"),    QStringLiteral("CALL"),    QStringLiteral("ATTACH"),
        QStringLiteral("DETACH"),     QStringLiteral("PRAGMA"),  QStringLiteral("VACUUM"),
        QStringLiteral("REINDEX"),    QStringLiteral("COPY"),    QStringLiteral("INTO"),
        QStringLiteral("LOCK"),       QStringLiteral("SET"),     QStringLiteral("RESET"),
        QStringLiteral("BEGIN"),      QStringLiteral("COMMIT"),  QStringLiteral("ROLLBACK"),
        QStringLiteral("SAVEPOINT"),  QStringLiteral("RELEASE"), QStringLiteral("PREPARE"),
        QStringLiteral("DEALLOCATE"), QStringLiteral("DECLARE"), QStringLiteral("LISTEN"),
        QStringLiteral("NOTIFY"),
    };
    // Among symbols only ';' and parentheses matter; depth tracks nesting so an unmatched ')' can
    // be caught.
    int depth = 0;
    for (const Token &t : tokenize(text, dialect, what)) {
        if (t.kind == Token::Symbol) {
            if (t.text == QLatin1String(";"))
                throw EServerError(QStringLiteral("The %1 may hold one condition of one SELECT "
                                                  "only: \";\" outside quotes is not allowed")
                                       .arg(what));
            // A ')' with nothing left to close stops the scan with depth below zero, which the
            // check after the loop refuses.
            if (t.text == QLatin1String("("))
                ++depth;
            else if (t.text == QLatin1String(")") && --depth < 0)
                break;
        } else if (t.kind == Token::Word && refused.contains(t.text.toUpper())) {
            // Refused words are matched upper-cased on unquoted words only, so a string 'DELETE'
            // or a quoted name passes, while insert in any case is refused.
            throw EServerError(QStringLiteral("The %1 may only read data: \"%2\" is not allowed")
                                   .arg(what, t.text));
        }
    }
    // Also reached after the early break on a stray ')'.
    if (depth != 0)
        throw EServerError(QStringLiteral("The %1 has unbalanced parentheses").arg(what));
}

} // namespace qor::dataproxy
