/*
 * Handles exact decimals kept as text. parseDecimal splits a text into sign, whole and fraction
 * digits with splitPlain. Only for forms splitPlain refuses does it go through a double. It then
 * rounds with the digit engine's roundToDecimals and rebuilds a canonical text with compose;
 * decimalFromDouble feeds it a 15-digit rendering of a double. compareDecimal orders two texts by
 * viewing their digits in place with viewDecimal. compareFieldValues picks a comparison by field
 * type and puts Null before any value.
 */
#include "platform/data/decimal_text.h"

#include "platform/core/decimal_digits.h"

#include <QDateTime>
#include <cmath>

namespace qor
{

namespace
{

// A signed decimal: the platform's digit engine works on the unsigned digits.
struct Digits : DecimalDigits {
    // The sign is kept beside the base's whole and fraction digit texts.
    bool negative = false;
};

// Accepts an optional sign, ASCII digits and at most one point; blanks, exponents or a second
// point fail. E.g. "-007.50" gives negative, whole "7" and fraction "50". A lone "." or sign fails
// because no digit was seen. Trailing fraction zeros are kept.
bool splitPlain(const QString &text, Digits &out)
{
    int i = 0;
    const int n = int(text.size());
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        out.negative = text[i] == QLatin1Char('-');
        ++i;
    }
    bool any = false;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        // The code check excludes non-ASCII digits that isDigit would accept.
        if (c.isDigit() && c.unicode() < 128) {
            (point ? out.fraction : out.whole).append(c);
            any = true;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            return false;
        }
    }
    int lead = 0;
    while (lead < out.whole.size() && out.whole[lead] == QLatin1Char('0'))
        ++lead;
    out.whole.remove(0, lead);
    return any;
}

QString compose(const Digits &d)
{
    // No minus is written when isZero reports zero.
    QString text = (d.negative && !d.isZero()) ? QStringLiteral("-") : QString();
    // An empty whole part is written as 0, e.g. ".5" becomes "0.5".
    text += d.whole.isEmpty() ? QStringLiteral("0") : d.whole;
    if (!d.fraction.isEmpty())
        text += QLatin1Char('.') + d.fraction;
    return text;
}

} // namespace

bool parseDecimal(const QString &text, int scale, QString &result)
{
    const QString trimmed = text.trimmed();
    Digits d;
    if (!splitPlain(trimmed, d)) {
        // Exponent forms go through a double; they never carry more digits than it holds.
        bool ok = false;
        const double value = trimmed.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return false;
        d = Digits();
        // The rendering keeps one digit beyond the scale (capped at 30) for roundToDecimals to
        // round on; a negative scale renders 15 digits.
        if (!splitPlain(QString::number(value, 'f', scale < 0 ? 15 : qMin(scale + 1, 30)), d))
            return false;
    }
    // A negative scale keeps every digit as written.
    if (scale >= 0)
        static_cast<DecimalDigits &>(d) = roundToDecimals(d, scale);
    result = compose(d);
    return true;
}

QString decimalFromDouble(double value, int scale)
{
    QString result;
    // 'g' can produce an exponent form such as "1e+20", which parseDecimal routes through its
    // double fallback. For NaN or infinity parsing fails and the empty result is returned.
    parseDecimal(QString::number(value, 'g', 15), scale, result);
    return result;
}

QString trimDecimal(const QString &decimal)
{
    const int point = int(decimal.indexOf(QLatin1Char('.')));
    // Texts without a point come back unchanged, e.g. "120".
    if (point < 0)
        return decimal;
    int end = int(decimal.size());
    while (end > point + 1 && decimal[end - 1] == QLatin1Char('0'))
        --end;
    // When every fraction digit was zero, the point goes too: "5.000" becomes "5", and "-0.000"
    // becomes "-0" and then "0".
    if (end == point + 1)
        end = point;
    QString result = decimal.left(end);
    return result == QStringLiteral("-0") ? QStringLiteral("0") : result;
}

