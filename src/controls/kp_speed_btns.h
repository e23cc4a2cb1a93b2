#pragma once

#include "platform/core/host_events.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>

class QPainter;

// A mouse button pressed or released over a button: button, modifiers, position in it.
// (A handler type of its own, so it can be published next to other controls' events.)
struct TSpeedButtonMouseEvent {
    std::function<void(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                       int y)>
        call;
    explicit operator bool() const { return bool(call); }
};
// The mouse moved over a button: modifiers and position in it.
struct TSpeedButtonMouseMoveEvent {
    std::function<void(QObject *sender, Qt::KeyboardModifiers shift, int x, int y)> call;
    explicit operator bool() const { return bool(call); }
};
Q_DECLARE_METATYPE(TSpeedButtonMouseEvent)
Q_DECLARE_METATYPE(TSpeedButtonMouseMoveEvent)

namespace kp
{
Q_NAMESPACE

// Where the glyph stands against the caption.
enum TButtonLayout { blGlyphLeft = 0, blGlyphRight = 1, blGlyphTop = 2, blGlyphBottom = 3 };
Q_ENUM_NS(TButtonLayout)

// How a button looks: the four glyph images are up, disabled, down and stays-down;
// bsArrowPressed is the menu style's arrow part held down (drawn with the up image).
enum TButtonState { bsUp = 0, bsDisabled = 1, bsDown = 2, bsExclusive = 3, bsArrowPressed = 4 };
Q_ENUM_NS(TButtonState)

enum TkpSpeedButtonStyle { sbsNormal = 0, sbsComboButton = 1, sbsMenu = 2 };
Q_ENUM_NS(TkpSpeedButtonStyle)

} // namespace kp

// Prepared glyph images of one size, shared by every glyph of that size. Slots are reused
// after deletion.
class TGlyphList
{
public:
    TGlyphList(int width, int height) : m_size(width, height) {}
    QSize size() const { return m_size; }
    // Stores the image and returns its slot.
    int Add(const QPixmap &image);
    void Delete(int index);
    const QPixmap &image(int index) const { return m_images.at(index); }
    // Images held (freed slots not counted).
    int Count() const { return m_count; }

private:
    QSize m_size;
    QList<QPixmap> m_images;
    QList<int> m_free;
    int m_count = 0;
};

// The module-wide set of glyph lists, one per image size, each freed when the last glyph
// using it lets it go.
class TGlyphCache
{
public:
    TGlyphList *GetList(int width, int height);
    void ReturnList(TGlyphList *list);
    bool Empty() const { return m_lists.empty(); }
    int ListCount() const { return int(m_lists.size()); }

private:
    struct Entry {
        std::unique_ptr<TGlyphList> list;
        int users = 0;
    };
    std::vector<Entry> m_lists;
};

// The one glyph cache of the module, created on first use.
TGlyphCache &GlyphCache();

// The glyph of a button: cuts `Glyph` into NumGlyphs images (up, disabled, down,
// stays-down), makes the disabled image when it is missing (the up image as a monochrome
// picture, embossed in the button-highlight and button-shadow colours), keeps the prepared
// images in the shared glyph list of their size, and places glyph and caption.
//
// The bottom-left pixel's colour of a glyph bitmap is its transparent colour.
class TButtonGlyph
{
public:
    TButtonGlyph() = default;
    ~TButtonGlyph();
    TButtonGlyph(const TButtonGlyph &) = delete;
    TButtonGlyph &operator=(const TButtonGlyph &) = delete;

    QPixmap Glyph() const { return m_original; }
    void SetGlyph(const QPixmap &glyph);
    int NumGlyphs() const { return m_numGlyphs; }
    // 1 to 4; other values are ignored.
    void SetNumGlyphs(int count);
    // The size of one image (zero without a glyph).
    QSize GlyphSize() const;

    // The prepared image of a state; null without a glyph.
    QPixmap StateImage(kp::TButtonState state);

