/*
 * Makes a tool button show its text under its icon, raise on hover and take no focus, and
 * reparents any drop-down menu it is given to itself.
 */
#include "forms/toolbar_items.h"

#include <QMenu>

TurToolButton::TurToolButton(QWidget *parent) : QToolButton(parent)
{
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
}

void TurToolButton::SetDropDownMenu(QMenu *menu)
{
    m_dropDownMenu = menu;
    if (menu)
        menu->setParent(this, menu->windowFlags());
}

QObject *TurToolButton::dropDownMenuObject() const
{
    return m_dropDownMenu.data();
}
