/*
 * Checks where the label and side button of the edits stand and how they follow the edit. This
 * covers each label side and spacing, moves and resizes made through Qt itself, hiding, disabling,
 * reparenting and deletion. Fonts go to the label for the data edits but not for the mask edit.
 * The side button's glyph is loaded from the image library by index, and repeated or missing
 * indexes have their own rules.
 */
#include "controls/ur_edit.h"
#include "controls_test_support.h"
#include "platform/core/components.h"
#include "platform/widgets/widget_colors.h"
#include "util/image_library.h"

#include <QImage>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

using qor::test::makePanel;

TEST(UrEditLabel, ButtonEditPlacesLabelAndButtonAsTheFormsExpect)
{
    auto panel = makePanel();
    auto *edit = new TurDBButtonEdit(panel.get());
    edit->BoundLabel()->setAutoSize(false);
    edit->BoundLabel()->resize(48, 12);
    edit->SetBounds(96, 19, 72, 20);

    // With a 48 x 12 label and the edit at (96, 19, 72, 20): label x = 96 - 3 - 48 = 45, y = 19 +
    // (20 - 12) / 2 = 23. The button starts at 96 + 72 = 168, is 23 wide and as tall as the edit.
    EXPECT_EQ(edit->BoundLabel()->geometry(), QRect(45, 23, 48, 12));
    EXPECT_EQ(edit->Button()->geometry(), QRect(168, 19, 23, 20));
}

TEST(UrEditLabel, LabelStandsOnTheChosenSide)
{
    struct Case {
        urEdit::TLabelPosition position;
        int spacing;
        QPoint expected; // label 40 x 14, edit at (100, 50) 80 x 21
    };
    // With spacing 3: above gives y = 50 - 3 - 14 = 33, below gives 50 + 21 + 3 = 74, left gives x
    // = 100 - 3 - 40 = 57, right gives 100 + 80 + 3 = 183. Side positions are centred at y = 50 +
    // (21 - 14) / 2 = 53. Spacing 0 gives x = 60 on the left; spacing 10 gives y = 26 above.
    const Case cases[] = {
        {urEdit::lpAbove, 3, {100, 33}}, {urEdit::lpBelow, 3, {100, 74}},
        {urEdit::lpLeft, 3, {57, 53}},   {urEdit::lpRight, 3, {183, 53}},
        {urEdit::lpLeft, 0, {60, 53}},   {urEdit::lpAbove, 10, {100, 26}},
    };
    auto panel = makePanel();
    // Each case uses a new edit and deletes it, so no earlier label is left on the panel.
    for (const Case &c : cases) {
        auto *edit = new TurDBEdit(panel.get());
        edit->BoundLabel()->setAutoSize(false);
        edit->BoundLabel()->resize(40, 14);
        edit->SetBounds(100, 50, 80, 21);
        edit->SetLabelSpacing(c.spacing);
        edit->SetLabelPosition(c.position);
        EXPECT_EQ(edit->BoundLabel()->pos(), c.expected) << int(c.position) << "/" << c.spacing;
        EXPECT_EQ(edit->LabelPosition(), c.position);
        delete edit;
    }
}

TEST(UrEditLabel, LongerCaptionKeepsTheLabelThreePixelsLeftOfTheEdit)
{
    auto panel = makePanel();
    auto *edit = new TurDBButtonEdit(panel.get());
    edit->SetBounds(96, 19, 72, 20);
    edit->SetCaption(QStringLiteral("存貨"));
    const int shortWidth = edit->BoundLabel()->width();
    edit->SetCaption(QStringLiteral("借方自訂科目1"));

    const QRect label = edit->BoundLabel()->geometry();
    EXPECT_GT(label.width(), shortWidth);
    // The right edge stays at 96 - 3 = 93 while the label grows leftwards; the label stays centred
    // on the edit's height.
    EXPECT_EQ(label.left() + label.width(), 96 - 3);
    EXPECT_EQ(label.top(), 19 + (20 - label.height()) / 2);
    EXPECT_EQ(edit->Caption(), QStringLiteral("借方自訂科目1"));
}

TEST(UrEditLabel, LabelAndButtonFollowMovesOfAShownEdit)
{
    auto panel = makePanel();
    auto *edit = new TurDBButtonEdit(panel.get());
    edit->SetCaption(QStringLiteral("科目"));
    edit->show();
    edit->setGeometry(96, 19, 72, 20);
    // move and resize bypass SetBounds, so the label and button must follow Qt's own geometry
    // events. The button lands at 150 + 90 = 240 with the new height 24.
    edit->move(150, 100); // Qt's own move, as a layout or the user's code does it
    edit->resize(90, 24);

    const QRect label = edit->BoundLabel()->geometry();
    EXPECT_EQ(label.right() + 1 + 3, 150);
    EXPECT_EQ(edit->Button()->geometry(), QRect(240, 100, 23, 24));
}

