/*
 * Speed buttons that draw a glyph and a caption over a flat or styled frame. TButtonGlyph cuts a
 * glyph strip into up to four state images, builds each one lazily and stores it in a TGlyphList
 * shared through the reference-counted TGlyphCache by image size. TkpCustomSpeedButton keeps a
 * state machine driven by press, move and release: it moves between up, down, exclusive (stays
 * down), arrow-pressed and disabled, and keeps one button down among the siblings that share a
 * nonzero group index. The menu style splits the widget into a main part and a drop-down arrow
 * part. TkpSpeedButton adds hint suppression and a context popup menu.
 */
#include "controls/kp_speed_btns.h"

#include "platform/core/application.h"
#include "platform/core/exceptions.h"
#include "platform/core/method_ref.h"
#include "platform/widgets/widget_colors.h"

#include <QBitmap>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>

namespace
{
// The lambda runs once during static initialisation of the module, so both mouse event method
// types are registered before any button exists.
const bool registeredAtLoad = [] {
    qor::registerMethodType<TSpeedButtonMouseEvent>();
    qor::registerMethodType<TSpeedButtonMouseMoveEvent>();
    return true;
}();

// The disabled look of an image: its dark parts as one colour, drawn once in the
// highlight colour one pixel right and down and once in the shadow colour on top.
QPixmap embossed(const QImage &source, const QColor &transparent, const QPalette &palette)
{
    // The mask holds only opaque pixels that differ from the transparent colour and are darker
    // than gray 192. Lighter pixels vanish from the disabled look.
    QImage mask(source.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QColor c = source.pixelColor(x, y);
            if (c.alpha() < 128 || c.rgba() == transparent.rgba())
                continue;
            if (qGray(c.rgb()) < 192)
                mask.setPixelColor(x, y, Qt::black);
        }
    }
    // SourceIn keeps the mask's alpha and replaces its colour, so each copy is the mask's shape in
    // one flat colour.
    auto tinted = [&mask](const QColor &colour) {
        QImage image = mask;
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), colour);
        return image;
    };
    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    // The Light copy is drawn offset by (1,1) first and the Dark copy at (0,0) on top, which
    // leaves a light edge at the lower right of each dark shape.
    painter.drawImage(1, 1, tinted(palette.color(QPalette::Active, QPalette::Light)));
    painter.drawImage(0, 0, tinted(palette.color(QPalette::Active, QPalette::Dark)));
    painter.end();
    return QPixmap::fromImage(result);
}

} // namespace

// --- TGlyphList

int TGlyphList::Add(const QPixmap &image)
{
    // m_count counts live images. Freed slots are reused last-freed-first before the vector grows:
    // adding three images gives 0, 1 and 2, and after Delete(1) the next Add returns 1 again.
    ++m_count;
    if (!m_free.isEmpty()) {
        const int index = m_free.takeLast();
        m_images[index] = image;
        return index;
    }
    m_images.append(image);
    return int(m_images.size()) - 1;
}

void TGlyphList::Delete(int index)
{
    // An out-of-range index or one already freed is ignored, so deleting twice never lowers
    // m_count twice.
    if (index < 0 || index >= m_images.size() || m_free.contains(index))
        return;
    m_images[index] = QPixmap();
    m_free.append(index);
    --m_count;
}

// --- TGlyphCache

TGlyphList *TGlyphCache::GetList(int width, int height)
{
    // Lists are shared by image size, and users counts how many callers hold each list. Every
    // GetList needs exactly one matching ReturnList, because the list is destroyed when its count
    // reaches zero.
    for (Entry &entry : m_lists) {
        if (entry.list->size() == QSize(width, height)) {
            ++entry.users;
            return entry.list.get();
        }
    }
    m_lists.push_back({std::make_unique<TGlyphList>(width, height), 1});
    return m_lists.back().list.get();
}

// A pointer that is not in the cache is ignored.
void TGlyphCache::ReturnList(TGlyphList *list)
{
    for (auto it = m_lists.begin(); it != m_lists.end(); ++it) {
        if (it->list.get() != list)
            continue;
        if (--it->users == 0)
            m_lists.erase(it);
        return;
    }
}

