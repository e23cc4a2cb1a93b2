#pragma once

#include "platform/core/host_events.h"

#include <QColor>
#include <QComboBox>
#include <QStringList>

namespace qor
{

// The platform's combo box. Style csDropDownList offers only its items; csDropDown and
// csSimple also take typed text. OnChange is raised when the user changes the text or
// picks an item (not when the program sets ItemIndex or Text).
class ComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ objectName WRITE setObjectName)
    Q_PROPERTY(QStringList Items READ items WRITE setItems)
    Q_PROPERTY(int ItemIndex READ currentIndex WRITE setItemIndex)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(qor::ComboBox::TComboBoxStyle Style READ comboStyle WRITE setComboStyle)
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    Q_PROPERTY(QColor FontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(TNotifyEvent OnChange READ onChange WRITE setOnChange)
    Q_PROPERTY(bool Visible READ isVisibleToParent WRITE setVisible)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)

public:
    enum TComboBoxStyle { csDropDown = 0, csSimple = 1, csDropDownList = 2 };
    Q_ENUM(TComboBoxStyle)

    explicit ComboBox(QWidget *parent = nullptr);

    QStringList items() const;
    void setItems(const QStringList &items);
    void setItemIndex(int index);
    QString text() const { return currentText(); }
    // In the list style only an item's text selects it; other texts are ignored.
    void setText(const QString &text);
    TComboBoxStyle comboStyle() const { return m_style; }
    void setComboStyle(TComboBoxStyle style);
    QColor color() const;
    void setColor(const QColor &colour);
    QColor fontColor() const;
    void setFontColor(const QColor &colour);
    TNotifyEvent onChange() const { return m_onChange; }
    void setOnChange(const TNotifyEvent &handler) { m_onChange = handler; }
    bool isVisibleToParent() const { return !isHidden(); }

private:
    void changedByUser();

    TComboBoxStyle m_style = csDropDown;
    bool m_programChange = false;
    TNotifyEvent m_onChange;
};

} // namespace qor