TEST(UrEditLabel, HidingOrDisablingTheEditTakesLabelAndButtonAlong)
{
    auto panel = makePanel();
    auto *edit = new TurDBButtonEdit(panel.get());
    edit->SetCaption(QStringLiteral("科目"));
    EXPECT_FALSE(edit->BoundLabel()->isVisible()); // a new control shows when asked to
    edit->show();
    EXPECT_TRUE(edit->BoundLabel()->isVisible());
    EXPECT_TRUE(edit->Button()->isVisible());

    edit->hide();
    EXPECT_FALSE(edit->BoundLabel()->isVisible());
    EXPECT_FALSE(edit->Button()->isVisible());
    edit->show();
    EXPECT_TRUE(edit->BoundLabel()->isVisible());
    EXPECT_TRUE(edit->Button()->isVisible());

    edit->setEnabled(false);
    EXPECT_FALSE(edit->BoundLabel()->isEnabled());
    EXPECT_FALSE(edit->Button()->isEnabled());
    edit->setEnabled(true);
    EXPECT_TRUE(edit->BoundLabel()->isEnabled());
    EXPECT_TRUE(edit->Button()->isEnabled());
}

// Label and button show with the window when it first appears. After the edit is hidden, showing
// the window again leaves its label hidden.
TEST(UrEditLabel, ControlsMadeBeforeTheWindowShowsShowWithIt)
{
    QWidget window;
    auto *edit = new TurDBButtonEdit(&window);
    edit->SetBounds(96, 19, 72, 20);
    edit->SetCaption(QStringLiteral("科目"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(edit->BoundLabel()->isVisible());
    EXPECT_TRUE(edit->Button()->isVisible());
    edit->hide();
    EXPECT_FALSE(edit->BoundLabel()->isVisible());
    window.hide();
    window.show();
    EXPECT_FALSE(edit->BoundLabel()->isVisible());
}

TEST(UrEditLabel, ButtonHiddenOnItsOwnStaysHiddenWhenTheWindowShows)
{
    // The query dialog hides the button of an edit that has no lookup.
    QWidget window;
    auto *edit = new TurDBButtonEdit(&window);
    edit->SetBounds(96, 19, 72, 20);
    // A button hidden on its own stays hidden when the window is shown again, but shows once the
    // edit itself is hidden and shown.
    edit->Button()->hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(edit->BoundLabel()->isVisible());
    EXPECT_FALSE(edit->Button()->isVisible());
    window.hide();
    window.show();
    EXPECT_FALSE(edit->Button()->isVisible());
    // Showing the edit itself again shows its button too.
    edit->hide();
    edit->show();
    EXPECT_TRUE(edit->Button()->isVisible());
}

TEST(UrEditLabel, NewParentTakesLabelAndButtonAlong)
{
    auto panel = makePanel();
    auto *box = new QWidget(panel.get());
    box->setGeometry(10, 10, 300, 200);
    box->show();
    auto *edit = new TurDBButtonEdit(panel.get());
    // Reparenting the edit moves its label and button to the new parent too, where they show with
    // it.
    edit->setParent(box);
    edit->show();
    EXPECT_EQ(edit->BoundLabel()->parentWidget(), box);
    EXPECT_EQ(edit->Button()->parentWidget(), box);
    EXPECT_TRUE(edit->BoundLabel()->isVisible());
}

TEST(UrEditLabel, DataEditsLendTheirFontToTheLabelTheMaskEditDoesNot)
{
    auto panel = makePanel();
    auto *dbEdit = new TurDBEdit(panel.get());
    auto *maskEdit = new TurMaskEdit(panel.get());
    dbEdit->SetLabelColor(Qt::darkBlue);
    QFont big = dbEdit->font();
    big.setPixelSize(20);
    // Taken before any font change, to show that the mask edit's label keeps its font while the
    // data edit's label takes the 20-pixel size. The label colour set earlier is not affected.
    const QFont labelFont = maskEdit->BoundLabel()->font();
    dbEdit->setFont(big);
    maskEdit->setFont(big);

    EXPECT_EQ(dbEdit->BoundLabel()->font().pixelSize(), 20);
    EXPECT_EQ(dbEdit->LabelColor(), QColor(Qt::darkBlue));
    EXPECT_EQ(maskEdit->BoundLabel()->font(), labelFont);
}

TEST(UrEditLabel, DataEditHasNoButtonAndOffersNoButtonProperties)
{
    auto panel = makePanel();
    auto *edit = new TurDBEdit(panel.get());
    // The plain data edit has no button. ButtonGlyphIndex reads 0, both button properties are
    // absent from its meta object, and setting the spacing creates no button.
    EXPECT_EQ(edit->Button(), nullptr);
    EXPECT_EQ(edit->ButtonGlyphIndex(), 0);
    EXPECT_LT(edit->metaObject()->indexOfProperty("ButtonGlyphIndex"), 0);
    EXPECT_LT(edit->metaObject()->indexOfProperty("OnDialog"), 0);
    edit->SetButtonSpacing(5); // nothing to place
    EXPECT_EQ(panel->findChildren<TurSpeedButton *>().size(), 0);
}

TEST(UrEditLabel, LabelAndButtonGoWithTheEdit)
{
    auto panel = makePanel();
    auto *edit = new TurDBButtonEdit(panel.get());
    // QPointer turns null when the object is deleted, which shows that the label and button are
    // destroyed with the edit.
    QPointer<TurBoundLabel> label = edit->BoundLabel();
    QPointer<TurSpeedButton> button = edit->Button();
    delete edit;
    EXPECT_TRUE(label.isNull());
    EXPECT_TRUE(button.isNull());
}

TEST(UrEditLabel, LabelWithoutLabelReadsEmptyAndNoColour)
{
    auto panel = makePanel();
    auto *edit = new TurDBButtonEdit(panel.get());
    // With its label deleted, the edit reads an empty caption and clNone as label colour, and
    // positioning the label does nothing.
    delete edit->BoundLabel();
    EXPECT_EQ(edit->Caption(), QString());
    EXPECT_EQ(edit->LabelColor().rgba(), QColor::fromRgba(qor::clNone).rgba());
    edit->SetLabelPosition(urEdit::lpAbove); // no label: nothing to place, no crash
}

TEST(UrEditLabel, AcceleratorOfTheLabelFocusesTheEdit)
{
    auto panel = makePanel();
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    auto *first = new TurDBEdit(panel.get());
    auto *second = new TurDBEdit(panel.get());
    // The '&' makes N the label's accelerator, so Alt+N must move the focus from the first edit to
    // the second.
    second->SetCaption(QStringLiteral("名稱(&N)"));
    first->show();
    second->show();
    first->setFocus();
    QTest::keyClick(first, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(second->hasFocus());
}

// --- glyphs from the image library

QImage imageOf(const QPixmap &pixmap)
{
    // Both sides are converted to one format, so glyphs are compared pixel by pixel whatever
    // format each pixmap had.
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(UrEditGlyph, GlyphIndexLoadsTheLibraryBitmapAndZeroClearsIt)
{
    ASSERT_NE(ImageLibrary(), nullptr) << "QORIMG.rcc next to the test program";
    auto panel = makePanel();
    auto *edit = new TurDBButtonEdit(panel.get());
    // Index n loads the library bitmap named "BMPn", as indexes 1 and 2 show. Index 0 leaves a
    // null glyph.
    edit->SetButtonGlyphIndex(1);
    EXPECT_EQ(edit->ButtonGlyphIndex(), 1);
    EXPECT_EQ(imageOf(edit->Button()->Glyph()), imageOf(ImageLibrary()->bitmap("BMP1")));

    edit->SetButtonGlyphIndex(2);
    EXPECT_EQ(imageOf(edit->Button()->Glyph()), imageOf(ImageLibrary()->bitmap("BMP2")));

    edit->SetButtonGlyphIndex(0);
    EXPECT_TRUE(edit->Button()->Glyph().isNull());
}

TEST(UrEditGlyph, SameIndexDoesNotReloadAndAMissingBitmapKeepsTheGlyph)
{
    ASSERT_NE(ImageLibrary(), nullptr);
    auto panel = makePanel();
    auto *button = new TurSpeedButton(panel.get());
    button->SetGlyphIndex(1);
    QPixmap own(8, 8);
    own.fill(Qt::red);
    button->SetGlyph(own);
    // Setting the same index again does not reload, so the glyph set by hand survives.
    button->SetGlyphIndex(1); // unchanged: the glyph set since stays
    EXPECT_EQ(imageOf(button->Glyph()), imageOf(own));

    // An index with no bitmap is still stored, but the current glyph is kept.
    button->SetGlyphIndex(9999); // no such bitmap
    EXPECT_EQ(button->GlyphIndex(), 9999);
    EXPECT_EQ(imageOf(button->Glyph()), imageOf(own));
}

TEST(UrEditGlyph, SideButtonIsAFlatSubButtonTwentyThreeWide)
{
    auto panel = makePanel();
    auto *edit = new TurMaskEdit(panel.get());
    TurSpeedButton *button = edit->Button();
    EXPECT_EQ(button->objectName(), QStringLiteral("SubButton"));
    EXPECT_TRUE(button->Flat());
    EXPECT_EQ(button->width(), 23);
    // The button's owner is the edit that created it.
    EXPECT_EQ(qor::owner(button), edit);
}

} // namespace
