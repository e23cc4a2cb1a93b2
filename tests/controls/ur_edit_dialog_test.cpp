/*
 * Checks the side button and hot key that raise OnDialog, how a read-only binding silences them,
 * the focus-changed notice sent when no handler is set, and the lookup routing through
 * TfrmRadical. It also checks that every property name the framework reads by string exists. The
 * UrEditDialog fixture creates edits whose OnDialog records its sender in senders. UrEditOnForm
 * makes a host widget the main form for each of its tests and clears it afterwards.
 */
#include "controls/color_scheme.h"
#include "controls/ur_edit.h"
#include "controls_test_support.h"
#include "forms/control_styling.h"
#include "forms/frm_radical.h"
#include "host/property_routines.h"
#include "platform/core/application.h"
#include "platform/core/components.h"

#include <QTest>
#include <gtest/gtest.h>

namespace
{

// A side button press at the button's centre.
void clickButton(TurSpeedButton *button)
{
    // rect() is in the button's own coordinates, so its centre is always inside the button.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

class UrEditDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel = qor::test::makePanel();
        panel->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    }
    // Works for any edit type with SetBounds and SetOnDialog, which lets button edits and mask
    // edits be compared under the same handler.
    template <class T> T *add(int top)
    {
        auto *edit = new T(panel.get());
        edit->SetBounds(100, top, 80, 20);
        edit->show();
        edit->SetOnDialog([this](QObject *sender) { senders.append(sender); });
        return edit;
    }

    std::unique_ptr<QWidget> panel;
    QList<QObject *> senders;
};

TEST_F(UrEditDialog, SideButtonRaisesOnDialogWithTheEditAsSender)
{
    auto *edit = add<TurDBButtonEdit>(10);
    auto *mask = add<TurMaskEdit>(40);
    clickButton(edit->Button());
    clickButton(mask->Button());
    EXPECT_EQ(senders, (QList<QObject *>{edit, mask}));
}

TEST_F(UrEditDialog, HotKeyRaisesOnDialogOnlyForItsKeyCode)
{
    struct Case {
        int hotKey;
        Qt::Key pressed;
        bool raised;
    };
    const Case cases[] = {
        {0, Qt::Key_F2, false},   // the data-aware edits' default
        {113, Qt::Key_F2, true},  // F2
        {114, Qt::Key_F2, false}, // F3 is asked for
        {114, Qt::Key_F3, true},
        {113 | 0x2000, Qt::Key_F2, false}, // with a Shift bit it never matches
    };
    for (const Case &c : cases) {
        // Each case makes and deletes its own edit, so one case's hot key cannot answer in another
        // case.
        auto *edit = add<TurDBButtonEdit>(10);
        edit->SetHotKey(c.hotKey);
        senders.clear();
        edit->setFocus();
        QTest::keyClick(edit, c.pressed);
        EXPECT_EQ(senders.size(), c.raised ? 1 : 0) << c.hotKey;
        delete edit;
    }
}

TEST_F(UrEditDialog, MaskEditAnswersF2OutOfTheBox)
{
    auto *mask = add<TurMaskEdit>(40);
    // The mask edit starts with hot key 113, while a data button edit starts with 0 and so answers
    // no key.
    EXPECT_EQ(mask->HotKey(), 113);
    mask->setFocus();
    QTest::keyClick(mask, Qt::Key_F2);
    EXPECT_EQ(senders, QList<QObject *>{mask});
    auto *plain = new TurDBButtonEdit(panel.get());
    EXPECT_EQ(plain->HotKey(), 0);
}

TEST_F(UrEditDialog, ButtonOfAnEditThatCannotChangeItsFieldDoesNothing)
{
    qor::test::AccountData data;
    auto *edit = add<TurDBButtonEdit>(10);
    edit->setDataSource(&data.source);
    edit->setDataField(QStringLiteral("CODE"));

    edit->setDataReadOnly(true);
    // With the edit read-only, the click raises nothing and the button is left in its up state. A
    // read-only field has the same effect. Only when both are writable does the edit appear as
    // sender.
    clickButton(edit->Button());
    EXPECT_TRUE(senders.isEmpty());
    EXPECT_EQ(edit->Button()->State(), kp::bsUp);

    edit->setDataReadOnly(false);
    data.field("CODE")->setReadOnly(true);
    clickButton(edit->Button());
    EXPECT_TRUE(senders.isEmpty());

    data.field("CODE")->setReadOnly(false);
    clickButton(edit->Button());
    EXPECT_EQ(senders, QList<QObject *>{edit});
}

