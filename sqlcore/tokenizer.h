#pragma once

#include "sqlcore/dialect.h"

#include <QString>
#include <QStringView>
#include <vector>

namespace qor::sql
{

enum class TokenKind {
    Word,       // identifier or keyword; in SqlServer also @name parameters and #temp names
    QuotedName, // [name], "name" or `name` as the dialect allows; name() unquotes it
    String,     // '...' with '' for a quote; N'...' (SqlServer), E'...' and $tag$...$tag$
                // (PostgreSQL) kept as written
    Number,
    Symbol,  // operators and punctuation; <> <= >= != || :: are one token
    Comment, // -- to end of line, /* ... */ (nested in PostgreSQL)
    Space,
    Raw // text a rewrite produced, written out as it stands
};

// One token. text is exactly as written: literals are moved by rewrites, never re-quoted.
struct Token {
    TokenKind kind = TokenKind::Word;
    QString text;
    qsizetype position = 0; // offset in the statement text; -1 for made-up tokens

    bool isWord(QStringView word) const
    {
        return kind == TokenKind::Word && text.compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isWord(QLatin1StringView word) const
    {
        return kind == TokenKind::Word && text.compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(QStringView symbol) const { return kind == TokenKind::Symbol && text == symbol; }
    bool isSymbol(QChar c) const
    {
        return kind == TokenKind::Symbol && text.size() == 1 && text[0] == c;
    }
    bool isName() const { return kind == TokenKind::Word || kind == TokenKind::QuotedName; }
    bool significant() const { return kind != TokenKind::Comment && kind != TokenKind::Space; }
    // The name a Word or QuotedName stands for, quotes removed.
    QString name() const;
    // The value of a plain or N'...' string literal with doubled quotes undone.
    QString stringValue() const;

    static Token raw(const QString &text) { return {TokenKind::Raw, text, -1}; }
    static Token symbol(const QString &text) { return {TokenKind::Symbol, text, -1}; }
    static Token word(const QString &text) { return {TokenKind::Word, text, -1}; }
};

using Tokens = std::vector<Token>;

// Splits SQL text into tokens, blanks and comments included, by the dialect's quoting
// rules. EDatabaseError for an unterminated string, quoted name or comment, or a character
// that starts no token of the dialect; the message names `what` and the position.
Tokens tokenize(const QString &sql, Dialect dialect,
                const QString &what = QStringLiteral("SQL text"));

// The tokens without comments and blanks.
Tokens significantTokens(const Tokens &tokens);

// Writes tokens back as SQL text: one blank between tokens except around "." and inside
// parentheses and before commas, so the text stays readable in a request log.
QString joinTokens(const Tokens &tokens);

// Index of the ")" matching the "(" at open, or -1.
int matchingParenthesis(const Tokens &tokens, int open);

} // namespace qor::sql
