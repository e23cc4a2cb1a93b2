/*
 * Attaches a caption label and an optional lookup button to edit and text controls and keeps them
 * placed, shown and enabled along with the control. TurLabelledEdit is a mix-in holding the
 * control pointer. Each concrete control lets its base class handle an event first, then passes it
 * to ControlEvent, and likewise passes key presses to ControlKeyPressed, so the companions follow
 * moves, resizes, reparenting, visibility, enabling and font changes. A button click reaches
 * ButtonClick, which calls OnDialog or else sends a TurFocusChangedEvent to the form.
 * TurSpeedButton refuses presses while its owning edit disallows them, and TurCustomDBText shows a
 * field's display text through a data link.
 */
#include "controls/ur_edit.h"

#include "platform/core/components.h"
#include "platform/data/field.h"
#include "platform/widgets/virtual_keys.h"
#include "platform/widgets/widget_colors.h"
#include "util/image_library.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace
{
// Width the lookup button gets when it is created; PositionButton keeps that width and takes the
// height from the control.
constexpr int kButtonWidth = 23;
// Compared with qor::virtualKeyCode, so this is a virtual-key code, not a Qt::Key value.
constexpr int kF2 = 113;
} // namespace

// --- TurSpeedButton

TurSpeedButton::TurSpeedButton(QWidget *parent) : TkpSpeedButton(parent)
{
    setObjectName(QStringLiteral("SubButton"));
    SetFlat(true);
}

void TurSpeedButton::SetGlyphIndex(int index)
{
    // An unchanged index returns before any reload; 0 or below clears the glyph, and a positive
    // index loads resource "BMP<index>".
    if (index == m_glyphIndex)
        return;
    m_glyphIndex = index;
    if (index <= 0)
        SetGlyph(QPixmap());
    else
        LoadGlyph(index);
}

void TurSpeedButton::LoadGlyph(int index)
{
    const qor::ResourceLibrary *library = ImageLibrary();
    const QString name = QStringLiteral("BMP%1").arg(index);
    // A missing library, name or bitmap leaves the current glyph in place, although m_glyphIndex
    // already holds the new index.
    if (!library || !library->contains(name))
        return;
    const QPixmap bitmap = library->bitmap(name);
    if (!bitmap.isNull())
        SetGlyph(bitmap);
}

void TurSpeedButton::mousePressEvent(QMouseEvent *event)
{
    auto *edit = dynamic_cast<TurLabelledEdit *>(qor::owner(this));
    // Only a left press on an enabled button owned by a labelled edit is checked; a refused press
    // is accepted and not passed on, so the button never goes down and no click follows.
    if (event->button() == Qt::LeftButton && isEnabled() && edit && !edit->ButtonPressAllowed()) {
        event->accept();
        return;
    }
    TkpSpeedButton::mousePressEvent(event);
}

// --- TurBoundLabel

TurBoundLabel::TurBoundLabel(QWidget *parent) : qor::Label(parent) {}

void TurBoundLabel::boundsAdjusted()
{
    // A change to the label's own size re-places it around the control at the current position.
    if (auto *edit = dynamic_cast<TurLabelledEdit *>(qor::owner(this)))
        edit->PositionLabel(edit->LabelPosition());
}

// --- TurLabelledEdit

TurLabelledEdit::TurLabelledEdit(QWidget *control) : m_control(control) {}

TurLabelledEdit::~TurLabelledEdit()
{
    // QPointer reads null once Qt has deleted a companion, e.g. with its parent, so delete gets
    // either a live widget or null.
    delete m_label.data();
    delete m_button.data();
}

void TurLabelledEdit::SetupInternalLabel()
{
    // A second call keeps the existing label.
    if (m_label)
        return;
    // Created as a sibling of the control, not as its child, so it can sit outside the control's
    // rectangle; the owner link is what TurBoundLabel and TurSpeedButton use to find this edit.
    auto *label = new TurBoundLabel(m_control->parentWidget());
    m_label = label;
    qor::setOwner(label, m_control);
    label->setTransparent(true);
    label->setFocusControl(m_control);
    label->setFont(m_control->font());
    FollowVisible();
}

void TurLabelledEdit::SetupButton()
{
    auto *button = new TurSpeedButton(m_control->parentWidget());
    m_button = button;
    qor::setOwner(button, m_control);
    button->setCursor(Qt::ArrowCursor);
    button->SetOnClick([this](QObject *) { ButtonClick(); });
    button->setEnabled(true);
    button->resize(kButtonWidth, button->height());
    FollowVisible();
    PositionButton();
}

void TurLabelledEdit::FreeButton()
{
    // m_button then reads null, so PositionButton, the loops over the companions and the glyph
    // accessors skip it.
    delete m_button.data();
}

