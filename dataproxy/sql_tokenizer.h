#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace qor::dataproxy
{

// The two SQL dialects the server speaks. They differ in what quotes a name ([...] and
// `...` in SQLite), in escape strings (E'...') and dollar quotes ($$...$$) of PostgreSQL,
// and in nested block comments (PostgreSQL).
enum class Dialect { SQLite, PostgreSQL };

struct Token {
    enum Kind { Word, QuotedName, String, Number, Symbol, Comment, Space };
    Kind kind;
    QString text; // the token as written
    qsizetype position;

    bool isWord(QLatin1StringView word) const
    {
        return kind == Word && text.compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(QChar c) const { return kind == Symbol && text.size() == 1 && text[0] == c; }
    bool isName() const { return kind == Word || kind == QuotedName; }
    bool significant() const { return kind != Comment && kind != Space; }
    // The name a Word or QuotedName stands for, quotes removed.
    QString name() const;
};

// Splits SQL text into tokens; qor::EServerError names an unterminated string, quoted
// name or comment (with `what` saying whose text it is).
QList<Token> tokenize(const QString &sql, Dialect dialect, const QString &what);

// Tokens without comments and blanks.
QList<Token> significantTokens(const QList<Token> &tokens);

// Refuses text that is to be spliced into a SELECT as a condition or an order unless it is
// one read-only fragment: no ";" outside quotes and comments, no statement keyword that
// writes or changes the session, and balanced parentheses. qor::EServerError names `what`.
void checkReadOnlyFragment(const QString &text, Dialect dialect, const QString &what);

} // namespace qor::dataproxy
