/*
 * Shows a plain-text caption in a QLabel that keeps its given size unless AutoSize is on. When
 * AutoSize is on, every change of text, frame or AutoSize resizes the box to fit. The raw text is
 * kept in m_text, and setShownText() derives the shown text from it, so toggling ShowAccelChar can
 * redo the derivation.
 */
#include "platform/widgets/static_text.h"

#include "platform/widgets/widget_colors.h"

#include <QFontMetrics>

namespace qor
{

StaticText::StaticText(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setAutoFillBackground(true);
    setIndent(1);
    updateFrame();
}

void StaticText::setAutoSize(bool on)
{
    m_autoSize = on;
    fitText();
}

void StaticText::setShowAccelChar(bool on)
{
    m_showAccelChar = on;
    setShownText(m_text);
}

void StaticText::setBevelInner(Bevels::TBevelCut cut)
{
    m_bevelInner = cut;
    updateFrame();
}

void StaticText::setBevelOuter(Bevels::TBevelCut cut)
{
    m_bevelOuter = cut;
    updateFrame();
}

void StaticText::setBevelKind(Bevels::TBevelKind kind)
{
    m_bevelKind = kind;
    updateFrame();
}

QColor StaticText::color() const
{
    return backgroundColor(this);
}

void StaticText::setColor(const QColor &colour)
{
    setBackgroundColor(this, colour);
}

QColor StaticText::fontColor() const
{
    return textColor(this);
}

void StaticText::setFontColor(const QColor &colour)
{
    setTextColor(this, colour);
}

void StaticText::setShownText(const QString &text)
{
    m_text = text;
    QString shown = text;
    // The 0x1 character holds each "&&" while lone ampersands are removed: "Save && &Quit" becomes
    // "Save & Quit".
    if (m_showAccelChar) {
        // Without a control to focus an accelerator only hides its mark.
        shown.replace(QLatin1String("&&"), QChar(0x1));
        shown.remove(QLatin1Char('&'));
        shown.replace(QChar(0x1), QLatin1Char('&'));
    }
    setText(shown);
    fitText();
}

// BevelInner plays no part; a frame shows only when BevelKind is not bkNone and BevelOuter is not
// bvNone.
void StaticText::updateFrame()
{
    // Only the outer edge shows as a frame; the soft kind is the thin sunken line the
    // module's name boxes use.
    if (m_bevelKind == Bevels::bkNone || m_bevelOuter == Bevels::bvNone) {
        setFrameStyle(QFrame::NoFrame);
    } else {
        setFrameStyle(QFrame::Panel |
                      (m_bevelOuter == Bevels::bvRaised ? QFrame::Raised : QFrame::Sunken));
        setLineWidth(1);
    }
    fitText();
}

// Measures the shown text. With a text advance of 50, a frame width of 1 and an indent of 1, the
// box becomes 54 wide and the font height plus 2 high.
void StaticText::fitText()
{
    if (!m_autoSize)
        return;
    const QFontMetrics metrics(font());
    const int frame = 2 * frameWidth();
    resize(metrics.horizontalAdvance(text()) + frame + 2 * indent(), metrics.height() + frame);
}

} // namespace qor
