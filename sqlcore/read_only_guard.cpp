/*
 * Checks text before it is spliced into a SELECT, using the dialect's tokens. Strings, quoted
 * names and comments arrive as their own token kinds, so keywords inside them are never matched.
 * The text is refused if it holds a statement separator, a bare word from a fixed list, or
 * unbalanced parentheses. tokenize itself raises EDatabaseError for unterminated quotes and stray
 * characters.
 */
#include "sqlcore/read_only_guard.h"

#include "platform/core/exceptions.h"
#include "sqlcore/tokenizer.h"

#include <QSet>

namespace qor::sql
{

bool isRefusedConditionWord(const QString &word)
{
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
        QStringLiteral("NOTIFY"),     QStringLiteral("UNION"),   QStringLiteral("IF"),
    };
    // Upper-casing first makes the match case-blind, so "union", "Union" and "UNION" are all
    // refused.
    return refused.contains(word.toUpper());
}

void checkReadOnlyCondition(const QString &text, Dialect dialect, const QString &what)
{
    int depth = 0;
    // Only bare Words are checked against the list. A quoted name such as "Set" in double quotes
    // passes, while an unquoted SET is refused.
    for (const Token &t : tokenize(text, dialect, what)) {
        if (t.kind == TokenKind::Symbol) {
            if (t.isSymbol(u';'))
                throw EDatabaseError(QStringLiteral("The %1 may hold one condition of one SELECT "
                                                    "only: \";\" outside quotes is not allowed")
                                         .arg(what));
            // A ")" with no open "(" stops the scan at depth -1, and the test below then refuses
            // the text. For "a) OR (b" the scan stops before "OR" is read.
            if (t.isSymbol(u'('))
                ++depth;
            else if (t.isSymbol(u')') && --depth < 0)
                break;
        } else if (t.kind == TokenKind::Word && isRefusedConditionWord(t.text)) {
            throw EDatabaseError(QStringLiteral("The %1 may only read data: \"%2\" is not allowed")
                                     .arg(what, t.text));
        }
    }
    if (depth != 0)
        throw EDatabaseError(QStringLiteral("The %1 has unbalanced parentheses").arg(what));
}

} // namespace qor::sql
