#pragma once

#include "controls/kp_speed_btns.h"
#include "platform/core/host_events.h"
#include "platform/data/data_source.h"
#include "platform/widgets/data_line_edit.h"
#include "platform/widgets/label.h"
#include "platform/widgets/mask_line_edit.h"
#include "platform/widgets/static_text.h"

#include <QColor>
#include <QEvent>
#include <QPointer>

namespace urEdit
{
Q_NAMESPACE
// The side of its control where a bound label stands.
enum TLabelPosition { lpAbove = 0, lpBelow = 1, lpLeft = 2, lpRight = 3 };
Q_ENUM_NS(TLabelPosition)
} // namespace urEdit

class TurLabelledEdit;

// The side button of a labelled edit: a flat speed button named "SubButton" whose glyph
// comes by number from the product image library ("BMP%d"). A left press is ignored when
// its edit is a data-aware edit that is read-only or whose field cannot be modified.
class TurSpeedButton : public TkpSpeedButton
{
    Q_OBJECT
    Q_PROPERTY(int GlyphIndex READ GlyphIndex WRITE SetGlyphIndex)

public:
    explicit TurSpeedButton(QWidget *parent = nullptr);

    int GlyphIndex() const { return m_glyphIndex; }
    // Unchanged: nothing happens. 0 or less clears the glyph; n loads "BMP<n>" from the
    // image library, and without that bitmap the glyph stays as it was.
    void SetGlyphIndex(int index);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void LoadGlyph(int index);
    int m_glyphIndex = 0;
};

// The caption label of a labelled edit. It belongs to the edit (its owner) and stands on
// the edit's parent; when it resizes itself after a change of caption or font, the edit
// puts it back in its place.
class TurBoundLabel : public qor::Label
{
    Q_OBJECT

public:
    explicit TurBoundLabel(QWidget *parent = nullptr);

protected:
    void boundsAdjusted() override;
};

// What the three labelled bases share: the bound label and the side button that follow
// the control, their positions, the hot key and `OnDialog`.
//
// Guarantees: label and button always have the control's parent, visibility and enabled
// state, and are placed again after every move or resize of the control (Qt reports
// geometry changes of a control that is not shown when it is shown; SetBounds places them
// at once). The control owns both; they are deleted with it.
//
// Label place (L, T, W, H the control's bounds, w × h the label's size, S the spacing):
//   above (L, T−h−S); below (L, T+H+S); left (L−w−S, T+(H−h)/2); right (L+W+S, T+(H−h)/2).
// Button place: (L+W+ButtonSpacing, T), height H, width 23.
class TurLabelledEdit
{
public:
    explicit TurLabelledEdit(QWidget *control);
    virtual ~TurLabelledEdit();
    TurLabelledEdit(const TurLabelledEdit &) = delete;
    TurLabelledEdit &operator=(const TurLabelledEdit &) = delete;

    TurBoundLabel *BoundLabel() const { return m_label; }
    TurSpeedButton *Button() const { return m_button; }

    urEdit::TLabelPosition LabelPosition() const { return m_labelPosition; }
    // Stores the position and places the label (only when there is one).
    void PositionLabel(urEdit::TLabelPosition position);
    void SetLabelPosition(urEdit::TLabelPosition position) { PositionLabel(position); }
    int LabelSpacing() const { return m_labelSpacing; }
    void SetLabelSpacing(int spacing);
    int ButtonSpacing() const { return m_buttonSpacing; }
    void SetButtonSpacing(int spacing);
    void PositionButton();

    // The label's text (empty without a label).
    QString Caption() const;
    void SetCaption(const QString &caption);
    // The label's font colour; clNone without a label.
    QColor LabelColor() const;
    void SetLabelColor(const QColor &colour);
    // The button's GlyphIndex (0 without a button).
    int ButtonGlyphIndex() const;
    void SetButtonGlyphIndex(int index);

    // A platform virtual key code; only the key code is compared, so a value with
    // modifier bits never matches.
    int HotKey() const { return m_hotKey; }
    void SetHotKey(int key) { m_hotKey = key; }
    TNotifyEvent OnDialog() const { return m_onDialog; }
    void SetOnDialog(const TNotifyEvent &handler) { m_onDialog = handler; }

    // The side button was clicked: OnDialog with the control as sender; without a handler
    // the parent form is told that the focus changed (a focus-changed event with its
    // active control).
    void ButtonClick();
    // Places the control and then its label and button.
    void SetBounds(int left, int top, int width, int height);

    // True when a left press on the side button may go ahead.
    virtual bool ButtonPressAllowed() const { return true; }

protected:
    void SetupInternalLabel();
    void SetupButton();
    void FreeButton();
    // To be called from the control's event(): keeps label and button with the control.
    void ControlEvent(QEvent *event, bool followFont);
    // To be called after the control handled a key press.
    void ControlKeyPressed(const QKeyEvent *event);

    QWidget *m_control;

private:
    void FollowParent();
    void FollowVisible();

    QPointer<TurBoundLabel> m_label;
    QPointer<TurSpeedButton> m_button;
    urEdit::TLabelPosition m_labelPosition = urEdit::lpLeft;
    int m_labelSpacing = 3;
    int m_buttonSpacing = 0;
    int m_hotKey = 0;
    // The control's visibility as label and button last followed it.
    bool m_controlVisible = true;
    TNotifyEvent m_onDialog;
};

