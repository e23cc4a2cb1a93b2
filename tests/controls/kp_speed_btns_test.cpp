/*
 * Drives TkpSpeedButton with real mouse events on a shown panel. It checks the button's states
 * (up, down, exclusive, disabled, arrow pressed), the group rules, the style rules, the arrow part
 * of menu buttons, the per-state glyph images, the shared glyph cache and the static
 * CalcButtonLayout routine. The SpeedButton fixture builds a fresh panel before each test and
 * records every OnClick sender in clicks, so tests can assert both the state and the exact list of
 * clicks. MenuButton and Glyphs derive from it: one adds a menu-styled button, the other a helper
 * that samples the glyph centre from a grabbed image.
 */
#include "controls/kp_speed_btns.h"
#include "controls_test_support.h"
#include "platform/core/exceptions.h"

#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// A glyph of `count` square images side by side in these colours, on a magenta
// background (its bottom-left pixel: the transparent colour).
QPixmap glyphOf(const QList<QColor> &colours, int size = 12)
{
    // Each image is size pixels square and they sit side by side, so four colours at size 12 make
    // a 48 x 12 strip. RGB32 has no alpha, so the magenta fill is the only way to mark see-through
    // pixels.
    QImage image(size * int(colours.size()), size, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    for (int i = 0; i < colours.size(); ++i)
        painter.fillRect(i * size + 2, 2, size - 4, size - 4, colours[i]);
    painter.end();
    return QPixmap::fromImage(image);
}

class SpeedButton : public ::testing::Test
{
protected:
    void SetUp() override { panel = qor::test::makePanel(); }
    TkpSpeedButton *add(int left = 10, int width = 40)
    {
        // Buttons are children of the panel, so resetting the panel's unique_ptr deletes them
        // after each test. Every button reports into the same clicks list.
        auto *button = new TkpSpeedButton(panel.get());
        button->setGeometry(left, 10, width, 30);
        button->show();
        button->SetOnClick([this](QObject *sender) { clicks.append(sender); });
        return button;
    }
    std::unique_ptr<QWidget> panel;
    QList<QObject *> clicks;
};

TEST_F(SpeedButton, PressShowsDownAndReleaseInsideClicks)
{
    TkpSpeedButton *button = add();
    // A press inside shows bsDown. A release at the same point returns the button to bsUp and
    // fires exactly one click, with the button as sender.
    QTest::mousePress(button, Qt::LeftButton, {}, {10, 10});
    EXPECT_EQ(button->State(), kp::bsDown);
    QTest::mouseRelease(button, Qt::LeftButton, {}, {10, 10});
    EXPECT_EQ(button->State(), kp::bsUp);
    EXPECT_EQ(clicks, QList<QObject *>{button});
}

TEST_F(SpeedButton, DraggingOutShowsUpAndReleasingOutsideDoesNotClick)
{
    TkpSpeedButton *button = add();
    QTest::mousePress(button, Qt::LeftButton, {}, {10, 10});
    // While the button is held, moving out shows bsUp and moving back shows bsDown again.
    // Releasing outside gives no click at all.
    QTest::mouseMove(button, {100, 10});
    EXPECT_EQ(button->State(), kp::bsUp);
    QTest::mouseMove(button, {12, 12});
    EXPECT_EQ(button->State(), kp::bsDown);
    QTest::mouseMove(button, {100, 10});
    QTest::mouseRelease(button, Qt::LeftButton, {}, {100, 10});
    EXPECT_EQ(button->State(), kp::bsUp);
    EXPECT_TRUE(clicks.isEmpty());
}

TEST_F(SpeedButton, DisabledButtonIgnoresPresses)
{
    TkpSpeedButton *button = add();
    // Disabling the widget is enough to move State to bsDisabled, with no call on the button
    // itself.
    button->setEnabled(false);
    EXPECT_EQ(button->State(), kp::bsDisabled);
    QTest::mouseClick(button, Qt::LeftButton, {}, {10, 10});
    EXPECT_TRUE(clicks.isEmpty());
}

TEST_F(SpeedButton, GroupKeepsOneButtonDownUnlessAllMayBeUp)
{
    TkpSpeedButton *a = add(10);
    TkpSpeedButton *b = add(60);
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);

    // With GroupIndex 1 and AllowAllUp false, a click leaves a down in bsExclusive. Clicking b
    // then releases a back to bsUp.
    QTest::mouseClick(a, Qt::LeftButton, {}, {10, 10});
    EXPECT_TRUE(a->Down());
    EXPECT_EQ(a->State(), kp::bsExclusive);
    QTest::mouseClick(b, Qt::LeftButton, {}, {10, 10});
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
    EXPECT_EQ(a->State(), kp::bsUp);

    // b is the only button down and the group may not be all up, so neither a click nor
    // SetDown(false) lifts it.
    QTest::mouseClick(b, Qt::LeftButton, {}, {10, 10}); // cannot be released
    EXPECT_TRUE(b->Down());
    b->SetDown(false);
    EXPECT_TRUE(b->Down());

    // AllowAllUp set on a is read back from b, so the setting belongs to the whole group. The
    // count of 4 includes the click that did not release b.
    a->SetAllowAllUp(true); // the whole group follows
    EXPECT_TRUE(b->AllowAllUp());
    QTest::mouseClick(b, Qt::LeftButton, {}, {10, 10});
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(b->State(), kp::bsUp);
    EXPECT_EQ(clicks.size(), 4);
}

