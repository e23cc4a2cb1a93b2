/*
 * Declares the panel and group box that the platform's form properties map onto Qt frames, with
 * their colours kept in the widget palette. The property names are the platform's, while the
 * accessors wrap QFrame and QGroupBox members.
 */
#pragma once

#include "platform/widgets/bevels.h"

#include <QColor>
#include <QFrame>
#include <QGroupBox>
#include <QString>

namespace qor
{

// The platform's panel: a box for other controls with bevelled edges and an optional
// centred caption. ParentColor (the default) shows the parent's background.
class Panel : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ objectName WRITE setObjectName)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(qor::Bevels::TBevelCut BevelInner READ bevelInner WRITE setBevelInner)
    Q_PROPERTY(qor::Bevels::TBevelCut BevelOuter READ bevelOuter WRITE setBevelOuter)
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    Q_PROPERTY(QColor FontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(bool ParentColor READ parentColor WRITE setParentColor)
    Q_PROPERTY(bool Visible READ isVisibleToParent WRITE setVisible)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)

public:
    explicit Panel(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    Bevels::TBevelCut bevelInner() const { return m_bevelInner; }
    void setBevelInner(Bevels::TBevelCut cut);
    Bevels::TBevelCut bevelOuter() const { return m_bevelOuter; }
    void setBevelOuter(Bevels::TBevelCut cut);
    // Reads the Active palette group, so it gives back what setColor stored.
    QColor color() const;
    // Setting a colour turns ParentColor off.
    void setColor(const QColor &colour);
    QColor fontColor() const;
    void setFontColor(const QColor &colour);
    // Not stored: it reads autoFillBackground, the same flag that setColor() turns on.
    bool parentColor() const { return !autoFillBackground(); }
    void setParentColor(bool on);
    // Reports the widget's own hidden state, so it stays true while a hidden parent keeps the
    // panel off screen.
    bool isVisibleToParent() const { return !isHidden(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Recomputes the frame style and line width from both bevels; it runs after each bevel change
    // and at construction.
    void updateFrame();

    QString m_caption;
    // With these defaults the panel has a raised frame one line wide.
    Bevels::TBevelCut m_bevelInner = Bevels::bvNone;
    Bevels::TBevelCut m_bevelOuter = Bevels::bvRaised;
};

// The platform's group box: a titled frame around related controls.
class GroupBox : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ objectName WRITE setObjectName)
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    Q_PROPERTY(QColor FontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(bool Visible READ isVisibleToParent WRITE setVisible)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)

public:
    explicit GroupBox(QWidget *parent = nullptr);

    QColor color() const;
    // An invalid colour puts the standard background back and stops filling.
    void setColor(const QColor &colour);
    QColor fontColor() const;
    void setFontColor(const QColor &colour);
    bool isVisibleToParent() const { return !isHidden(); }
};

} // namespace qor
