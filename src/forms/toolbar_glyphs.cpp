/*
 * Paints fifteen 16 by 16 glyphs at run time and returns them in a fixed order: add, find, edit,
 * delete, print, first, prior, next, last, refresh, save, cancel, copy, memo and attachment. Each
 * glyph is a lambda handed to drawn, which supplies a transparent antialiased pixmap and ends the
 * painter before returning it. The four arrow glyphs share triangle, and most glyphs share one ink
 * colour and pen.
 */
#include "forms/toolbar_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <functional>

namespace
{

constexpr int kSize = 16;

QPixmap drawn(const std::function<void(QPainter &)> &paint)
{
    QPixmap pixmap(kSize, kSize);
    // Unpainted pixels stay transparent, so the toolbar background shows around each shape.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    // The painter is ended before the pixmap is returned, so painting is finished when the copy is
    // made.
    painter.end();
    return pixmap;
}

void triangle(QPainter &p, qreal tipX, bool pointsLeft)
{
    // The base stands 6 pixels behind the tip, between y 3 and 13. For example, tip 6 pointing
    // left puts the base at x 12.
    const qreal base = pointsLeft ? tipX + 6 : tipX - 6;
    p.drawPolygon(QPolygonF({QPointF(tipX, 8), QPointF(base, 3), QPointF(base, 13)}));
}

} // namespace

QList<QPixmap> ToolbarGlyphs()
{
    const QColor ink(32, 64, 128);
    const QPen inkPen(ink, 1.6);
    QList<QPixmap> glyphs;
    glyphs << drawn([&](QPainter &p) { // add
        // Two 4-pixel bars crossing at the centre make the plus.
        p.fillRect(6, 2, 4, 12, QColor(24, 140, 48));
        p.fillRect(2, 6, 12, 4, QColor(24, 140, 48));
    });
    glyphs << drawn([&](QPainter &p) { // find
        p.setPen(QPen(ink, 2));
        // A ring of radius 4 around (6.5, 6.5), with the handle starting just outside it at (9.5,
        // 9.5).
        p.drawEllipse(QPointF(6.5, 6.5), 4, 4);
        p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    });
    glyphs << drawn([&](QPainter &p) { // edit
        p.setPen(QPen(QColor(200, 120, 16), 3));
        p.drawLine(QPointF(3, 13), QPointF(12, 4));
        p.setPen(inkPen);
        p.drawLine(QPointF(2, 14.5), QPointF(5, 14.5));
    });
    glyphs << drawn([&](QPainter &p) { // delete
        p.setPen(QPen(QColor(200, 32, 32), 2.4));
        p.drawLine(QPointF(3, 3), QPointF(13, 13));
        p.drawLine(QPointF(13, 3), QPointF(3, 13));
    });
    glyphs << drawn([&](QPainter &p) { // print
        p.setPen(inkPen);
        p.setBrush(Qt::white);
        // The half-pixel rectangle coordinates centre the pen's stroke on pixel centres. The white
        // sheet, grey body and output sheet are drawn in that order, so later shapes cover earlier
        // ones.
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(160, 160, 168));
        p.drawRect(QRectF(1.5, 6.5, 13, 6));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
    });
    glyphs << drawn([&](QPainter &p) { // first
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRect(QRectF(3, 3, 2, 10));
        // The bar spans x 3 to 5, just behind the tip at 6.
        triangle(p, 6, true);
    });
    glyphs << drawn([&](QPainter &p) { // prior
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        triangle(p, 5, true);
    });
    glyphs << drawn([&](QPainter &p) { // next
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        triangle(p, 11, false);
    });
    glyphs << drawn([&](QPainter &p) { // last
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        // The tip at 10 with its base at 4, and the bar just past the tip at x 11 to 13.
        triangle(p, 10, false);
        p.drawRect(QRectF(11, 3, 2, 10));
    });
    glyphs << drawn([&](QPainter &p) { // refresh
        p.setPen(QPen(QColor(24, 120, 160), 2));
        // Angles are in sixteenths of a degree. The arc starts at 60 degrees and runs 280, which
        // leaves a gap at the upper right where the arrowhead sits.
        p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 280 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(24, 120, 160));
        p.drawPolygon(QPolygonF({QPointF(9, 1), QPointF(13, 4), QPointF(9, 6)}));
    });
    glyphs << drawn([&](QPainter &p) { // save
        p.setPen(inkPen);
        p.setBrush(QColor(48, 96, 176));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        // fillRect draws the grey shutter with no outline over the blue body.
        p.fillRect(QRectF(4, 10, 8, 4), QColor(220, 220, 228));
    });
    glyphs << drawn([&](QPainter &p) { // cancel
        p.setPen(QPen(QColor(200, 32, 32), 2));
        p.drawEllipse(QPointF(8, 8), 6, 6);
        p.drawLine(QPointF(4, 12), QPointF(12, 4));
    });
    glyphs << drawn([&](QPainter &p) { // copy
        p.setPen(inkPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 9, 10));
        // The front sheet is drawn second with a white fill, so it hides the part of the back
        // sheet it overlaps.
        p.drawRect(QRectF(5.5, 4.5, 9, 10));
    });
    glyphs << drawn([&](QPainter &p) { // memo
        p.setPen(inkPen);
        p.setBrush(QColor(255, 244, 176));
        p.drawRect(QRectF(2.5, 1.5, 11, 13));
        for (qreal y : {5.0, 8.0, 11.0})
            p.drawLine(QPointF(5, y), QPointF(11, y));
    });
    glyphs << drawn([&](QPainter &p) { // attachment
        QPainterPath clip;
        clip.moveTo(10, 5);
        clip.lineTo(10, 12);
        // A negative sweep runs clockwise. This arc turns from the right edge through the bottom
        // to the left edge, making the clip's lower bend.
        clip.arcTo(QRectF(5, 9, 5, 5), 0, -180);
        clip.lineTo(5, 3);
        // The upper bend turns from the left through the top to the right, and the path then runs
        // down to (12, 11).
        clip.arcTo(QRectF(5, 1, 7, 4), 180, -180);
        clip.lineTo(12, 11);
        p.setPen(QPen(QColor(96, 96, 104), 1.4));
        p.drawPath(clip);
    });
    return glyphs;
}