TEST_F(SpeedButton, DownNeedsAGroupAndTheNormalStyle)
{
    TkpSpeedButton *button = add();
    // SetDown is ignored while GroupIndex is 0. Once a group is set, the button goes down and
    // shows bsExclusive.
    button->SetDown(true);
    EXPECT_FALSE(button->Down());
    button->SetGroupIndex(3);
    button->SetDown(true);
    EXPECT_TRUE(button->Down());
    EXPECT_EQ(button->State(), kp::bsExclusive);
}

TEST_F(SpeedButton, SwitchingAToggledGroupButtonToMenuStyleReleasesIt)
{
    TkpSpeedButton *button = add();
    button->SetGroupIndex(2);
    button->SetDown(true);
    button->SetAllowAllUp(false);
    // Switching to sbsMenu clears Down and GroupIndex. While the style stays menu, a later
    // SetGroupIndex leaves the index at 0.
    button->SetStyle(kp::sbsMenu);
    EXPECT_FALSE(button->Down());
    EXPECT_EQ(button->GroupIndex(), 0);
    EXPECT_FALSE(button->AllowAllUp());
    EXPECT_EQ(button->State(), kp::bsUp);
    button->SetGroupIndex(5);
    EXPECT_EQ(button->GroupIndex(), 0);
}

TEST_F(SpeedButton, ComboStyleIsNeverFlatNorTransparent)
{
    TkpSpeedButton *button = add();
    // sbsComboButton clears Flat and Transparent. Afterwards it goes on refusing both Flat and a
    // group index.
    button->SetFlat(true);
    button->SetStyle(kp::sbsComboButton);
    EXPECT_FALSE(button->Flat());
    EXPECT_FALSE(button->Transparent());
    button->SetFlat(true);
    button->SetGroupIndex(1);
    EXPECT_FALSE(button->Flat());
    EXPECT_EQ(button->GroupIndex(), 0);
}

class MenuButton : public SpeedButton
{
protected:
    // Builds a 60 px wide menu-styled button with a one-item popup. The right-hand part of the
    // button, MenuButtonWidth wide, is the arrow part.
    void SetUp() override
    {
        SpeedButton::SetUp();
        button = add(10, 60);
        button->SetStyle(kp::sbsMenu);
        menu = new QMenu(panel.get());
        menu->addAction(QStringLiteral("新增"));
        button->SetDropDownMenu(menu);
    }
    TkpSpeedButton *button = nullptr;
    QMenu *menu = nullptr;
};

TEST_F(MenuButton, ArrowPartOpensTheMenuBelowTheButtonWithoutAClick)
{
    // x = 55 lies 5 px from the right edge of the 60 px button, so the press falls inside the
    // arrow part.
    const QPoint arrow(60 - 5, 15);
    QTest::mousePress(button, Qt::LeftButton, {}, arrow);
    EXPECT_EQ(button->State(), kp::bsArrowPressed);
    QTest::mouseRelease(button, Qt::LeftButton, {}, arrow);
    EXPECT_TRUE(menu->isVisible());
    // The menu opens at the button's bottom-left in global coordinates. The arrow part never
    // counts as a click.
    EXPECT_EQ(menu->pos(), button->mapToGlobal(QPoint(0, button->height())));
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_EQ(button->State(), kp::bsUp);
    menu->hide();
}

TEST_F(MenuButton, MainPartClicksWithoutTheMenu)
{
    QTest::mousePress(button, Qt::LeftButton, {}, {10, 15});
    EXPECT_EQ(button->State(), kp::bsDown);
    QTest::mouseRelease(button, Qt::LeftButton, {}, {10, 15});
    EXPECT_EQ(clicks, QList<QObject *>{button});
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(button->State(), kp::bsUp);
}