    // Positions of glyph and caption in the client rectangle: with margin −1 glyph and
    // caption are centred as a block ((free + 1) div 2); otherwise the block starts margin
    // pixels from the edge on the layout's side; spacing −1 spreads the free space evenly.
    struct Placement {
        QPoint glyphPos;
        QRect textBounds;
    };
    static Placement CalcButtonLayout(const QRect &client, const QPoint &offset,
                                      const QSize &glyphSize, const QSize &textSize,
                                      kp::TButtonLayout layout, int margin, int spacing);

    // Draws glyph and caption; returns the caption's rectangle.
    QRect Draw(QPainter &painter, const QRect &client, const QPoint &offset, const QString &caption,
               kp::TButtonLayout layout, int margin, int spacing, kp::TButtonState state,
               const QPalette &palette);

private:
    void Invalidate();
    QPixmap CreateImage(kp::TButtonState state) const;

    QPixmap m_original;
    int m_numGlyphs = 1;
    TGlyphList *m_list = nullptr;
    int m_indexes[4] = {-1, -1, -1, -1};
};

// The base of the drop-down speed button: a glyph button that never takes the focus, with
// push, group (toggle) and split menu styles. It publishes nothing of its own;
// TkpSpeedButton publishes its properties.
//
// Event order for the left button on an enabled button:
//  normal and combo styles: press → state down (unless Down); move → down inside, up (or
//   stays-down with Down) outside; release inside → group handling, then OnClick; release
//   outside → the previous look, no click.
//  menu style: press on the arrow part (x ≥ width − MenuButtonWidth) → arrow-pressed;
//   elsewhere → down; release on the arrow part after pressing it → DropDownMenu opens at
//   the button's bottom-left corner (no click); release on the main part after pressing
//   it → OnClick; the state then returns to up.
// A flat button re-checks the hover look after every release.
class TkpCustomSpeedButton : public QWidget
{
    Q_OBJECT

public:
    explicit TkpCustomSpeedButton(QWidget *parent = nullptr);
    ~TkpCustomSpeedButton() override;

