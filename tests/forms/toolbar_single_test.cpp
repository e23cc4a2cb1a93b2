/*
 * Tests the single-record toolbar on a base window whose context names a temporary System folder,
 * which may hold a QOR.ini, over a three-row dataset. makeToolbar writes the settings file and
 * sets the context before the toolbar exists. It then records every reported button in clicks,
 * binds the data source and lays the toolbar out. The tests cover the fifteen standard buttons,
 * enabling by state, rows and rights, shortcut keys, record navigation, buttons and menus from the
 * settings file, the search box's visibility, focus and locating, and how a sending toolbar is
 * disabled around a click.
 */
#include "forms/frm_radical.h"
#include "forms/toolbar_items.h"
#include "forms/toolbar_single.h"
#include "platform/core/application.h"
#include "platform/core/exceptions.h"
#include "platform/data/client_data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/widgets/label.h"
#include "platform/widgets/panel.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// A toolbar on a base window whose context points at a settings folder, over a dataset of
// three rows.
class ToolbarTest : public ::testing::Test
{
protected:
    // The temporary folder must exist because the settings file goes there. Rows A01, A02 and B01
    // are each appended and posted, then the cursor returns to A01 so navigation starts from the
    // first row.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        rows = new qor::ClientDataSet(&form);
        rows->fieldDefs().add(QStringLiteral("JDF001"), qor::FieldType::String, 6);
        rows->createDataSet();
        for (const char *key : {"A01", "A02", "B01"}) {
            rows->append();
            rows->fieldByName(QStringLiteral("JDF001"))->setAsString(QString::fromLatin1(key));
            rows->post();
        }
        rows->first();
        source = new qor::DataSource(&form);
        source->setDataSet(rows);
    }
    // Clears the application-wide exception handler after each test, so none stays installed for
    // the next.
    void TearDown() override { qor::Application::instance()->setExceptionHandler({}); }

    // The settings file "QOR.ini" in the System folder, then the toolbar on the window.
    TtobSingle *makeToolbar(const QString &settings = QString())
    {
        // A null string means no settings file is written; an empty but non-null string would
        // still create an empty file.
        if (!settings.isNull()) {
            QFile file(dir.filePath(QStringLiteral("QOR.ini")));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(settings.toUtf8());
        }
        // PathInfo System points at the temporary folder, where QOR.ini was just written.
        form.SetMetaphor(QStringLiteral("<QOR><CompanyInfo ProductType=\"QOR\"/>"
                                        "<PathInfo System=\"%1\"/></QOR>")
                             .arg(dir.path()));
        auto *toolbar = new TtobSingle(&form);
        // Every reported button is appended to clicks, which the shortcut and menu tests compare.
        toolbar->OnButtonClick = [this](QObject *, TToolButtonName button) {
            clicks.append(button);
        };
        toolbar->SetDataSource(source);
        // Places the created buttons 34 pixels apart from x 0, in registry order.
        toolbar->Layout();
        return toolbar;
    }
    QString currentKey() const { return rows->fieldByName(QStringLiteral("JDF001"))->asString(); }

    QTemporaryDir dir;
    // Declared after dir, so it is destroyed first; it owns the dataset, the data source and every
    // toolbar a test makes.
    TfrmRadical form;
    qor::ClientDataSet *rows = nullptr;
    qor::DataSource *source = nullptr;
    QList<TToolButtonName> clicks;
};

// Walks the registry by index and collects the names of entries that have a button and are
// enabled. An entry without a button, such as a suppressed attachment button, is skipped.
QStringList enabledButtons(TtobSingle *toolbar)
{
    QStringList names;
    for (int i = 0; i < toolbar->Buttons.Count(); ++i)
        if (TurToolButton *button = toolbar->Buttons.Button(i); button && button->isEnabled())
            names.append(toolbar->Buttons.Name(i));
    return names;
}

} // namespace