// The focus-changed notification a side button without an OnDialog handler sends to its
// form; Control is the form's active control (may be null).
class TurFocusChangedEvent : public QEvent
{
public:
    static QEvent::Type eventType();
    explicit TurFocusChangedEvent(QWidget *control) : QEvent(eventType()), m_control(control) {}
    QWidget *Control() const { return m_control; }

private:
    QPointer<QWidget> m_control;
};

// The data-aware labelled edit with a side button.
class TurCustomDBEdit : public qor::DataLineEdit, public TurLabelledEdit
{
    Q_OBJECT

public:
    explicit TurCustomDBEdit(QWidget *parent = nullptr);
    bool ButtonPressAllowed() const override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// The labelled data-aware edit without a button.
class TurDBEdit : public TurCustomDBEdit
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QColor LabelColor READ LabelColor WRITE SetLabelColor)
    Q_PROPERTY(urEdit::TLabelPosition LabelPosition READ LabelPosition WRITE SetLabelPosition)
    Q_PROPERTY(int LabelSpacing READ LabelSpacing WRITE SetLabelSpacing)

public:
    explicit TurDBEdit(QWidget *parent = nullptr);
};

// The labelled data-aware edit with a lookup button, a hot key and OnDialog.
class TurDBButtonEdit : public TurCustomDBEdit
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QColor LabelColor READ LabelColor WRITE SetLabelColor)
    Q_PROPERTY(urEdit::TLabelPosition LabelPosition READ LabelPosition WRITE SetLabelPosition)
    Q_PROPERTY(int LabelSpacing READ LabelSpacing WRITE SetLabelSpacing)
    Q_PROPERTY(int ButtonGlyphIndex READ ButtonGlyphIndex WRITE SetButtonGlyphIndex)
    Q_PROPERTY(int ButtonSpacing READ ButtonSpacing WRITE SetButtonSpacing)
    Q_PROPERTY(TNotifyEvent OnDialog READ OnDialog WRITE SetOnDialog)
    Q_PROPERTY(int HotKey READ HotKey WRITE SetHotKey)

public:
    explicit TurDBButtonEdit(QWidget *parent = nullptr);
};

// The labelled static text that shows one field's display text (a looked-up name).
class TurCustomDBText : public qor::StaticText, public TurLabelledEdit
{
    Q_OBJECT

public:
    explicit TurCustomDBText(QWidget *parent = nullptr);
    ~TurCustomDBText() override;

    qor::DataSource *DataSource() const { return m_link.dataSource(); }
    void SetDataSource(qor::DataSource *source);
    QString DataField() const { return m_link.fieldName(); }
    void SetDataField(const QString &name);
    qor::Field *Field() const { return m_link.field(); }
    // The control's field data link (the platform's data-link query).
    qor::FieldDataLink &DataLink() { return m_link; }

protected:
    bool event(QEvent *event) override;
    // Shows the field's display text; empty without a field.
    void DataChange();

private:
    qor::FieldDataLink m_link;
};

class TurDBText : public TurCustomDBText
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QColor LabelColor READ LabelColor WRITE SetLabelColor)
    Q_PROPERTY(urEdit::TLabelPosition LabelPosition READ LabelPosition WRITE SetLabelPosition)
    Q_PROPERTY(int LabelSpacing READ LabelSpacing WRITE SetLabelSpacing)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(qor::DataSource *DataSource READ DataSource WRITE SetDataSource)

public:
    explicit TurDBText(QWidget *parent = nullptr);
};

// The labelled mask edit (not data-aware) with a side button; F2 raises OnDialog.
// EnteredText is the text when the control was last entered or last set by program.
class TurCustomMaskEdit : public qor::MaskLineEdit, public TurLabelledEdit
{
    Q_OBJECT

public:
    explicit TurCustomMaskEdit(QWidget *parent = nullptr);

    QString EnteredText() const { return m_enteredText; }
    void setControlText(const QString &text) override;
    QObject *EditLabelObject() const { return BoundLabel(); }
    QObject *EditButtonObject() const { return Button(); }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    QString m_enteredText;
};

class TurMaskEdit : public TurCustomMaskEdit
{
    Q_OBJECT
    Q_PROPERTY(QObject *EditLabel READ EditLabelObject)
    Q_PROPERTY(urEdit::TLabelPosition LabelPosition READ LabelPosition WRITE SetLabelPosition)
    Q_PROPERTY(int LabelSpacing READ LabelSpacing WRITE SetLabelSpacing)
    Q_PROPERTY(QObject *EditButton READ EditButtonObject)
    Q_PROPERTY(int ButtonSpacing READ ButtonSpacing WRITE SetButtonSpacing)
    Q_PROPERTY(int HotKey READ HotKey WRITE SetHotKey)
    Q_PROPERTY(TNotifyEvent OnDialog READ OnDialog WRITE SetOnDialog)
    Q_PROPERTY(QString EnteredText READ EnteredText)

public:
    explicit TurMaskEdit(QWidget *parent = nullptr);
};
