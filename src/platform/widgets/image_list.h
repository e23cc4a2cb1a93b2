#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPixmap>

class QPainter;

namespace qor
{

// A list of equally sized images drawn by index (the platform's image list). Images are
// added without a mask; how they are drawn depends on the drawing style:
//   Normal       the image is drawn as it is, every pixel opaque;
//   Transparent  pixels of the image's transparent colour (its bottom-left pixel, the
//                platform's bitmap rule) let the background show through.
// BkColor is the colour an image is laid on when it is drawn (invalid: nothing is laid
// down first). Drawing an index outside the list draws nothing.
class ImageList : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor BkColor READ bkColor WRITE setBkColor)
    Q_PROPERTY(int Count READ count)

public:
    enum class DrawingStyle { Normal, Transparent };
    Q_ENUM(DrawingStyle)

    explicit ImageList(QObject *owner = nullptr);

    int count() const { return int(m_images.size()); }
    // Appends the image; returns its index.
    int add(const QPixmap &image);
    QPixmap image(int index) const;
    void clear() { m_images.clear(); }

    QColor bkColor() const { return m_bkColor; }
    void setBkColor(const QColor &color) { m_bkColor = color; }
    DrawingStyle drawingStyle() const { return m_drawingStyle; }
    void setDrawingStyle(DrawingStyle style) { m_drawingStyle = style; }

    // Draws image index with its top-left corner at (x, y).
    void draw(QPainter &painter, int x, int y, int index) const;

private:
    QList<QPixmap> m_images;
    QList<QPixmap> m_masked; // transparent forms, made on first use
    QColor m_bkColor;
    DrawingStyle m_drawingStyle = DrawingStyle::Normal;
};

} // namespace qor
