#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace qor::host
{

enum class SqlTokenKind {
    Word,       // identifier or keyword; also @name parameters and #temp names
    QuotedName, // [name] or "name"; name() holds the unquoted name
    String,     // '...' with '' for a quote (an N prefix is kept in text)
    Number,
    Symbol, // operators and punctuation: ( ) , ; . = <> <= >= != || + - * / % < >
    Raw     // text produced by a rewrite, written out as it stands
};

// One token of a statement. text is the token exactly as it appeared (literals are never
// re-quoted by the compatibility layer, only moved).
struct SqlToken {
    SqlTokenKind kind = SqlTokenKind::Word;
    QString text;
    int position = 0; // offset in the statement text, for error messages

    bool isWord(QStringView word) const
    {
        return kind == SqlTokenKind::Word && text.compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(QStringView symbol) const
    {
        return kind == SqlTokenKind::Symbol && text == symbol;
    }
    // A name usable as an identifier: a word or the inside of a quoted name.
    QString name() const;
    bool isName() const { return kind == SqlTokenKind::Word || kind == SqlTokenKind::QuotedName; }
    // The value of a string literal with doubled quotes undone.
    QString stringValue() const;

    static SqlToken raw(const QString &text) { return {SqlTokenKind::Raw, text, -1}; }
    static SqlToken symbol(const QString &text) { return {SqlTokenKind::Symbol, text, -1}; }
    static SqlToken word(const QString &text) { return {SqlTokenKind::Word, text, -1}; }
};

using SqlTokens = std::vector<SqlToken>;

// Splits SQL text into tokens; comments (-- to end of line, /* ... */) and blanks are
// dropped. An unterminated string, quoted name or comment raises EDatabaseError.
SqlTokens tokenizeSql(const QString &sql);

// Writes tokens back as SQL text: one blank between tokens except around "." and inside
// parentheses and before commas, so the text stays readable in the request log.
QString joinSqlTokens(const SqlTokens &tokens);

// Index of the ")" matching the "(" at open, or -1.
int matchingParenthesis(const SqlTokens &tokens, int open);

} // namespace qor::host
