#include "util/number_text.h"

#include <QString>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

qint64 TruncViaText(double value)
{
    if (!std::isfinite(value))
        return 0;
    // std::to_chars never consults the locale, so the decimal point is always ".".
    std::array<char, 400> buffer{};
    const auto printed = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::fixed, 3);
    const QString text = QString::fromLatin1(buffer.data(), printed.ptr - buffer.data());
    const QString whole = text.left(text.indexOf(QLatin1Char('.')));

    bool ok = false;
    if (whole.size() >= 10) {
        const qint64 number = whole.toLongLong(&ok);
        if (ok)
            return number;
        return value < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    }
    const int number = whole.toInt(&ok);
    return ok ? number : 0;
}

double RoundHalfAway(int decimals, double value)
{
    // The exact power of ten: e^(d*ln 10) in double precision comes out a few units in the
    // last place away from it (100.00000000000004), which would show in every result.
    const double scale = std::pow(10.0, decimals);
    const qint64 n =
        value >= 0 ? TruncViaText(value * scale + 0.5) : TruncViaText(value * scale - 0.5);
    const double result = static_cast<double>(n) / scale;
    return std::fabs(result) < 0.00001 ? 0.0 : result;
}
