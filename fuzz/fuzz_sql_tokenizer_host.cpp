#include "fuzz_support.h"
#include "hostapp/core/sql_compatibility.h"
#include "hostapp/core/sql_tokenizer.h"
#include "platform/core/exceptions.h"

#include <cstdlib>

// The host's SQL tokenizer and the compatibility layer built on it. Joining the tokens and
// tokenizing the result again must give the same tokens: what the log shows is what runs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qor::fuzz::ensureApplication();
    const QString sql = qor::fuzz::text(data, size);
    for (const auto dialect : {qor::host::SqlDialect::SQLite, qor::host::SqlDialect::PostgreSQL}) {
        const qor::host::SqlCompatibility compatibility(dialect);
        try {
            (void)compatibility.translate(sql);
        } catch (const qor::Exception &) {
        }
        try {
            (void)compatibility.translateCondition(sql);
        } catch (const qor::Exception &) {
        }
    }
    qor::host::SqlTokens tokens;
    try {
        tokens = qor::host::tokenizeSql(sql);
    } catch (const qor::Exception &) {
        return 0;
    }
    for (int i = 0; i < int(tokens.size()); ++i)
        if (tokens[i].text == QLatin1String("("))
            (void)qor::host::matchingParenthesis(tokens, i);
    const QString joined = qor::host::joinSqlTokens(tokens);
    const qor::host::SqlTokens again = qor::host::tokenizeSql(joined);
    if (qor::host::joinSqlTokens(again) != joined)
        std::abort();
    return 0;
}
