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
//                platform's bitmap rule) let whatever is underneath show through.
// BkColor is the list's background colour: with Masked set (images that carry masks) it is
// laid under the images; a list of unmasked images keeps it only as a setting. Drawing an
// index outside the list draws nothing.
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
    void clear()
    {
        m_images.clear();
        m_transparent.clear();
    }

    QColor bkColor() const { return m_bkColor; }
    void setBkColor(const QColor &color) { m_bkColor = color; }
    bool masked() const { return m_masked; }
    void setMasked(bool masked) { m_masked = masked; }
    DrawingStyle drawingStyle() const { return m_drawingStyle; }
    void setDrawingStyle(DrawingStyle style) { m_drawingStyle = style; }

    // Draws image index with its top-left corner at (x, y).
    void draw(QPainter &painter, int x, int y, int index) const;

private:
    QList<QPixmap> m_images;
    QList<QPixmap> m_transparent; // transparent forms, made on first use
    bool m_masked = true;
    QColor m_bkColor;
    DrawingStyle m_drawingStyle = DrawingStyle::Normal;
};

} // namespace qor