namespace
{

// A decimal text seen in place: sign, whole digits without leading zeros, fraction digits
// without trailing zeros.
struct DecimalView {
    bool negative = false;
    QStringView whole;
    QStringView fraction;
};

// Accepts forms such as "5." and ".5". It strips leading whole zeros and trailing fraction zeros
// so that equal values get equal views, and zero loses its sign, so "-0.0" views the same as "0".
bool viewDecimal(QStringView text, DecimalView &out)
{
    text = text.trimmed();
    qsizetype i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        out.negative = text[i] == QLatin1Char('-');
        ++i;
    }
    const qsizetype wholeStart = i;
    while (i < text.size() && text[i].unicode() >= '0' && text[i].unicode() <= '9')
        ++i;
    out.whole = text.mid(wholeStart, i - wholeStart);
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        const qsizetype fractionStart = ++i;
        while (i < text.size() && text[i].unicode() >= '0' && text[i].unicode() <= '9')
            ++i;
        out.fraction = text.mid(fractionStart, i - fractionStart);
    }
    if (i != text.size() || (out.whole.isEmpty() && out.fraction.isEmpty()))
        return false;
    while (!out.whole.isEmpty() && out.whole.front() == QLatin1Char('0'))
        out.whole = out.whole.mid(1);
    while (!out.fraction.isEmpty() && out.fraction.back() == QLatin1Char('0'))
        out.fraction.chop(1);
    if (out.whole.isEmpty() && out.fraction.isEmpty())
        out.negative = false;
    return true;
}

} // namespace

int compareDecimal(const QString &a, const QString &b)
{
    DecimalView x, y;
    if (!viewDecimal(a, x) || !viewDecimal(b, y)) {
        const double p = a.toDouble(), q = b.toDouble();
        return p < q ? -1 : (p > q ? 1 : 0);
    }
    // Zero is never negative after viewDecimal, so differing signs settle the order.
    if (x.negative != y.negative)
        return x.negative ? -1 : 1;
    const int sign = x.negative ? -1 : 1;
    // Without leading zeros, more whole digits means a larger magnitude, e.g. "120" against "99".
    // For negatives the result flips.
    if (x.whole.size() != y.whole.size())
        return x.whole.size() < y.whole.size() ? -sign : sign;
    // Whole parts of equal length compare as texts in numeric order.
    int c = x.whole.compare(y.whole);
    if (c != 0)
        return c < 0 ? -sign : sign;
    // Fractions without trailing zeros compare as texts.
    c = x.fraction.compare(y.fraction);
    // E.g. 0.5 against 0.45: "5" sorts after "45", matching 0.5 > 0.45.
    return c == 0 ? 0 : (c < 0 ? -sign : sign);
}

int compareFieldValues(const QVariant &a, const QVariant &b, FieldType type, bool caseInsensitive)
{
    const bool an = a.isNull(), bn = b.isNull();
    // Two Nulls are equal, and a Null sorts before any value.
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    // Decimals compare exactly through their text. Non-string variants are converted with toString
    // first.
    if (type == FieldType::BCD || type == FieldType::FMTBcd) {
        if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
            return compareDecimal(*static_cast<const QString *>(a.constData()),
                                  *static_cast<const QString *>(b.constData()));
        return compareDecimal(a.toString(), b.toString());
    }
    if (isStringType(type) || type == FieldType::Memo || type == FieldType::WideMemo) {
        // QString::compare orders by code point, folding case only when caseInsensitive is set.
        const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
            const int c = static_cast<const QString *>(a.constData())
                              ->compare(*static_cast<const QString *>(b.constData()), cs);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        const int c = a.toString().compare(b.toString(), cs);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (isIntegerType(type)) {
        const qlonglong x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (type == FieldType::Float || type == FieldType::Currency) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (type == FieldType::Boolean) {
        const bool x = a.toBool(), y = b.toBool();
        // false sorts before true.
        return x == y ? 0 : (x ? 1 : -1);
    }
    // Other types (dates, bytes) use QVariant::compare; pairs it cannot order count as equal.
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    return 0;
}

} // namespace qor
