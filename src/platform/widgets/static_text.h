#pragma once

#include "platform/widgets/bevels.h"

#include <QColor>
#include <QLabel>

namespace qor
{

// The platform's static text: a caption in a box with optional bevelled edges. Unlike a
// label it keeps the size it is given unless AutoSize is on. The text is plain text; with
// ShowAccelChar off every "&" is shown as it is.
class StaticText : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ objectName WRITE setObjectName)
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(bool ShowAccelChar READ showAccelChar WRITE setShowAccelChar)
    Q_PROPERTY(qor::Bevels::TBevelCut BevelInner READ bevelInner WRITE setBevelInner)
    Q_PROPERTY(qor::Bevels::TBevelCut BevelOuter READ bevelOuter WRITE setBevelOuter)
    Q_PROPERTY(qor::Bevels::TBevelKind BevelKind READ bevelKind WRITE setBevelKind)
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    Q_PROPERTY(QColor FontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(bool Visible READ isVisibleToParent WRITE setVisible)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)

public:
    explicit StaticText(QWidget *parent = nullptr);

    bool autoSize() const { return m_autoSize; }
    // Turning it on makes the box fit its text at once and after every change.
    virtual void setAutoSize(bool on);
    bool showAccelChar() const { return m_showAccelChar; }
    void setShowAccelChar(bool on);
    Bevels::TBevelCut bevelInner() const { return m_bevelInner; }
    void setBevelInner(Bevels::TBevelCut cut);
    Bevels::TBevelCut bevelOuter() const { return m_bevelOuter; }
    void setBevelOuter(Bevels::TBevelCut cut);
    Bevels::TBevelKind bevelKind() const { return m_bevelKind; }
    void setBevelKind(Bevels::TBevelKind kind);
    QColor color() const;
    void setColor(const QColor &colour);
    QColor fontColor() const;
    void setFontColor(const QColor &colour);
    bool isVisibleToParent() const { return !isHidden(); }

    // The text shown; "&" handling follows ShowAccelChar.
    QString shownText() const { return m_text; }
    void setShownText(const QString &text);

private:
    void updateFrame();
    void fitText();

    QString m_text;
    bool m_autoSize = true;
    bool m_showAccelChar = true;
    Bevels::TBevelCut m_bevelInner = Bevels::bvRaised;
    Bevels::TBevelCut m_bevelOuter = Bevels::bvLowered;
    Bevels::TBevelKind m_bevelKind = Bevels::bkNone;
};

} // namespace qor