// A function-local static, built on first use and shared by every glyph.
TGlyphCache &GlyphCache()
{
    static TGlyphCache cache;
    return cache;
}

// --- TButtonGlyph

TButtonGlyph::~TButtonGlyph()
{
    // Frees this glyph's cached images and gives its list reference back to the cache.
    Invalidate();
}

// Invalidating first drops the images cut from the old strip. The image count follows the strip's
// shape only when it divides evenly into 1 to 4 squares: 64x16 sets 4, while 80x16 (five) or 20x16
// leaves the previous count.
void TButtonGlyph::SetGlyph(const QPixmap &glyph)
{
    Invalidate();
    m_original = glyph;
    // A glyph twice (or more) as wide as high holds that many images.
    if (!glyph.isNull() && glyph.height() > 0 && glyph.width() % glyph.height() == 0) {
        const int count = glyph.width() / glyph.height();
        if (count >= 1 && count <= 4)
            m_numGlyphs = count;
    }
}

void TButtonGlyph::SetNumGlyphs(int count)
{
    // Counts outside 1..4 are ignored, and an unchanged count keeps the cached images.
    if (count < 1 || count > 4 || count == m_numGlyphs)
        return;
    Invalidate();
    m_numGlyphs = count;
}

QSize TButtonGlyph::GlyphSize() const
{
    if (m_original.isNull())
        return {0, 0};
    // Each image is one slice of the strip's width: a 64x16 strip with 4 images gives 16x16.
    return {m_original.width() / m_numGlyphs, m_original.height()};
}

void TButtonGlyph::Invalidate()
{
    // A null m_list means nothing is cached. Otherwise every filled slot is freed and reset to -1
    // before the list is returned, so the next StateImage rebuilds from the current strip.
    if (m_list) {
        for (int &index : m_indexes) {
            if (index >= 0)
                m_list->Delete(index);
            index = -1;
        }
        GlyphCache().ReturnList(m_list);
        m_list = nullptr;
    }
}

// The colour of the strip's bottom-left pixel is taken as the transparent colour. Arrow-pressed
// uses the first image. The embossed disabled look is made only when the strip has a single image,
// so a strip with more images but none for this state shows the first image unchanged.
QPixmap TButtonGlyph::CreateImage(kp::TButtonState state) const
{
    const QSize size = GlyphSize();
    const QImage source = m_original.toImage().convertToFormat(QImage::Format_ARGB32);
    const QColor transparent = source.pixelColor(0, source.height() - 1);
    int piece = state == kp::bsArrowPressed ? 0 : int(state);
    const bool makeDisabled = state == kp::bsDisabled && m_numGlyphs < 2;
    if (piece >= m_numGlyphs)
        piece = 0; // a missing down or stays-down image is the up image
    QImage image = source.copy(piece * size.width(), 0, size.width(), size.height());
    if (makeDisabled)
        return embossed(image, transparent, QPalette());
    // The transparent colour shows the button face.
    image = image.convertToFormat(QImage::Format_ARGB32);
    // Every pixel exactly equal to the transparent colour, alpha included, is made fully
    // transparent so the button face shows through.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The whole pixel counts: a black dot is no transparent black background.
            if (image.pixelColor(x, y).rgba() == transparent.rgba())
                image.setPixelColor(x, y, Qt::transparent);
        }
    }
    return QPixmap::fromImage(image);
}

QPixmap TButtonGlyph::StateImage(kp::TButtonState state)
{
    if (m_original.isNull())
        return {};
    // Arrow-pressed shares slot 0 with the up image. The list is fetched on first use with the
    // current glyph size, and Invalidate returns it whenever the strip or the image count changes.
    const int slot = state == kp::bsArrowPressed ? 0 : int(state);
    if (!m_list) {
        const QSize size = GlyphSize();
        m_list = GlyphCache().GetList(size.width(), size.height());
    }
    // Each state image is built once and then served from the list until the next Invalidate.
    if (m_indexes[slot] < 0)
        m_indexes[slot] = m_list->Add(CreateImage(kp::TButtonState(slot)));
    return m_list->image(m_indexes[slot]);
}

