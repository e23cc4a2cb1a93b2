/*
 * Rounds numbers as strings of digit characters. significantDigits reads a double's printed digits
 * and exponent, roundSignificant cuts them to a digit count, and toDecimalDigits places them
 * around the point. roundToDecimals cuts a whole/fraction pair to a fixed count of decimals, and
 * both round through incrementDigits.
 */
#include "platform/core/decimal_digits.h"

#include <algorithm>
#include <cmath>

namespace qor
{

bool DecimalDigits::isZero() const
{
    const auto zero = [](QChar c) { return c == u'0'; };
    return std::all_of(whole.cbegin(), whole.cend(), zero) &&
           std::all_of(fraction.cbegin(), fraction.cend(), zero);
}

bool incrementDigits(QString &digits)
{
    // Carries from the right: "129" becomes "130", while "99" turns every digit to '0' and falls
    // through to the prepend.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == u'9') {
            digits[i] = u'0';
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            return false;
        }
    }
    digits.prepend(u'1');
    return true;
}

DecimalDigits roundToDecimals(const DecimalDigits &d, int decimals)
{
    decimals = std::max(decimals, 0);
    // Joins the whole and fraction digits so one carry can cross the point: whole "9", fraction
    // "96" and 1 decimal give kept "99", the '6' rounds it to "100", which splits into whole "10"
    // and fraction "0".
    QString kept = d.whole + d.fraction.left(decimals);
    kept += QString(decimals - std::min<qsizetype>(d.fraction.size(), decimals), u'0');
    if (d.fraction.size() > decimals && d.fraction.at(decimals) >= u'5')
        incrementDigits(kept);
    DecimalDigits r;
    r.whole = kept.left(kept.size() - decimals);
    r.fraction = kept.right(decimals);
    // Drops leading zeros so the whole part keeps its no-leading-zero form.
    qsizetype lead = 0;
    while (lead < r.whole.size() && r.whole[lead] == u'0')
        ++lead;
    r.whole.remove(0, lead);
    return r;
}

SignificantDigits significantDigits(double value, int significant)
{
    SignificantDigits d;
    value = std::fabs(value);
    if (value == 0.0)
        return d;
    const QString s = QString::number(value, 'e', significant - 1); // "d.ddde+XX"
    const qsizetype e = s.indexOf(u'e');
    // The printed form has one digit before the point, so the exponent gains one: 1234.5 with 3
    // digits prints "1.23e+03" and becomes "123" x 10^4.
    d.digits = s.left(1) + s.mid(2, e - 2);
    d.exponent = s.mid(e + 1).toInt() + 1;
    while (d.digits.endsWith(u'0'))
        d.digits.chop(1);
    return d;
}

DecimalDigits toDecimalDigits(const SignificantDigits &d)
{
    DecimalDigits r;
    if (d.digits.isEmpty())
        return r;
    if (d.exponent <= 0) {
        // Digits "123" with exponent -2 give fraction "00123" (0.00123), with exponent 5 whole
        // "12300", and with exponent 2 whole "12" and fraction "3".
        r.fraction = QString(-d.exponent, u'0') + d.digits;
    } else if (d.digits.size() <= d.exponent) {
        r.whole = d.digits + QString(d.exponent - d.digits.size(), u'0');
    } else {
        r.whole = d.digits.left(d.exponent);
        r.fraction = d.digits.mid(d.exponent);
    }
    return r;
}

SignificantDigits roundSignificant(const SignificantDigits &d, int significant)
{
    SignificantDigits r;
    if (d.digits.isEmpty()) {
        r.digits = QString(significant, u'0');
        return r;
    }
    r.exponent = d.exponent;
    r.digits = d.digits.left(significant);
    r.digits += QString(significant - r.digits.size(), u'0');
    if (d.digits.size() > significant && d.digits.at(significant) >= u'5') {
        if (incrementDigits(r.digits)) {
            r.digits.chop(1);
            ++r.exponent;
        }
    }
    return r;
}

} // namespace qor
