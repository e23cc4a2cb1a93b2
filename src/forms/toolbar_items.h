#pragma once

#include "controls/kp_speed_btns.h"
#include "forms/power_set.h"
#include "forms/tool_button_name.h"
#include "platform/widgets/popup_menu.h"

#include <QString>

// A toolbar button: a drop-down speed button that knows which identity it reports, which
// right governs it when it is an extra button, and which program it calls out to. A button
// with a drop-down menu shows that menu instead of reporting a click (the toolbar decides).
class TurToolButton : public TkpSpeedButton
{
    Q_OBJECT
    Q_PROPERTY(QString DoProcDll READ DoProcDll WRITE SetDoProcDll)
    Q_PROPERTY(int Limite READ limiteValue WRITE setLimiteValue)
    Q_PROPERTY(int ButtonName READ buttonNameValue WRITE setButtonNameValue)

public:
    explicit TurToolButton(QWidget *parent = nullptr) : TkpSpeedButton(parent) {}

    QString DoProcDll() const { return m_doProcDll; }
    void SetDoProcDll(const QString &program) { m_doProcDll = program; }
    TPowerSetElement Limite = poQuery;
    TToolButtonName ButtonName = tbAdd;

private:
    int limiteValue() const { return Limite; }
    void setLimiteValue(int value) { Limite = TPowerSetElement(value); }
    int buttonNameValue() const { return ButtonName; }
    void setButtonNameValue(int value) { ButtonName = TToolButtonName(value); }

    QString m_doProcDll;
};

// An entry of a toolbar button's drop-down menu, reporting its own identity and program.
class TurMenuItem : public qor::MenuItem
{
    Q_OBJECT
    Q_PROPERTY(QString DoProcDll READ DoProcDll WRITE SetDoProcDll)
    Q_PROPERTY(int ButtonName READ buttonNameValue WRITE setButtonNameValue)

public:
    explicit TurMenuItem(QObject *parent = nullptr) : qor::MenuItem(parent) {}

    QString DoProcDll() const { return m_doProcDll; }
    void SetDoProcDll(const QString &program) { m_doProcDll = program; }
    TToolButtonName ButtonName = tbAdd;

private:
    int buttonNameValue() const { return ButtonName; }
    void setButtonNameValue(int value) { ButtonName = TToolButtonName(value); }

    QString m_doProcDll;
};