TEST_F(MenuButton, PressOnOnePartAndReleaseOnTheOtherDoesNothing)
{
    // A press and its release must fall on the same part. Crossing between the main part and the
    // arrow part, in either direction, gives neither a click nor the menu.
    QTest::mousePress(button, Qt::LeftButton, {}, {10, 15});
    QTest::mouseRelease(button, Qt::LeftButton, {}, {55, 15});
    QTest::mousePress(button, Qt::LeftButton, {}, {55, 15});
    QTest::mouseRelease(button, Qt::LeftButton, {}, {10, 15});
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(MenuButton, ZeroMenuButtonWidthHasNoArrowArea)
{
    // With a width of 0 the arrow rect is empty, so even x = 59 belongs to the main part and
    // clicks.
    button->SetMenuButtonWidth(0);
    QTest::mouseClick(button, Qt::LeftButton, {}, {59, 15});
    EXPECT_EQ(clicks, QList<QObject *>{button});
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(button->ArrowRect().isEmpty());
}

TEST_F(MenuButton, ArrowIsDrawnInTheArrowPartInButtonTextColour)
{
    // The font colour and the palette's ButtonText are both set to the same blue, so the arrow's
    // pixels can be counted whichever of the two it is drawn in.
    button->SetFontColor(QColor(0, 0, 200));
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 200));
    button->setPalette(palette);
    const QImage image = button->grab().toImage();
    int inArrow = 0;
    int inMain = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == QColor(0, 0, 200))
                (x >= 60 - 11 ? inArrow : inMain) += 1;
        }
    }
    EXPECT_GE(inArrow, 6);
    EXPECT_EQ(inMain, 0);
}

TEST_F(SpeedButton, PaintingAnUnknownStyleFails)
{
    TkpSpeedButton *button = add();
    // Casting 7 forces a style that PaintButton must reject, and it must throw qor::Exception with
    // exactly this message.
    button->SetStyle(static_cast<kp::TkpSpeedButtonStyle>(7));
    QImage image(40, 30, QImage::Format_ARGB32);
    QPainter painter(&image);
    try {
        button->PaintButton(painter);
        FAIL() << "no error";
    } catch (const qor::Exception &error) {
        EXPECT_STREQ(error.what(), "Unknown button style.");
    }
}

// --- glyphs

class Glyphs : public SpeedButton
{
protected:
    // The colour in the middle of the glyph as the button draws itself now.
    QColor glyphCentre(TkpSpeedButton *button)
    {
        const QImage image = button->grab().toImage();
        // Recomputes where the button puts its glyph: the client rect inset by 1 px, a 12 x 12
        // glyph, no caption, and the button's own layout, margin and spacing.
        const TButtonGlyph::Placement place = TButtonGlyph::CalcButtonLayout(
            button->rect().adjusted(1, 1, -1, -1), QPoint(), {12, 12}, {0, 0}, button->Layout(),
            button->Margin(), button->Spacing());
        const bool pressed = button->State() == kp::bsDown || button->State() == kp::bsExclusive;
        // Half the glyph, (6, 6), gives its centre. Pressed states draw the glyph one pixel down
        // and right, so the point moves by (1, 1) as well.
        const QPoint centre = place.glyphPos + QPoint(6, 6) + (pressed ? QPoint(1, 1) : QPoint());
        // grab returns device pixels, so the logical point is scaled by devicePixelRatio before
        // the pixel is read.
        return image.pixelColor(centre * image.devicePixelRatio());
    }
};

TEST_F(Glyphs, EachStateDrawsItsOwnImage)
{
    TkpSpeedButton *button = add();
    // Four 12 px images give NumGlyphs 4. The checks below show their order: up (red), disabled
    // (green), down (blue), exclusive (yellow).
    button->SetGlyph(glyphOf({Qt::red, Qt::green, Qt::blue, Qt::yellow}));
    EXPECT_EQ(button->NumGlyphs(), 4);
    EXPECT_EQ(glyphCentre(button), QColor(Qt::red));
    QTest::mousePress(button, Qt::LeftButton, {}, {5, 5});
    EXPECT_EQ(glyphCentre(button), QColor(Qt::blue));
    QTest::mouseRelease(button, Qt::LeftButton, {}, {5, 5});
    button->SetGroupIndex(1);
    button->SetDown(true);
    EXPECT_EQ(glyphCentre(button), QColor(Qt::yellow));
    button->setEnabled(false);
    EXPECT_EQ(glyphCentre(button), QColor(Qt::green));
}

TEST_F(Glyphs, BlackGlyphOnATransparentBackgroundStaysBlack)
{
    // Pictures with their own transparency: only the exact corner pixel is see-through.
    QImage image(12, 12, QImage::Format_ARGB32);
    // In a picture with its own alpha, only the exact corner colour (transparent here) is
    // see-through, so the black square keeps its colour.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(2, 2, 8, 8, Qt::black);
    painter.end();
    TkpSpeedButton *button = add();
    button->SetGlyph(QPixmap::fromImage(image));
    EXPECT_EQ(glyphCentre(button), QColor(Qt::black));
}

