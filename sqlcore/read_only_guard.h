#pragma once

#include "sqlcore/dialect.h"

#include <QString>

namespace qor::sql
{

// Refuses text from outside that is to be spliced into a SELECT as a condition or an
// order unless it is one read-only fragment: no ";" outside quotes and comments, balanced
// parentheses, and none of the words that start statements which write, change the schema
// or the session, end the read-only transaction, or widen the query (UNION, INTO, IF).
// Tokens follow the dialect's quoting, so quoting only one dialect knows cannot hide a
// second statement. EDatabaseError names `what` and the refused word.
void checkReadOnlyCondition(const QString &text, Dialect dialect, const QString &what);

// Whether `word` is one the guard refuses (compared without regard to case).
bool isRefusedConditionWord(const QString &word);

} // namespace qor::sql
