#pragma once

#include "forms/toolbar_frame.h"

#include <QList>
#include <QPixmap>

#include "forms/ur_search.h"

namespace qor
{
class IniFile;
class Label;
class Panel;
} // namespace qor

// The toolbar of the single-table window: the standard buttons (Add, Find, Edit, Delete,
// Print, First, Prior, Next, Last, Refresh, Memo, Copy, Save, Cancel, AddFile, in that
// layout order), their enabling by state and rights, the keyboard shortcuts, buttons
// defined per program in the product settings file ("BTN" + program name sections), and
// the quick-search box at the right end.
//
// Enabling (applied by every setter): in Browse, Add and Find follow the rights poAdd and
// poQuery; with rows to show, Edit, Delete, Print, Copy and Refresh follow poEdit,
// poDelete, poPrint, poAdd and poQuery, navigation and the search box are on; Memo and
// AddFile are on in Browse; Save and Cancel only outside Browse. An extra button needs rows
// and its `Limite` right.
//
// Buttons owned by pnlToolbar; menus by their buttons; menu items by their menus.
class TtobSingle : public TfraToolbar
{
    Q_OBJECT

public:
    // Owner: the window whose decoder holds the product settings file (a TRadicalOwner).
    explicit TtobSingle(QWidget *owner = nullptr);

    // --- components
    qor::Panel *pnlToolbar = nullptr;
    qor::Label *lblSearch = nullptr;
    qor::Label *lblFieldName = nullptr;
    TurSearch *usSearch = nullptr;
    QList<QPixmap> ImageList1;

    // --- overrides
    void SetMinguoCalendar(bool minguo) override;
    void SetState(quint8 state) override;
    void SetDataSource(qor::DataSource *dataSource) override;
    bool ConfigureFromSettings(const QString &program, int glyph, TurToolButton *&button,
                               TToolButtonName identity) override;
    TurToolButton *AddButton(const QString &caption, TToolButtonName identity, int glyph,
                             TPowerSetElement limite, int group, const QString &hint, bool isButton,
                             const QString &program, bool create) override;
    void AddDateField(const QString &fieldName) override;
    // Focuses the search box when it can take the focus.
    void SetFocus() override;

    // --- handlers
    // The click of every button and menu item: a button with a drop-down menu shows it;
    // navigation buttons move the record while the dataset browses; then DoButtonClick.
    void btnClick(QObject *sender);
    // Maps a key to a standard button and clicks it when the button is shown and enabled,
    // clearing key; any other key passes on untouched.
    void ToolbarKeyDown(QObject *sender, quint16 &key, Qt::KeyboardModifiers shift);
    // Shows the search box and its labels only when the buttons leave room for them.
    void FrameResize();
    // Shows the search column's label beside the quick-search caption.
    void usSearchEnter();

    // Virtual key codes of the shortcuts.
    enum ShortcutKey : quint16 {
        vkEnd = 35,
        vkHome = 36,
        vkUp = 38,
        vkDown = 40,
        vkInsert = 45,
        vkDelete = 46,
        vkF2 = 113,
        vkF3,
        vkF4,
        vkF5,
        vkF6,
        vkF7,
        vkF9 = 120,
        vkF11 = 122
    };

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qor::IniFile *settingsFile() const;
    TurToolButton *createButton(const QString &caption, TToolButtonName identity, int glyph,
                                TPowerSetElement limite, const QString &hint,
                                const QString &program);
    TurToolButton *addGroupItem(const QString &caption, TToolButtonName identity, int glyph,
                                TPowerSetElement limite, int group, const QString &hint,
                                const QString &program);
    void applyEnabling();
    void placeSearchBox();

    bool m_keyHandlerInstalled = false;
};