// Positions are first worked out inside the client area, then moved by the pressed offset and the
// client origin. On the cross axis the glyph and the text are centred, rounding up by adding 1.
TButtonGlyph::Placement TButtonGlyph::CalcButtonLayout(const QRect &client, const QPoint &offset,
                                                       const QSize &glyphSize,
                                                       const QSize &textSize,
                                                       kp::TButtonLayout layout, int margin,
                                                       int spacing)
{
    const QSize clientSize = client.size();
    QPoint glyphPos;
    QPoint textPos;
    const bool horizontal = layout == kp::blGlyphLeft || layout == kp::blGlyphRight;
    if (horizontal) {
        glyphPos.setY((clientSize.height() - glyphSize.height() + 1) / 2);
        textPos.setY((clientSize.height() - textSize.height() + 1) / 2);
    } else {
        glyphPos.setX((clientSize.width() - glyphSize.width() + 1) / 2);
        textPos.setX((clientSize.width() - textSize.width() + 1) / 2);
    }
    // With no text or no glyph the spacing is 0, even when -1 (automatic) was asked for.
    if (textSize.width() == 0 || glyphSize.width() == 0)
        spacing = 0;
    const int clientExtent = horizontal ? clientSize.width() : clientSize.height();
    const int glyphExtent = horizontal ? glyphSize.width() : glyphSize.height();
    const int textExtent = horizontal ? textSize.width() : textSize.height();
    // -1 means automatic. Example with the glyph on the left, client width 100, glyph 16 and text
    // 40: both automatic gives margin = (100-56)/3 = 14 and spacing 14, so the glyph sits at 14
    // and the text at 44. With spacing 4 the margin becomes (100-60+1)/2 = 20.
    if (margin == -1) {
        if (spacing == -1) {
            margin = (clientExtent - (glyphExtent + textExtent)) / 3;
            spacing = margin;
        } else {
            margin = (clientExtent - (glyphExtent + spacing + textExtent) + 1) / 2;
        }
    } else if (spacing == -1) {
        spacing = (clientExtent - (margin + glyphExtent) - textExtent) / 2;
    }
    switch (layout) {
    case kp::blGlyphLeft:
        glyphPos.setX(margin);
        textPos.setX(glyphPos.x() + glyphSize.width() + spacing);
        break;
    case kp::blGlyphRight:
        glyphPos.setX(clientSize.width() - margin - glyphSize.width());
        textPos.setX(glyphPos.x() - spacing - textSize.width());
        break;
    case kp::blGlyphTop:
        glyphPos.setY(margin);
        textPos.setY(glyphPos.y() + glyphSize.height() + spacing);
        break;
    case kp::blGlyphBottom:
        glyphPos.setY(clientSize.height() - margin - glyphSize.height());
        textPos.setY(glyphPos.y() - spacing - textSize.height());
        break;
    }
    // The offset is the one-pixel shift of a pressed button, and it moves the glyph and the text
    // together.
    const QPoint shift = offset + client.topLeft();
    return {glyphPos + shift, QRect(textPos + shift, textSize)};
}

// The text size comes from the painter's current font, and an empty caption counts as 0x0 so the
// glyph is placed alone. A disabled caption is drawn etched, Light at (1,1) under Dark. Returns
// the text rectangle.
QRect TButtonGlyph::Draw(QPainter &painter, const QRect &client, const QPoint &offset,
                         const QString &caption, kp::TButtonLayout layout, int margin, int spacing,
                         kp::TButtonState state, const QPalette &palette)
{
    const QFontMetrics metrics(painter.font());
    const QSize textSize = caption.isEmpty()
                               ? QSize(0, 0)
                               : QSize(metrics.horizontalAdvance(caption), metrics.height());
    const Placement place =
        CalcButtonLayout(client, offset, GlyphSize(), textSize, layout, margin, spacing);
    const QPixmap image = StateImage(state);
    if (!image.isNull())
        painter.drawPixmap(place.glyphPos, image);
    if (!caption.isEmpty()) {
        if (state == kp::bsDisabled) {
            painter.setPen(palette.color(QPalette::Active, QPalette::Light));
            painter.drawText(place.textBounds.translated(1, 1), Qt::AlignCenter, caption);
            painter.setPen(palette.color(QPalette::Active, QPalette::Dark));
        } else {
            painter.setPen(palette.color(QPalette::Active, QPalette::ButtonText));
        }
        painter.drawText(place.textBounds, Qt::AlignCenter, caption);
    }
    return place.textBounds;
}

