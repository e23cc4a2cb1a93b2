#pragma once

#include "forms/power_set.h"
#include "forms/tool_button_name.h"

#include <QAction>
#include <QPointer>
#include <QString>
#include <QToolButton>

#include <QMenu>

// A toolbar button: a flat glyph-over-caption speed button that knows which identity it
// reports, which right governs it when it is an extra button, and which program it calls
// out to. A button with a drop-down menu shows that menu instead of reporting a click.
class TurToolButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(QString DoProcDll READ DoProcDll WRITE SetDoProcDll)
    Q_PROPERTY(int Limite READ limiteValue WRITE setLimiteValue)
    Q_PROPERTY(int ButtonName READ buttonNameValue WRITE setButtonNameValue)
    Q_PROPERTY(QObject *DropDownMenu READ dropDownMenuObject)

public:
    explicit TurToolButton(QWidget *parent = nullptr);

    QString DoProcDll() const { return m_doProcDll; }
    void SetDoProcDll(const QString &program) { m_doProcDll = program; }
    TPowerSetElement Limite = poQuery;
    TToolButtonName ButtonName = tbAdd;

    // The menu popped up in place of a click; owned by the button once set.
    QMenu *DropDownMenu() const { return m_dropDownMenu; }
    void SetDropDownMenu(QMenu *menu);

private:
    int limiteValue() const { return Limite; }
    void setLimiteValue(int value) { Limite = TPowerSetElement(value); }
    int buttonNameValue() const { return ButtonName; }
    void setButtonNameValue(int value) { ButtonName = TToolButtonName(value); }
    QObject *dropDownMenuObject() const;

    QString m_doProcDll;
    QPointer<QMenu> m_dropDownMenu;
};

// An entry of a toolbar button's drop-down menu, reporting its own identity and program.
class TurMenuItem : public QAction
{
    Q_OBJECT
    Q_PROPERTY(QString DoProcDll READ DoProcDll WRITE SetDoProcDll)
    Q_PROPERTY(int ButtonName READ buttonNameValue WRITE setButtonNameValue)

public:
    explicit TurMenuItem(QObject *parent = nullptr) : QAction(parent) {}

    QString DoProcDll() const { return m_doProcDll; }
    void SetDoProcDll(const QString &program) { m_doProcDll = program; }
    TToolButtonName ButtonName = tbAdd;

private:
    int buttonNameValue() const { return ButtonName; }
    void setButtonNameValue(int value) { ButtonName = TToolButtonName(value); }

    QString m_doProcDll;
};
