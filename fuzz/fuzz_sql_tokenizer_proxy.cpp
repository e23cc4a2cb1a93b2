#include "fuzz_support.h"
#include "platform/core/exceptions.h"
#include "sqlcore/read_only_guard.h"
#include "sqlcore/tokenizer.h"

#include <cstdlib>

// The shared SQL tokenizer and the read-only condition guard the application server runs,
// in every dialect. The tokens cover the text exactly: concatenated they give it back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qor::fuzz::ensureApplication();
    const QString sql = qor::fuzz::text(data, size);
    for (const auto dialect :
         {qor::sql::Dialect::SQLite, qor::sql::Dialect::PostgreSQL, qor::sql::Dialect::SqlServer}) {
        try {
            const qor::sql::Tokens tokens =
                qor::sql::tokenize(sql, dialect, QStringLiteral("fuzz"));
            QString whole;
            for (const qor::sql::Token &token : tokens) {
                if (token.position != whole.size())
                    std::abort();
                whole += token.text;
            }
            if (whole != sql)
                std::abort();
            (void)qor::sql::significantTokens(tokens);
        } catch (const qor::Exception &) {
        }
        try {
            qor::sql::checkReadOnlyCondition(sql, dialect, QStringLiteral("fuzz"));
        } catch (const qor::Exception &) {
        }
    }
    return 0;
}
