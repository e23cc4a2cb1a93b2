/*
 * Tests the calculator's expression evaluator and its dialog. evaluateExpression handles
 * precedence, parentheses, unary minus and commas inside numbers, and throws EConvertError on
 * malformed input or division by zero; calculatorNumberText writes the result without trailing
 * zeros. The dialog starts from an initial value and shows the live result in a label as the user
 * types. Enter accepts only a valid expression, and the dialog then hands the value back through
 * resultText.
 */
#include "hostapp/app/calculator_dialog.h"
#include "hostapp/app/calculator_expression.h"
#include "platform/core/exceptions.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace qor::hostapp;

TEST(CalculatorExpression, EvaluatesWithPrecedenceAndWritesPlainNumbers)
{
    struct Case {
        const char *expression;
        const char *text;
    };
    // The cases show that 0.1+0.2 prints as 0.3 and 1/3 as fifteen digits, so the text is rounded
    // rather than printed exactly, and that 1,200 reads as 1200, giving 1260.
    const Case cases[] = {
        {"1+2*3", "7"},
        {"(1+2)*3", "9"},
        {"-4 + 10 / 4", "-1.5"},
        {"0.1+0.2", "0.3"},
        {"1,200*1.05", "1260"},
        {"2*-(3-5)", "4"},
        {"1/3", "0.333333333333333"},
        {"12345678901234*10", "123456789012340"},
        {"7 - 7", "0"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(calculatorNumberText(evaluateExpression(QString::fromUtf8(c.expression))),
                  QString::fromUtf8(c.text))
            << c.expression;
    }
}

TEST(CalculatorExpression, RefusesMalformedExpressionsAndDivisionByZero)
{
    for (const char *bad : {"", "1+", "(1", "1)", "2**3", "abc", "4/0", "1/(2-2)", "1.2.3"})
        EXPECT_THROW(evaluateExpression(QString::fromLatin1(bad)), qor::EConvertError) << bad;
}

TEST(CalculatorDialog, TypingShowsTheValueAndEnterHandsItBack)
{
    CalculatorDialog dialog(QStringLiteral("100"));
    dialog.show();
    QLineEdit *edit = dialog.expressionEdit();
    EXPECT_EQ(dialog.valueLabel()->text(), QStringLiteral("= 100"));
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, QStringLiteral("*1.05-4"));
    // Appending to the initial 100 gives 100*1.05-4, which evaluates to 101 and is shown after an
    // equals sign.
    EXPECT_EQ(dialog.valueLabel()->text(), QStringLiteral("= 101"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.resultText(), QStringLiteral("101"));
}

TEST(CalculatorDialog, EnterOnAnInvalidExpressionKeepsTheWindowAndEscCancels)
{
    CalculatorDialog dialog{QString()};
    dialog.show();
    QTest::keyClicks(dialog.expressionEdit(), QStringLiteral("8/0"));
    // The label shows the division-by-zero message instead of a value, and Enter then leaves the
    // dialog open rather than accepting.
    EXPECT_EQ(dialog.valueLabel()->text(), QStringLiteral("無法除以零"));
    QTest::keyClick(dialog.expressionEdit(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(dialog.expressionEdit(), Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.resultText().isEmpty());
}
