#pragma once

#include "hostapp/core/sql_dialect.h"
#include "hostapp/core/sql_tokenizer.h"

#include <QString>
#include <vector>

namespace qor::host
{

// One statement in the dialect of the database, ready to run.
struct TranslatedStatement {
    QString sql;
    SqlTokens tokens;         // the translated tokens (sql is their text)
    bool returnsRows = false; // a SELECT: the reply is a recordset
};

// A step of a request: a plain statement, or IF [NOT] EXISTS (select) with the branch to
// run for each outcome.
struct CompatStatement {
    enum class Kind { Plain, Conditional };
    Kind kind = Kind::Plain;
    TranslatedStatement plain;
    bool negated = false;
    TranslatedStatement condition;
    std::vector<TranslatedStatement> thenBranch;
    std::vector<TranslatedStatement> elseBranch;
};

// Turns the statements the framework writes for the original server's dialect into
// statements of SQLite or PostgreSQL. It works on tokens: literals are moved, never
// re-quoted or re-interpolated, so a value cannot change what a statement does.
class SqlCompatibility
{
public:
    explicit SqlCompatibility(SqlDialect dialect) : m_dialect(dialect) {}

    SqlDialect dialect() const { return m_dialect; }

    // Every step of a request text, in order. Unsupported shapes (an IF that is not
    // IF [NOT] EXISTS, an unknown procedure, unbalanced BEGIN/END) raise EDatabaseError.
    std::vector<CompatStatement> translate(const QString &sql) const;

    // One plain statement's tokens.
    TranslatedStatement translateStatement(const SqlTokens &tokens) const;

    // A search condition from outside (a coded query's filter): it must be one expression
    // — balanced parentheses, no ";" and no statement keywords — or EDatabaseError is
    // raised. Returns the translated condition text.
    QString translateCondition(const QString &condition) const;

    // The columns of the usage log that the procedure's named arguments fill, in the
    // order positional arguments take them.
    static const QStringList &usageLogArguments();

private:
    SqlDialect m_dialect;

    TranslatedStatement translateExec(const SqlTokens &tokens) const;
    SqlTokens rewriteScope(const SqlTokens &tokens) const;
    SqlToken sysobjectsSource() const;
};

} // namespace qor::host
