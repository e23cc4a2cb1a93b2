#include "dataproxy/sql_tokenizer.h"
#include "fuzz_support.h"
#include "platform/core/exceptions.h"

#include <cstdlib>

// The application server's SQL tokenizer and its read-only fragment check, in both
// dialects. The tokens cover the text exactly: concatenated they give it back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qor::fuzz::ensureApplication();
    const QString sql = qor::fuzz::text(data, size);
    for (const auto dialect :
         {qor::dataproxy::Dialect::SQLite, qor::dataproxy::Dialect::PostgreSQL}) {
        try {
            const QList<qor::dataproxy::Token> tokens =
                qor::dataproxy::tokenize(sql, dialect, QStringLiteral("fuzz"));
            QString whole;
            for (const qor::dataproxy::Token &token : tokens) {
                if (token.position != whole.size())
                    std::abort();
                whole += token.text;
            }
            if (whole != sql)
                std::abort();
            (void)qor::dataproxy::significantTokens(tokens);
        } catch (const qor::Exception &) {
        }
        try {
            qor::dataproxy::checkReadOnlyFragment(sql, dialect, QStringLiteral("fuzz"));
        } catch (const qor::Exception &) {
        }
    }
    return 0;
}