    bool AllowAllUp() const { return m_allowAllUp; }
    void SetAllowAllUp(bool on);
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int index);
    bool Down() const { return m_down; }
    void SetDown(bool down);
    bool Flat() const { return m_flat; }
    void SetFlat(bool flat);
    QPixmap Glyph() const { return m_glyph.Glyph(); }
    void SetGlyph(const QPixmap &glyph);
    int NumGlyphs() const { return m_glyph.NumGlyphs(); }
    void SetNumGlyphs(int count);
    kp::TButtonLayout Layout() const { return m_layout; }
    void SetLayout(kp::TButtonLayout layout);
    int Margin() const { return m_margin; }
    void SetMargin(int margin);
    int Spacing() const { return m_spacing; }
    void SetSpacing(int spacing);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on);
    kp::TkpSpeedButtonStyle Style() const { return m_style; }
    void SetStyle(kp::TkpSpeedButtonStyle style);
    QMenu *DropDownMenu() const { return m_dropDownMenu; }
    void SetDropDownMenu(QMenu *menu) { m_dropDownMenu = menu; }
    int MenuButtonWidth() const { return m_menuButtonWidth; }
    void SetMenuButtonWidth(int width);
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    QColor FontColor() const;
    void SetFontColor(const QColor &colour);

    TNotifyEvent OnClick() const { return m_onClick; }
    void SetOnClick(const TNotifyEvent &handler) { m_onClick = handler; }
    TNotifyEvent OnDblClick() const { return m_onDblClick; }
    void SetOnDblClick(const TNotifyEvent &handler) { m_onDblClick = handler; }
    TSpeedButtonMouseEvent OnMouseDown() const { return m_onMouseDown; }
    void SetOnMouseDown(const TSpeedButtonMouseEvent &handler) { m_onMouseDown = handler; }
    TSpeedButtonMouseMoveEvent OnMouseMove() const { return m_onMouseMove; }
    void SetOnMouseMove(const TSpeedButtonMouseMoveEvent &handler) { m_onMouseMove = handler; }
    TSpeedButtonMouseEvent OnMouseUp() const { return m_onMouseUp; }
    void SetOnMouseUp(const TSpeedButtonMouseEvent &handler) { m_onMouseUp = handler; }

    // The look the button has now.
    kp::TButtonState State() const { return m_state; }
    bool MouseInControl() const { return m_mouseInControl; }
    // Raises OnClick (a release inside the button does this).
    virtual void Click();

    // The main and arrow rectangles of the menu style.
    QRect MainRect() const;
    QRect ArrowRect() const;
    // Paints the whole button; raises qor::Exception "Unknown button style." for a style
    // value outside the three.
    void PaintButton(QPainter &painter);

    QSize sizeHint() const override { return {23, 22}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void UpdateExclusive();
    // Another button of the group went down.
    void ButtonPressed(TkpCustomSpeedButton *sender);
    QList<TkpCustomSpeedButton *> GroupSiblings() const;
    void PaintFrame(QPainter &painter, const QRect &rect, bool pressed);
    void PaintArrow(QPainter &painter, const QRect &rect, bool pressed);
    bool Pressed() const;
    void PopupMenu();

    TButtonGlyph m_glyph;
    kp::TButtonState m_state = kp::bsUp;
    kp::TkpSpeedButtonStyle m_style = kp::sbsNormal;
    kp::TButtonLayout m_layout = kp::blGlyphLeft;
    QPointer<QMenu> m_dropDownMenu;
    QString m_caption;
    int m_groupIndex = 0;
    int m_margin = -1;
    int m_spacing = 4;
    int m_menuButtonWidth = 11;
    bool m_allowAllUp = false;
    bool m_down = false;
    bool m_flat = false;
    bool m_transparent = true;
    bool m_dragging = false;
    bool m_mouseInControl = false;
    bool m_menuPressed = false;
    TNotifyEvent m_onClick;
    TNotifyEvent m_onDblClick;
    TSpeedButtonMouseEvent m_onMouseDown;
    TSpeedButtonMouseMoveEvent m_onMouseMove;
    TSpeedButtonMouseEvent m_onMouseUp;
};

// The drop-down speed button with its published properties.
class TkpSpeedButton : public TkpCustomSpeedButton
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ objectName WRITE setObjectName)
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(QPixmap Glyph READ Glyph WRITE SetGlyph)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(kp::TButtonLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(kp::TkpSpeedButtonStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(QMenu *DropDownMenu READ DropDownMenu WRITE SetDropDownMenu)
    Q_PROPERTY(int MenuButtonWidth READ MenuButtonWidth WRITE SetMenuButtonWidth)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(QColor FontColor READ FontColor WRITE SetFontColor)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(bool Visible READ IsVisibleToParent WRITE setVisible)
    Q_PROPERTY(QString Hint READ toolTip WRITE setToolTip)
    Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
    Q_PROPERTY(QMenu *PopupMenu READ PopupMenu WRITE SetPopupMenu)
    Q_PROPERTY(TNotifyEvent OnClick READ OnClick WRITE SetOnClick)
    Q_PROPERTY(TNotifyEvent OnDblClick READ OnDblClick WRITE SetOnDblClick)
    Q_PROPERTY(TSpeedButtonMouseEvent OnMouseDown READ OnMouseDown WRITE SetOnMouseDown)
    Q_PROPERTY(TSpeedButtonMouseMoveEvent OnMouseMove READ OnMouseMove WRITE SetOnMouseMove)
    Q_PROPERTY(TSpeedButtonMouseEvent OnMouseUp READ OnMouseUp WRITE SetOnMouseUp)

public:
    explicit TkpSpeedButton(QWidget *parent = nullptr);

    bool IsVisibleToParent() const { return !isHidden(); }
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool on) { m_showHint = on; }
    QMenu *PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(QMenu *menu) { m_popupMenu = menu; }

protected:
    bool event(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool m_showHint = false;
    QPointer<QMenu> m_popupMenu;
};