// With no settings file the toolbar registers fifteen buttons in this order. Each is named
// btnExtra plus its index, sits at index × 34 with size 34×40 and has a glyph. Copy is laid out
// before Save and Cancel, yet its hint number comes after theirs. AddFile has no hint and runs
// qorfc07. Only Add, Find, Edit, Delete and Print carry their own right; the rest use poQuery.
TEST_F(ToolbarTest, StandardButtonsInLayoutOrderWithCaptionsHintsAndIdentities)
{
    TtobSingle *toolbar = makeToolbar();
    struct Expected {
        const char *name;
        const char *caption;
        TToolButtonName identity;
        const char *hint;
        TPowerSetElement limite;
    };
    const Expected expected[] = {
        {"Add", "新增", tbAdd, "110002000", poAdd},
        {"Find", "查詢", tbFind, "110002001", poQuery},
        {"Edit", "修改", tbEdit, "110002002", poEdit},
        {"Delete", "刪除", tbDelete, "110002003", poDelete},
        {"Print", "列印", tbPrint, "110002004", poPrint},
        {"First", "首筆", tbFirst, "110002005", poQuery},
        {"Prior", "上筆", tbPrior, "110002006", poQuery},
        {"Next", "下筆", tbNext, "110002007", poQuery},
        {"Last", "尾筆", tbLast, "110002008", poQuery},
        {"Refresh", "重查", tbRefresh, "110002009", poQuery},
        {"Memo", "規定", tbMemo, "110002010", poQuery},
        {"Copy", "複製", tbCopy, "110002013", poQuery},
        {"Save", "存檔", tbSave, "110002011", poQuery},
        {"Cancel", "取消", tbCancel, "110002012", poQuery},
        {"AddFile", "附件", tbAddFile, "", poQuery},
    };
    // ExtraCount counts the buttons actually created, all fifteen here.
    ASSERT_EQ(toolbar->Buttons.Count(), 15);
    for (int i = 0; i < 15; ++i) {
        const Expected &e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(toolbar->Buttons.Name(i), QString::fromLatin1(e.name));
        TurToolButton *button = toolbar->Buttons.Button(i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->objectName(), QStringLiteral("btnExtra%1").arg(i));
        EXPECT_EQ(button->Caption(), QString::fromUtf8(e.caption));
        EXPECT_EQ(button->ButtonName, e.identity);
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(e.hint));
        EXPECT_EQ(button->Limite, e.limite);
        EXPECT_EQ(button->x(), i * 34);
        EXPECT_EQ(button->size(), QSize(34, 40));
        EXPECT_FALSE(button->Glyph().isNull());
    }
    EXPECT_EQ(toolbar->ButtonByName(QStringLiteral("AddFile"))->DoProcDll(), "qorfc07");
    EXPECT_EQ(toolbar->ExtraCount, 15);
    EXPECT_EQ(toolbar->Rights, TPowerSet::Default());
}

