// Lookups from the real labelled button edits and the real grid, answered by the test host.
#include "controls/ur_db_grid.h"
#include "controls/ur_edit.h"
#include "forms/frm_radical.h"
#include "host/property_routines.h"
#include "hostapp/core/test_host.h"
#include "platform/core/method_ref.h"
#include "platform/data/client_data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"

#include <QTest>
#include <gtest/gtest.h>

using qor::host::TestHost;

namespace
{

// An entry window: two account codes with lookup buttons, the first one's name beside it,
// and a grid of the same record.
class TfrmLkp02 : public TfrmRadical
{
    Q_OBJECT
public:
    // Builds one record (JDF001 A01, JDF009 21, JDF002 and NAME2 empty) behind a shared
    // DataSource, so the edits, the name edit and the grid all show and change the same row.
    TfrmLkp02() : TfrmRadical(nullptr)
    {
        SetMetaphor(QStringLiteral("<QOR><UsrInfo ID=\"U001\"/><AppInfo Name=\"RVTPX42\" "
                                   "Caption=\"進口常用分錄\" AppPower=\"TTTTTTTTTT\"/></QOR>"));
        rows = new qor::ClientDataSet(this);
        for (const char *field : {"JDF001", "JDF002", "NAME2", "JDF009"})
            rows->fieldDefs().add(QString::fromLatin1(field), qor::FieldType::String, 20);
        rows->createDataSet();
        rows->append();
        rows->fieldByName(QStringLiteral("JDF001"))->setAsString(QStringLiteral("A01"));
        rows->fieldByName(QStringLiteral("JDF009"))->setAsString(QStringLiteral("21"));
        rows->post();
        source = new qor::DataSource(this);
        source->setDataSet(rows);
        int top = 10;
        // Both edits get the same setup, 30 pixels apart. OnDialog is wired to
        // urDBButtonEditDialog, so a button click takes the same path as pressing the edit's F2
        // hotkey.
        for (TurDBButtonEdit **edit : {&debit, &payable}) {
            *edit = new TurDBButtonEdit(this);
            (*edit)->setDataSource(source);
            (*edit)->SetBounds(90, top, 90, 22);
            (*edit)->SetButtonGlyphIndex(1);
            (*edit)->SetHotKey(vkF2);
            SetMethodPropByName(*edit, QStringLiteral("OnDialog"),
                                qor::MethodRef::of(TNotifyEvent(
                                    [this](QObject *sender) { urDBButtonEditDialog(sender); })));
            top += 30;
        }
        debit->setDataField(QStringLiteral("JDF002"));
        payable->setDataField(QStringLiteral("JDF009"));
        name = new TurDBEdit(this);
        name->setDataSource(source);
        name->setDataField(QStringLiteral("NAME2"));
        name->SetBounds(200, 10, 120, 22);
        grid = new TurDBGrid(this);
        grid->setDataSourceObject(source);
        grid->setGeometry(10, 80, 380, 120);
        resize(400, 220);
    }
    // Walks up from the focused widget to the nearest known control, so focus inside the grid's
    // editor or an edit's inner widget still resolves. Focus anywhere else does nothing.
    void OnLookupKey(quint16 &, QWidget *activeControl) override
    {
        QWidget *control = activeControl;
        while (control && control != debit && control != payable && control != grid)
            control = control->parentWidget();
        QString result;
        // The grid test expects this lookup to reach the host as form UWaccount with table VMKNDA;
        // its result is not distributed.
        if (control == grid) {
            OpenLookup(QStringLiteral("VMKNDA-UWaccount"), QStringLiteral("001"), {},
                       {QStringLiteral("NDA001")}, false, result);
            return;
        }
        if (!control)
            return;
        // Debit uses sequence 002 and payable 001, as the first test checks in the SeqID
        // parameter.
        OpenLookup(QStringLiteral("VMKNDA"),
                   control == debit ? QStringLiteral("002") : QStringLiteral("001"), {},
                   {QStringLiteral("NDA001"), QStringLiteral("NDA002")}, false, result);
        // For the tab-separated answer "5125\t進貨", the first value goes to the control's field and
        // the second to the name edit. Payable passes no name edit, so NAME2 keeps 進貨.
        DistributeLookupResult(result, control, control == debit ? name : nullptr);
    }
    qor::ClientDataSet *rows = nullptr;
    qor::DataSource *source = nullptr;
    TurDBButtonEdit *debit = nullptr;
    TurDBButtonEdit *payable = nullptr;
    TurDBEdit *name = nullptr;
    TurDBGrid *grid = nullptr;
};

// Reads the current record, where the edits' lookups write their results.
QString field(TfrmLkp02 &form, const char *name)
{
    return form.rows->fieldByName(QString::fromLatin1(name))->asString();
}

} // namespace

