/*
 * Tests the caption widgets and menus. Label sizes itself to its caption's font metrics and
 * reports each resize through its boundsAdjusted hook. It shows captions as plain text, handles
 * accelerator marks and a focus buddy, and keeps its right edge when right-justified. StaticText
 * keeps a fixed size and shows ampersands when asked. Panel maps its colour and bevels onto the
 * frame, and PopupMenu raises an item's handler when the item is chosen.
 */
#include "platform/widgets/label.h"
#include "platform/widgets/panel.h"
#include "platform/widgets/popup_menu.h"
#include "platform/widgets/static_text.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// Counts the calls of the protected boundsAdjusted hook, so the tests can tell how often the label
// resized itself.
class CountingLabel : public qor::Label
{
public:
    using qor::Label::Label;
    int adjusted = 0;

protected:
    void boundsAdjusted() override { ++adjusted; }
};

TEST(Label, SizesItselfToItsCaptionAndSaysSo)
{
    QWidget window;
    auto *label = new CountingLabel(&window);
    QFont font(QStringLiteral("細明體"));
    font.setPixelSize(12);
    label->setFont(font);
    // Resets the counter, so only the resize caused by setCaption is counted and not any made
    // while setting up.
    label->adjusted = 0;
    label->setCaption(QStringLiteral("分錄代號"));
    const QFontMetrics metrics(font);
    // The expected size is the caption's advance width by the font's height, with no padding
    // added.
    EXPECT_EQ(label->size(),
              QSize(metrics.horizontalAdvance(QStringLiteral("分錄代號")), metrics.height()));
    EXPECT_EQ(label->adjusted, 1);

    font.setPixelSize(20);
    label->setFont(font);
    EXPECT_EQ(label->height(), QFontMetrics(font).height());
    // A font change alone is enough to resize the label and call the hook again.
    EXPECT_EQ(label->adjusted, 2);

    label->setAutoSize(false);
    label->setCaption(QStringLiteral("一二三四五六七八九十"));
    // With autoSize off, even a much longer caption does not resize the label or call the hook.
    EXPECT_EQ(label->adjusted, 2);
}

TEST(Label, CaptionIsPlainTextAndAcceleratorMarksAreNotCounted)
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *label = new qor::Label(&window);
    label->setCaption(QStringLiteral("<b>名稱</b>"));
    // Markup is not interpreted, so the tags are shown literally.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    label->setFocusControl(edit);
    label->setCaption(QStringLiteral("名稱(&N)"));
    const QFontMetrics metrics(label->font());
    // The width is measured with the accelerator mark removed, so "&N" counts only as "N".
    EXPECT_EQ(label->width(), metrics.horizontalAdvance(QStringLiteral("名稱(N)")));
    EXPECT_EQ(label->buddy(), edit);
    label->setShowAccelChar(false);
    // With accelerator marks off, the label drops its buddy, and the ampersand is now measured as
    // an ordinary character.
    EXPECT_EQ(label->buddy(), nullptr);
    EXPECT_EQ(label->width(), metrics.horizontalAdvance(QStringLiteral("名稱(&N)")));
}

TEST(StaticText, KeepsItsSizeUnlessAutoSizeAndShowsAmpersandsWhenAsked)
{
    QWidget window;
    auto *text = new qor::StaticText(&window);
    text->setAutoSize(false);
    text->resize(130, 19);
    text->setShowAccelChar(false);
    text->setShownText(QStringLiteral("A & B"));
    EXPECT_EQ(text->text(), QStringLiteral("A & B"));
    EXPECT_EQ(text->size(), QSize(130, 19));
    text->setShowAccelChar(true);
    // With accelerator marks on, the lone ampersand is treated as a mark and dropped, which leaves
    // two spaces.
    EXPECT_EQ(text->text(), QStringLiteral("A  B"));
    text->setAutoSize(true);
    // Turning autoSize back on shrinks the widget to the width of its short text.
    EXPECT_LT(text->width(), 130);
}

TEST(Panel, OwnColourReplacesTheParentsAndBevelsMakeTheFrame)
{
    QWidget window;
    auto *panel = new qor::Panel(&window);
    // A new panel uses its parent's colour until setColor is called.
    EXPECT_TRUE(panel->parentColor());
    panel->setColor(QColor(10, 20, 30));
    EXPECT_FALSE(panel->parentColor());
    EXPECT_EQ(panel->color(), QColor(10, 20, 30));
    panel->setBevelOuter(qor::Bevels::bvNone);
    panel->setBevelInner(qor::Bevels::bvLowered);
    // With no outer bevel, a lowered inner bevel alone gives a sunken frame.
    EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);
    panel->setBevelInner(qor::Bevels::bvNone);
    // With both bevels set to none, the panel has no frame at all.
    EXPECT_EQ(panel->frameShape(), QFrame::NoFrame);
}

TEST(PopupMenu, ChoosingAnItemRaisesItsOnClick)
{
    qor::PopupMenu menu;
    QList<QObject *> clicked;
    qor::MenuItem *excel =
        menu.addItem(QStringLiteral("匯出資料至 Excel"), [&](QObject *s) { clicked.append(s); });
    // A caption of "-" makes the item a separator.
    qor::MenuItem *line = menu.addItem(QStringLiteral("-"));
    EXPECT_TRUE(line->isSeparator());
    menu.popupAt(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // Down moves to the first item, and Return then triggers it.
    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, Qt::Key_Return);
    // The handler receives the clicked item itself as its sender.
    EXPECT_EQ(clicked, QList<QObject *>{excel});
    excel->setEnabled(false);
    // Clicking a disabled item does not call its handler.
    excel->click();
    EXPECT_EQ(clicked.size(), 1);
    // The separator counts as one of the menu's items.
    EXPECT_EQ(menu.items().size(), 2);
}

} // namespace

namespace
{

TEST(Label, RightJustifiedLabelKeepsItsRightEdgeWhenItSizesItself)
{
    QWidget window;
    auto *label = new qor::Label(&window);
    label->setTextAlignment(qor::Label::taRightJustify);
    label->setCaption(QStringLiteral("速查"));
    // Places the label so that its right edge, x + width − 1, is at 514.
    label->move(515 - label->width(), 1);
    const int right = label->geometry().right();
    // A longer caption makes the label wider, and it grows to the left so the right edge does not
    // move.
    label->setCaption(QStringLiteral("-存貨科目"));
    EXPECT_EQ(label->geometry().right(), right);
    EXPECT_GT(label->width(),
              QFontMetrics(label->font()).horizontalAdvance(QStringLiteral("速查")));
}

} // namespace
