/*
 * Holds pixmaps by index and draws them either as they are or masked by the colour of each image's
 * bottom-left pixel. A parallel list caches each masked form, built at its first transparent draw
 * and cleared together with the images.
 */
#include "platform/widgets/image_list.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>

namespace qor
{

ImageList::ImageList(QObject *owner) : QObject(owner) {}

int ImageList::add(const QPixmap &image)
{
    m_images.append(image);
    // Keeps the cache the same length as the images, so one index fits both.
    m_transparent.append(QPixmap());
    return int(m_images.size()) - 1;
}

QPixmap ImageList::image(int index) const
{
    return index >= 0 && index < m_images.size() ? m_images.at(index) : QPixmap();
}

void ImageList::draw(QPainter &painter, int x, int y, int index) const
{
    if (index < 0 || index >= m_images.size() || m_images.at(index).isNull())
        return;
    const QPixmap &source = m_images.at(index);
    // The background is filled only when Masked is set and the colour is valid.
    if (m_masked && m_bkColor.isValid())
        painter.fillRect(QRect(QPoint(x, y), source.size()), m_bkColor);
    if (m_drawingStyle == DrawingStyle::Normal) {
        painter.drawPixmap(x, y, source);
        return;
    }
    // const_cast lets the const draw fill the cache.
    QPixmap &masked = const_cast<QList<QPixmap> &>(m_transparent)[index];
    if (masked.isNull()) {
        const QImage image = source.toImage();
        // E.g. a 16x16 image takes pixel (0, 15), and every pixel of that colour becomes
        // transparent.
        const QColor transparent = image.pixelColor(0, image.height() - 1);
        masked = source;
        masked.setMask(
            QBitmap::fromImage(image.createMaskFromColor(transparent.rgb(), Qt::MaskInColor)));
    }
    painter.drawPixmap(x, y, masked);
}

} // namespace qor