TEST_F(Glyphs, MissingDisabledImageIsEmbossedFromTheUpImage)
{
    TkpSpeedButton *button = add();
    // With only one image there is no disabled picture, so the disabled state embosses the up
    // image. Its black pixels are then drawn in the palette's Dark colour.
    button->SetGlyph(glyphOf({Qt::black}));
    button->setEnabled(false);
    const QColor shadow = button->palette().color(QPalette::Active, QPalette::Dark);
    EXPECT_EQ(glyphCentre(button).rgb(), shadow.rgb());
    // The transparent colour never shows.
    const QImage image = button->grab().toImage();
    // The magenta corner colour must be masked out everywhere in the embossed drawing, not only at
    // the glyph's centre.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_NE(image.pixelColor(x, y), QColor(Qt::magenta));
}

TEST_F(Glyphs, GlyphsOfOneSizeShareOneCachedList)
{
    // ListCount is read before the buttons are added, since the cache is shared across tests. Two
    // 13 px glyphs add one list between them, and that list is released only when the last button
    // using it is deleted.
    const int before = GlyphCache().ListCount();
    TkpSpeedButton *a = add(10);
    TkpSpeedButton *b = add(60);
    a->SetGlyph(glyphOf({Qt::red}, 13));
    b->SetGlyph(glyphOf({Qt::blue}, 13));
    // grab paints both buttons before the count is checked.
    a->grab();
    b->grab();
    EXPECT_EQ(GlyphCache().ListCount(), before + 1);
    delete a;
    EXPECT_EQ(GlyphCache().ListCount(), before + 1);
    delete b;
    EXPECT_EQ(GlyphCache().ListCount(), before);
}

TEST(ButtonLayout, PlacesGlyphAndCaption)
{
    struct Case {
        kp::TButtonLayout layout;
        int margin;
        int spacing;
        QPoint glyph;
        QPoint text;
    };
    // Client 40 x 30, glyph 10 x 10, text 15 x 8.
    const Case cases[] = {
        {kp::blGlyphLeft, -1, 4, {6, 10}, {20, 11}}, // free 11: (11 + 1) / 2 = 6
        {kp::blGlyphLeft, 2, 4, {2, 10}, {16, 11}},
        {kp::blGlyphRight, 2, 4, {28, 10}, {9, 11}},
        {kp::blGlyphLeft, -1, -1, {5, 10}, {20, 11}}, // free 15 in three parts
        {kp::blGlyphTop, -1, 2, {15, 5}, {13, 17}},   // free 10: 5 above
        {kp::blGlyphBottom, 3, 0, {15, 17}, {13, 9}},
        {kp::blGlyphLeft, 2, -1, {2, 10}, {18, 11}}, // spacing (40 - 12 - 15) / 2 = 6
    };
    // Worked case: margin -1 with spacing 4 leaves 40 - 10 - 4 - 15 = 11 free, so the glyph starts
    // at (11 + 1) / 2 = 6 and the text at 6 + 10 + 4 = 20. Vertically the glyph sits at (30 - 10)
    // / 2 = 10 and the text at (30 - 8) / 2 = 11. For blGlyphRight with margin 2, the glyph goes
    // to 40 - 2 - 10 = 28 and the text to 28 - 4 - 15 = 9.
    for (const Case &c : cases) {
        const auto place = TButtonGlyph::CalcButtonLayout(QRect(0, 0, 40, 30), QPoint(), {10, 10},
                                                          {15, 8}, c.layout, c.margin, c.spacing);
        EXPECT_EQ(place.glyphPos, c.glyph) << int(c.layout) << "/" << c.margin << "/" << c.spacing;
        EXPECT_EQ(place.textBounds.topLeft(), c.text)
            << int(c.layout) << "/" << c.margin << "/" << c.spacing;
    }
}

TEST_F(SpeedButton, FlatButtonShowsItsEdgeOnlyUnderTheMouse)
{
    TkpSpeedButton *button = add();
    button->SetFlat(true);
    const QImage plain = button->grab().toImage();
    // After the press and release the mouse is still over the button. MouseInControl therefore
    // holds, and the flat button draws its edge, so the image changes.
    QTest::mousePress(button, Qt::LeftButton, {}, {10, 10});
    QTest::mouseRelease(button, Qt::LeftButton, {}, {10, 10});
    EXPECT_TRUE(button->MouseInControl());
    EXPECT_NE(button->grab().toImage(), plain);
}

} // namespace
