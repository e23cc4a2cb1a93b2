#pragma once

#include "platform/core/host_events.h"
#include "platform/core/method_ref.h"

#include <QPointer>
#include <QString>
#include <QTabBar>
#include <QTabWidget>

#include <functional>

class QPainter;

// A page change the user asks for may be refused: the handler sets allowChange false.
using TTabChangingEvent = std::function<void(QObject *sender, bool &allowChange)>;
Q_DECLARE_METATYPE(TTabChangingEvent)

namespace qor
{

class PageControl;

// One page of a page control. Its tab can be hidden (TabVisible) without removing the
// page; PageIndex is its place among all pages, hidden or not.
class TabSheet : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ objectName WRITE setObjectName)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(bool TabVisible READ tabVisible WRITE setTabVisible)
    Q_PROPERTY(int PageIndex READ pageIndex WRITE setPageIndex)
    Q_PROPERTY(int ImageIndex READ imageIndex WRITE setImageIndex)
    Q_PROPERTY(qor::PageControl *PageControl READ pageControl WRITE setPageControl)

public:
    explicit TabSheet(QWidget *parent = nullptr);
    ~TabSheet() override;

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    bool tabVisible() const { return m_tabVisible; }
    void setTabVisible(bool visible);
    int pageIndex() const;
    void setPageIndex(int index);
    int imageIndex() const { return m_imageIndex; }
    void setImageIndex(int index) { m_imageIndex = index; }
    PageControl *pageControl() const { return m_pageControl; }
    // Adds the page at the end of the control's pages (null: takes it out).
    void setPageControl(PageControl *control);

private:
    friend class PageControl;
    QString m_caption;
    bool m_tabVisible = true;
    int m_imageIndex = -1;
    QPointer<PageControl> m_pageControl;
};

// The platform's page control: pages with tabs, one page shown at a time.
//
// A change of page the user makes (click, keyboard) first raises OnChanging, which may
// refuse it; after the change OnChange is raised. Changes made by program (ActivePage,
// ActivePageIndex) raise neither, so an OnChange handler may set the page back.
// With OwnerDraw on, every tab with a visible tab is drawn by drawTab() with its index
// among the visible tabs; canvas() is the painter during that call.
class PageControl : public QTabWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ objectName WRITE setObjectName)
    Q_PROPERTY(qor::TabSheet *ActivePage READ activePage WRITE setActivePage)
    Q_PROPERTY(int ActivePageIndex READ activePageIndex WRITE setActivePageIndex)
    Q_PROPERTY(int PageCount READ pageCount)
    Q_PROPERTY(bool MultiLine READ multiLine WRITE setMultiLine)
    Q_PROPERTY(bool OwnerDraw READ ownerDraw WRITE setOwnerDraw)
    Q_PROPERTY(TNotifyEvent OnChange READ onChange WRITE setOnChange)
    Q_PROPERTY(TTabChangingEvent OnChanging READ onChanging WRITE setOnChanging)
    Q_PROPERTY(bool Visible READ isVisibleToParent WRITE setVisible)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)

public:
    explicit PageControl(QWidget *parent = nullptr);
    ~PageControl() override;

    int pageCount() const { return int(m_pages.size()); }
    // All pages in page order, hidden tabs included.
    TabSheet *page(int index) const;
    QList<TabSheet *> pages() const;
    TabSheet *activePage() const;
    void setActivePage(TabSheet *page);
    int activePageIndex() const;
    void setActivePageIndex(int index);
    bool multiLine() const { return !usesScrollButtons(); }
    void setMultiLine(bool on);
    bool ownerDraw() const { return m_ownerDraw; }
    void setOwnerDraw(bool on);
    bool isVisibleToParent() const { return !isHidden(); }

    TNotifyEvent onChange() const { return m_onChange; }
    void setOnChange(const TNotifyEvent &handler) { m_onChange = handler; }
    TTabChangingEvent onChanging() const { return m_onChanging; }
    void setOnChanging(const TTabChangingEvent &handler) { m_onChanging = handler; }

    // The painter of the tab being drawn; null outside drawTab().
    QPainter *canvas() const { return m_canvas; }
    // The rectangle of the tab at that index among the visible tabs (empty when none).
    QRect visibleTabRect(int visibleIndex) const;
    // The page whose tab is the visible tab at that index, or null.
    TabSheet *pageOfVisibleTab(int visibleIndex) const;

protected:
    // Draws one tab (owner-drawn): index among the visible tabs, its rectangle, whether it
    // is the active tab. The base draws the platform's tab.
    virtual void drawTab(int visibleIndex, const QRect &rect, bool active);
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class TabSheet;
    friend class PageTabBar;
    void insertPage(TabSheet *page, int index);
    void removePage(TabSheet *page);
    void syncTab(TabSheet *page);
    // Asks OnChanging; true when the user may leave the active page.
    bool canChange();
    void userChanged();
    void paintTabs(QPainter &painter);

    QList<TabSheet *> m_pages;
    bool m_ownerDraw = false;
    bool m_userChange = false;
    QPainter *m_canvas = nullptr;
    TNotifyEvent m_onChange;
    TTabChangingEvent m_onChanging;
};

} // namespace qor
