/*
 * Wraps QAction and QMenu so that choosing an item, either by mouse or through click(), raises the
 * item's OnClick handler with the item as sender.
 */
#include "platform/widgets/popup_menu.h"

namespace qor
{

MenuItem::MenuItem(QObject *parent) : QAction(parent)
{
    connect(this, &QAction::triggered, this, [this] {
        if (m_onClick)
            m_onClick(this);
    });
}

void MenuItem::setCaption(const QString &caption)
{
    m_caption = caption;
    setSeparator(caption == QLatin1String("-"));
    setText(caption);
}

void MenuItem::setHint(const QString &hint)
{
    setToolTip(hint);
    setStatusTip(hint);
}

void MenuItem::setCheckedItem(bool checked)
{
    // QAction ignores setChecked on an action that is not checkable, so checking makes the item
    // checkable first; unchecking leaves it checkable.
    if (checked)
        setCheckable(true);
    setChecked(checked);
}

void MenuItem::click()
{
    if (isEnabled())
        trigger();
}

PopupMenu::PopupMenu(QWidget *parent) : QMenu(parent) {}

QList<MenuItem *> PopupMenu::items() const
{
    QList<MenuItem *> result;
    // Actions of other types added to the menu are skipped.
    for (QAction *action : actions()) {
        if (auto *item = qobject_cast<MenuItem *>(action))
            result.append(item);
    }
    return result;
}

MenuItem *PopupMenu::addItem(const QString &caption, const TNotifyEvent &onClick)
{
    auto *item = new MenuItem(this);
    item->setCaption(caption);
    item->setOnClick(onClick);
    addAction(item);
    return item;
}

} // namespace qor
