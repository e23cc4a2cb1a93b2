#include "fuzz_support.h"
#include "platform/core/exceptions.h"
#include "platform/core/text_format.h"
#include "platform/data/decimal_text.h"
#include "util/date_text.h"
#include "util/time_text.h"

#include <QDateTime>
#include <cstdlib>

// Dates, times and numbers as users type them and as they are stored: every conversion
// either gives a value or refuses the text with a message. The first byte picks the
// conversion, so one corpus serves all of them.
namespace
{
void dates(const QString &text)
{
    for (const bool minguo : {false, true}) {
        const QString stored = DateTextToStored(text, minguo);
        if (IsValidDateDigits(stored, int(stored.size())))
            (void)StoredDateToText(stored, minguo, QStringLiteral("/"));
        (void)StoredDateToText(text, minguo, QStringLiteral("-"));
    }
    for (const int length : {0, 4, 6, 8})
        (void)IsValidDateDigits(text, length);
    (void)IsValidTimeDigits(text);
    QDateTime when;
    (void)qor::tryStrToDateTime(text, when);
    QDate day;
    if (qor::tryStrToDate(text, day))
        (void)qor::formatDateTime(QStringLiteral("yyyy/mm/dd"), QDateTime(day, QTime()));
}

void numbers(const QString &text)
{
    int i = 0;
    qint64 big = 0;
    double real = 0;
    (void)qor::tryStrToInt(text, i);
    (void)qor::tryStrToInt64(text, big);
    if (qor::tryStrToFloat(text, real))
        (void)qor::floatToStr(real);
    for (const int scale : {0, 2, 4}) {
        QString decimal;
        if (qor::parseDecimal(text, scale, decimal)) {
            QString again;
            // A decimal the parser produced must parse to itself.
            if (!qor::parseDecimal(decimal, scale, again) || again != decimal)
                std::abort();
            (void)qor::compareDecimal(decimal, qor::trimDecimal(decimal));
        }
    }
}

void formats(const QString &text)
{
    // The format string is the fuzzed part; the arguments are one of each kind.
    (void)qor::format(text, {42, 3.25, QStringLiteral("文字"), qint64(-7)});
    (void)qor::formatFloat(text, -1234.5678);
    (void)qor::formatDateTime(text, QDateTime(QDate(2005, 1, 5), QTime(13, 4, 5)));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qor::fuzz::ensureApplication();
    if (size == 0)
        return 0;
    const QString text = qor::fuzz::text(data + 1, size - 1);
    try {
        switch (data[0] % 3) {
        case 0:
            dates(text);
            break;
        case 1:
            numbers(text);
            break;
        default:
            formats(text);
            break;
        }
    } catch (const qor::Exception &) {
    }
    return 0;
}