// Each case sets rows, rights and state, then compares the enabled buttons in registry order. In
// state 0 with rows, Find and Refresh need poQuery, while First to Last, Memo and AddFile stay on
// under either reduced set, and Copy is off in both. Without rows only Add, Find, Memo and AddFile
// remain. States 1 and 2 leave only Save and Cancel. The search box is on only in state 0 with
// rows.
TEST_F(ToolbarTest, EnablingFollowsStateRowsAndRights)
{
    TtobSingle *toolbar = makeToolbar();
    const TPowerSet all{poAdd, poDelete, poEdit, poQuery, poPrint};
    struct Case {
        quint8 state;
        bool rows;
        TPowerSet rights;
        QStringList enabled;
        bool search;
    };
    const QList<Case> cases = {
        {0,
         true,
         all,
         {"Add", "Find", "Edit", "Delete", "Print", "First", "Prior", "Next", "Last", "Refresh",
          "Memo", "Copy", "AddFile"},
         true},
        {0, false, all, {"Add", "Find", "Memo", "AddFile"}, false},
        {0,
         true,
         TPowerSet{poQuery},
         {"Find", "First", "Prior", "Next", "Last", "Refresh", "Memo", "AddFile"},
         true},
        {0,
         true,
         TPowerSet{poEdit, poPrint},
         {"Edit", "Print", "First", "Prior", "Next", "Last", "Memo", "AddFile"},
         true},
        {1, true, all, {"Save", "Cancel"}, false},
        {2, false, all, {"Save", "Cancel"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " rows " << c.rows
                                        << " rights " << c.rights.Bits());
        // Adds a row or empties the dataset only when the case's row expectation differs from the
        // current dataset, so the cases run one after another.
        if (c.rows != !rows->isEmpty()) {
            if (c.rows) {
                rows->append();
                rows->fieldByName(QStringLiteral("JDF001"))->setAsString(QStringLiteral("C01"));
                rows->post();
            } else
                rows->emptyDataSet();
        }
        toolbar->SetRights(c.rights);
        toolbar->SetState(c.state);
        EXPECT_EQ(enabledButtons(toolbar), c.enabled);
        EXPECT_EQ(toolbar->usSearch->isEnabled(), c.search);
    }
}

// State 3 keeps State at its previous value, 1 here, and only reapplies the rules, so Save stays
// enabled. Setting the data source again also reapplies the rules, so Next goes off once the
// dataset is empty.
TEST_F(ToolbarTest, StateThreeKeepsTheStoredStateAndRefreshesTheRules)
{
    TtobSingle *toolbar = makeToolbar();
    toolbar->SetState(1);
    toolbar->SetState(3);
    EXPECT_EQ(toolbar->State, 1);
    EXPECT_TRUE(toolbar->ButtonByName(QStringLiteral("Save"))->isEnabled());
    toolbar->SetState(0);
    rows->emptyDataSet();
    toolbar->SetDataSource(source);
    EXPECT_FALSE(toolbar->ButtonByName(QStringLiteral("Next"))->isEnabled());
}

// Each case sets a state, calls the key handler and checks whether it zeroed the key and which
// button it reported. A key is consumed only when its button is enabled in that state: F3 not in
// state 1, F4 not in state 0, Insert not in state 2, Down not in state 1. Delete, Home and End
// need Control, and Ctrl+A maps to no button.
TEST_F(ToolbarTest, ShortcutsClickTheirButtonsOnlyWhenShownAndEnabled)
{
    TtobSingle *toolbar = makeToolbar();
    // The data source's setter already applied the rules once, installing the key handler.
    ASSERT_TRUE(toolbar->OnKeyDown);
    using K = TtobSingle::ShortcutKey;
    struct Case {
        quint16 key;
        Qt::KeyboardModifiers shift;
        quint8 state;
        bool consumed;
        TToolButtonName button;
    };
    const QList<Case> cases = {
        {K::vkF2, Qt::NoModifier, 0, true, tbFind},
        {K::vkF2, Qt::ShiftModifier, 0, true, tbFind}, // other modifiers are ignored
        {K::vkF3, Qt::NoModifier, 0, true, tbEdit},
        {K::vkF3, Qt::NoModifier, 1, false, tbEdit},
        {K::vkF4, Qt::NoModifier, 1, true, tbSave},
        {K::vkF4, Qt::NoModifier, 0, false, tbSave},
        {K::vkF5, Qt::NoModifier, 2, true, tbCancel},
        {K::vkF6, Qt::NoModifier, 0, true, tbRefresh},
        {K::vkF7, Qt::NoModifier, 0, true, tbPrint},
        {K::vkF9, Qt::NoModifier, 0, true, tbCopy},
        {K::vkF11, Qt::NoModifier, 0, true, tbMemo},
        {K::vkInsert, Qt::NoModifier, 0, true, tbAdd},
        {K::vkInsert, Qt::NoModifier, 2, false, tbAdd},
        {K::vkDelete, Qt::ControlModifier, 0, true, tbDelete},
        {K::vkDelete, Qt::NoModifier, 0, false, tbDelete},
        {K::vkHome, Qt::ControlModifier, 0, true, tbFirst},
        {K::vkHome, Qt::NoModifier, 0, false, tbFirst},
        {K::vkEnd, Qt::ControlModifier, 0, true, tbLast},
        {K::vkUp, Qt::NoModifier, 0, true, tbPrior},
        {K::vkDown, Qt::NoModifier, 0, true, tbNext},
        {K::vkDown, Qt::NoModifier, 1, false, tbNext},
        {'A', Qt::ControlModifier, 0, false, tbAdd},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " state " << int(c.state));
        toolbar->SetState(c.state);
        clicks.clear();
        // A copy, because the handler writes 0 into a key it consumes.
        quint16 key = c.key;
        toolbar->OnKeyDown(toolbar, key, c.shift);
        EXPECT_EQ(key == 0, c.consumed);
        if (c.consumed)
            EXPECT_EQ(clicks, QList<TToolButtonName>{c.button});
        else
            EXPECT_TRUE(clicks.isEmpty());
    }
}

