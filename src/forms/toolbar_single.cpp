/*
 * Builds the single-table toolbar on a panel that fills the frame: the rows of kStandardButtons
 * laid out left to right, then any buttons added later, with the quick-search box anchored at the
 * right end. Each standard button goes through AddButton, which lets a settings section for its
 * program replace, hide or regroup it before the default is made. createButton puts each new
 * button one slot further right, and addGroupItem gathers the buttons of one group number into a
 * single button with a drop-down menu. SetState re-derives enabling from State, the dataset and
 * Rights; clicks from buttons, menu items and shortcut keys all meet in btnClick.
 */
#include "forms/toolbar_single.h"

#include "controls/color_scheme.h"
#include "data/dm_radical_owner.h"
#include "forms/toolbar_glyphs.h"
#include "forms/toolbar_items.h"
#include "forms/ur_search.h"
#include "host/ur_decoder.h"
#include "platform/core/components.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/settings/ini_file.h"
#include "platform/widgets/label.h"
#include "platform/widgets/panel.h"

#include <QEvent>
#include <QMenu>

namespace
{

// One slot of the row: the button in slot n sits at x = 34 * n, so the fifteenth standard button,
// in slot 14, spans x 476 to 510.
constexpr int kButtonWidth = 34;
constexpr int kButtonHeight = 40;

// One row of kStandardButtons: the key under which the button is kept in Buttons, its caption,
// reported identity, tooltip text, index into the glyph list, governing right, and the program
// whose settings section may override it (empty for none).
struct StandardButton {
    const char *name;
    const char *caption;
    TToolButtonName identity;
    const char *hint;
    int glyph;
    TPowerSetElement limite;
    const char *program;
};

// Creation order is layout order. Memo's hint is 110002010 and Copy's 110002013 although
// Copy comes before Save and Cancel: the message texts were numbered that way.
const StandardButton kStandardButtons[] = {
    {"Add", "新增", tbAdd, "110002000", 0, poAdd, ""},
    {"Find", "查詢", tbFind, "110002001", 1, poQuery, ""},
    {"Edit", "修改", tbEdit, "110002002", 2, poEdit, ""},
    {"Delete", "刪除", tbDelete, "110002003", 3, poDelete, ""},
    {"Print", "列印", tbPrint, "110002004", 4, poPrint, ""},
    {"First", "首筆", tbFirst, "110002005", 5, poQuery, ""},
    {"Prior", "上筆", tbPrior, "110002006", 6, poQuery, ""},
    {"Next", "下筆", tbNext, "110002007", 7, poQuery, ""},
    {"Last", "尾筆", tbLast, "110002008", 8, poQuery, ""},
    {"Refresh", "重查", tbRefresh, "110002009", 9, poQuery, ""},
    {"Memo", "規定", tbMemo, "110002010", 13, poQuery, ""},
    {"Copy", "複製", tbCopy, "110002013", 12, poQuery, ""},
    {"Save", "存檔", tbSave, "110002011", 10, poQuery, ""},
    {"Cancel", "取消", tbCancel, "110002012", 11, poQuery, ""},
    {"AddFile", "附件", tbAddFile, "", 14, poQuery, "qorfc07"},
};

// The Delphi-style Enabled flag of the control itself, apart from its parents.
bool ownEnabled(const QWidget *widget)
{
    // Qt sets WA_ForceDisabled only when setEnabled(false) is called on this widget itself, so a
    // button that is greyed only because its panel is disabled still counts as enabled here.
    return !widget->testAttribute(Qt::WA_ForceDisabled);
}

bool shownAndEnabled(const TurToolButton *button)
{
    // A null button, as AddButton returns when a settings section hides it, blocks the shortcut
    // just as a hidden or disabled one does.
    return button && !button->isHidden() && ownEnabled(button);
}

void colourText(QWidget *widget, const QString &schemeName)
{
    // An unset or fully transparent scheme colour leaves the palette untouched instead of painting
    // invisible text.
    const QColor colour = qor::schemeColor(schemeName);
    if (!colour.isValid() || colour.alpha() == 0)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

void colourBase(QWidget *widget, const QString &schemeName)
{
    // Unlike colourText, this applies a transparent colour too; only an invalid colour is skipped.
    const QColor colour = qor::schemeColor(schemeName);
    if (!colour.isValid())
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

} // namespace

TtobSingle::TtobSingle(QWidget *owner) : TfraToolbar(owner)
{
    setObjectName(QStringLiteral("tobSingle"));
    // Starting size only; resizeEvent keeps the panel covering the frame and moves the search box
    // after every resize.
    resize(617, 40);
    // Drawn once here; createButton indexes into this list, and an index outside it leaves a
    // button without a glyph.
    ImageList1 = ToolbarGlyphs();

    pnlToolbar = new qor::Panel(this);
    pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
    pnlToolbar->setBevelOuter(qor::Bevels::bvNone);
    pnlToolbar->setParentColor(true);
    QFont font(QStringLiteral("新細明體"));
    font.setPixelSize(12);
    pnlToolbar->setFont(font);
    pnlToolbar->setGeometry(rect());

    lblSearch = new qor::Label(pnlToolbar);
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    lblSearch->setCaption(QStringLiteral("速查"));
    lblSearch->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblFieldName = new qor::Label(pnlToolbar);
    lblFieldName->setObjectName(QStringLiteral("lblFieldName"));
    usSearch = new TurSearch(pnlToolbar);
    usSearch->setObjectName(QStringLiteral("usSearch"));
    usSearch->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Lets eventFilter see the box's FocusIn and refresh the field label before typing starts.
    usSearch->installEventFilter(this);
    for (QWidget *w : {static_cast<QWidget *>(lblSearch), static_cast<QWidget *>(lblFieldName),
                       static_cast<QWidget *>(usSearch)})
        qor::setOwner(w, this);
    colourText(lblSearch, QStringLiteral("tbSearchLabelColor"));
    colourText(lblFieldName, QStringLiteral("tbSearchLabelColor"));
    colourBase(usSearch, QStringLiteral("tbSearchEditColor"));
    colourText(usSearch, QStringLiteral("tbSearchLabelColor"));
    // Placed here for the starting width, and again on every resize.
    placeSearchBox();

    // Only AddFile names a program, so only its entry can come back null (hidden by settings) or
    // as a settings-defined button; every user of Buttons checks for null.
    for (const StandardButton &b : kStandardButtons)
        Buttons.Add(QString::fromLatin1(b.name),
                    AddButton(QString::fromUtf8(b.caption), b.identity, b.glyph, b.limite, 0,
                              QString::fromLatin1(b.hint), true, QString::fromLatin1(b.program),
                              true));
}

qor::IniFile *TtobSingle::settingsFile() const
{
    // Climbs to the owner window; an owner that is not a TRadicalOwner, or one without a decoder,
    // yields null, and then no settings section applies.
    auto *form = dynamic_cast<TRadicalOwner *>(qor::owner(const_cast<TtobSingle *>(this)));
    TurDecoder *decoder = form ? form->Decoder() : nullptr;
    return decoder ? decoder->ProductIni() : nullptr;
}

TurToolButton *TtobSingle::AddButton(const QString &caption, TToolButtonName identity, int glyph,
                                     TPowerSetElement limite, int group, const QString &hint,
                                     bool isButton, const QString &program, bool create)
{
    TurToolButton *button = nullptr;
    // An existing section decides alone: ConfigureFromSettings returns true even when it hid the
    // button, and the null it leaves in button is returned as is.
    if (!program.isEmpty() && ConfigureFromSettings(program, glyph, button, identity))
        return button;
    // With create false only the settings override can produce a button; without a section nothing
    // is made.
    if (!create)
        return nullptr;
    if (isButton)
        return createButton(caption, identity, glyph, limite, hint, program);
    return addGroupItem(caption, identity, glyph, limite, group, hint, program);
}

TurToolButton *TtobSingle::createButton(const QString &caption, TToolButtonName identity, int glyph,
                                        TPowerSetElement limite, const QString &hint,
                                        const QString &program)
{
    auto *button = new TurToolButton(pnlToolbar);
    qor::setOwner(button, pnlToolbar);
    // Named and placed by the running ExtraCount, which counts standard buttons too: the first
    // becomes btnExtra0 at x 0, the next btnExtra1 at x 34.
    button->setObjectName(QStringLiteral("btnExtra%1").arg(ExtraCount));
    button->SetCaption(caption);
    // With the glyph list as built (15 glyphs), an index of -1 or 15 leaves the button bare.
    if (glyph >= 0 && glyph < ImageList1.size())
        button->SetGlyph(ImageList1.at(glyph));
    button->SetStyle(kp::sbsNormal);
    button->SetLayout(kp::blGlyphTop);
    button->setGeometry(ExtraCount * kButtonWidth, 0, kButtonWidth, kButtonHeight);
    QFont font = button->font();
    font.setPointSize(9);
    button->setFont(font);
    const QColor fontColour = qor::schemeColor(QStringLiteral("tbBtnFontColor"));
    // An unset scheme colour keeps the button font's own colour.
    if (fontColour.isValid())
        button->SetFontColor(fontColour);
    button->SetAllowAllUp(true);
    button->setToolTip(hint);
    // The tooltip shows only for a non-empty hint; AddFile's row has none.
    button->SetShowHint(!hint.isEmpty());
    button->SetFlat(true);
    button->SetTransparent(true);
    button->ButtonName = identity;
    button->Limite = limite;
    button->SetDoProcDll(program);
    // Every button reports to btnClick, which decides between popping its menu and reporting the
    // click.
    button->SetOnClick([this](QObject *sender) { btnClick(sender); });
    // Raised only after naming and placing, so the next button takes the next slot; group members
    // that become menu entries take no slot.
    ++ExtraCount;
    return button;
}

TurToolButton *TtobSingle::addGroupItem(const QString &caption, TToolButtonName identity, int glyph,
                                        TPowerSetElement limite, int group, const QString &hint,
                                        const QString &program)
{
    // Groups are keyed by their number as text, so two settings sections both saying Group 3 land
    // on one button.
    const QString key = QString::number(group);
    TurToolButton *button = ExtraButtons.Find(key);
    // The first member of a group becomes an ordinary button and is registered in ExtraButtons,
    // the list applyEnabling walks for Limite.
    if (!button) {
        button = createButton(caption, identity, glyph, limite, hint, program);
        ExtraButtons.Add(key, button);
        return button;
    }
    auto newItem = [this](QMenu *menu, const QString &text, TToolButtonName name,
                          const QString &tip, const QString &proc) {
        auto *item = new TurMenuItem(menu);
        item->setCaption(text);
        item->SetDoProcDll(proc);
        item->ButtonName = name;
        if (!tip.isEmpty())
            item->setHint(tip);
        item->setOnClick([this](QObject *sender) { btnClick(sender); });
        menu->addAction(item);
    };
    // Worked case: members A, B, C of one group give button A; B creates the menu holding A then
    // B; C only appends, giving A, B, C.
    if (!button->DropDownMenu()) {
        auto *menu = new qor::PopupMenu(button);
        menu->setAutoHotkeys(false);
        menu->setObjectName(QStringLiteral("pmGroup%1").arg(DropDownCount));
        button->SetDropDownMenu(menu);
        ++DropDownCount;
        // Once the button shows a menu its own click reports nothing, so the group's first
        // entry would be out of reach unless the menu offers it too.
        newItem(menu, button->Caption(), button->ButtonName, button->toolTip(),
                button->DoProcDll());
    }
    // Later members take no slot or right of their own; they are reached only through the group
    // button, whose enabling governs them all.
    newItem(button->DropDownMenu(), caption, identity, hint, program);
    return button;
}

bool TtobSingle::ConfigureFromSettings(const QString &program, int glyph, TurToolButton *&button,
                                       TToolButtonName identity)
{
    // Cleared first so every false return leaves button null for AddButton.
    button = nullptr;
    qor::IniFile *ini = settingsFile();
    // For the AddFile row the section looked up is BTNqorfc07.
    const QString section = QStringLiteral("BTN") + program;
    if (!ini || !ini->sectionExists(section))
        return false;
    // A missing Visabled key reads as FALSE and hides the button; the match is exact, so any other
    // text, even lowercase false, shows it. Either way true is returned, so no default button is
    // made.
    if (ini->readString(section, QStringLiteral("Visabled"), QStringLiteral("FALSE")) ==
        QLatin1String("FALSE"))
        return true;
    // Settings-defined buttons always get poQuery as their right and keep the caller's glyph and
    // identity; the section supplies caption, hint and program.
    const int group = ini->readInteger(section, QStringLiteral("Group"), 0);
    const QString hint = ini->readString(section, QStringLiteral("Hint"), QString());
    // Type true makes a standalone button; false or missing puts it into a group, group 0 when
    // Group is missing.
    const bool isButton = ini->readBool(section, QStringLiteral("Type"), false);
    const QString procDll = ini->readString(section, QStringLiteral("ProcDll"), QString());
    const QString caption = ini->readString(section, QStringLiteral("CAPTION"), QString());
    // Created directly: going through AddButton would look the section up again for ProcDll,
    // and a section naming its own program would never end.
    button = isButton ? createButton(caption, identity, glyph, poQuery, hint, procDll)
                      : addGroupItem(caption, identity, glyph, poQuery, group, hint, procDll);
    return true;
}

void TtobSingle::SetMinguoCalendar(bool minguo)
{
    TfraToolbar::SetMinguoCalendar(minguo);
    // The search box keeps its own copy of the flag for converting typed dates.
    usSearch->MinguoCalendar = minguo;
}

void TtobSingle::AddDateField(const QString &fieldName)
{
    usSearch->AddDateField(fieldName);
}

void TtobSingle::SetDataSource(qor::DataSource *dataSource)
{
    // The search box follows the same data source as the toolbar.
    usSearch->setDataSource(dataSource);
    TfraToolbar::SetDataSource(dataSource);
}

void TtobSingle::SetState(quint8 state)
{
    TfraToolbar::SetState(state);
    applyEnabling();
    // Installed once, and only when no OnKeyDown is already set, so an existing handler is kept;
    // the flag stops a handler that was later cleared from being put back.
    if (!m_keyHandlerInstalled && !OnKeyDown) {
        OnKeyDown = [this](QObject *sender, quint16 &key, Qt::KeyboardModifiers shift) {
            ToolbarKeyDown(sender, key, shift);
        };
        m_keyHandlerInstalled = true;
    }
}

void TtobSingle::applyEnabling()
{
    // State 0 is browse, and hasData also needs a dataset with rows. Example: browsing a non-empty
    // dataset with Rights holding only poQuery turns on Find, navigation, Refresh, Memo, AddFile
    // and the search box, and leaves Add, Edit, Delete, Print, Copy, Save and Cancel off.
    const bool browse = State == 0;
    qor::DataSet *dataSet = DataSource() ? DataSource()->dataSet() : nullptr;
    const bool hasData = browse && dataSet && !dataSet->isEmpty();
    // Names missing from Buttons or mapped to null are skipped.
    auto enable = [this](const char *name, bool on) {
        if (TurToolButton *button = Buttons.Find(QString::fromLatin1(name)))
            button->setEnabled(on);
    };
    usSearch->setEnabled(hasData);
    enable("Add", browse && Rights.Contains(poAdd));
    enable("Find", browse && Rights.Contains(poQuery));
    enable("Edit", hasData && Rights.Contains(poEdit));
    enable("Delete", hasData && Rights.Contains(poDelete));
    enable("Print", hasData && Rights.Contains(poPrint));
    for (const char *name : {"First", "Prior", "Next", "Last"})
        enable(name, hasData);
    enable("Copy", hasData && Rights.Contains(poAdd));
    enable("Refresh", hasData && Rights.Contains(poQuery));
    enable("Memo", browse);
    enable("AddFile", browse);
    enable("Save", !browse);
    enable("Cancel", !browse);
    // Only buttons listed in ExtraButtons, which addGroupItem fills, are enabled by their Limite
    // here.
    for (int i = 0; i < ExtraButtons.Count(); ++i)
        if (TurToolButton *button = ExtraButtons.Button(i))
            // A right beyond the 16-bit set is never held.
            button->setEnabled(hasData && button->Limite < 16 && Rights.Contains(button->Limite));
}

void TtobSingle::btnClick(QObject *sender)
{
    // A sender that is neither a toolbar button nor a menu item reports tbUser1.
    TToolButtonName identity = tbUser1;
    if (auto *button = qobject_cast<TurToolButton *>(sender)) {
        identity = button->ButtonName;
        // A button with a menu only opens it below its bottom-left corner; the click itself is not
        // reported, and the chosen entry reports instead.
        if (QMenu *menu = button->DropDownMenu()) {
            menu->popup(button->mapToGlobal(QPoint(0, button->height())));
            return;
        }
    } else if (auto *item = qobject_cast<TurMenuItem *>(sender)) {
        identity = item->ButtonName;
    }
    qor::DataSet *dataSet = DataSource() ? DataSource()->dataSet() : nullptr;
    // The record moves only while browsing, but DoButtonClick is reached in every state; menu
    // items carrying a navigation identity move the record too.
    if (dataSet && dataSet->state() == qor::DataSetState::Browse) {
        switch (identity) {
        case tbFirst:
            dataSet->first();
            break;
        case tbPrior:
            dataSet->prior();
            break;
        case tbNext:
            dataSet->next();
            break;
        case tbLast:
            dataSet->last();
            break;
        default:
            break;
        }
    }
    DoButtonClick(sender, identity);
}

void TtobSingle::ToolbarKeyDown(QObject *, quint16 &key, Qt::KeyboardModifiers shift)
{
    // Only Delete, Home and End need Ctrl; the other keys act with or without modifiers, so plain
    // Up and Down move the record.
    const bool ctrl = shift & Qt::ControlModifier;
    const char *name = nullptr;
    switch (key) {
    case vkF2:
        name = "Find";
        break;
    case vkF3:
        name = "Edit";
        break;
    case vkF4:
        name = "Save";
        break;
    case vkF5:
        name = "Cancel";
        break;
    case vkF6:
        name = "Refresh";
        break;
    case vkF7:
        name = "Print";
        break;
    case vkF9:
        name = "Copy";
        break;
    case vkF11:
        name = "Memo";
        break;
    case vkInsert:
        name = "Add";
        break;
    case vkDelete:
        name = ctrl ? "Delete" : nullptr;
        break;
    case vkHome:
        name = ctrl ? "First" : nullptr;
        break;
    case vkEnd:
        name = ctrl ? "Last" : nullptr;
        break;
    case vkUp:
        name = "Prior";
        break;
    case vkDown:
        name = "Next";
        break;
    default:
        break;
    }
    if (!name)
        return;
    TurToolButton *button = Buttons.Find(QString::fromLatin1(name));
    if (!shownAndEnabled(button))
        return;
    // Cleared so the key counts as consumed; a key whose button is missing, hidden or disabled
    // keeps its value and passes on.
    key = 0;
    btnClick(button);
}

void TtobSingle::SetFocus()
{
    if (usSearch->isVisible() && usSearch->isEnabled())
        usSearch->setFocus();
}

void TtobSingle::FrameResize()
{
    // Walks a list from its end to the last button not hidden and returns its right edge, or 0
    // when none is shown.
    auto rightEdge = [](const TToolButtonList &list) {
        for (int i = list.Count() - 1; i >= 0; --i)
            if (TurToolButton *button = list.Button(i); button && !button->isHidden())
                return button->x() + button->width();
        return 0;
    };
    // Group buttons, when any is shown, set the edge. Example at width 617: with all 15 standard
    // buttons the row ends at 510 and needs 520, past the box at 515, so the search is hidden;
    // with AddFile hidden by settings the row ends at 476 and it shows.
    int needed = rightEdge(ExtraButtons);
    if (needed == 0)
        needed = rightEdge(Buttons);
    // Keeps a 10-pixel gap before the search box.
    needed += 10;
    const bool room = needed <= usSearch->x();
    for (QWidget *w : {static_cast<QWidget *>(usSearch), static_cast<QWidget *>(lblSearch),
                       static_cast<QWidget *>(lblFieldName)})
        w->setVisible(room);
}

void TtobSingle::usSearchEnter()
{
    // Without a search column, or when it maps to no field, the label keeps its previous text.
    const QString fieldName = usSearch->CurrentSearchField();
    if (fieldName.isEmpty())
        return;
    qor::DataSet *dataSet = DataSource() ? DataSource()->dataSet() : nullptr;
    qor::Field *field = dataSet ? dataSet->findField(fieldName) : nullptr;
    // Example: a search field whose display label is Name shows -Name beside the caption.
    if (field)
        lblFieldName->setText(QStringLiteral("-") + field->displayLabel());
}

void TtobSingle::placeSearchBox()
{
    // Anchored to the top-right corner as designed on a 617-pixel frame.
    const int left = width() - 102;
    // At width 617: box at x 515 to 615, y 14; caption label from 505, width 34; field label from
    // 539, width 76, ending at the box's right edge.
    usSearch->setGeometry(left, 14, 100, 20);
    lblSearch->setGeometry(left - 10, 1, 34, 13);
    lblFieldName->setGeometry(left + 24, 1, 100 - 24, 13);
}

void TtobSingle::resizeEvent(QResizeEvent *event)
{
    TfraToolbar::resizeEvent(event);
    // Panel and search box follow the new size before FrameResize, which compares the button row
    // with the box's new x.
    pnlToolbar->setGeometry(rect());
    placeSearchBox();
    FrameResize();
}

bool TtobSingle::eventFilter(QObject *watched, QEvent *event)
{
    // Focus entering the box refreshes the field label; the event still goes on to the base filter
    // and is not consumed.
    if (watched == usSearch && event->type() == QEvent::FocusIn)
        usSearchEnter();
    return TfraToolbar::eventFilter(watched, event);
}
