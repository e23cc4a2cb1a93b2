/*
 * Tests how an image list draws its images. A parameterised suite checks which colour shows around
 * the glyph's dark pixel for each drawing style and mask setting. A second test checks that
 * indices outside the list draw nothing and that clear empties the list. Each draw puts the 4 × 4
 * glyph at (2, 2) on a green canvas and reads back pixels inside and outside it.
 */
#include "platform/widgets/image_list.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

using qor::ImageList;

namespace
{

// A 4 × 4 image: magenta background (its bottom-left pixel) with a dark pixel at (1, 1).
QPixmap glyph()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    // Drawn at offset (2, 2), this pixel lands on canvas pixel (3, 3), the one the tests check as
    // the image's own.
    image.setPixelColor(1, 1, QColor(64, 64, 64));
    return QPixmap::fromImage(image);
}

// Draws image index of the list at (2, 2) on a green 8 × 8 canvas.
QImage drawOnGreen(const ImageList &list, int index)
{
    QImage canvas(8, 8, QImage::Format_RGB32);
    canvas.fill(Qt::green);
    QPainter painter(&canvas);
    // The glyph covers canvas pixels 2 to 5 on both axes, so (1, 1) stays green whatever the
    // style.
    list.draw(painter, 2, 2, index);
    painter.end();
    return canvas;
}

struct DrawCase {
    const char *name;
    ImageList::DrawingStyle style;
    bool masked;
    QColor background; // what shows around the dark pixel, inside the image
};

// Lets gtest print the case name in failure messages instead of the struct's raw bytes.
void PrintTo(const DrawCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImageListDrawing : public ::testing::TestWithParam<DrawCase>
{
};

} // namespace

TEST_P(ImageListDrawing, BackgroundOfTheImageFollowsTheSettings)
{
    const DrawCase &c = GetParam();
    ImageList list;
    // The first image added to an empty list gets index 0.
    EXPECT_EQ(list.add(glyph()), 0);
    // The expected colours show this black only when the Transparent style is combined with
    // masking.
    list.setBkColor(Qt::black);
    list.setDrawingStyle(c.style);
    list.setMasked(c.masked);
    const QImage canvas = drawOnGreen(list, 0);
    EXPECT_EQ(canvas.pixelColor(3, 3), QColor(64, 64, 64)); // the image's own pixel
    // The glyph's corner pixel lands at (2, 2): it stays magenta, is replaced by the canvas green,
    // or is filled with the black background colour, depending on the case.
    EXPECT_EQ(canvas.pixelColor(2, 2), c.background);
    EXPECT_EQ(canvas.pixelColor(1, 1), QColor(Qt::green)); // outside the image
}

// The lambda names each instance after its case, for example Styles/ImageListDrawing/Normal.
INSTANTIATE_TEST_SUITE_P(
    Styles, ImageListDrawing,
    ::testing::Values(
        DrawCase{"Normal", ImageList::DrawingStyle::Normal, false, QColor(255, 0, 255)},
        DrawCase{"Transparent", ImageList::DrawingStyle::Transparent, false, QColor(Qt::green)},
        DrawCase{"TransparentOverBkColor", ImageList::DrawingStyle::Transparent, true,
                 QColor(Qt::black)}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ImageList, AnIndexOutsideTheListDrawsNothing)
{
    ImageList list;
    list.add(glyph());
    // -1 lies below the range, 1 is just past the only image, and 5 is well past it.
    for (int index : {-1, 1, 5}) {
        const QImage canvas = drawOnGreen(list, index);
        EXPECT_EQ(canvas.pixelColor(3, 3), QColor(Qt::green)) << index;
    }
    EXPECT_TRUE(list.image(1).isNull());
    list.clear();
    EXPECT_EQ(list.count(), 0);
}
