/*
 * Draws a framed box whose frame comes from two bevel settings and whose optional caption is
 * centred inside that frame. It also provides a group box whose colours go through the shared
 * palette helpers. Each bevel setter calls updateFrame(), and ParentColor is simply the inverse of
 * autoFillBackground.
 */
#include "platform/widgets/panel.h"

#include "platform/widgets/widget_colors.h"

#include <QPainter>

namespace qor
{

// Starts with ParentColor on and applies the default raised outer bevel.
Panel::Panel(QWidget *parent) : QFrame(parent)
{
    setAutoFillBackground(false);
    updateFrame();
}

void Panel::setCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void Panel::setBevelInner(Bevels::TBevelCut cut)
{
    m_bevelInner = cut;
    updateFrame();
}

void Panel::setBevelOuter(Bevels::TBevelCut cut)
{
    m_bevelOuter = cut;
    updateFrame();
}

QColor Panel::color() const
{
    return backgroundColor(this);
}

// Filling is turned on so the chosen colour is painted, which also turns ParentColor off.
void Panel::setColor(const QColor &colour)
{
    setBackgroundColor(this, colour);
    setAutoFillBackground(true);
}

QColor Panel::fontColor() const
{
    return textColor(this);
}

void Panel::setFontColor(const QColor &colour)
{
    setTextColor(this, colour);
}

void Panel::setParentColor(bool on)
{
    setAutoFillBackground(!on);
    update();
}

void Panel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (m_caption.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), Qt::AlignCenter | Qt::TextSingleLine, m_caption);
}

// With outer raised and inner lowered, the frame is a raised panel two lines wide. With outer none
// and inner lowered, it is sunken and one line wide. bvSpace draws no frame.
void Panel::updateFrame()
{
    // The outer edge decides the frame's look; an inner edge adds a second line.
    const Bevels::TBevelCut edge = m_bevelOuter != Bevels::bvNone ? m_bevelOuter : m_bevelInner;
    if (edge == Bevels::bvNone || edge == Bevels::bvSpace) {
        setFrameStyle(QFrame::NoFrame);
    } else {
        setFrameStyle(QFrame::Panel | (edge == Bevels::bvRaised ? QFrame::Raised : QFrame::Sunken));
        const bool both = m_bevelOuter != Bevels::bvNone && m_bevelInner != Bevels::bvNone;
        setLineWidth(both ? 2 : 1);
    }
    update();
}

GroupBox::GroupBox(QWidget *parent) : QGroupBox(parent) {}

QColor GroupBox::color() const
{
    return backgroundColor(this);
}

void GroupBox::setColor(const QColor &colour)
{
    setBackgroundColor(this, colour);
    setAutoFillBackground(colour.isValid());
}

QColor GroupBox::fontColor() const
{
    return textColor(this);
}

void GroupBox::setFontColor(const QColor &colour)
{
    setTextColor(this, colour);
}

} // namespace qor
