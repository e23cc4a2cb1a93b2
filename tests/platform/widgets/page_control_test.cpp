/*
 * Tests PageControl, starting with three tab sheets captioned 一, 二 and 三 and attached in that
 * order. The fixture shows and activates the window so that keyboard events reach the control.
 * captions() lists the control's pages in their current order.
 */
#include "platform/widgets/page_control.h"

#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

class Pages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        control = new qor::PageControl(&window);
        control->setGeometry(0, 0, 300, 200);
        for (const char *name : {"一", "二", "三"}) {
            auto *page = new qor::TabSheet;
            page->setCaption(QString::fromUtf8(name));
            // Attaching a page appends it, so the pages get indices 0, 1 and 2 in loop order.
            page->setPageControl(control);
        }
        window.resize(300, 200);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QStringList captions() const
    {
        QStringList result;
        for (qor::TabSheet *page : control->pages())
            result.append(page->caption());
        return result;
    }
    QWidget window;
    qor::PageControl *control = nullptr;
};

TEST_F(Pages, PageIndexReordersAndDeletingAPageRemovesItsTab)
{
    // Moving page 2 to index 0 shifts the other pages up by one, and the tab text follows.
    control->page(2)->setPageIndex(0);
    EXPECT_EQ(captions(), (QStringList{"三", "一", "二"}));
    EXPECT_EQ(control->tabText(0), QStringLiteral("三"));
    // Deleting the page widget removes its tab too, so the page list and tab count stay in step.
    delete control->page(1);
    EXPECT_EQ(captions(), (QStringList{"三", "二"}));
    EXPECT_EQ(control->count(), 2);
}

TEST_F(Pages, HiddenTabKeepsItsPageAndCannotBeActivated)
{
    control->page(1)->setTabVisible(false);
    EXPECT_EQ(control->pageCount(), 3);
    EXPECT_FALSE(control->isTabVisible(1));
    control->setActivePage(control->page(1));
    // Activating the page of a hidden tab is ignored, so page 0 stays active.
    EXPECT_EQ(control->activePageIndex(), 0);
    // With tab 1 hidden, the second visible tab belongs to page 2.
    EXPECT_EQ(control->pageOfVisibleTab(1), control->page(2));
}

TEST_F(Pages, KeyboardChangesAskFirst)
{
    int asked = 0;
    int changed = 0;
    control->setOnChanging([&](QObject *, bool &allow) {
        ++asked;
        allow = false;
    });
    control->setOnChange([&](QObject *) { ++changed; });
    // Ctrl+Tab asks the OnChanging handler first, and its allow = false vetoes the change, so no
    // OnChange follows.
    QTest::keyClick(control, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(control->activePageIndex(), 0);
    EXPECT_EQ(asked, 1);
    // With the veto handler cleared, the same key moves to page 1 and OnChange fires once.
    control->setOnChanging({});
    QTest::keyClick(control, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(control->activePageIndex(), 1);
    EXPECT_EQ(changed, 1);
}

} // namespace
