#pragma once

#include "platform/widgets/page_control.h"

#include <QColor>
#include <QRect>

#include <functional>

// Draws one tab instead of the built-in drawing: the control, the tab's index among the
// visible tabs, its rectangle and whether it is the active tab. The control's canvas() is
// the painter during the call.
using TDrawTabEvent =
    std::function<void(QObject *control, int tabIndex, const QRect &rect, bool active)>;
Q_DECLARE_METATYPE(TDrawTabEvent)

namespace urPage
{
Q_NAMESPACE
enum TColorStyle { csMultiColor = 0, csBlackWhite = 1, csNone = 2 };
Q_ENUM_NS(TColorStyle)
} // namespace urPage

// The page control that draws its own tabs, each in a colour of a small fixed set chosen by
// its place among the visible tabs, so the pages of a form are told apart at a glance.
//
// Tab drawing (visible index i, rectangle R, active A): OnDrawTab when set, and nothing
// else; otherwise the active tab is drawn 2 pixels inside R in bold, R is filled with the
// ColorStyle's brush, an inactive tab's caption sits 2 pixels lower, and the caption of the
// page of the i-th visible tab is centred on one line.
class TurPageControl : public qor::PageControl
{
    Q_OBJECT
    Q_PROPERTY(TDrawTabEvent OnDrawTab READ OnDrawTab WRITE SetOnDrawTab)
    Q_PROPERTY(urPage::TColorStyle ColorStyle READ ColorStyle WRITE SetColorStyle)

public:
    explicit TurPageControl(QWidget *parent = nullptr);

    TDrawTabEvent OnDrawTab() const { return m_onDrawTab; }
    void SetOnDrawTab(const TDrawTabEvent &handler);
    urPage::TColorStyle ColorStyle() const { return m_colorStyle; }
    // Repaints the tabs.
    void SetColorStyle(urPage::TColorStyle style);

    // The brush and font colours of a tab under the current ColorStyle.
    QColor TabBrushColor(int visibleIndex, bool active) const;
    QColor TabFontColor(bool active) const;

protected:
    void drawTab(int visibleIndex, const QRect &rect, bool active) override;

private:
    TDrawTabEvent m_onDrawTab;
    urPage::TColorStyle m_colorStyle = urPage::csMultiColor;
};
