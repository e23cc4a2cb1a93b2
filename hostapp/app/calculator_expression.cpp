/*
 * Evaluates typed arithmetic text to a double and formats doubles back into the calculator's reply
 * text. ExpressionReader strips commas, then parses by recursive descent with one method per
 * precedence level: sum handles + and -, product handles * and / (also × and ÷), factor handles
 * signs and parentheses, and number reads digits. evaluateExpression runs the reader and rejects
 * non-finite results, and calculatorNumberText turns a value into text. Every failure raises
 * EConvertError with a message for the user.
 */
#include "hostapp/app/calculator_expression.h"

#include "platform/core/exceptions.h"

#include <cmath>

namespace qor::hostapp
{

namespace
{

// A recursive-descent reader over the expression's characters.
class ExpressionReader
{
public:
    explicit ExpressionReader(QString text) : m_text(std::move(text))
    {
        // Commas are removed before parsing, so "1,200" reads as 1200, and a comma anywhere, even
        // in "1,2", is simply dropped.
        m_text.remove(QLatin1Char(','));
    }

    double read()
    {
        skipBlanks();
        if (atEnd())
            throw EConvertError(QStringLiteral("請輸入算式"));
        // Anything sum leaves unread makes the expression invalid. For "1.2.5", number stops at
        // the second point, nothing consumes it, and fail raises.
        const double value = sum();
        skipBlanks();
        if (!atEnd())
            fail();
        return value;
    }

private:
    double sum()
    {
        double value = product();
        // Looping instead of recursing keeps + and - left-associative: "10-3-2" is (10-3)-2 = 5.
        for (;;) {
            skipBlanks();
            if (take(QLatin1Char('+')))
                value += product();
            else if (take(QLatin1Char('-')))
                value -= product();
            else
                return value;
        }
    }

    double product()
    {
        double value = factor();
        for (;;) {
            skipBlanks();
            if (take(QLatin1Char('*')) || take(QChar(0x00D7))) {
                value *= factor();
            } else if (take(QLatin1Char('/')) || take(QChar(0x00F7))) {
                const double divisor = factor();
                // A zero divisor is caught here before dividing, so "1/0" gives the division
                // message rather than an infinity.
                if (divisor == 0.0)
                    throw EConvertError(QStringLiteral("無法除以零"));
                value /= divisor;
            } else {
                return value;
            }
        }
    }

    double factor()
    {
        skipBlanks();
        // Signs recurse, so "--3" is 3 and "-(2+1)" is -3.
        if (take(QLatin1Char('-')))
            return -factor();
        if (take(QLatin1Char('+')))
            return factor();
        if (take(QLatin1Char('('))) {
            const double value = sum();
            skipBlanks();
            if (!take(QLatin1Char(')')))
                fail();
            return value;
        }
        return number();
    }

    double number()
    {
        const qsizetype start = m_pos;
        bool point = false;
        while (!atEnd() &&
               (m_text[m_pos].isDigit() || (m_text[m_pos] == QLatin1Char('.') && !point))) {
            point = point || m_text[m_pos] == QLatin1Char('.');
            ++m_pos;
        }
        bool ok = false;
        const double value = m_text.mid(start, m_pos - start).toDouble(&ok);
        if (!ok)
            fail();
        return value;
    }

    void skipBlanks()
    {
        while (!atEnd() && m_text[m_pos].isSpace())
            ++m_pos;
    }
    bool take(QChar c)
    {
        if (!atEnd() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool atEnd() const { return m_pos >= m_text.size(); }
    [[noreturn]] void fail() const
    {
        throw EConvertError(QStringLiteral("算式有誤：%1").arg(m_text));
    }

    QString m_text;
    qsizetype m_pos = 0;
};

} // namespace

double evaluateExpression(const QString &expression)
{
    const double value = ExpressionReader(expression).read();
    // A product of very large numbers can overflow to infinity; it is rejected here rather than
    // handed back.
    if (!std::isfinite(value))
        throw EConvertError(QStringLiteral("結果超出範圍"));
    return value;
}

QString calculatorNumberText(double value)
{
    // This also catches -0.0, which compares equal to 0.0.
    if (value == 0.0)
        return QStringLiteral("0"); // no "-0"
    // Example: 1234.5 has 4 integer digits, so it gets 11 decimals, "1234.50000000000", which is
    // trimmed to "1234.5". 0.05 gets 15 decimals and is trimmed to "0.05".
    if (std::fabs(value) < 1e15 && std::fabs(value) >= 1e-6) {
        // Fixed notation with 15 significant digits, trailing zeros dropped.
        const int integerDigits =
            std::fabs(value) >= 1 ? static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1
                                  : 0;
        QString text = QString::number(value, 'f', std::max(0, 15 - integerDigits));
        // Zeros are trimmed only when a point is present, so "1200" keeps its zeros.
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
        return text;
    }
    // Outside that range, 'g' may use an exponent, for example for 1e-7 or 1e20.
    return QString::number(value, 'g', 15);
}

} // namespace qor::hostapp