// --- TkpCustomSpeedButton

TkpCustomSpeedButton::TkpCustomSpeedButton(QWidget *parent) : QWidget(parent)
{
    // Hover and mouse tracking deliver enter, leave and move events with no button held. The flat
    // look and the drag-state tracking depend on these events.
    resize(23, 22);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

TkpCustomSpeedButton::~TkpCustomSpeedButton() = default;

// The setting is pushed to the group: each sibling copies it in ButtonPressed.
void TkpCustomSpeedButton::SetAllowAllUp(bool on)
{
    if (m_allowAllUp == on)
        return;
    m_allowAllUp = on;
    UpdateExclusive();
}

void TkpCustomSpeedButton::SetGroupIndex(int index)
{
    // Only the normal style can join a group; the other styles always have group 0.
    if (m_style != kp::sbsNormal)
        index = 0;
    if (m_groupIndex == index)
        return;
    m_groupIndex = index;
    UpdateExclusive();
}

void TkpCustomSpeedButton::SetDown(bool down)
{
    // Buttons outside a group and menu-style buttons can never stay down.
    if (m_groupIndex == 0 || m_style == kp::sbsMenu)
        down = false;
    if (down == m_down)
        return;
    // A pressed button of a group that must keep one button down stays down.
    if (m_down && !m_allowAllUp)
        return;
    // Setting a button down lifts its siblings through UpdateExclusive.
    m_down = down;
    m_state = down ? kp::bsExclusive : kp::bsUp;
    update();
    if (down)
        UpdateExclusive();
}

void TkpCustomSpeedButton::SetFlat(bool flat)
{
    // A combo button is never flat; SetTransparent likewise refuses the combo style.
    if (m_style == kp::sbsComboButton)
        flat = false;
    if (m_flat == flat)
        return;
    m_flat = flat;
    update();
}

void TkpCustomSpeedButton::SetGlyph(const QPixmap &glyph)
{
    m_glyph.SetGlyph(glyph);
    update();
}

void TkpCustomSpeedButton::SetNumGlyphs(int count)
{
    m_glyph.SetNumGlyphs(count);
    update();
}

void TkpCustomSpeedButton::SetLayout(kp::TButtonLayout layout)
{
    m_layout = layout;
    update();
}

void TkpCustomSpeedButton::SetMargin(int margin)
{
    // Any value below -1 becomes -1, the automatic margin.
    m_margin = margin < -1 ? -1 : margin;
    update();
}

void TkpCustomSpeedButton::SetSpacing(int spacing)
{
    m_spacing = spacing;
    update();
}

void TkpCustomSpeedButton::SetTransparent(bool on)
{
    if (m_style == kp::sbsComboButton)
        on = false;
    m_transparent = on;
    update();
}

void TkpCustomSpeedButton::SetStyle(kp::TkpSpeedButtonStyle style)
{
    if (m_style == style)
        return;
    m_style = style;
    // Menu and combo buttons leave their group and lose any down state.
    if (style == kp::sbsMenu || style == kp::sbsComboButton) {
        m_groupIndex = 0;
        m_down = false;
        m_allowAllUp = false;
        if (m_state == kp::bsExclusive || m_state == kp::bsDown)
            m_state = kp::bsUp;
    }
    if (style == kp::sbsComboButton) {
        m_flat = false;
        m_transparent = false;
    }
    // For menu and combo styles the group index is already 0 here, so this reaches no siblings.
    UpdateExclusive();
    update();
}

void TkpCustomSpeedButton::SetMenuButtonWidth(int width)
{
    // Negative widths become 0, which means no arrow part.
    if (width < 0)
        width = 0;
    if (m_menuButtonWidth == width)
        return;
    m_menuButtonWidth = width;
    update();
}

void TkpCustomSpeedButton::SetCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

QColor TkpCustomSpeedButton::FontColor() const
{
    // Reads back the active ButtonText colour of the palette, the same role Draw uses for the
    // caption.
    return palette().color(QPalette::Active, QPalette::ButtonText);
}

void TkpCustomSpeedButton::SetFontColor(const QColor &colour)
{
    qor::setTextColor(this, colour);
    update();
}

void TkpCustomSpeedButton::Click()
{
    if (m_onClick)
        m_onClick(this);
}

// The arrow part is the rightmost m_menuButtonWidth pixels: with width 40 and menu width 12, the
// main part is 28 wide and the arrow starts at x 28.
QRect TkpCustomSpeedButton::MainRect() const
{
    return {0, 0, width() - m_menuButtonWidth, height()};
}

QRect TkpCustomSpeedButton::ArrowRect() const
{
    return {width() - m_menuButtonWidth, 0, m_menuButtonWidth, height()};
}

// Only direct children of the same parent that have the same nonzero group index count as
// siblings, and this button is excluded.
QList<TkpCustomSpeedButton *> TkpCustomSpeedButton::GroupSiblings() const
{
    QList<TkpCustomSpeedButton *> result;
    if (!parentWidget() || m_groupIndex == 0)
        return result;
    for (QObject *child : parentWidget()->children()) {
        auto *button = qobject_cast<TkpCustomSpeedButton *>(child);
        if (button && button != this && button->m_groupIndex == m_groupIndex)
            result.append(button);
    }
    return result;
}

void TkpCustomSpeedButton::UpdateExclusive()
{
    for (TkpCustomSpeedButton *button : GroupSiblings())
        button->ButtonPressed(this);
}

// A sibling is lifted only when both it and the sender are down. Every sibling also adopts the
// sender's m_allowAllUp, so the whole group shares one setting.
void TkpCustomSpeedButton::ButtonPressed(TkpCustomSpeedButton *sender)
{
    if (sender->m_down && m_down) {
        m_down = false;
        m_state = kp::bsUp;
        update();
    }
    m_allowAllUp = sender->m_allowAllUp;
}

bool TkpCustomSpeedButton::Pressed() const
{
    return m_state == kp::bsDown || m_state == kp::bsExclusive || m_state == kp::bsArrowPressed ||
           m_menuPressed;
}

void TkpCustomSpeedButton::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // The user handler runs first for every press, whatever the button, even while the widget is
    // disabled.
    if (m_onMouseDown)
        m_onMouseDown.call(this, event->button(), event->modifiers(), at.x(), at.y());
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    // A menu-style press on the arrow part marks the menu as pressed, and one on the main part
    // shows the main part down. A normal button already down keeps its exclusive look.
    if (m_style == kp::sbsMenu) {
        if (m_menuButtonWidth > 0 && at.x() >= width() - m_menuButtonWidth) {
            m_state = kp::bsArrowPressed;
            m_menuPressed = true;
        } else {
            m_state = kp::bsDown;
        }
    } else if (!m_down) {
        m_state = kp::bsDown;
    }
    // m_dragging ties the later moves and the release to this press. repaint draws the pressed
    // look at once, not at the next event-loop pass.
    m_dragging = true;
    repaint();
}