// With only query rights Edit is disabled, so F3 is left unchanged for the window and nothing is
// reported.
TEST_F(ToolbarTest, WithoutTheEditRightF3PassesOn)
{
    TtobSingle *toolbar = makeToolbar();
    toolbar->SetRights(TPowerSet{poQuery});
    toolbar->SetState(0);
    quint16 key = TtobSingle::vkF3;
    toolbar->OnKeyDown(toolbar, key, Qt::NoModifier);
    EXPECT_EQ(key, TtobSingle::vkF3);
    EXPECT_TRUE(clicks.isEmpty());
}

// With no OnButtonClick the navigation buttons still move the cursor: Last goes to B01, Prior to
// A02, First to A01, and Down moves one record to A02.
TEST_F(ToolbarTest, NavigationMovesTheRecordEvenWhenTheFormIgnoresTheEvent)
{
    TtobSingle *toolbar = makeToolbar();
    toolbar->OnButtonClick = nullptr;
    toolbar->SetState(0);
    toolbar->show();
    QTest::mouseClick(toolbar->ButtonByName(QStringLiteral("Last")), Qt::LeftButton);
    EXPECT_EQ(currentKey(), "B01");
    QTest::mouseClick(toolbar->ButtonByName(QStringLiteral("Prior")), Qt::LeftButton);
    EXPECT_EQ(currentKey(), "A02");
    QTest::mouseClick(toolbar->ButtonByName(QStringLiteral("First")), Qt::LeftButton);
    EXPECT_EQ(currentKey(), "A01");
    quint16 key = TtobSingle::vkDown;
    toolbar->OnKeyDown(toolbar, key, Qt::NoModifier);
    EXPECT_EQ(currentKey(), "A02");
    // While a record is edited the dataset does not move, whoever asks.
    rows->edit();
    // Called directly rather than through a mouse click; the cursor stays on A02.
    toolbar->btnClick(toolbar->ButtonByName(QStringLiteral("Next")));
    EXPECT_EQ(currentKey(), "A02");
    rows->cancel();
}

// In the attachment program's section, Group=0 and Visabled=FALSE each remove its button while the
// AddFile name stays registered. ExtraCount drops to 14, a new layout puts Cancel at 13 × 34, and
// F2 is still consumed.
TEST_F(ToolbarTest, ASuppressedAttachmentButtonStaysRegisteredWithoutAButton)
{
    for (const QString &settings : {QStringLiteral("[BTNqorfc07]\nGroup=0\n"),
                                    QStringLiteral("[BTNqorfc07]\nVisabled=FALSE\n")}) {
        SCOPED_TRACE(settings.toStdString());
        TtobSingle *toolbar = makeToolbar(settings);
        EXPECT_TRUE(toolbar->Buttons.Contains(QStringLiteral("AddFile")));
        EXPECT_EQ(toolbar->ButtonByName(QStringLiteral("AddFile")), nullptr);
        EXPECT_EQ(toolbar->ExtraCount, 14);
        toolbar->SetState(0);
        toolbar->Layout();
        EXPECT_EQ(toolbar->ButtonByName(QStringLiteral("Cancel"))->x(), 13 * 34);
        quint16 key = TtobSingle::vkF2;
        toolbar->OnKeyDown(toolbar, key, Qt::NoModifier);
        EXPECT_EQ(key, 0);
        // Deleted so the next pass's toolbar is the only one on the form.
        delete toolbar;
    }
}

