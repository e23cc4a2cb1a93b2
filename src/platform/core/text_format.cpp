/*
 * Provides the platform's formatting and parsing routines: a printf-like format() run by a
 * Formatter that walks the format string and takes QVariant arguments in order, formatFloat() that
 * picks a ';'-separated section and fills its digit placeholders through Section, integer and
 * float parsers, and formatDateTime() with its reverse parser. Each double conversion first
 * reduces the value to at most 15 significant decimal digits and rounds on those digits, so output
 * follows the decimal value. The shared FormatSettings from formatSettings() supplies separators,
 * currency, names and nested date/time patterns to the overloads without a settings argument, and
 * tryStrToDateTime always reads it. Bad formats or text throw EConvertError, while the try and Def
 * variants report failure by return value.
 */
#include "platform/core/text_format.h"

#include "platform/core/decimal_digits.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace qor
{

// One function-local instance, created on first use; changing it changes the defaults of every
// overload that calls formatSettings().
FormatSettings &formatSettings()
{
    static FormatSettings settings;
    return settings;
}

namespace
{

// ---------------------------------------------------------------------------------------
// Decimal digits of a double: value = 0.d1d2d3... x 10^exponent. All rounding is done on
// these 15 significant digits, half away from zero, so 1.005 rounds to 1.01 as users expect
// from the printed value rather than from its binary approximation.

constexpr int kSignificantDigits = 15;

using Digits = SignificantDigits;
using Fixed = DecimalDigits;

// The optional count lets generalText ask for fewer than 15 digits; every other caller uses the
// full 15.
Digits toDigits(double value, int significant = kSignificantDigits)
{
    return significantDigits(value, significant);
}

// Splits the significant digits into whole and fraction parts rounded to the given number of
// decimals; fixed, thousands, currency and fixed-mode section output all go through here.
Fixed roundFixed(const Digits &d, int decimals)
{
    return roundToDecimals(toDecimalDigits(d), decimals);
}

// Puts a comma before each digit whose count of remaining digits is a multiple of three, except
// the first: "1234567" (n = 7) gets commas at i = 1 (6 left) and i = 4 (3 left), giving
// "1,234,567". The input must hold digits only, so fixedText adds the minus afterwards; the
// separator is always ',' and not taken from the settings.
QString groupThousands(const QString &integer)
{
    QString out;
    const qsizetype n = integer.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += integer.at(i);
    }
    return out;
}

// Only reached after isSpecial, so a value that is not NaN is infinite and its sign alone picks
// the text.
QString specialText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

bool isSpecial(double value)
{
    return std::isnan(value) || std::isinf(value);
}

// The whole part can come back empty for values below 1, hence the "0". The minus goes on after
// grouping and only when some rounded digit is non-zero, so -0.004 with 2 decimals prints "0.00",
// not "-0.00".
QString fixedText(double value, int decimals, bool thousands)
{
    if (isSpecial(value))
        return specialText(value);
    const Fixed f = roundFixed(toDigits(value), decimals);
    QString text = f.whole.isEmpty() ? QStringLiteral("0") : f.whole;
    if (thousands)
        text = groupThousands(text);
    if (decimals > 0)
        text += QLatin1Char('.') + f.fraction;
    if (value < 0 && !f.isZero())
        text.prepend(QLatin1Char('-'));
    return text;
}

// "%e": one digit, the point, precision-1 digits, "E", sign and at least three digits.
QString scientificText(double value, int precision)
{
    if (isSpecial(value))
        return specialText(value);
    // The digits describe 0.d1d2... x 10^exponent, so the scientific exponent is one less: 1234.5
    // is 0.12345 x 10^4, and precision 3 gives digits "123" and exponent 3, printed "1.23E+003".
    const Digits r = roundSignificant(toDigits(value), precision);
    QString text = r.digits.left(1);
    if (precision > 1)
        text += QLatin1Char('.') + r.digits.mid(1);
    // Digits starting with '0' are taken as a zero value and get exponent 0 instead of a shifted
    // one.
    const int exponent = r.digits.startsWith(QLatin1Char('0')) ? 0 : r.exponent - 1;
    text += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
    // The exponent's magnitude is zero-padded to three digits; larger exponents simply widen.
    text += QStringLiteral("%1").arg(std::abs(exponent), 3, 10, QLatin1Char('0'));
    if (value < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

// Picks plain or scientific notation from the decimal exponent and prints only the digits toDigits
// returns, which may be fewer than precision, so no trailing zeros appear.
QString generalText(double value, int precision)
{
    if (isSpecial(value))
        return specialText(value);
    const Digits d = toDigits(value, precision);
    // No significant digits means the value is zero.
    if (d.digits.isEmpty())
        return QStringLiteral("0");
    QString text;
    // In the 0.d x 10^e form, 0.0001 has e = -3 and stays plain, while 0.00001 has e = -4 and
    // prints "1E-5"; a value with more integer digits than precision also goes scientific. Unlike
    // %e, the exponent has no plus sign and no padding.
    if (d.exponent > precision || d.exponent < -3) {
        text = d.digits.left(1);
        if (d.digits.size() > 1)
            text += QLatin1Char('.') + d.digits.mid(1);
        text += QLatin1Char('E') + QString::number(d.exponent - 1);
    } else if (d.exponent <= 0) {
        // Value below 1: digits "5" with exponent -2 give "0.005".
        text = QStringLiteral("0.") + QString(-d.exponent, QLatin1Char('0')) + d.digits;
    } else if (d.digits.size() <= d.exponent) {
        // Integer with fewer digits than its size: digits "12" with exponent 4 give "1200".
        text = d.digits + QString(d.exponent - d.digits.size(), QLatin1Char('0'));
    } else {
        // Digits "12345" with exponent 2 give "12.345".
        text = d.digits.left(d.exponent) + QLatin1Char('.') + d.digits.mid(d.exponent);
    }
    if (value < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

// ---------------------------------------------------------------------------------------
// format()

bool isIntegral(const QVariant &v)
{
    // The exact integer types accepted by %d, %u, %x and by a '*' width or precision; Bool is not
    // listed, so a bool argument throws.
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// Unsigned types are read through toULongLong, so their full range prints without a sign.
bool isUnsigned(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant &v)
{
    const int id = v.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

bool isText(const QVariant &v)
{
    const int id = v.metaType().id();
    // The three types %s accepts; toString turns each into the text shown.
    return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

bool isPointer(const QVariant &v)
{
    // %p accepts void*, QObject* or any registered pointer-to-QObject type; convert reads the
    // stored pointer straight out of the variant's data.
    const int id = v.metaType().id();
    return id == QMetaType::VoidStar || id == QMetaType::QObjectStar ||
           (v.metaType().flags() & QMetaType::PointerToQObject);
}

// Used once per format() call: it holds references to the format, the arguments and the settings,
// so it must not outlive that call. m_pos is the read position in the format and m_argIndex the
// next argument; placeholder() and its helpers advance both as run() proceeds.
class Formatter
{
public:
    Formatter(const QString &fmt, const QVariantList &args, const FormatSettings &settings)
        : m_fmt(fmt), m_args(args), m_settings(settings)
    {
    }

    // Literal characters are copied, "%%" gives one "%", and anything else after '%' is parsed by
    // placeholder(); a lone '%' at the end throws.
    QString run()
    {
        QString out;
        const qsizetype n = m_fmt.size();
        while (m_pos < n) {
            const QChar c = m_fmt.at(m_pos++);
            if (c != QLatin1Char('%')) {
                out += c;
                continue;
            }
            if (m_pos >= n)
                fail();
            if (m_fmt.at(m_pos) == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++m_pos;
                continue;
            }
            out += placeholder();
        }
        return out;
    }

private:
    [[noreturn]] void fail() const
    {
        // The same message for every syntax or type error, quoting the whole format string.
        throw EConvertError(
            QStringLiteral("Format '%1' invalid or incompatible with argument").arg(m_fmt));
    }

    // Returns a null QChar past the end, so the digit and character tests of the callers fail
    // there without their own bounds checks.
    QChar peek() const { return m_pos < m_fmt.size() ? m_fmt.at(m_pos) : QChar(); }

    const QVariant &nextArg()
    {
        // m_argIndex may have been set by an "index:" prefix, so a negative or too large value
        // throws here rather than reading outside the list.
        if (m_argIndex < 0 || m_argIndex >= m_args.size())
            fail();
        return m_args.at(m_argIndex++);
    }

    qint64 integerArg()
    {
        // A '*' needs a whole-number type; a double throws even when it holds a whole value.
        const QVariant &v = nextArg();
        if (!isIntegral(v))
            fail();
        return v.toLongLong();
    }

    // Digits or "*" (taken from the arguments); nothing when neither is there.
    std::optional<qint64> number()
    {
        // The value taken for '*' may be negative; placeholder() reads a negative width as
        // left-justification.
        if (peek() == QLatin1Char('*')) {
            ++m_pos;
            return integerArg();
        }
        if (!peek().isDigit())
            return std::nullopt;
        qint64 value = 0;
        // The digit run is capped at 100000, so the accumulator cannot overflow and "%200000d"
        // throws instead of padding that far.
        while (peek().isDigit()) {
            value = value * 10 + peek().digitValue();
            if (value > 100000)
                fail();
            ++m_pos;
        }
        return value;
    }

    QString placeholder()
    {
        // Grammar: [index ":"] ["-"] [width] ["." precision] type, where each number is digits or
        // '*'. For "%1:-8.3f" the first number 1 becomes the argument index, '-' sets left, 8 is
        // the width, 3 the precision and 'f' the type.
        std::optional<qint64> first = number();
        if (peek() == QLatin1Char(':')) {
            if (!first)
                fail();
            // Later placeholders carry on from the index: in "%1:s %s" the first takes argument 1
            // and the second argument 2.
            m_argIndex = int(*first);
            ++m_pos;
            first.reset();
        }
        bool left = false;
        // '-' is only seen before the width; in "%5-d" the '-' is read as the type letter and
        // throws.
        if (!first && peek() == QLatin1Char('-')) {
            left = true;
            ++m_pos;
        }
        if (!first)
            first = number();
        qint64 width = first.value_or(0);
        // A negative width, possible only through '*', means left-justify with its magnitude.
        if (width < 0) {
            left = true;
            width = -width;
        }
        std::optional<qint64> precision;
        if (peek() == QLatin1Char('.')) {
            ++m_pos;
            // "." without digits means precision 0; a negative '*' precision counts as none given.
            precision = number().value_or(0);
            if (*precision < 0)
                precision.reset();
        }
        if (m_pos >= m_fmt.size())
            fail();
        // Type letters ignore case; a non-Latin character becomes 0 and falls to the throwing
        // default.
        const QChar type = m_fmt.at(m_pos++).toLower();
        QString text = convert(type.toLatin1(), precision);
        // The width is a minimum: longer text is never cut, and the padding is blanks on the side
        // given by left.
        if (text.size() < width) {
            const QString pad(width - text.size(), QLatin1Char(' '));
            text = left ? text + pad : pad + text;
        }
        return text;
    }

    QString convert(char type, std::optional<qint64> precision)
    {
        // Letters other than those listed throw; an argument of the wrong type throws inside the
        // helper.
        switch (type) {
        case 'd':
        case 'u':
        case 'x':
            return integerText(type, precision);
        case 'e':
        case 'f':
        case 'g':
        case 'n':
        case 'm':
            return floatText(type, precision);
        case 'p': {
            const QVariant &v = nextArg();
            if (!isPointer(v))
                fail();
            const auto address =
                reinterpret_cast<quintptr>(*static_cast<void *const *>(v.constData()));
            // The address prints as upper-case hexadecimal zero-padded to two digits per pointer
            // byte, 16 on a 64-bit build.
            return QStringLiteral("%1")
                .arg(address, int(sizeof(void *) * 2), 16, QLatin1Char('0'))
                .toUpper();
        }
        case 's': {
            const QVariant &v = nextArg();
            if (!isText(v))
                fail();
            QString text = v.toString();
            // For %s the precision is the maximum number of characters kept.
            if (precision && *precision < text.size())
                text.truncate(*precision);
            return text;
        }
        default:
            fail();
        }
    }

    // %d prints sign and magnitude; precision zero-pads the digits before the sign is added, so
    // "%.5d" of -42 gives "-00042".
    QString integerText(char type, std::optional<qint64> precision)
    {
        const QVariant &v = nextArg();
        if (!isIntegral(v))
            fail();
        bool negative = false;
        QString digits;
        if (isUnsigned(v)) {
            const quint64 value = v.toULongLong();
            digits = QString::number(value, type == 'x' ? 16 : 10);
        } else {
            const qint64 value = v.toLongLong();
            // Only LongLong and an 8-byte long keep 64 bits for %u and %x; other signed types,
            // shorts included, show as 32 bits, so int -1 gives "FFFFFFFF" and qint64 -1 gives
            // "FFFFFFFFFFFFFFFF".
            const bool wide = v.metaType().id() == QMetaType::LongLong ||
                              (v.metaType().id() == QMetaType::Long && sizeof(long) == 8);
            if (type == 'd') {
                negative = value < 0;
                // Negating as quint64 gives the right magnitude for the most negative qint64 as
                // well.
                digits = QString::number(negative ? -quint64(value) : quint64(value));
            } else {
                // %u and %x show a negative value as its two's complement of the same width.
                const quint64 bits = wide ? quint64(value) : quint64(quint32(qint32(value)));
                digits = QString::number(bits, type == 'x' ? 16 : 10);
            }
        }
        if (type == 'x')
            digits = digits.toUpper();
        if (precision && digits.size() < *precision)
            digits.prepend(QString(*precision - digits.size(), QLatin1Char('0')));
        return negative ? QLatin1Char('-') + digits : digits;
    }

    QString floatText(char type, std::optional<qint64> precision)
    {
        const QVariant &v = nextArg();
        // Whole numbers are accepted where a float is expected: the value is exact.
        if (!isFloating(v) && !isIntegral(v))
            fail();
        const double value = v.toDouble();
        // Defaults: 2 decimals for f and n, 15 digits for e and g. Precision is capped at 40, and
        // for g at 15 because there are no more significant digits; e needs at least one digit,
        // while f and n accept 0 and then print no point.
        switch (type) {
        case 'f':
            return fixedText(value, int(qMin<qint64>(precision.value_or(2), 40)), false);
        case 'n':
            return fixedText(value, int(qMin<qint64>(precision.value_or(2), 40)), true);
        case 'e':
            return scientificText(value, int(std::clamp<qint64>(precision.value_or(15), 1, 40)));
        case 'g':
            return generalText(value, int(std::clamp<qint64>(precision.value_or(15), 1, 15)));
        default: { // 'm'
            // Without a precision the currency decimals come from the settings.
            const int decimals =
                int(qMin<qint64>(precision.value_or(m_settings.currencyDecimals), 40));
            QString text = fixedText(std::fabs(value), decimals, true);
            // The minus goes in front of the currency string and only when the rounded amount is
            // non-zero: -1234.5 with "$" and 2 decimals gives "-$1,234.50".
            const bool negative = value < 0 && !roundFixed(toDigits(value), decimals).isZero();
            text.prepend(m_settings.currencyString);
            return negative ? QLatin1Char('-') + text : text;
        }
        }
    }

    // References, not copies: the objects belong to the caller of format() and must stay alive
    // while run() works.
    const QString &m_fmt;
    const QVariantList &m_args;
    const FormatSettings &m_settings;
    qsizetype m_pos = 0;
    int m_argIndex = 0;
};

// ---------------------------------------------------------------------------------------
// formatFloat()

QStringList splitSections(const QString &fmt)
{
    // Splits at ';' outside quotes, keeping the quotes in the section text for Section to read.
    // There is always at least one section: "0.00;" gives "0.00" and "". An unclosed quote takes
    // the rest of the format, ';' included, into the current section.
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : fmt) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    sections.append(current);
    return sections;
}

bool isExponentAt(const QString &s, qsizetype i)
{
    // "E+" or "E-" in either case marks an exponent; an "E" not followed by a sign stays literal
    // text. i must be a valid index.
    return (s.at(i) == QLatin1Char('E') || s.at(i) == QLatin1Char('e')) && i + 1 < s.size() &&
           (s.at(i + 1) == QLatin1Char('+') || s.at(i + 1) == QLatin1Char('-'));
}

// One parsed formatFloat pattern: the constructor counts its placeholders and flags, and render()
// fills them with the digits of an absolute value.
struct Section {
    QString text;
    int intPlaceholders = 0;
    int minIntDigits = 0;
    int decimals = 0;
    // The 1-based position of the last '0' after the point; fraction digits beyond it are dropped
    // when they are zero.
    int requiredDecimals = 0;
    bool thousands = false;
    bool scientific = false;
    QChar exponentSign;
    int exponentDigits = 0;

    // For "#,#00.0#": four integer placeholders with the first '0' at index 2, so minIntDigits is
    // 2; decimals is 2 and requiredDecimals 1; the comma sets thousands.
    explicit Section(const QString &fmt) : text(fmt)
    {
        int firstZero = -1;
        bool point = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                // An unclosed quote ends the scan, so nothing after it counts as a placeholder.
                const qsizetype close = text.indexOf(c, i + 1);
                i = close < 0 ? text.size() : close;
            } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
                if (!point) {
                    if (c == QLatin1Char('0') && firstZero < 0)
                        firstZero = intPlaceholders;
                    ++intPlaceholders;
                } else {
                    ++decimals;
                    if (c == QLatin1Char('0'))
                        requiredDecimals = decimals;
                }
            } else if (c == QLatin1Char('.')) {
                point = true;
            } else if (c == QLatin1Char(',')) {
                thousands = true;
            } else if (isExponentAt(text, i)) {
                // Only '0's after "E+" or "E-" set the minimum exponent width; scanning stops
                // there, so placeholders after the exponent are not counted.
                scientific = true;
                exponentSign = text.at(i + 1);
                i += 2;
                while (i < text.size() && text.at(i) == QLatin1Char('0')) {
                    ++exponentDigits;
                    ++i;
                }
                break; // what follows the exponent is literal text
            }
        }
        minIntDigits = firstZero < 0 ? 0 : intPlaceholders - firstZero;
    }

    // Decides whether the value prints as zero under this section: in fixed mode 0.04 with "0.0"
    // rounds to "0.0" and counts as zero, while scientific mode only counts an exact zero.
    bool roundsToZero(double absValue) const
    {
        if (scientific)
            return absValue == 0.0;
        return roundFixed(toDigits(absValue), decimals).isZero();
    }

    QString render(double absValue) const
    {
        QString integer;
        QString fraction;
        QString exponentText;
        if (scientific) {
            // The integer placeholders, at least one, set how many digits come before the point.
            // For 12345 with "00.0E+00": three significant digits "123", r.exponent 5 minus 2
            // gives exponent 3, printed "12.3E+03".
            const int intDigits = qMax(intPlaceholders, 1);
            const Digits r = roundSignificant(toDigits(absValue), intDigits + decimals);
            integer = r.digits.left(intDigits);
            fraction = r.digits.mid(intDigits);
            // Zero always gets exponent 0, whatever its digits.
            const int exponent = absValue == 0.0 ? 0 : r.exponent - intDigits;
            // A negative exponent always shows '-'; '+' appears only when the pattern itself has
            // "E+".
            if (exponent < 0)
                exponentText = QStringLiteral("-");
            else if (exponentSign == QLatin1Char('+'))
                exponentText = QStringLiteral("+");
            exponentText +=
                QStringLiteral("%1").arg(std::abs(exponent), exponentDigits, 10, QLatin1Char('0'));
        } else {
            const Fixed f = roundFixed(toDigits(absValue), decimals);
            integer = f.whole;
            fraction = f.fraction;
            // Zero-pads to the count of integer placeholders from the first '0': "000" with 7
            // gives "007". If the whole part is empty, '#' placeholders print nothing.
            if (integer.size() < minIntDigits)
                integer.prepend(QString(minIntDigits - integer.size(), QLatin1Char('0')));
        }
        // Trailing zero decimals beyond requiredDecimals are dropped: with "0.0#", 1.50 prints
        // "1.5" and 1.00 prints "1.0".
        while (fraction.size() > requiredDecimals && fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        // Grouping uses ',' and never applies in scientific mode; emitInteger puts a comma before
        // index k by the same rule as groupThousands.
        const bool group = thousands && !scientific;
        const qsizetype length = integer.size();
        auto emitInteger = [&](QString &out, qsizetype from, qsizetype to) {
            for (qsizetype k = from; k < to; ++k) {
                if (group && k > 0 && (length - k) % 3 == 0)
                    out += QLatin1Char(',');
                out += integer.at(k);
            }
        };

        QString out;
        int intSeen = 0;
        int fracSeen = 0;
        bool point = false;
        bool integerDone = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                const qsizetype close = text.indexOf(c, i + 1);
                const qsizetype end = close < 0 ? text.size() : close;
                out += text.mid(i + 1, end - i - 1);
                i = end;
            } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
                if (!point) {
                    // The first integer placeholder also prints any digits beyond the placeholder
                    // count, so "0" with 1234 gives "1234"; with fewer digits than placeholders, k
                    // is negative for the leading ones and they print nothing.
                    const qsizetype extra = length - intPlaceholders;
                    if (intSeen == 0 && extra > 0)
                        emitInteger(out, 0, extra);
                    const qsizetype k = extra + intSeen;
                    if (k >= 0)
                        emitInteger(out, k, k + 1);
                    ++intSeen;
                    integerDone = true;
                } else {
                    if (fracSeen < fraction.size())
                        out += fraction.at(fracSeen);
                    ++fracSeen;
                }
            } else if (c == QLatin1Char('.')) {
                // A second point in the pattern is dropped.
                if (point)
                    continue;
                point = true;
                // A pattern with no integer placeholder before the point, such as ".00", still
                // prints the whole part here.
                if (!integerDone) {
                    emitInteger(out, 0, length);
                    integerDone = true;
                }
                // The point is printed only when fraction digits remain after trimming: "0.##"
                // with 3 gives "3".
                if (!fraction.isEmpty())
                    out += QLatin1Char('.');
            } else if (c == QLatin1Char(',')) {
                // Commas are flags only and never copied to the output.
                continue;
            } else if (scientific && isExponentAt(text, i)) {
                // Writes the pattern's own 'E' or 'e', then the sign and digits, skips the
                // pattern's exponent zeros and copies the rest as literal text.
                out += c;
                out += exponentText;
                i += 2;
                while (i < text.size() && text.at(i) == QLatin1Char('0'))
                    ++i;
                out += text.mid(i);
                break;
            } else {
                out += c;
            }
        }
        return out;
    }
};

// ---------------------------------------------------------------------------------------
// Number parsing

// Parses an optionally signed decimal or hexadecimal ("$FF", "0xFF") integer; hexadecimal
// values use the full width of `bits` and read as two's complement (so "$FFFFFFFF" is -1).
std::optional<qint64> parseInteger(const QString &text, int bits)
{
    // Leading and trailing blanks are ignored; blanks anywhere else make the text invalid.
    const QString s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
        negative = s.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < s.size() && s.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s.at(i) == QLatin1Char('0') &&
               (s.at(i + 1) == QLatin1Char('x') || s.at(i + 1) == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // A sign or a prefix with no digits after it, or empty text, is invalid.
    if (i >= s.size())
        return std::nullopt;
    // Hexadecimal may use the full unsigned width. Decimal allows one more than the largest
    // positive value so that the most negative value parses: "-2147483648" with 32 bits gives
    // INT_MIN, while "2147483648" is rejected below.
    const quint64 limit = base == 16
                              ? (bits == 64 ? std::numeric_limits<quint64>::max()
                                            : quint64(std::numeric_limits<quint32>::max()))
                              : (bits == 64 ? quint64(std::numeric_limits<qint64>::max()) + 1
                                            : quint64(std::numeric_limits<qint32>::max()) + 1);
    quint64 value = 0;
    for (; i < s.size(); ++i) {
        const char32_t c = s.at(i).unicode();
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = int(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = int(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = int(c - 'A' + 10);
        if (digit < 0)
            return std::nullopt;
        // Checks before multiplying that value * base + digit stays within limit, so the
        // accumulator never wraps.
        if (value > (limit - quint64(digit)) / quint64(base))
            return std::nullopt;
        value = value * quint64(base) + quint64(digit);
    }
    qint64 result;
    if (base == 16) {
        // With 32 bits the hexadecimal value is reread as a signed 32-bit number, so "$FFFFFFFF"
        // is -1; a leading '-' then negates that result, making "-$1" equal to -1.
        result = bits == 64 ? qint64(value) : qint64(qint32(quint32(value)));
        return negative ? -result : result;
    }
    if (!negative && value == limit)
        return std::nullopt; // one past the largest positive value
    result = negative ? qint64(0 - value) : qint64(value);
    return result;
}

std::optional<double> parseFloat(const QString &text)
{
    // Only plain decimal text passes: optional sign, digits with an optional point or a leading
    // point, and an optional exponent. "1e", "inf", "nan", hexadecimal and grouped digits are
    // rejected before conversion. The static pattern is compiled once.
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString s = text.trimmed();
    if (!pattern.match(s).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = s.toDouble(&ok);
    // Text that passes the pattern but overflows to infinity is rejected as well.
    if (!ok || std::isinf(value))
        return std::nullopt;
    return value;
}

[[noreturn]] void invalidInteger(const QString &text)
{
    // Shared by strToInt and strToInt64 so both report the same message.
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

// ---------------------------------------------------------------------------------------
// formatDateTime()

bool startsWithCi(const QString &s, qsizetype at, QLatin1StringView word)
{
    return QStringView(s).mid(at).startsWith(word, Qt::CaseInsensitive);
}

// The length of an am/pm marker at position `at`, or 0.
qsizetype amPmLength(const QString &fmt, qsizetype at)
{
    // The length tells formatDateTimeImpl which kind of marker it has: 4 uses the settings
    // strings, 5 and 3 use the letters written in the format.
    if (startsWithCi(fmt, at, QLatin1StringView("am/pm")))
        return 5;
    if (startsWithCi(fmt, at, QLatin1StringView("a/p")))
        return 3;
    if (startsWithCi(fmt, at, QLatin1StringView("ampm")))
        return 4;
    return 0;
}

// Whether an am/pm marker follows in the format (outside quoted text).
bool twelveHourAhead(const QString &fmt, qsizetype from)
{
    // Looks through the whole rest of the format, not just up to the next hour token, so any later
    // marker switches this hour to 12-hour form; an unclosed quote ends the search with false.
    for (qsizetype i = from; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype close = fmt.indexOf(c, i + 1);
            if (close < 0)
                return false;
            i = close;
        } else if (amPmLength(fmt, i) > 0) {
            return true;
        }
    }
    return false;
}

QString twoDigits(int n)
{
    // Pads to two digits but does not shorten values above 99.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString formatDateTimeImpl(const QString &fmt, const QDateTime &value,
                           const FormatSettings &settings, int depth)
{
    // Settings patterns are expanded recursively ("c", "t", "ddddd"); past two levels of nesting
    // the expansion is empty.
    if (depth > 2)
        return QString(); // a settings pattern that refers to itself
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    bool afterHour = false;
    const qsizetype n = fmt.size();
    // The length of the run of one letter ignoring case: "MMmm" counts 4.
    auto run = [&](qsizetype at) {
        const QChar c = fmt.at(at).toLower();
        qsizetype k = at;
        while (k < n && fmt.at(k).toLower() == c)
            ++k;
        return int(k - at);
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = fmt.at(i);
        const char lower = c.toLower().toLatin1();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text is copied without its quotes; an unclosed quote copies the rest of the
            // format.
            const qsizetype close = fmt.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? n : close;
            out += fmt.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        // '/' and ':' are never copied; they become the separators from the settings.
        if (c == QLatin1Char('/')) {
            out += settings.dateSeparator;
            ++i;
            continue;
        }
        if (c == QLatin1Char(':')) {
            out += settings.timeSeparator;
            ++i;
            continue;
        }
        // An 'a' that does not start a marker is literal. "am/pm" and "a/p" print the format's own
        // letters in their own case: "AM/PM" at 15:00 gives "PM" and "a/p" gives "p".
        if (lower == 'a') {
            const qsizetype len = amPmLength(fmt, i);
            if (len == 0) {
                out += c;
                ++i;
                continue;
            }
            const bool pm = time.hour() >= 12;
            if (len == 4)
                out += pm ? settings.timePMString : settings.timeAMString;
            else if (len == 5)
                out += pm ? fmt.mid(i + 3, 2) : fmt.mid(i, 2);
            else
                out += pm ? fmt.mid(i + 2, 1) : fmt.mid(i, 1);
            i += len;
            continue;
        }
        const int count = run(i);
        switch (lower) {
        case 'y':
            // One or two letters give the last two digits of the year; three or more give four
            // digits, zero-padded.
            out += count <= 2 ? twoDigits(date.year() % 100)
                              : QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            afterHour = false;
            break;
        case 'm':
            // Right after an hour token, "m" and "mm" mean minutes, as in "h:mm". Separators,
            // quoted text and literal characters do not clear afterHour, but every other token
            // does; three or more letters are always month names.
            if (afterHour && count <= 2)
                out += count == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            else if (count == 1)
                out += QString::number(date.month());
            else if (count == 2)
                out += twoDigits(date.month());
            else if (count == 3)
                out += settings.shortMonthNames.value(date.month() - 1);
            else
                out += settings.longMonthNames.value(date.month() - 1);
            afterHour = false;
            break;
        case 'd':
            if (count == 1)
                out += QString::number(date.day());
            else if (count == 2)
                out += twoDigits(date.day());
            else if (count == 3)
                out += settings.shortDayNames.value(date.dayOfWeek() % 7);
            else if (count == 4)
                out += settings.longDayNames.value(date.dayOfWeek() % 7);
            else if (count == 5)
                out += formatDateTimeImpl(settings.shortDateFormat, value, settings, depth + 1);
            else
                out += formatDateTimeImpl(settings.longDateFormat, value, settings, depth + 1);
            afterHour = false;
            break;
        case 'h': {
            int hour = time.hour();
            // In 12-hour form 0 becomes 12 and 13 becomes 1.
            if (twelveHourAhead(fmt, i + count)) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += count == 1 ? QString::number(hour) : twoDigits(hour);
            afterHour = true;
            break;
        }
        case 'n':
            out += count == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            afterHour = false;
            break;
        case 's':
            out += count == 1 ? QString::number(time.second()) : twoDigits(time.second());
            afterHour = false;
            break;
        case 'z':
            // Three or more letters give three-digit milliseconds, but only three letters are
            // used; "zzzz" is "zzz" followed by a separate "z".
            out += count >= 3 ? QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'))
                              : QString::number(time.msec());
            afterHour = false;
            break;
        case 't':
            // "t" gives the short time pattern and "tt" the long one; "ttt" is handled as "tt"
            // then "t".
            out +=
                formatDateTimeImpl(count == 1 ? settings.shortTimeFormat : settings.longTimeFormat,
                                   value, settings, depth + 1);
            afterHour = false;
            break;
        case 'c':
            // The time is added only when it is not exactly midnight.
            out += formatDateTimeImpl(settings.shortDateFormat, value, settings, depth + 1);
            if (time != QTime(0, 0))
                out += QLatin1Char(' ') +
                       formatDateTimeImpl(settings.longTimeFormat, value, settings, depth + 1);
            afterHour = false;
            break;
        default:
            // Other characters are copied unchanged as a whole run.
            out += fmt.mid(i, count);
            break;
        }
        // "z"/"zzz", "t"/"tt" and "c" are fixed-size tokens; other letters take their whole run.
        if (lower == 'z')
            i += count >= 3 ? 3 : 1;
        else if (lower == 't')
            i += qMin(count, 2);
        else if (lower == 'c')
            i += 1;
        else
            i += count;
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------

QString format(const QString &fmt, const QVariantList &args)
{
    // Uses the shared settings from formatSettings().
    return format(fmt, args, formatSettings());
}

QString format(const QString &fmt, const QVariantList &args, const FormatSettings &settings)
{
    return Formatter(fmt, args, settings).run();
}

QString formatFloat(const QString &fmt, double value)
{
    // An empty pattern falls back to the general 15-digit form.
    if (fmt.isEmpty())
        return floatToStr(value);
    if (isSpecial(value))
        return specialText(value);
    const QStringList sections = splitSections(fmt);
    const double absValue = std::fabs(value);
    // Sections are positive;negative;zero, and an empty section counts as missing. A negative
    // section, when used, supplies its own sign text, so no minus is added for it.
    const bool hasNegative = sections.size() > 1 && !sections.at(1).isEmpty();
    const bool hasZero = sections.size() > 2 && !sections.at(2).isEmpty();

    // With "#,##0.00;(#,##0.00);'zero'", -1234.5 uses the second section and gives "(1,234.50)",
    // while 0.001 rounds to zero under the first section and prints "zero".
    const Section main(sections.at(value < 0 && hasNegative ? 1 : 0));
    // Whether a value counts as zero depends on the section chosen for its sign; such a value
    // never gets a minus, only the zero section or the chosen section rendering 0.
    if (main.roundsToZero(absValue)) {
        // A value that shows as zero is zero: no minus sign, and the zero section if any.
        return hasZero ? Section(sections.at(2)).render(0.0) : main.render(0.0);
    }
    const QString text = main.render(absValue);
    return value < 0 && !hasNegative ? QLatin1Char('-') + text : text;
}

// Uses at most 15 significant digits without trailing zeros: 0.1 gives "0.1", and 1e20 (exponent
// 21 in the 0.d form) gives "1E20".
QString floatToStr(double value)
{
    return generalText(value, kSignificantDigits);
}

QString intToStr(qint64 value)
{
    return QString::number(value);
}

QString intToHex(qint64 value, int digits)
{
    // Negative values print as 64-bit two's complement; digits is a minimum width, not a limit.
    return QStringLiteral("%1").arg(quint64(value), digits, 16, QLatin1Char('0')).toUpper();
}

int strToInt(const QString &text)
{
    // Parses in 32-bit range, so the result always fits an int.
    const auto value = parseInteger(text, 32);
    if (!value)
        invalidInteger(text);
    return int(*value);
}

int strToIntDef(const QString &text, int defaultValue)
{
    // Any failure, overflow included, gives the default.
    const auto value = parseInteger(text, 32);
    return value ? int(*value) : defaultValue;
}

bool tryStrToInt(const QString &text, int &value)
{
    const auto parsed = parseInteger(text, 32);
    // value is left untouched when parsing fails.
    if (parsed)
        value = int(*parsed);
    return parsed.has_value();
}

qint64 strToInt64(const QString &text)
{
    const auto value = parseInteger(text, 64);
    if (!value)
        invalidInteger(text);
    return *value;
}

qint64 strToInt64Def(const QString &text, qint64 defaultValue)
{
    // Same rules as strToInt64, with the default on any failure.
    return parseInteger(text, 64).value_or(defaultValue);
}

bool tryStrToInt64(const QString &text, qint64 &value)
{
    const auto parsed = parseInteger(text, 64);
    // value is left untouched when parsing fails.
    if (parsed)
        value = *parsed;
    return parsed.has_value();
}

double strToFloat(const QString &text)
{
    // Accepts only the plain decimal forms that parseFloat checks.
    const auto value = parseFloat(text);
    if (!value)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return *value;
}

double strToFloatDef(const QString &text, double defaultValue)
{
    return parseFloat(text).value_or(defaultValue);
}

bool tryStrToFloat(const QString &text, double &value)
{
    // value is left untouched when parsing fails.
    const auto parsed = parseFloat(text);
    if (parsed)
        value = *parsed;
    return parsed.has_value();
}

QString formatDateTime(const QString &fmt, const QDateTime &value)
{
    // Uses the shared settings from formatSettings().
    return formatDateTime(fmt, value, formatSettings());
}

QString formatDateTime(const QString &fmt, const QDateTime &value, const FormatSettings &settings)
{
    // An invalid date and time gives an empty string; an empty pattern means "c", the short date
    // plus the long time if not midnight.
    if (!value.isValid())
        return QString();
    return formatDateTimeImpl(fmt.isEmpty() ? QStringLiteral("c") : fmt, value, settings, 0);
}

bool tryStrToDateTime(const QString &text, QDateTime &value)
{
    const FormatSettings &settings = formatSettings();
    // Year-month-day with the settings date separator, '/' or '-', and an optional time after
    // blanks or 'T' with the settings time separator or ':'; seconds and up to three millisecond
    // digits are optional. Separators are escaped because they may be regex characters, and the
    // pattern is rebuilt on each call.
    const QString dateSep =
        QStringLiteral("[%1/\\-]").arg(QRegularExpression::escape(QString(settings.dateSeparator)));
    const QString timeSep =
        QStringLiteral("[%1:]").arg(QRegularExpression::escape(QString(settings.timeSeparator)));
    const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})%1(\\d{1,2})%1(\\d{1,2})"
                       "(?:[ T]+(\\d{1,2})%2(\\d{1,2})(?:%2(\\d{1,2})(?:\\.(\\d{1,3}))?)?)?$")
            .arg(dateSep, timeSep));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    // Out-of-range parts give an invalid QDate or QTime, which the check below turns into false.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    QTime time(0, 0);
    if (m.hasCaptured(4)) {
        QString msec = m.captured(7);
        // Milliseconds are padded on the right, so ".5" reads as 500 ms; without seconds, the
        // empty capture reads as 0.
        msec += QString(3 - msec.size(), QLatin1Char('0'));
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                     msec.toInt());
    }
    if (!date.isValid() || !time.isValid())
        return false;
    value = QDateTime(date, time);
    return true;
}

QDateTime strToDateTime(const QString &text)
{
    QDateTime value;
    // Throws EConvertError when the text does not match or names no valid date and time.
    if (!tryStrToDateTime(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
    return value;
}

bool tryStrToDate(const QString &text, QDate &value)
{
    QDateTime full;
    // A time part is allowed in the text but dropped from the result.
    if (!tryStrToDateTime(text, full))
        return false;
    value = full.date();
    return true;
}

QDate strToDate(const QString &text)
{
    QDate value;
    // Throws EConvertError when tryStrToDate fails.
    if (!tryStrToDate(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
    return value;
}

} // namespace qor