void TkpCustomSpeedButton::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (m_onMouseMove)
        m_onMouseMove.call(this, event->modifiers(), at.x(), at.y());
    // Menu-style buttons keep their pressed state while dragged.
    if (!m_dragging || m_style == kp::sbsMenu)
        return;
    // While dragging, the look follows the pointer: down inside and up outside, or exclusive
    // throughout for a button that is already down.
    kp::TButtonState state = m_down ? kp::bsExclusive : kp::bsUp;
    if (rect().contains(at))
        state = m_down ? kp::bsExclusive : kp::bsDown;
    if (state != m_state) {
        m_state = state;
        update();
    }
}

void TkpCustomSpeedButton::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // Only the left-button release that ends a drag changes the state.
    if (m_dragging && event->button() == Qt::LeftButton) {
        m_dragging = false;
        const bool inside = rect().contains(at);
        if (m_style == kp::sbsMenu) {
            const bool onArrow =
                inside && m_menuButtonWidth > 0 && at.x() >= width() - m_menuButtonWidth;
            const bool menuPressed = m_menuPressed;
            m_menuPressed = false;
            m_state = kp::bsUp;
            repaint();
            // The menu opens only when both the press and the release were on the arrow part, and
            // a click fires only when both were on the main part.
            if (menuPressed && onArrow)
                PopupMenu();
            else if (!menuPressed && inside && !onArrow)
                Click();
        } else {
            // A button outside a group springs back up, and its hover flag is cleared until the
            // flat check below sets it again.
            if (m_groupIndex == 0) {
                m_state = kp::bsUp;
                m_mouseInControl = false;
            } else if (inside) {
                // SetDown may refuse to lift the last button of a group that needs one down.
                SetDown(!m_down);
                // A group button that must stay down keeps its pressed look.
                m_state = m_down ? kp::bsExclusive : kp::bsUp;
            } else {
                m_state = m_down ? kp::bsExclusive : kp::bsUp;
            }
            repaint();
            // Click fires on any release inside, even when SetDown refused to change the state.
            if (inside)
                Click();
        }
        // Hover look after the release.
        if (m_flat) {
            m_mouseInControl = rect().contains(at);
            update();
        }
    }
    // The user handler runs after the state change, for every release.
    if (m_onMouseUp)
        m_onMouseUp.call(this, event->button(), event->modifiers(), at.x(), at.y());
}

void TkpCustomSpeedButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is still a press.
    mousePressEvent(event);
    // The double-click handler runs after the press handling, and only for an enabled button and
    // the left mouse button.
    if (m_onDblClick && event->button() == Qt::LeftButton && isEnabled())
        m_onDblClick(this);
}

void TkpCustomSpeedButton::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_mouseInControl = true;
    // Only the flat look depends on hover, so only flat buttons repaint here.
    if (m_flat && isEnabled())
        update();
}

void TkpCustomSpeedButton::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_mouseInControl = false;
    if (m_flat && isEnabled())
        update();
}

void TkpCustomSpeedButton::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // A disabled button goes to bsDisabled. When enabled again it returns to exclusive or up
        // according to m_down, which drops any press in progress.
        if (!isEnabled())
            m_state = kp::bsDisabled;
        else
            m_state = m_down ? kp::bsExclusive : kp::bsUp;
        update();
    }
}

void TkpCustomSpeedButton::PopupMenu()
{
    if (!m_dropDownMenu)
        return;
    // The menu opens under the button, at its bottom-left corner in global coordinates.
    m_dropDownMenu->popup(mapToGlobal(QPoint(0, height())));
}

void TkpCustomSpeedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // An exception thrown while painting, such as an unknown style, goes to the application's
    // handler and does not leave the paint event.
    try {
        PaintButton(painter);
    } catch (const std::exception &error) {
        qor::Application::instance()->handleException(this, error);
    }
}

void TkpCustomSpeedButton::PaintFrame(QPainter &painter, const QRect &rect, bool pressed)
{
    const QPalette pal = palette();
    // A flat button shows an edge only while pressed or hovered and enabled. A transparent flat
    // button fills its face only while pressed, and an idle flat button fills it only when not
    // transparent.
    if (m_flat) {
        if (pressed || (m_mouseInControl && isEnabled())) {
            // A thin edge: raised under the mouse, sunken while pressed.
            const QColor topLeft = pal.color(pressed ? QPalette::Dark : QPalette::Light);
            const QColor bottomRight = pal.color(pressed ? QPalette::Light : QPalette::Dark);
            if (!m_transparent || pressed)
                painter.fillRect(rect, pal.color(QPalette::Button));
            painter.setPen(topLeft);
            painter.drawLine(rect.topLeft(), rect.topRight());
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
            painter.setPen(bottomRight);
            painter.drawLine(rect.bottomLeft(), rect.bottomRight());
            painter.drawLine(rect.topRight(), rect.bottomRight());
        } else if (!m_transparent) {
            painter.fillRect(rect, pal.color(QPalette::Button));
        }
        return;
    }
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = rect;
    option.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
    // The lighter inner fill is inset by 2 pixels and is dropped while the mouse is over the
    // button.
    if (m_state == kp::bsExclusive && !m_mouseInControl)
        // A button that stays down shows a lighter face than a held one.
        painter.fillRect(rect.adjusted(2, 2, -2, -2), pal.color(QPalette::Midlight));
}

