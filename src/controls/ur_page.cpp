/*
 * Implements the tab drawing of TurPageControl. The constructor turns on owner drawing, so the
 * page control calls drawTab for each tab, and drawTab either hands the tab to OnDrawTab or paints
 * it itself from TabBrushColor and TabFontColor. Setting the handler or the colour style repaints
 * the tab bar, so the new drawing shows at once.
 */
#include "controls/ur_page.h"

#include "platform/core/method_ref.h"

#include <QApplication>
#include <QPainter>
#include <QTabBar>

namespace
{
// Registers TDrawTabEvent as a method type during static initialisation; the comma expression
// yields a bool, so the call can run in a namespace-scope initialiser.
const bool registeredAtLoad = (qor::registerMethodType<TDrawTabEvent>(), true);

// The tab colours of the multi-colour style, by visible index modulo 5.
const QColor kTabColours[5] = {QColor(150, 255, 150), QColor(100, 200, 200), QColor(150, 150, 255),
                               QColor(200, 200, 100), QColor(255, 150, 150)};

// The system colours of active and inactive captions.
const QColor kActiveCaption(0, 84, 227);
const QColor kInactiveCaption(122, 150, 223);
} // namespace

TurPageControl::TurPageControl(QWidget *parent) : qor::PageControl(parent)
{
    setOwnerDraw(true);
}

void TurPageControl::SetOnDrawTab(const TDrawTabEvent &handler)
{
    m_onDrawTab = handler;
    tabBar()->update();
}

void TurPageControl::SetColorStyle(urPage::TColorStyle style)
{
    m_colorStyle = style;
    tabBar()->update();
}

QColor TurPageControl::TabBrushColor(int visibleIndex, bool active) const
{
    switch (m_colorStyle) {
    case urPage::csMultiColor:
        // The double modulo keeps the slot in 0..4 even for a negative index: -1 % 5 is -1, plus 5
        // is 4, and 4 % 5 is 4.
        return kTabColours[((visibleIndex % 5) + 5) % 5];
    case urPage::csBlackWhite:
        return active ? kActiveCaption : kInactiveCaption;
    case urPage::csNone:
        break;
    }
    // csNone, and any value outside the enum, falls back to the application palette's button
    // colour.
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

QColor TurPageControl::TabFontColor(bool) const
{
    // The active flag is not used: the text is white only under csBlackWhite and black under every
    // other style.
    return m_colorStyle == urPage::csBlackWhite ? QColor(Qt::white) : QColor(Qt::black);
}

void TurPageControl::drawTab(int visibleIndex, const QRect &rect, bool active)
{
    if (m_onDrawTab) {
        m_onDrawTab(this, visibleIndex, rect, active);
        return;
    }
    // Without a painter nothing is drawn.
    QPainter *painter = canvas();
    if (!painter)
        return;
    QRect r = rect;
    QFont font = tabBar()->font();
    if (active)
        r.adjust(2, 2, -2, -2);
    font.setBold(active);
    painter->setFont(font);
    painter->fillRect(r, TabBrushColor(visibleIndex, active));
    // The shift comes after the fill, so only the caption moves down, not the brush.
    if (!active)
        r.setTop(r.top() + 2);
    // A visible index with no page draws an empty caption.
    const qor::TabSheet *page = pageOfVisibleTab(visibleIndex);
    painter->setPen(TabFontColor(active));
    painter->drawText(r, Qt::AlignCenter | Qt::TextSingleLine, page ? page->caption() : QString());
}
