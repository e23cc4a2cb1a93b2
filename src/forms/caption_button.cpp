#include "forms/caption_button.h"

#include <QPainter>
#include <QStyleOptionButton>

CaptionButton::CaptionButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void CaptionButton::setImage(const QPixmap &image)
{
    m_image = image;
    update();
}

void CaptionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
    if (m_image.isNull())
        return;
    // The image keeps its proportions and sits in the middle of the face, shifted by one
    // pixel while the button is held down.
    const QRect face = rect().adjusted(2, 2, -2, -2);
    QPixmap scaled = m_image.scaled(face.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPoint at = face.center() - scaled.rect().center();
    if (isDown())
        at += QPoint(1, 1);
    painter.drawPixmap(at, scaled);
}
