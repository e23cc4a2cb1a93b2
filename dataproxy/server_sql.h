#pragma once

#include "platform/core/exceptions.h"
#include "sqlcore/dialect.h"
#include "sqlcore/read_only_guard.h"
#include "sqlcore/tokenizer.h"

#include <QString>
#include <utility>

namespace qor::dataproxy
{

using Dialect = sql::Dialect;
using Token = sql::Token;
using TokenKind = sql::TokenKind;

// Runs f; the SQL library reports problems as EDatabaseError, the server's callers expect
// every refusal as EServerError with the same message.
template <class F> decltype(auto) asServerError(F &&f)
{
    try {
        return std::forward<F>(f)();
    } catch (const EDatabaseError &e) {
        throw EServerError(e.message());
    }
}

// The SQL library's read-only condition guard, refusing with EServerError.
inline void checkReadOnlyFragment(const QString &text, Dialect dialect, const QString &what)
{
    asServerError([&] { sql::checkReadOnlyCondition(text, dialect, what); });
}

} // namespace qor::dataproxy
