/*
 * Evaluates the typed expression on every edit and shows either "= " with the result or the error
 * message below the line edit. Only a successfully evaluated result can be confirmed: confirm
 * copies it to m_result and accepts. Enter confirms and Escape cancels from anywhere in the
 * dialog.
 */
#include "hostapp/app/calculator_dialog.h"

#include "hostapp/app/calculator_expression.h"
#include "platform/core/exceptions.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qor::hostapp
{

CalculatorDialog::CalculatorDialog(const QString &initial, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("計算機"));
    m_expression = new QLineEdit(this);
    m_expression->setObjectName(QStringLiteral("expression"));
    m_value = new QLabel(this);
    m_value->setObjectName(QStringLiteral("value"));
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *ok = new QPushButton(QStringLiteral("確定"), this);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    // With auto-default off, Enter reaches keyPressEvent instead of pressing a focused button.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CalculatorDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &CalculatorDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_expression);
    layout->addWidget(m_value);
    layout->addLayout(buttons);

    // The signal is connected before the initial text is set so that text is evaluated. When the
    // trimmed initial text is empty, setText emits nothing, and the explicit evaluate below still
    // clears the value line.
    connect(m_expression, &QLineEdit::textChanged, this, &CalculatorDialog::evaluate);
    m_expression->setText(initial.trimmed());
    evaluate();
    m_expression->selectAll();
    m_expression->setFocus();
}

void CalculatorDialog::evaluate()
{
    const QString text = m_expression->text();
    // Empty or whitespace-only text clears both the value and the result, so confirm does nothing.
    if (text.trimmed().isEmpty()) {
        m_current.clear();
        m_value->clear();
        return;
    }
    try {
        m_current = calculatorNumberText(evaluateExpression(text));
        m_value->setText(QStringLiteral("= ") + m_current);
    } catch (const Exception &error) {
        // Clearing m_current on failure means Enter cannot hand back a result from an earlier
        // valid expression.
        m_current.clear();
        m_value->setText(error.message());
    }
}

void CalculatorDialog::confirm()
{
    if (m_current.isEmpty())
        return; // nothing valid to hand back yet
    m_result = m_current;
    accept();
}

void CalculatorDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        confirm();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace qor::hostapp
