/*
 * Tests TurPageControl's owner-drawn tab bar by painting it and sampling pixels: five colours
 * cycling over visible tabs, hidden tabs skipped, the active tab inset by 2 pixels with a bold
 * caption, colour styles, a drawing callback that replaces the built-in one, and the
 * changing/change handlers. Every test gets a fresh control with six captioned sheets from the
 * fixture. The tests grab the QTabBar child to an image and read it at the rectangles
 * visibleTabRect reports, so they check what is painted. User changes are simulated with QTest
 * clicks on the bar, and program changes call setActivePageIndex or setActivePage directly.
 */
#include "controls/ur_page.h"
#include "controls_test_support.h"

#include <QImage>
#include <QPainter>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// The five tab colours in the order the control hands them out; a sixth visible tab wraps back to
// kGreen.
const QColor kGreen(150, 255, 150);
const QColor kCyan(100, 200, 200);
const QColor kBlue(150, 150, 255);
const QColor kOlive(200, 200, 100);
const QColor kRed(255, 150, 150);

class PageControl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The panel is the page control's parent, so when the unique_ptr deletes the panel at
        // teardown the control and its sheets go with it.
        panel = qor::test::makePanel();
        pages = new TurPageControl(panel.get());
        pages->setGeometry(0, 0, 470, 300);
        // Six sheets, one more than there are colours, so the wrap-around can be seen; tests refer
        // to them as page(0) to page(5).
        for (const char *caption : {"基本資料", "借方", "貸方", "備註", "附件", "資料瀏覽"}) {
            auto *sheet = new qor::TabSheet;
            sheet->setCaption(QString::fromUtf8(caption));
            // Sheets join the control in loop order, so page(i) is the i-th caption here.
            sheet->setPageControl(pages);
        }
        pages->show();
        // Each test starts with no draw handler installed, so tabColour samples the control's own
        // painting until a test installs one.
        pages->SetOnDrawTab({});
    }
    // findChild returns the first QTabBar under the control; every helper below reads pixels from
    // that bar.
    QTabBar *bar() const { return pages->findChild<QTabBar *>(); }
    // The colour a user sees near the bottom-left corner of the i-th visible tab, inside the
    // active tab's 2-pixel border.
    QColor tabColour(int visibleIndex)
    {
        // grab repaints on every call, so a sample taken after a state change shows the new
        // drawing.
        const QImage image = bar()->grab().toImage();
        const QRect r = pages->visibleTabRect(visibleIndex);
        // The sample point is 4 px right of the left edge and 3 px above the bottom, e.g. (4, 17)
        // for a rect spanning x 0..99 and y 0..20. That is past the active tab's 2-px border and
        // below the caption.
        return image.pixelColor(r.left() + 4, r.bottom() - 3);
    }

    std::unique_ptr<QWidget> panel;
    // Non-owning; the control belongs to panel.
    TurPageControl *pages = nullptr;
};

TEST_F(PageControl, TabsTakeTheFiveColoursInTurnAndTheSixthRepeatsTheFirst)
{
    // Visible tab i takes colour i mod 5, so index 5 gets the first colour again.
    const QColor expected[] = {kGreen, kCyan, kBlue, kOlive, kRed, kGreen};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(tabColour(i), expected[i]) << i;
}

TEST_F(PageControl, HiddenTabsTakeNoColour)
{
    // Hiding the second sheet shifts every later sheet down one visible index, and colours follow
    // the visible position, not the page index.
    pages->page(1)->setTabVisible(false);
    EXPECT_EQ(tabColour(0), kGreen);
    EXPECT_EQ(tabColour(1), kCyan); // the third page now has the second colour
    EXPECT_EQ(pages->pageOfVisibleTab(1), pages->page(2));
    // Five tabs stay visible, so visible index 4 is page(5), and it takes the fifth colour.
    EXPECT_EQ(tabColour(4), kRed); // the last page
}

// Horizontal extent and top row of the dark pixels (the caption's ink) inside r.
struct Ink {
    // right minus left of the dark columns; negative when no ink was found (see inkIn).
    int width = 0;
    // Row of the first dark pixel, relative to r.top(); stays -1 when none.
    int top = -1;
};
// Scans rows top to bottom, so the first hit gives the top row. Columns skip 3 px at each side to
// keep the tab border out, and a pixel counts as ink when its grey level is below 80.
Ink inkIn(const QImage &image, const QRect &r)
{
    // Starts inverted so the first hit moves both bounds; with no hits, width ends as r.left() -
    // r.right().
    int left = r.right();
    int right = r.left();
    Ink ink;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left() + 3; x < r.right() - 3; ++x)
            if (qGray(image.pixel(x, y)) < 80) {
                left = std::min(left, x);
                right = std::max(right, x);
                if (ink.top < 0)
                    ink.top = y - r.top();
            }
    ink.width = right - left;
    return ink;
}