// A visible Type 1 section whose ProcDll is the attachment program gives the AddFile button its
// caption and hint instead of adding a second button. The panel still holds fifteen buttons, and
// the identity and Limite are unchanged.
TEST_F(ToolbarTest, ASectionNamingItsOwnProgramMakesOneButton)
{
    TtobSingle *toolbar = makeToolbar(QStringLiteral(
        "[BTNqorfc07]\nVisabled=TRUE\nType=1\nProcDll=qorfc07\nCAPTION=文件\nHint=附加文件\n"));
    TurToolButton *button = toolbar->ButtonByName(QStringLiteral("AddFile"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Caption(), "文件");
    EXPECT_EQ(button->toolTip(), "附加文件");
    EXPECT_EQ(button->DoProcDll(), "qorfc07");
    EXPECT_EQ(button->ButtonName, tbAddFile);
    EXPECT_EQ(button->Limite, poQuery);
    EXPECT_EQ(toolbar->ExtraCount, 15);
    EXPECT_EQ(toolbar->pnlToolbar->findChildren<TurToolButton *>().size(), 15);
}

// Two sections share Group=1. AddButton with group 1 creates the group's button once and keeps it
// under the key "1", so the second call returns the same button. Each call adds a menu entry whose
// caption, hint and program come from the section matching its program.
TEST_F(ToolbarTest, AGroupButtonOffersItsFirstEntryInItsMenu)
{
    TtobSingle *toolbar = makeToolbar(
        QStringLiteral("[BTNqorx01]\nVisabled=TRUE\nGroup=1\nCAPTION=報表一\nProcDll=qorx01\n"
                       "[BTNqorx02]\nVisabled=TRUE\nGroup=1\nCAPTION=報表二\nProcDll=qorx02\n"
                       "Hint=第二張\n"));
    TurToolButton *first = toolbar->AddButton(QStringLiteral("x"), tbUser1, 4, poPrint, 1,
                                              QString(), false, QStringLiteral("qorx01"), true);
    TurToolButton *again = toolbar->AddButton(QStringLiteral("y"), tbUser2, 4, poPrint, 1,
                                              QString(), false, QStringLiteral("qorx02"), true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_EQ(toolbar->ExtraButtons.Find(QStringLiteral("1")), first);
    EXPECT_EQ(toolbar->DropDownCount, 1);
    QMenu *menu = first->DropDownMenu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction *> items = menu->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), "報表一");
    EXPECT_EQ(qobject_cast<TurMenuItem *>(items[0])->DoProcDll(), "qorx01");
    EXPECT_EQ(items[1]->text(), "報表二");
    EXPECT_EQ(items[1]->toolTip(), "第二張");

    toolbar->SetState(0);
    toolbar->Layout();
    toolbar->show();
    // The group button comes after the fifteen standard ones, at 15 × 34.
    EXPECT_EQ(first->x(), 15 * 34);
    EXPECT_TRUE(first->isEnabled());
    // The button shows its menu instead of reporting; each entry reports itself.
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    // Each entry reports its own identity, so clicks holds tbUser1 then tbUser2.
    items[0]->trigger();
    items[1]->trigger();
    EXPECT_EQ(clicks, (QList<TToolButtonName>{tbUser1, tbUser2}));
    // A settings-file button is governed by poQuery, and needs rows.
    EXPECT_EQ(first->Limite, poQuery);
    // Without poQuery the button goes off even though poPrint was passed to AddButton. With
    // poQuery but no rows it is off as well.
    toolbar->SetRights(TPowerSet{poAdd, poPrint});
    EXPECT_FALSE(first->isEnabled());
    toolbar->SetRights(TPowerSet{poQuery});
    rows->emptyDataSet();
    toolbar->SetState(0);
    EXPECT_FALSE(first->isEnabled());
}

