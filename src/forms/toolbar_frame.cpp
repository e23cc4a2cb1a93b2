/*
 * Keeps toolbar buttons in lists by name and gives the base toolbar its state, rights, data
 * source, click forwarding and layout. SetRights and SetDataSource store their value and then call
 * SetState(3), which the base SetState does not store, so an override can reapply its rules
 * without changing State. Buttons are held through QPointer, so a destroyed button reads back as
 * null.
 */
#include "forms/toolbar_frame.h"

#include "forms/toolbar_items.h"
#include "platform/core/components.h"
#include "platform/data/data_source.h"

void TToolButtonList::Add(const QString &name, TurToolButton *button)
{
    m_entries.append({name, QPointer<TurToolButton>(button)});
}

TurToolButton *TToolButtonList::Find(const QString &name) const
{
    // The first entry whose name matches wins, and it may be null.
    for (const auto &[entryName, button] : m_entries)
        if (entryName == name)
            return button;
    return nullptr;
}

bool TToolButtonList::Contains(const QString &name) const
{
    for (const auto &entry : m_entries)
        if (entry.first == name)
            return true;
    return false;
}

TfraToolbar::TfraToolbar(QWidget *owner) : QFrame(nullptr)
{
    // There is no Qt parent; the owner is attached only through qor::setOwner.
    qor::setOwner(this, owner);
}

void TfraToolbar::SetState(quint8 state)
{
    if (state != 3)
        State = state;
}

void TfraToolbar::SetRights(TPowerSet rights)
{
    Rights = rights;
    SetState(3);
}

void TfraToolbar::SetDataSource(qor::DataSource *dataSource)
{
    m_dataSource = dataSource;
    SetState(3);
}

void TfraToolbar::DoButtonClick(QObject *sender, TToolButtonName button)
{
    if (!OnButtonClick)
        return;
    auto *frame = qobject_cast<TfraToolbar *>(sender);
    if (!frame) {
        OnButtonClick(sender, button);
        return;
    }
    frame->setEnabled(false);
    try {
        OnButtonClick(sender, button);
    } catch (...) {
        frame->setEnabled(true);
        throw;
    }
    frame->setEnabled(true);
}

bool TfraToolbar::ConfigureFromSettings(const QString &, int, TurToolButton *&button,
                                        TToolButtonName)
{
    button = nullptr;
    return false;
}

TurToolButton *TfraToolbar::AddButton(const QString &, TToolButtonName, int, TPowerSetElement, int,
                                      const QString &, bool, const QString &, bool)
{
    // The base creates no button; toolbars that create buttons return theirs.
    return nullptr;
}

void TfraToolbar::Layout()
{
    int x = 0;
    for (const TToolButtonList *list : {&Buttons, &ExtraButtons})
        for (int i = 0; i < list->Count(); ++i) {
            TurToolButton *button = list->Button(i);
            if (!button || button->isHidden())
                continue;
            // Only x changes and each button keeps its y. For example, widths 24, a hidden button
            // and 30 give x positions 0 and 24.
            button->move(x, button->y());
            x += button->width();
        }
}
