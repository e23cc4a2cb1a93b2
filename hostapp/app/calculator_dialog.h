#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace qor::hostapp
{

// The "UWCALCULATOR" window: the user types an expression ("1200*1.05-30"), sees its value
// as they type, and Enter hands the value back. Esc cancels.
class CalculatorDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CalculatorDialog(const QString &initial, QWidget *parent = nullptr);

    // The value after Enter, as calculatorNumberText writes it; empty when cancelled.
    QString resultText() const { return m_result; }

    QLineEdit *expressionEdit() const { return m_expression; }
    QLabel *valueLabel() const { return m_value; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void evaluate();
    void confirm();

    QLineEdit *m_expression = nullptr;
    QLabel *m_value = nullptr;
    QString m_current; // value of the expression as typed; empty when it has none
    QString m_result;
};

} // namespace qor::hostapp