// A window that records the focus-changed notices its edits' buttons send.
class NoticeWindow : public QWidget
{
public:
    QList<QWidget *> notices;

protected:
    // Records the control carried by the focus-changed event, then passes every event on so the
    // widget's normal handling still runs.
    bool event(QEvent *event) override
    {
        if (event->type() == TurFocusChangedEvent::eventType())
            notices.append(static_cast<TurFocusChangedEvent *>(event)->Control());
        return QWidget::event(event);
    }
};

TEST_F(UrEditDialog, ButtonWithoutHandlerTellsTheFormWhichControlIsActive)
{
    NoticeWindow window;
    window.resize(300, 100);
    auto *edit = new TurDBButtonEdit(&window);
    edit->SetBounds(100, 10, 80, 20);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The edit has no OnDialog handler here, so the button click produces one notice naming the
    // edit to its window instead.
    edit->setFocus();
    clickButton(edit->Button());
    EXPECT_EQ(window.notices, QList<QWidget *>{edit});
}

// --- with the real base window

class HostWindow : public QWidget
{
};

class TfrmLookupProbe : public TfrmRadical
{
public:
    using TfrmRadical::TfrmRadical;
    // Records the key and the control instead of opening a lookup, so the test can see which edit
    // each request came from.
    void OnLookupKey(quint16 &key, QWidget *control) override
    {
        lookups.append({int(key), control});
    }
    QList<QPair<int, QWidget *>> lookups;
};

class UrEditOnForm : public ::testing::Test
{
protected:
    void SetUp() override { qor::Application::instance()->setMainForm(&host); }
    // Resets the main form so the application does not keep a pointer to this fixture's host after
    // it is destroyed.
    void TearDown() override { qor::Application::instance()->setMainForm(nullptr); }
    HostWindow host;
};

TEST_F(UrEditOnForm, F2AndTheSideButtonOpenTheLookupForTheirOwnField)
{
    TfrmLookupProbe form(nullptr);
    form.AfterConstruction();
    auto *debit = new TurDBButtonEdit(&form);
    auto *credit = new TurDBButtonEdit(&form);
    int top = 19;
    for (TurDBButtonEdit *edit : {debit, credit}) {
        // The two edits are bound to different fields, so the lookup can show which field it was
        // asked for.
        edit->setDataField(edit == debit ? QStringLiteral("JDF002") : QStringLiteral("JDF006"));
        edit->SetBounds(96, top, 72, 20);
        edit->SetButtonGlyphIndex(1);
        edit->SetHotKey(113);
        // OnDialog is set through the published property by name, with a handler that calls the
        // form's urDBButtonEditDialog.
        SetMethodPropByName(edit, QStringLiteral("OnDialog"),
                            qor::MethodRef::of(TNotifyEvent(
                                [&form](QObject *sender) { form.urDBButtonEditDialog(sender); })));
        top += 25;
    }
    form.resize(400, 200);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    debit->setFocus();
    QTest::keyClick(debit, Qt::Key_F2);
    // Clicking the second edit's button while the first holds focus must still report the second
    // edit, with the same key 113 as F2, and move the focus to it.
    clickButton(credit->Button()); // the focus is still in the first edit
    ASSERT_EQ(form.lookups.size(), 2);
    EXPECT_EQ(form.lookups[0], qMakePair(113, static_cast<QWidget *>(debit)));
    EXPECT_EQ(form.lookups[1], qMakePair(113, static_cast<QWidget *>(credit)));
    EXPECT_TRUE(credit->hasFocus());
    // Reading DataField by name from the recorded control confirms the lookup received the edit
    // bound to JDF006.
    EXPECT_EQ(GetStrPropByName(form.lookups[1].second, QStringLiteral("DataField")),
              QStringLiteral("JDF006"));
}

// --- the published names the framework's lookups use, spelled exactly

