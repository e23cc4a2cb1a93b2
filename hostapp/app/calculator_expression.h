#pragma once

#include <QString>

namespace qor::hostapp
{

// Evaluates an arithmetic expression: numbers (with "." as the decimal point; thousands
// separators "," are ignored), + - * /, parentheses and unary minus, with the usual
// precedence. Raises qor::EConvertError with a message for the user on a malformed
// expression or a division by zero.
double evaluateExpression(const QString &expression);

// The number as the calculator hands it back: plain digits, "." as the decimal point, up to
// 15 significant digits, no exponent for ordinary magnitudes.
QString calculatorNumberText(double value);

} // namespace qor::hostapp
