/*
 * Keeps a list of TabSheet pages in step with the tabs of a QTabWidget and routes the user's page
 * changes through OnChanging and OnChange. PageTabBar and PageControl::keyPressEvent ask
 * canChange() before letting Qt handle a click or a page key, and they set m_userChange around
 * that Qt call. The currentChanged handler raises OnChange only while that flag is set, so changes
 * made by program raise nothing. TabSheet setters call back into the control through insertPage,
 * removePage and syncTab, and m_pages keeps each page at the same index as its tab. With owner
 * drawing, the tab bar's painting goes to paintTabs, which calls drawTab for each visible tab
 * while canvas() is set.
 */
#include "platform/widgets/page_control.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTab>
#include <QStylePainter>

namespace
{
// Registers the OnChanging handler type with registerMethodType while the program loads; the comma
// expression makes that call part of initializing the constant.
const bool registeredAtLoad = (qor::registerMethodType<TTabChangingEvent>(), true);
}

namespace qor
{

// The tab row of a page control: asks the control before the user changes the page, and
// leaves the drawing of the tabs to the control when it draws them itself.
class PageTabBar : public QTabBar
{
public:
    explicit PageTabBar(PageControl *control) : QTabBar(control), m_control(control) {}

protected:
    // A left click on another tab is swallowed when OnChanging refuses, so QTabBar never switches.
    // The flag is cleared afterwards, so a press that changed nothing leaves no stale mark for a
    // later program change.
    void mousePressEvent(QMouseEvent *event) override
    {
        const int index = tabAt(event->position().toPoint());
        if (event->button() == Qt::LeftButton && index >= 0 && index != currentIndex()) {
            if (!m_control->canChange()) {
                event->accept();
                return;
            }
            m_control->m_userChange = true;
        }
        QTabBar::mousePressEvent(event);
        m_control->m_userChange = false;
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool moves = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right ||
                           event->key() == Qt::Key_Home || event->key() == Qt::Key_End;
        if (moves && !m_control->canChange()) {
            event->accept();
            return;
        }
        // Only the moving keys mark the change as the user's; other keys leave the flag false.
        m_control->m_userChange = moves;
        QTabBar::keyPressEvent(event);
        m_control->m_userChange = false;
    }
    // QTabBar would switch tabs on the wheel without asking OnChanging; the ignored event goes on
    // to the parent instead.
    void wheelEvent(QWheelEvent *event) override { event->ignore(); }
    void paintEvent(QPaintEvent *event) override
    {
        if (!m_control->ownerDraw()) {
            QTabBar::paintEvent(event);
            return;
        }
        QPainter painter(this);
        m_control->paintTabs(painter);
    }

private:
    PageControl *m_control;
};

TabSheet::TabSheet(QWidget *parent) : QWidget(parent) {}

// m_pageControl is a QPointer, so a control that is already destroyed is not called.
TabSheet::~TabSheet()
{
    if (m_pageControl)
        m_pageControl->removePage(this);
}

void TabSheet::setCaption(const QString &caption)
{
    m_caption = caption;
    if (m_pageControl)
        m_pageControl->syncTab(this);
}

void TabSheet::setTabVisible(bool visible)
{
    m_tabVisible = visible;
    if (m_pageControl)
        m_pageControl->syncTab(this);
}

int TabSheet::pageIndex() const
{
    return m_pageControl ? int(m_pageControl->m_pages.indexOf(const_cast<TabSheet *>(this))) : -1;
}

// Moves the page by removing and reinserting it, then restores the active page, because removing
// its tab can change the current tab. insertPage clamps the index, so on three pages an index of 5
// puts the page last.
void TabSheet::setPageIndex(int index)
{
    if (!m_pageControl)
        return;
    PageControl *control = m_pageControl;
    TabSheet *active = control->activePage();
    control->removePage(this);
    control->insertPage(this, index);
    control->setActivePage(active);
}

void TabSheet::setPageControl(PageControl *control)
{
    if (control == m_pageControl)
        return;
    if (m_pageControl)
        m_pageControl->removePage(this);
    if (control)
        control->insertPage(this, control->pageCount());
}

// The flag is cleared before userChanged(), so an OnChange handler that sets the page back does
// not raise OnChange again.
PageControl::PageControl(QWidget *parent) : QTabWidget(parent)
{
    setTabBar(new PageTabBar(this));
    connect(this, &QTabWidget::currentChanged, this, [this] {
        if (!m_userChange)
            return;
        m_userChange = false;
        userChanged();
    });
}

PageControl::~PageControl()
{
    // The pages go with the control; they must not call back into it.
    for (TabSheet *page : std::as_const(m_pages))
        page->m_pageControl = nullptr;
}

TabSheet *PageControl::page(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages.at(index) : nullptr;
}

QList<TabSheet *> PageControl::pages() const
{
    return m_pages;
}

TabSheet *PageControl::activePage() const
{
    return page(currentIndex());
}

// Null pages, pages of another control and pages with a hidden tab are ignored.
void PageControl::setActivePage(TabSheet *page)
{
    const int index = int(m_pages.indexOf(page));
    if (index >= 0 && page->tabVisible())
        setCurrentIndex(index);
}

int PageControl::activePageIndex() const
{
    return currentIndex();
}

void PageControl::setActivePageIndex(int index)
{
    setActivePage(page(index));
}

void PageControl::setMultiLine(bool on)
{
    setUsesScrollButtons(!on);
    tabBar()->setExpanding(false);
}

void PageControl::setOwnerDraw(bool on)
{
    m_ownerDraw = on;
    tabBar()->update();
}

// Counts only visible tabs: with pages A, B (hidden) and C, visibleIndex 1 reaches i = 2 and gives
// C's tab rectangle.
QRect PageControl::visibleTabRect(int visibleIndex) const
{
    int count = 0;
    for (int i = 0; i < m_pages.size(); ++i) {
        if (!m_pages.at(i)->tabVisible())
            continue;
        if (count++ == visibleIndex)
            return tabBar()->tabRect(i);
    }
    return {};
}

TabSheet *PageControl::pageOfVisibleTab(int visibleIndex) const
{
    int count = 0;
    for (TabSheet *page : m_pages) {
        if (page->tabVisible() && count++ == visibleIndex)
            return page;
    }
    return nullptr;
}

// Draws through m_canvas, so it works only inside paintTabs().
void PageControl::drawTab(int visibleIndex, const QRect &rect, bool active)
{
    QStyleOptionTab option;
    option.initFrom(tabBar());
    option.rect = rect;
    option.text =
        pageOfVisibleTab(visibleIndex) ? pageOfVisibleTab(visibleIndex)->caption() : QString();
    option.shape = tabBar()->shape();
    if (active)
        option.state |= QStyle::State_Selected;
    style()->drawControl(QStyle::CE_TabBarTab, &option, m_canvas, tabBar());
}

void PageControl::keyPressEvent(QKeyEvent *event)
{
    const bool moves = (event->modifiers() & Qt::ControlModifier) &&
                       (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab ||
                        event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown);
    if (moves && !canChange()) {
        event->accept();
        return;
    }
    m_userChange = moves;
    QTabWidget::keyPressEvent(event);
    m_userChange = false;
}

// The index is clamped, so -1 gives 0 and an index past the end appends. m_pages and the tab
// widget get the same index, which every indexOf lookup here relies on.
void PageControl::insertPage(TabSheet *page, int index)
{
    index = std::clamp(index, 0, pageCount());
    page->m_pageControl = this;
    m_pages.insert(index, page);
    insertTab(index, page, page->caption());
    setTabVisible(index, page->tabVisible());
}

void PageControl::removePage(TabSheet *page)
{
    const int index = int(m_pages.indexOf(page));
    if (index < 0)
        return;
    m_pages.removeAt(index);
    // removeTab does not delete the page widget.
    removeTab(index);
    page->m_pageControl = nullptr;
}

void PageControl::syncTab(TabSheet *page)
{
    const int index = int(m_pages.indexOf(page));
    if (index < 0)
        return;
    setTabText(index, page->caption());
    setTabVisible(index, page->tabVisible());
    tabBar()->update();
}

// With no OnChanging handler, every change is allowed.
bool PageControl::canChange()
{
    bool allow = true;
    if (m_onChanging)
        m_onChanging(this, allow);
    return allow;
}

void PageControl::userChanged()
{
    if (m_onChange)
        m_onChange(this);
}

void PageControl::paintTabs(QPainter &painter)
{
    // m_canvas is valid only for these drawTab calls. save and restore keep one tab's painter
    // changes from reaching the next tab.
    m_canvas = &painter;
    int visibleIndex = 0;
    for (int i = 0; i < m_pages.size(); ++i) {
        if (!m_pages.at(i)->tabVisible())
            continue;
        painter.save();
        drawTab(visibleIndex++, tabBar()->tabRect(i), i == currentIndex());
        painter.restore();
    }
    m_canvas = nullptr;
}

} // namespace qor