TEST(UrEditPublished, EveryNameTheFrameworkLooksUpIsPublishedExactly)
{
    QWidget panel;
    // The controls are children of panel and are destroyed with it at the end of the test.
    const std::pair<QObject *, QStringList> cases[] = {
        {new TurDBEdit(&panel),
         {"DataSource", "DataField", "Caption", "LabelColor", "LabelPosition", "LabelSpacing",
          "Color", "ReadOnly", "Enabled", "Visible"}},
        {new TurDBButtonEdit(&panel),
         {"DataSource", "DataField", "Caption", "LabelColor", "LabelPosition", "LabelSpacing",
          "ButtonGlyphIndex", "ButtonSpacing", "OnDialog", "HotKey", "Color", "ReadOnly", "OnExit",
          "OnEnter"}},
        {new TurDBText(&panel),
         {"DataSource", "DataField", "Caption", "LabelColor", "LabelPosition", "LabelSpacing",
          "Color", "AutoSize", "BevelKind", "ShowAccelChar"}},
        {new TurMaskEdit(&panel),
         {"EditLabel", "LabelPosition", "LabelSpacing", "EditButton", "ButtonSpacing", "HotKey",
          "OnDialog", "ReadOnly", "Text", "EditMask", "Color", "EnteredText"}},
    };
    for (const auto &[control, names] : cases) {
        for (const QString &name : names)
            EXPECT_TRUE(HasPropByName(control, name))
                << control->metaObject()->className() << "." << name.toStdString();
    }
    // The base window's hot-key lookup reads the real value.
    auto *edit = new TurDBButtonEdit(&panel);
    edit->SetHotKey(113);
    // Read as an ordinal through the property routines, HotKey gives the value set by SetHotKey.
    // An OnDialog never assigned reads as empty.
    EXPECT_EQ(GetOrdPropByName(edit, QStringLiteral("HotKey")), 113);
    EXPECT_TRUE(GetMethodPropByName(edit, QStringLiteral("OnDialog")).isEmpty());
}

TEST(UrEditPublished, StylingFindsTheColourAndLabelOfRealControls)
{
    qor::test::AccountData data;
    QWidget form;
    auto *edit = new TurDBButtonEdit(&form);
    edit->setObjectName(QStringLiteral("edCODE"));
    edit->setDataSource(&data.source);
    edit->setDataField(QStringLiteral("CODE"));
    auto *name = new TurDBText(&form);
    name->setObjectName(QStringLiteral("txtNAME"));
    name->SetDataSource(&data.source);
    name->SetDataField(QStringLiteral("NAME"));
    auto *mask = new TurMaskEdit(&form);
    mask->setObjectName(QStringLiteral("meDate"));
    for (QObject *o :
         {static_cast<QObject *>(edit), static_cast<QObject *>(name), static_cast<QObject *>(mask)})
        qor::setOwner(o, &form);
    // Marks CODE as a key field, so its edit takes the first colour passed to ColorDataControls.
    data.field("CODE")->setProviderFlags(data.field("CODE")->providerFlags() |
                                         qor::ProviderFlag::InKey);

    ColorDataControls(&form, &data.source, QColor(255, 255, 0), QColor(0, 255, 255));
    auto scheme = [](const char *entry) { return qor::schemeColor(QString::fromLatin1(entry)); };
    // The key field's edit: key colour, key font colour, label in the form's font colour.
    EXPECT_EQ(edit->color(), QColor(255, 255, 0));
    EXPECT_EQ(edit->fontColor().rgb(), scheme("KeyFieldFontColor").rgb());
    EXPECT_EQ(edit->LabelColor(), scheme("FontColor"));
    // The name text: the form's colour, its label and the related-field font colour.
    EXPECT_EQ(name->color(), scheme("FormColor"));
    EXPECT_EQ(name->LabelColor(), scheme("FontColor"));
    EXPECT_EQ(name->fontColor().rgb(), scheme("RelativeFieldFontColor").rgb());

    // StyleForm runs after ColorDataControls and gives the unbound mask edit the common field
    // colours.
    StyleForm(&form);
    // The unbound mask edit is styled as an edit.
    EXPECT_EQ(mask->color(), scheme("CommonFieldColor"));
    EXPECT_EQ(mask->fontColor().rgb(), scheme("CommonFieldFontColor").rgb());
}

} // namespace