void TurLabelledEdit::PositionLabel(urEdit::TLabelPosition position)
{
    // Without a label, the position is not stored either.
    if (!m_label)
        return;
    m_labelPosition = position;
    const QRect r = m_control->geometry();
    const int w = m_label->width();
    const int h = m_label->height();
    const int s = m_labelSpacing;
    QPoint at;
    // E.g. a control at (100, 50) sized 120×21, a 60×13 label and spacing 3: lpAbove gives (100,
    // 34) and lpLeft gives (37, 54).
    switch (position) {
    case urEdit::lpAbove:
        at = {r.left(), r.top() - h - s};
        break;
    case urEdit::lpBelow:
        at = {r.left(), r.top() + r.height() + s};
        break;
    case urEdit::lpLeft:
        at = {r.left() - w - s, r.top() + (r.height() - h) / 2};
        break;
    case urEdit::lpRight:
        at = {r.left() + r.width() + s, r.top() + (r.height() - h) / 2};
        break;
    }
    m_label->setGeometry(at.x(), at.y(), w, h);
}

void TurLabelledEdit::SetLabelSpacing(int spacing)
{
    m_labelSpacing = spacing;
    PositionLabel(m_labelPosition);
}

void TurLabelledEdit::SetButtonSpacing(int spacing)
{
    m_buttonSpacing = spacing;
    PositionButton();
}

void TurLabelledEdit::PositionButton()
{
    if (!m_button)
        return;
    const QRect r = m_control->geometry();
    // Right of the control by ButtonSpacing, with the control's top and height; the button keeps
    // its width.
    m_button->setGeometry(r.left() + r.width() + m_buttonSpacing, r.top(), m_button->width(),
                          r.height());
}

QString TurLabelledEdit::Caption() const
{
    return m_label ? m_label->caption() : QString();
}

void TurLabelledEdit::SetCaption(const QString &caption)
{
    if (m_label)
        m_label->setCaption(caption);
}

QColor TurLabelledEdit::LabelColor() const
{
    return m_label ? m_label->fontColor() : QColor::fromRgba(qor::clNone);
}

void TurLabelledEdit::SetLabelColor(const QColor &colour)
{
    if (m_label)
        m_label->setFontColor(colour);
}

int TurLabelledEdit::ButtonGlyphIndex() const
{
    return m_button ? m_button->GlyphIndex() : 0;
}

void TurLabelledEdit::SetButtonGlyphIndex(int index)
{
    if (m_button && m_button->GlyphIndex() != index)
        m_button->SetGlyphIndex(index);
}

QEvent::Type TurFocusChangedEvent::eventType()
{
    // Registered on the first call only (function-local static), so every notice shares one event
    // type.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

void TurLabelledEdit::ButtonClick()
{
    // OnDialog takes precedence; without it nothing is sent when the control is its own window.
    if (m_onDialog) {
        m_onDialog(m_control);
        return;
    }
    QWidget *form = m_control->window();
    if (!form || form == m_control)
        return;
    QWidget *focus = QApplication::focusWidget();
    // Carries the focused widget only when it lies inside the form, otherwise null; sendEvent
    // delivers synchronously, so the stack object outlives its handling.
    TurFocusChangedEvent notice(focus && form->isAncestorOf(focus) ? focus : nullptr);
    QCoreApplication::sendEvent(form, &notice);
}

void TurLabelledEdit::SetBounds(int left, int top, int width, int height)
{
    m_control->setGeometry(left, top, width, height);
    PositionLabel(m_labelPosition);
    PositionButton();
}

void TurLabelledEdit::FollowParent()
{
    QWidget *parent = m_control->parentWidget();
    // Companions are moved to the control's new parent so that their coordinates share the
    // control's frame.
    for (QWidget *companion : {static_cast<QWidget *>(m_label), static_cast<QWidget *>(m_button)}) {
        if (companion && companion->parentWidget() != parent)
            companion->setParent(parent);
    }
    FollowVisible();
    PositionLabel(m_labelPosition);
    PositionButton();
}

void TurLabelledEdit::FollowVisible()
{
    QWidget *parent = m_control->parentWidget();
    // Hidden by the program, or not shown although its parent is: the companions hide too.
    // A control that waits for its parent to be shown takes them along when it is shown.
    const bool hidden =
        !parent ||
        (m_control->isHidden() &&
         (m_control->testAttribute(Qt::WA_WState_ExplicitShowHide) || parent->isVisible()));
    // Recorded for ControlEvent, which compares it against show and hide events to skip redundant
    // work.
    m_controlVisible = !hidden;
    for (QWidget *companion : {static_cast<QWidget *>(m_label), static_cast<QWidget *>(m_button)}) {
        if (!companion)
            continue;
        if (companion->isHidden() != hidden)
            companion->setVisible(!hidden);
        // WA_ForceDisabled is set only when the control itself was disabled, not through a
        // disabled parent, so companions follow the control's own setting.
        companion->setEnabled(!m_control->testAttribute(Qt::WA_ForceDisabled));
    }
}

void TurLabelledEdit::ControlEvent(QEvent *event, bool followFont)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        PositionLabel(m_labelPosition);
        PositionButton();
        break;
    case QEvent::ParentChange:
        FollowParent();
        break;
    // Only a change of the control's own visibility counts: the window showing its
    // controls for the first time leaves a button that was hidden on its own (an edit
    // without a lookup) hidden.
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        if (m_controlVisible != (event->type() == QEvent::ShowToParent))
            FollowVisible();
        break;
    case QEvent::EnabledChange:
        for (QWidget *companion :
             {static_cast<QWidget *>(m_label), static_cast<QWidget *>(m_button)}) {
            if (companion)
                companion->setEnabled(!m_control->testAttribute(Qt::WA_ForceDisabled));
        }
        break;
    case QEvent::FontChange:
        // The label takes the font; its colour lives in its palette and stays.
        if (followFont && m_label)
            m_label->setFont(m_control->font());
        break;
    default:
        break;
    }
}