TEST(LookupsOnTheControls, F2AndTheSideButtonOpenTheLookupOfTheirOwnFieldAndFillIt)
{
    TestHost host;
    TfrmLkp02 form;
    form.AfterConstruction();
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    host.setFormAnswer(QStringLiteral("UWcommon"), QStringLiteral("5125\t進貨"));
    form.debit->setFocus();
    // The typed text, 51, is what the lookup must send as its Value.
    QTest::keyClicks(form.debit, QStringLiteral("51"));
    QTest::keyClick(form.debit, Qt::Key_F2);
    ASSERT_EQ(host.formCalls().size(), 1);
    EXPECT_TRUE(host.formCalls()[0].params.contains("<SeqID><![CDATA[002]]></SeqID>"));
    EXPECT_TRUE(host.formCalls()[0].params.endsWith("<Value><![CDATA[51]]></Value>"));
    EXPECT_EQ(field(form, "JDF002"), "5125");
    EXPECT_EQ(field(form, "NAME2"), "進貨");
    EXPECT_EQ(form.debit->text(), "5125");

    // The other edit's button, clicked while the focus is in the first one.
    host.setFormAnswer(QStringLiteral("UWcommon"), QStringLiteral("2142\t應付帳款"));
    // The click moves focus to payable, and the lookup sends that record's stored 21, not the
    // focused debit edit's text.
    QTest::mouseClick(form.payable->Button(), Qt::LeftButton, Qt::NoModifier,
                      form.payable->Button()->rect().center());
    ASSERT_EQ(host.formCalls().size(), 2);
    EXPECT_TRUE(form.payable->hasFocus());
    EXPECT_TRUE(host.formCalls()[1].params.contains("<SeqID><![CDATA[001]]></SeqID>"));
    EXPECT_TRUE(host.formCalls()[1].params.endsWith("<Value><![CDATA[21]]></Value>"));
    EXPECT_EQ(field(form, "JDF009"), "2142");
    EXPECT_EQ(field(form, "NAME2"), "進貨");

    // Cancelled: nothing changes.
    host.setFormAnswer(QStringLiteral("UWcommon"), QString(), 0);
    // The cancelled call still reaches the host, as the count of 3 shows, but both the field and
    // the edit keep 2142.
    QTest::keyClick(form.payable, Qt::Key_F2);
    EXPECT_EQ(host.formCalls().size(), 3);
    EXPECT_EQ(field(form, "JDF009"), "2142");
    EXPECT_EQ(form.payable->text(), "2142");
}

TEST(LookupsOnTheControls, InTheGridTheValueIsTheSelectedFieldsText)
{
    TestHost host;
    TfrmLkp02 form;
    form.AfterConstruction();
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.grid->setFocus();
    // Column 3 is the fourth defined field, JDF009, so its value 21 is what the grid's lookup must
    // send.
    form.grid->setCurrentIndex(form.grid->model()->index(0, 3));
    ASSERT_EQ(form.grid->selectedField()->fieldName(), "JDF009");
    host.setFormAnswer(QStringLiteral("UWaccount"), QString(), 0);
    QTest::keyClick(form.grid, Qt::Key_F2);
    ASSERT_EQ(host.formCalls().size(), 1);
    EXPECT_EQ(host.formCalls()[0].formName, "UWaccount");
    EXPECT_TRUE(host.formCalls()[0].params.startsWith("<TableName><![CDATA[VMKNDA]]></TableName>"));
    EXPECT_TRUE(host.formCalls()[0].params.endsWith("<Value><![CDATA[21]]></Value>"));
}

#include "lookups_controls_test.moc"