void TkpCustomSpeedButton::PaintArrow(QPainter &painter, const QRect &rect, bool pressed)
{
    // The down-pointing triangle, centred, one pixel lower while pressed.
    const int w = std::max(3, std::min(rect.width() - 4, 7) | 1);
    const int h = (w + 1) / 2;
    const int left = rect.left() + (rect.width() - w) / 2;
    const int top = rect.top() + (rect.height() - h) / 2 + (pressed ? 1 : 0);
    const QPolygon triangle(
        {QPoint(left, top), QPoint(left + w - 1, top), QPoint(left + (w - 1) / 2, top + h - 1)});
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A disabled arrow is etched like a disabled caption, Light at (1,1) under Dark.
    if (!isEnabled()) {
        painter.setPen(palette().color(QPalette::Active, QPalette::Light));
        painter.setBrush(palette().color(QPalette::Active, QPalette::Light));
        painter.drawPolygon(triangle.translated(1, 1));
        painter.setPen(palette().color(QPalette::Active, QPalette::Dark));
        painter.setBrush(palette().color(QPalette::Active, QPalette::Dark));
    } else {
        painter.setPen(palette().color(QPalette::Active, QPalette::ButtonText));
        painter.setBrush(palette().color(QPalette::Active, QPalette::ButtonText));
    }
    painter.drawPolygon(triangle);
}

void TkpCustomSpeedButton::PaintButton(QPainter &painter)
{
    // An unknown style throws, and paintEvent catches the exception.
    if (m_style != kp::sbsNormal && m_style != kp::sbsComboButton && m_style != kp::sbsMenu)
        throw qor::Exception(QStringLiteral("Unknown button style."));
    // A disabled widget is drawn disabled even when m_state has not been updated to bsDisabled.
    const kp::TButtonState drawState = isEnabled() ? m_state : kp::bsDisabled;
    painter.setFont(font());
    // The main part and the arrow part get separate frames. The glyph goes in the main part inset
    // by 1, and while the arrow is pressed it uses the up image.
    if (m_style == kp::sbsMenu) {
        const bool mainPressed = m_state == kp::bsDown;
        const bool arrowPressed = m_state == kp::bsArrowPressed;
        PaintFrame(painter, MainRect(), mainPressed);
        if (m_menuButtonWidth > 0) {
            PaintFrame(painter, ArrowRect(), arrowPressed);
            PaintArrow(painter, ArrowRect(), arrowPressed);
        }
        const QPoint offset = mainPressed ? QPoint(1, 1) : QPoint(0, 0);
        m_glyph.Draw(painter, MainRect().adjusted(1, 1, -1, -1), offset, m_caption, m_layout,
                     m_margin, m_spacing, drawState == kp::bsArrowPressed ? kp::bsUp : drawState,
                     palette());
        return;
    }
    // A button that stays down counts as pressed, so its frame is sunken and its glyph is shifted
    // by one pixel.
    const bool pressed = m_state == kp::bsDown || m_state == kp::bsExclusive;
    PaintFrame(painter, rect(), pressed);
    const QPoint offset = pressed ? QPoint(1, 1) : QPoint(0, 0);
    m_glyph.Draw(painter, rect().adjusted(1, 1, -1, -1), offset, m_caption, m_layout, m_margin,
                 m_spacing, drawState, palette());
}

// --- TkpSpeedButton

TkpSpeedButton::TkpSpeedButton(QWidget *parent) : TkpCustomSpeedButton(parent) {}

// Hint events are eaten unless m_showHint is set; returning true stops the tooltip from appearing.
bool TkpSpeedButton::event(QEvent *event)
{
    // Hints show only when asked for.
    if (event->type() == QEvent::ToolTip && !m_showHint) {
        event->ignore();
        return true;
    }
    return TkpCustomSpeedButton::event(event);
}

void TkpSpeedButton::contextMenuEvent(QContextMenuEvent *event)
{
    // Without its own popup menu, the button falls back to the default context-menu handling.
    // Otherwise the menu opens at the cursor and the event is consumed.
    if (!m_popupMenu) {
        TkpCustomSpeedButton::contextMenuEvent(event);
        return;
    }
    m_popupMenu->popup(event->globalPos());
    event->accept();
}