// At 15 × 34 + 10 + 102 pixels the buttons and the search box both fit, and the box shows. At 400
// the box, its label and the field-name label are hidden. At 800 the box sits 102 pixels from the
// right edge, 100 wide at y 14.
TEST_F(ToolbarTest, ANarrowToolbarHidesTheSearchBox)
{
    TtobSingle *toolbar = makeToolbar();
    toolbar->show();
    toolbar->resize(15 * 34 + 10 + 102, 40);
    EXPECT_TRUE(toolbar->usSearch->isVisible());
    EXPECT_TRUE(toolbar->lblSearch->isVisible());
    EXPECT_EQ(toolbar->lblSearch->text(), "速查");
    toolbar->resize(400, 40);
    EXPECT_FALSE(toolbar->usSearch->isVisible());
    EXPECT_FALSE(toolbar->lblSearch->isVisible());
    EXPECT_FALSE(toolbar->lblFieldName->isVisible());
    toolbar->resize(800, 40);
    EXPECT_TRUE(toolbar->usSearch->isVisible());
    EXPECT_TRUE(toolbar->lblFieldName->isVisible());
    EXPECT_EQ(toolbar->usSearch->geometry(), QRect(800 - 102, 14, 100, 20));
}

// Two toolbars on one form. The handler records whether the sender was enabled and then throws.
// DoButtonClick disables the sender while the handler runs and enables it again even though the
// handler throws, and the exception still reaches the caller.
TEST_F(ToolbarTest, ASenderFrameIsDisabledDuringTheEventAndEnabledAfterAnError)
{
    TtobSingle *toolbar = makeToolbar();
    TtobSingle *sender = makeToolbar();
    bool enabledDuring = true;
    toolbar->OnButtonClick = [&](QObject *, TToolButtonName) {
        enabledDuring = sender->isEnabled();
        throw qor::Exception(QStringLiteral("refused"));
    };
    EXPECT_THROW(toolbar->DoButtonClick(sender, tbAdd), qor::Exception);
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(sender->isEnabled());
}

// The window is wide enough to show the box and is made active so focus can land. In state 1
// SetFocus leaves the box unfocused; in state 0 the box takes focus.
TEST_F(ToolbarTest, FocusGoesToTheSearchBoxWhenItCanTakeIt)
{
    TtobSingle *toolbar = makeToolbar();
    toolbar->resize(800, 40);
    toolbar->show();
    QApplication::setActiveWindow(toolbar);
    toolbar->SetState(1);
    toolbar->SetFocus();
    EXPECT_FALSE(toolbar->usSearch->hasFocus());
    toolbar->SetState(0);
    toolbar->SetFocus();
    EXPECT_TRUE(toolbar->usSearch->hasFocus());
}

// The sort column's display label appears in the field-name label behind a dash. Typing B does not
// move the cursor at once; after a quiet interval the cursor reaches B01 within two seconds. State
// 1 then disables the box.
TEST_F(ToolbarTest, TheSearchBoxLocatesOnTheSortColumnAndNamesIt)
{
    rows->fieldByName(QStringLiteral("JDF001"))->setDisplayLabel(QStringLiteral("分錄代號"));
    rows->setIndexFieldNames(QStringLiteral("JDF001"));
    TtobSingle *toolbar = makeToolbar();
    // The calendar setting passes through to the search box.
    toolbar->SetMinguoCalendar(true);
    EXPECT_TRUE(toolbar->usSearch->MinguoCalendar);
    toolbar->SetState(0);
    toolbar->resize(800, 40);
    toolbar->show();
    QApplication::setActiveWindow(toolbar);
    toolbar->SetFocus();
    ASSERT_TRUE(toolbar->usSearch->hasFocus());
    EXPECT_EQ(toolbar->lblFieldName->text(), "-分錄代號");
    QTest::keyClicks(toolbar->usSearch, QStringLiteral("B"));
    EXPECT_EQ(currentKey(), "A01"); // not before the quiet interval
    QTRY_COMPARE_WITH_TIMEOUT(currentKey(), QStringLiteral("B01"), 2000);
    // Once the form leaves Browse the box is off and searches nothing.
    toolbar->SetState(1);
    EXPECT_FALSE(toolbar->usSearch->isEnabled());
}
