#pragma once

#include "sqlcore/tokenizer.h"

#include <QString>

namespace qor::host
{

using SqlTokenKind = sql::TokenKind;
using SqlToken = sql::Token;
using SqlTokens = sql::Tokens;
using sql::matchingParenthesis;

// The framework writes its statements in the original server's dialect: its quoting
// ([names], N'...'), @parameters and #temp names. Blanks and comments are dropped; the
// compatibility layer rewrites the rest. EDatabaseError as sql::tokenize raises it.
inline SqlTokens tokenizeSql(const QString &text)
{
    return sql::significantTokens(sql::tokenize(text, sql::Dialect::SqlServer));
}

inline QString joinSqlTokens(const SqlTokens &tokens)
{
    return sql::joinTokens(tokens);
}

} // namespace qor::host