TEST_F(PageControl, ActiveTabIsDrawnTwoPixelsInsideInBold)
{
    // Both tabs get the same caption, so any width difference comes from the font alone. Page 2 is
    // the third visible tab and is painted kBlue.
    pages->page(2)->setCaption(QStringLiteral("Data"));
    pages->page(0)->setCaption(QStringLiteral("Data"));
    pages->setActivePageIndex(2);
    const QImage image = bar()->grab().toImage();
    const QRect active = pages->visibleTabRect(2);
    const QRect inactive = pages->visibleTabRect(0);
    // The active tab's outer 2 pixels are not in its colour, an inactive tab's are.
    EXPECT_NE(image.pixelColor(active.left() + 1, active.bottom() - 4), kBlue);
    // x = left+1 lies in the active tab's 2-px border, while x = left+2 is the first column in its
    // colour.
    EXPECT_EQ(image.pixelColor(active.left() + 2, active.bottom() - 4), kBlue);
    // An inactive tab is coloured right up to its left edge.
    EXPECT_EQ(image.pixelColor(inactive.left(), inactive.bottom() - 4), kGreen);
    // The same caption is wider in bold.
    EXPECT_GT(inkIn(image, active).width, inkIn(image, inactive).width);
}

TEST_F(PageControl, InactiveCaptionsSitLowerThanActiveOnes)
{
    // One tab drawn inactive and then active: active centres in R shrunk by 2 on every
    // side, inactive in R with its top 2 lower, so its caption is lower.
    pages->setActivePageIndex(0);
    // Both grabs are read within this one rect, so the two top offsets can be compared directly.
    const QRect r = pages->visibleTabRect(1);
    const int inactiveTop = inkIn(bar()->grab().toImage(), r).top;
    pages->setActivePageIndex(1);
    const int activeTop = inkIn(bar()->grab().toImage(), r).top;
    // Guards against no ink being found (top -1), which would make the comparison meaningless.
    ASSERT_GE(activeTop, 0);
    EXPECT_GT(inactiveTop, activeTop);
}

TEST_F(PageControl, ColourStylesChangeBrushAndFont)
{
    // Under csBlackWhite, tab 0 is active and tabs 1 and 2 are inactive, so the first pair differs
    // and the second pair matches.
    pages->SetColorStyle(urPage::csBlackWhite);
    EXPECT_EQ(pages->TabFontColor(false), QColor(Qt::white));
    EXPECT_NE(tabColour(0), tabColour(1)); // active and inactive caption colours
    EXPECT_EQ(tabColour(1), tabColour(2));
    pages->SetColorStyle(urPage::csNone);
    // csNone paints inactive tabs with the application palette's active Button colour.
    EXPECT_EQ(tabColour(1), QApplication::palette().color(QPalette::Active, QPalette::Button));
    EXPECT_EQ(pages->TabFontColor(true), QColor(Qt::black));
}

TEST_F(PageControl, OnDrawTabReplacesTheDrawing)
{
    QList<std::tuple<int, bool>> calls;
    // With page 3 hidden, the handler receives visible indices: five calls for six sheets, and
    // visible index 3 is page(4).
    pages->page(3)->setTabVisible(false);
    pages->SetOnDrawTab([&](QObject *control, int index, const QRect &rect, bool active) {
        EXPECT_EQ(control, pages);
        EXPECT_EQ(rect, pages->visibleTabRect(index));
        calls.append({index, active});
        // canvas() is the painter in use during the callback; filling black lets tabColour show
        // the handler's drawing replaced the built-in one.
        pages->canvas()->fillRect(rect, Qt::black);
    });
    // One grab paints every visible tab once, in order. Only visible index 0 is active, because
    // nothing else was activated.
    bar()->grab();
    EXPECT_EQ(calls, (QList<std::tuple<int, bool>>{
                         {0, true}, {1, false}, {2, false}, {3, false}, {4, false}}));
    EXPECT_EQ(tabColour(1), QColor(Qt::black));
}

TEST_F(PageControl, UserChangesAskFirstAndProgramChangesDoNot)
{
    QStringList events;
    bool allow = false;
    // The changing handler decides through allowChange; allow starts false so the first click is
    // vetoed.
    pages->setOnChanging([&](QObject *, bool &allowChange) {
        events.append(QStringLiteral("changing"));
        allowChange = allow;
    });
    pages->setOnChange([&](QObject *) { events.append(QStringLiteral("change")); });

    const QPoint second = pages->visibleTabRect(1).center();
    QTest::mouseClick(bar(), Qt::LeftButton, {}, second);
    // A vetoed click leaves the active page alone and fires no change.
    EXPECT_EQ(pages->activePageIndex(), 0);
    EXPECT_EQ(events, QStringList{QStringLiteral("changing")});

    allow = true;
    events.clear();
    QTest::mouseClick(bar(), Qt::LeftButton, {}, second);
    EXPECT_EQ(pages->activePageIndex(), 1);
    EXPECT_EQ(events, (QStringList{QStringLiteral("changing"), QStringLiteral("change")}));

    events.clear();
    // A program change fires neither handler.
    pages->setActivePageIndex(4);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(PageControl, ChangeHandlerMaySendTheUserBack)
{
    // The form's rule: while editing the grid page cannot be reached.
    qor::TabSheet *before = nullptr;
    int changes = 0;
    // onChanging runs before the switch, so it captures the page the user is leaving.
    pages->setOnChanging([&](QObject *, bool &) { before = pages->activePage(); });
    pages->setOnChange([&](QObject *) {
        ++changes;
        // Going back with setActivePage is a program change, so it does not fire onChange again;
        // that is why changes stays at 1.
        if (pages->activePage() == pages->page(5))
            pages->setActivePage(before);
    });
    QTest::mouseClick(bar(), Qt::LeftButton, {}, pages->visibleTabRect(5).center());
    EXPECT_EQ(pages->activePageIndex(), 0);
    EXPECT_EQ(changes, 1);
}

} // namespace
