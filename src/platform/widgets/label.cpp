/*
 * A plain-text QLabel whose caption, accelerator and size are kept in step: each setter that
 * changes what is shown redraws the caption with showCaption and then resizes with adjustBounds.
 * Resizing uses captionSize, which is the caption's width in the current font without accelerator
 * marks. It keeps the left edge, the right edge or the centre according to the alignment.
 * boundsAdjusted runs after every auto-size pass, whether or not the size changed.
 */
#include "platform/widgets/label.h"

#include "platform/widgets/widget_colors.h"

#include <QEvent>
#include <QFontMetrics>

namespace qor
{

Label::Label(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(false);
    setMargin(0);
    setIndent(0);
    // Runs before any caption is set, so the label shrinks to zero width and one line's height.
    // The boundsAdjusted called here is Label's own empty one, since a descendant is not yet
    // constructed.
    adjustBounds();
}

void Label::setCaption(const QString &caption)
{
    m_caption = caption;
    showCaption();
    adjustBounds();
}

void Label::setTextAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    const Qt::Alignment horizontal = alignment == taRightJustify ? Qt::AlignRight
                                     : alignment == taCenter     ? Qt::AlignHCenter
                                                                 : Qt::AlignLeft;
    // The text is always top-aligned; only the horizontal part follows the setting.
    setAlignment(horizontal | Qt::AlignTop);
}

void Label::setAutoSize(bool on)
{
    m_autoSize = on;
    adjustBounds();
}

void Label::setTransparent(bool on)
{
    // Transparent means no background fill; transparent() reads the same flag back.
    setAutoFillBackground(!on);
    update();
}

void Label::setShowAccelChar(bool on)
{
    m_showAccelChar = on;
    showCaption();
    adjustBounds();
}

void Label::setFocusControl(QWidget *control)
{
    m_focusControl = control;
    showCaption();
}

QColor Label::color() const
{
    return backgroundColor(this);
}

void Label::setColor(const QColor &colour)
{
    setBackgroundColor(this, colour);
}

QColor Label::fontColor() const
{
    return textColor(this);
}

void Label::setFontColor(const QColor &colour)
{
    setTextColor(this, colour);
}

QSize Label::captionSize() const
{
    QString shown = m_caption;
    if (m_showAccelChar) {
        // "&&" shows one ampersand, a single "&" only marks the accelerator.
        shown.replace(QLatin1String("&&"), QChar(0x1));
        shown.remove(QLatin1Char('&'));
        shown.replace(QChar(0x1), QLatin1Char('&'));
    }
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(shown), metrics.height()};
}

void Label::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A font change alters the caption's size, so auto-size runs again.
    if (event->type() == QEvent::FontChange)
        adjustBounds();
}

void Label::showCaption()
{
    // The accelerator only works with a control to focus; without one, or with accelerator
    // characters off, every "&" is shown as it is.
    if (m_showAccelChar && m_focusControl) {
        setBuddy(m_focusControl);
        setText(m_caption);
    } else {
        setBuddy(nullptr);
        // E.g. "A&B" goes in as "A&&B" when a focus control exists, and unchanged as "A&B" when
        // none does.
        QString escaped = m_caption;
        escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
        setText(m_focusControl ? escaped : m_caption);
    }
}

void Label::adjustBounds()
{
    // With AutoSize off the geometry is left alone and boundsAdjusted is not called.
    if (!m_autoSize)
        return;
    const QSize size = captionSize();
    if (size != this->size()) {
        QRect bounds = geometry();
        // E.g. x 100, width 80, caption width 50: right-justified, the left becomes 179 + 1 - 50 =
        // 130, keeping the right edge at 179; centred, it becomes 100 + 30 / 2 = 115.
        if (m_alignment == taRightJustify)
            bounds.setLeft(bounds.right() + 1 - size.width());
        else if (m_alignment == taCenter)
            bounds.setLeft(bounds.left() + (bounds.width() - size.width()) / 2);
        bounds.setSize(size);
        setGeometry(bounds);
    }
    boundsAdjusted();
}

} // namespace qor
