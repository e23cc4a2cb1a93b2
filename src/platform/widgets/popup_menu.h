#pragma once

#include "platform/core/host_events.h"

#include <QAction>
#include <QMenu>
#include <QString>

namespace qor
{

// The platform's menu item. Choosing it raises OnClick with the item as sender. A caption
// of "-" makes a separator.
class MenuItem : public QAction
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ objectName WRITE setObjectName)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(QString Hint READ hint WRITE setHint)
    Q_PROPERTY(bool Checked READ isChecked WRITE setCheckedItem)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(bool Visible READ isVisible WRITE setVisible)
    Q_PROPERTY(int Tag READ tag WRITE setTag)
    Q_PROPERTY(int ImageIndex READ imageIndex WRITE setImageIndex)
    Q_PROPERTY(TNotifyEvent OnClick READ onClick WRITE setOnClick)

public:
    explicit MenuItem(QObject *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QString hint() const { return toolTip(); }
    void setHint(const QString &hint);
    void setCheckedItem(bool checked);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    int imageIndex() const { return m_imageIndex; }
    void setImageIndex(int index) { m_imageIndex = index; }
    TNotifyEvent onClick() const { return m_onClick; }
    void setOnClick(const TNotifyEvent &handler) { m_onClick = handler; }

    // Raises OnClick as choosing the item does.
    virtual void click();

private:
    QString m_caption;
    int m_tag = 0;
    int m_imageIndex = -1;
    TNotifyEvent m_onClick;
};

// The platform's popup menu: its items are the MenuItem actions added to it, in order.
class PopupMenu : public QMenu
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ objectName WRITE setObjectName)
    Q_PROPERTY(bool AutoHotkeys READ autoHotkeys WRITE setAutoHotkeys)

public:
    explicit PopupMenu(QWidget *parent = nullptr);

    QList<MenuItem *> items() const;
    // Adds a new item owned by the menu.
    MenuItem *addItem(const QString &caption, const TNotifyEvent &onClick = {});
    bool autoHotkeys() const { return m_autoHotkeys; }
    void setAutoHotkeys(bool on) { m_autoHotkeys = on; }
    // Opens the menu with its top-left corner at this screen point.
    void popupAt(const QPoint &screenPoint) { popup(screenPoint); }

private:
    bool m_autoHotkeys = true;
};

} // namespace qor