void TurLabelledEdit::ControlKeyPressed(const QKeyEvent *event)
{
    // A hot key of 0 turns it off; the key is checked after the base edit has handled the press.
    if (m_hotKey != 0 && qor::virtualKeyCode(event->key()) == m_hotKey && m_onDialog)
        m_onDialog(m_control);
}

// --- TurCustomDBEdit

TurCustomDBEdit::TurCustomDBEdit(QWidget *parent) : qor::DataLineEdit(parent), TurLabelledEdit(this)
{
    SetupInternalLabel();
    SetupButton();
}

bool TurCustomDBEdit::ButtonPressAllowed() const
{
    // A read-only edit refuses, as does a bound field that cannot be modified; an edit with no
    // field allows the press.
    if (isReadOnly())
        return false;
    const qor::Field *f = field();
    return !(f && !f->canModify());
}

bool TurCustomDBEdit::event(QEvent *event)
{
    // The base handles the event first, so geometry and visibility are already updated when the
    // companions follow; its result is returned unchanged.
    const bool handled = qor::DataLineEdit::event(event);
    ControlEvent(event, true);
    return handled;
}

void TurCustomDBEdit::keyPressEvent(QKeyEvent *event)
{
    qor::DataLineEdit::keyPressEvent(event);
    ControlKeyPressed(event);
}

TurDBEdit::TurDBEdit(QWidget *parent) : TurCustomDBEdit(parent)
{
    // Drops the button the base constructor created, leaving a plain edit with only its label.
    FreeButton();
}

TurDBButtonEdit::TurDBButtonEdit(QWidget *parent) : TurCustomDBEdit(parent) {}

// --- TurCustomDBText

TurCustomDBText::TurCustomDBText(QWidget *parent) : qor::StaticText(parent), TurLabelledEdit(this)
{
    SetupInternalLabel();
    setAutoSize(false);
    resize(width(), 17);
    setShowAccelChar(false);
    setBevelInner(qor::Bevels::bvSpace);
    setBevelOuter(qor::Bevels::bvLowered);
    setBevelKind(qor::Bevels::bkSoft);
    // Both a data change and an activation change refresh the shown text.
    m_link.onDataChange = [this] { DataChange(); };
    m_link.onActiveChange = [this] { DataChange(); };
}

TurCustomDBText::~TurCustomDBText()
{
    // Cleared first, so a link notification during teardown finds no handler.
    m_link.onDataChange = nullptr;
    m_link.onActiveChange = nullptr;
}

void TurCustomDBText::SetDataSource(qor::DataSource *source)
{
    m_link.setDataSource(source);
    DataChange();
}

void TurCustomDBText::SetDataField(const QString &name)
{
    m_link.setFieldName(name);
    DataChange();
}

void TurCustomDBText::DataChange()
{
    const qor::Field *f = m_link.field();
    // No field, e.g. no data source or an unknown name, shows empty text.
    setShownText(f ? f->displayText() : QString());
}

bool TurCustomDBText::event(QEvent *event)
{
    const bool handled = qor::StaticText::event(event);
    ControlEvent(event, true);
    return handled;
}

TurDBText::TurDBText(QWidget *parent) : TurCustomDBText(parent) {}

// --- TurCustomMaskEdit

TurCustomMaskEdit::TurCustomMaskEdit(QWidget *parent)
    : qor::MaskLineEdit(parent), TurLabelledEdit(this)
{
    // Only mask edits get F2 as their hot key; it opens OnDialog through ControlKeyPressed.
    SetHotKey(kF2);
    SetupInternalLabel();
    SetupButton();
}

void TurCustomMaskEdit::setControlText(const QString &text)
{
    qor::MaskLineEdit::setControlText(text);
    // m_enteredText follows text set by code here and the text present on focus-in.
    m_enteredText = text;
}

bool TurCustomMaskEdit::event(QEvent *event)
{
    const bool handled = qor::MaskLineEdit::event(event);
    // followFont is false, so the label keeps its own font when the edit's font changes.
    ControlEvent(event, false);
    return handled;
}

void TurCustomMaskEdit::keyPressEvent(QKeyEvent *event)
{
    qor::MaskLineEdit::keyPressEvent(event);
    ControlKeyPressed(event);
}

void TurCustomMaskEdit::focusInEvent(QFocusEvent *event)
{
    qor::MaskLineEdit::focusInEvent(event);
    m_enteredText = text();
}

TurMaskEdit::TurMaskEdit(QWidget *parent) : TurCustomMaskEdit(parent) {}
