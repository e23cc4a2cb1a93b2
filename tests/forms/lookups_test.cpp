/*
 * Exercises the base window's lookup helpers against a test host that records every window call
 * and request and answers from set replies or its database. Covered here: choosing a lookup window
 * from a target, form class and program; opening a lookup with F2 or an edit's side button and
 * spreading the tab-separated reply over controls; coded queries joined into rows; program calls
 * carrying caller keys and parameters; and the data module's lookup and paste. The fixture builds
 * a window with a data-aware code edit bound to one appended row and a plain name edit. It gives
 * the window a context, activates it and types "11" into the code, then clears the host's records
 * so each test sees only its own calls.
 */
#include "data/dm_radical.h"
#include "forms/frm_radical.h"
#include "hostapp/core/test_host.h"
#include "platform/core/components.h"
#include "platform/core/exceptions.h"
#include "platform/data/client_data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using qor::host::TestHost;

namespace
{

// A data-aware button edit as the labelled controls publish it: the side button asks the
// window for the edit's dialog.
class TurDBButtonEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QObject *DataSource MEMBER dataSource)
    Q_PROPERTY(QString DataField MEMBER dataField)
    Q_PROPERTY(int HotKey MEMBER hotkey)
public:
    // Makes the form the owner and adds a side button that never takes focus. A click hands this
    // edit to the form's dialog method, which opens the same lookup as F2 and leaves focus on this
    // edit, as the side-button test shows.
    explicit TurDBButtonEdit(TfrmRadical *form) : QLineEdit(form)
    {
        qor::setOwner(this, form);
        button = new QToolButton(this);
        button->setText(QStringLiteral("…"));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this,
                [this, form] { form->urDBButtonEditDialog(this); });
    }
    // Published as DataSource and DataField, so SetControlValue writes into the bound field rather
    // than the edit's text, as the SetControlValue test shows with CODE.
    QObject *dataSource = nullptr;
    QString dataField;
    // Published as HotKey and starts at the form's F2 code, which is the key the F2 test presses.
    int hotkey = TfrmRadical::vkF2;
    QToolButton *button = nullptr;
};

// Has a Caption property and no text or data binding, so SetControlValue can only write it through
// Caption.
class TCaptionOnly : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER caption)
public:
    QString caption;
};

// A window with an account code and its name: F2 on the code opens the account lookup and
// hands the pick to the code and name fields.
class TfrmLkp01 : public TfrmRadical
{
    Q_OBJECT
public:
    // Builds a one-row dataset with CODE (size 10) and NAME (size 20) and leaves the row in append
    // state so its fields can be written. The code edit binds to CODE through the data source,
    // while the name edit stays unbound. The first piece of a result therefore lands in a field,
    // and the second in plain text.
    explicit TfrmLkp01(QObject *owner) : TfrmRadical(owner)
    {
        rows = new qor::ClientDataSet(this);
        rows->fieldDefs().add(QStringLiteral("CODE"), qor::FieldType::String, 10);
        rows->fieldDefs().add(QStringLiteral("NAME"), qor::FieldType::String, 20);
        rows->createDataSet();
        rows->append();
        source = new qor::DataSource(this);
        source->setDataSet(rows);
        code = new TurDBButtonEdit(this);
        code->dataSource = source;
        code->dataField = QStringLiteral("CODE");
        code->setGeometry(10, 10, 120, 22);
        name = new QLineEdit(this);
        name->setGeometry(10, 40, 120, 22);
        qor::setOwner(name, this);
    }
    // Ignores the key value and returns at once unless the code edit is the active control, so F2
    // in the name edit opens nothing. It asks for code set 001 of VMKNDA with one parameter value
    // and two return fields, single selection, and splits the reply over code and name.
    void OnLookupKey(quint16 &key, QWidget *activeControl) override
    {
        (void)key;
        if (activeControl != code)
            return;
        QString result;
        OpenLookup(QStringLiteral("VMKNDA"), QStringLiteral("001"), {QStringLiteral("1")},
                   {QStringLiteral("NDA001"), QStringLiteral("NDA002")}, false, result);
        // When the lookup is cancelled, result stays empty and neither control changes, as the
        // cancel test checks.
        DistributeLookupResult(result, code, name);
    }

    qor::ClientDataSet *rows = nullptr;
    qor::DataSource *source = nullptr;
    TurDBButtonEdit *code = nullptr;
    QLineEdit *name = nullptr;
};

// The program name reappears as _Parent in program calls, and the rights text appears verbatim as
// MPowerKind in lookup parameters and as _ParentLimit in program calls.
const QString kContext =
    QStringLiteral("<QOR><UsrInfo ID=\"U001\"/><AppInfo Name=\"RVTPX42\" Caption=\"進口常用分錄\" "
                   "AppPower=\"TTFTTTTTTT\"/></QOR>");

struct LookupFixture : ::testing::Test {
    TestHost host;
    std::unique_ptr<TfrmLkp01> form;
    void SetUp() override
    {
        // Built without an owner; the unique_ptr destroys it after each test.
        form = std::make_unique<TfrmLkp01>(nullptr);
        form->SetMetaphor(kContext);
        form->show();
        QApplication::setActiveWindow(form.get());
        // Waiting for activation lets setFocus and the simulated keys reach the code edit.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->code->setFocus();
        // This text becomes the Value element at the end of the lookup parameters.
        form->code->setText(QStringLiteral("11"));
        // Discards whatever the setup recorded, so formCalls and the request log hold only the
        // test's own calls.
        host.clearRecords();
    }
};

} // namespace

// Each row gives a target, form class, program and the expected window. A dash followed by a name
// picks that window outright, while a bare trailing dash falls back to the table rule. Target
// matching is case-sensitive, so lower-case qordea gets the common window. QORDGA chooses by
// whether the program starts with RVT in any letter case. For QORDFA and QORDHA, two class names
// that differ only in case pick the same window.
TEST(LookupWindowName, FollowsTheTableRulesUnlessAWindowIsNamed)
{
    struct Case {
        const char *target, *formClass, *program, *window;
    } cases[] = {
        {"QORDEA", "TfrmRvtpx42", "RVTPX42", "UWgoods"},
        {"QORDFA-UWspecial", "TfrmDSVab", "RVTPX42", "UWspecial"},
        {"QORDFA", "TfrmDSVab", "X", "UWDsvcust"},
        {"QORDHA", "TfrmdsvAB", "X", "UWDsvcust"},
        {"QORDHA", "TfrmRvtpx42", "X", "UWcust"},
        {"QORDGA", "TfrmRvtpx42", "rvtpx42", "UWSUPPLY-RVT"},
        {"QORDGA", "TfrmRvtpx42", "RvTzz", "UWSUPPLY-RVT"},
        {"QORDGA", "TfrmRvtpx42", "NWF01", "UWsupply"},
        {"GOFFJA", "TfrmRvtpx42", "X", "UWPARTNER"},
        {"qordea", "TfrmRvtpx42", "X", "UWcommon"},
        {"VMKNDA", "TfrmRvtpx42", "X", "UWcommon"},
        {"QORDEA-", "TfrmRvtpx42", "X", "UWgoods"},
    };
    for (const Case &c : cases) {
        // Labels any failure with the row's target.
        SCOPED_TRACE(c.target);
        EXPECT_EQ(TfrmRadical::LookupWindowName(QString::fromUtf8(c.target),
                                                QString::fromUtf8(c.formClass),
                                                QString::fromUtf8(c.program)),
                  QString::fromUtf8(c.window));
    }
}

TEST_F(LookupFixture, F2OpensTheLookupWithItsParametersAndFillsTheFields)
{
    // The reply uses \r between rows and \t between fields; only the first row is used.
    host.setFormAnswer(QStringLiteral("UWcommon"), QStringLiteral("1101\t現金\r1102\t零用金"));
    QTest::keyClick(form->code, Qt::Key_F2);
    ASSERT_EQ(host.formCalls().size(), 1);
    EXPECT_EQ(host.formCalls().front().formName, "UWcommon");
    EXPECT_EQ(host.formCalls().front().flag, 1);
    // Each value sits in CDATA, and each list item ends with a tab, so one parameter "1" gives
    // "1\t". The flag is written as False, and the context's rights text and the edit's text "11"
    // follow.
    EXPECT_EQ(host.formCalls().front().params,
              "<TableName><![CDATA[VMKNDA]]></TableName><SeqID><![CDATA[001]]></SeqID>"
              "<ParamValues><![CDATA[1\t]]></ParamValues>"
              "<ReturnFields><![CDATA[NDA001\tNDA002\t]]></ReturnFields>"
              "<MultiSelected><![CDATA[False]]></MultiSelected>"
              "<MPowerKind><![CDATA[TTFTTTTTTT]]></MPowerKind><Value><![CDATA[11]]></Value>");
    // The first row only: the code into its field, the name into the plain edit.
    EXPECT_EQ(form->rows->fieldByName(QStringLiteral("CODE"))->asString(), "1101");
    EXPECT_EQ(form->name->text(), "現金");
}

// Focus starts on the name edit, where OnLookupKey would do nothing. The click still opens the
// lookup, and afterwards the code edit holds focus.
TEST_F(LookupFixture, TheSideButtonOpensTheSameLookup)
{
    host.setFormAnswer(QStringLiteral("UWcommon"), QStringLiteral("1103\t銀行存款"));
    form->name->setFocus();
    QTest::mouseClick(form->code->button, Qt::LeftButton);
    ASSERT_EQ(host.formCalls().size(), 1);
    EXPECT_EQ(host.formCalls().front().formName, "UWcommon");
    EXPECT_TRUE(form->code->hasFocus());
    EXPECT_EQ(form->rows->fieldByName(QStringLiteral("CODE"))->asString(), "1103");
    EXPECT_EQ(form->name->text(), "銀行存款");
}

TEST_F(LookupFixture, ACancelledLookupChangesNothing)
{
    form->rows->fieldByName(QStringLiteral("CODE"))->setText(QStringLiteral("2101"));
    form->name->setText(QStringLiteral("應付帳款"));
    // The empty text with 0 as the third argument gives a cancelled answer.
    host.setFormAnswer(QStringLiteral("UWcommon"), QString(), 0);
    QTest::keyClick(form->code, Qt::Key_F2);
    ASSERT_EQ(host.formCalls().size(), 1);
    EXPECT_EQ(form->rows->fieldByName(QStringLiteral("CODE"))->asString(), "2101");
    EXPECT_EQ(form->name->text(), "應付帳款");
}

// Rows are joined with \r and fields with \t, with no separator after the last field or row. For
// example, two matching rows of three fields give "1101\t…\tD\r1102\t…\tD".
TEST_F(LookupFixture, CodedQueryGivesTheReturnFieldsOfEveryRowWithoutATrailingSeparator)
{
    QString result;
    form->QueryCodeValues(
        QStringLiteral("VMKNDA"), QStringLiteral("002"), {QStringLiteral("1")},
        {QStringLiteral("NDA001"), QStringLiteral("NDA002"), QStringLiteral("NDA004")},
        QStringLiteral("NDA001 in ('1101', '1102')"), result);
    EXPECT_EQ(result, "1101\t現金\tD\r1102\t零用金\tD");
    // A field the reply lacks keeps its place as an empty piece.
    form->QueryCodeValues(
        QStringLiteral("VMKNDA"), QStringLiteral("001"), {},
        {QStringLiteral("NDA001"), QStringLiteral("NOPE"), QStringLiteral("NDA002")},
        QStringLiteral("NDA001 = '1101'"), result);
    EXPECT_EQ(result, "1101\t\t現金");
    ASSERT_FALSE(host.requestLog().entries().isEmpty());
    // With no parameter values, the logged request has an empty Values element, MaxRows -1, an
    // empty OrderBy and the filter in CDATA.
    EXPECT_EQ(host.requestLog().entries().back().request,
              "<QOR><Code Name=\"VMKNDA\" ID=\"001\" MaxRows=\"-1\" OrderBy=\"\"/>"
              "<Filter><![CDATA[NDA001 = '1101']]></Filter><Values></Values></QOR>");
}

// Both an empty match and a reply with the table-missing marker overwrite the earlier "stale" text
// with an empty result.
TEST_F(LookupFixture, NothingFoundAndTheMissingTableMarkerGiveAnEmptyResult)
{
    QString result = QStringLiteral("stale");
    form->QueryCodeValues(QStringLiteral("VMKNDA"), QStringLiteral("001"), {},
                          {QStringLiteral("NDA001"), QStringLiteral("NDA002")},
                          QStringLiteral("NDA001 = '9999'"), result);
    EXPECT_EQ(result, "");
    // Dropping the table makes the host's reply carry the marker checked below.
    QSqlQuery(host.database()).exec(QStringLiteral("DROP TABLE VMKNDA"));
    result = QStringLiteral("stale");
    form->QueryCodeValues(QStringLiteral("VMKNDA"), QStringLiteral("001"), {},
                          {QStringLiteral("NDA001"), QStringLiteral("NDA002")}, QString(), result);
    ASSERT_TRUE(host.requestLog().entries().back().reply.contains("TABLE NO EXIST"));
    EXPECT_EQ(result, "");
}

// A parameter value containing quotes and SQL text goes into Value1 as plain text, and the table
// keeps its rows afterwards, so the text only took part as a compared value.
TEST_F(LookupFixture, ValuesWithQuotesAndSqlReachTheDatabaseOnlyAsValues)
{
    const QString attack = QStringLiteral("1' OR '1'='1'; DELETE FROM VMKNDA; --");
    QString result = QStringLiteral("stale");
    form->QueryCodeValues(QStringLiteral("VMKNDA"), QStringLiteral("002"), {attack},
                          {QStringLiteral("NDA001")}, QString(), result);
    EXPECT_EQ(result, "");
    EXPECT_TRUE(host.requestLog().entries().back().request.contains(
        "<Value1>1' OR '1'='1'; DELETE FROM VMKNDA; --</Value1>"));
    QSqlQuery count(host.database());
    ASSERT_TRUE(count.exec(QStringLiteral("SELECT COUNT(*) FROM VMKNDA")) && count.next());
    // The host's table holds more than ten rows, so a count above ten shows none were deleted.
    EXPECT_GT(count.value(0).toInt(), 10);

    // A typed value with quotes travels to the lookup window inside its CDATA unchanged.
    form->code->setText(QStringLiteral("x'); DROP TABLE VMKNDA; --"));
    // A cancelled answer leaves the fields as they are.
    host.setFormAnswer(QStringLiteral("UWcommon"), QString(), 0);
    QTest::keyClick(form->code, Qt::Key_F2);
    EXPECT_TRUE(host.formCalls().back().params.endsWith(
        "<Value><![CDATA[x'); DROP TABLE VMKNDA; --]]></Value>"));
}

// The parameters open with the caller program and rights taken from the context. Then come a key
// count, 0 when no keys are given, a parameter count and numbered values. The host's reply text
// comes back as result.
TEST_F(LookupFixture, CallProgramWritesCallerKeysAndParametersInOrder)
{
    host.setFormAnswer(QStringLiteral("qorgc30"), QStringLiteral("done"));
    QString result;
    form->CallProgramWithParams(QStringLiteral("qorgc30"),
                                {QStringLiteral("RVTPX42"), QStringLiteral("進口常用分錄")},
                                result);
    EXPECT_EQ(result, "done");
    ASSERT_EQ(host.formCalls().size(), 1);
    EXPECT_EQ(host.formCalls().back().formName, "qorgc30");
    EXPECT_EQ(host.formCalls().back().params,
              "<_Parent><![CDATA[RVTPX42]]></_Parent><_ParentLimit><![CDATA[TTFTTTTTTT]]>"
              "</_ParentLimit><_KeyCount><![CDATA[0]]></_KeyCount><_ParamCount><![CDATA[2]]>"
              "</_ParamCount><_ParamValue1><![CDATA[RVTPX42]]></_ParamValue1><_ParamValue2>"
              "<![CDATA[進口常用分錄]]></_ParamValue2>");

    // One key name with two key values: only as many values as there are names are used, so
    // "extra" is dropped and _KeyCount is 1. Each name and value pair is numbered together before
    // the parameters.
    form->CallProgram(QStringLiteral("RVTPR01"), {QStringLiteral("JDF001")},
                      {QStringLiteral("A1"), QStringLiteral("extra")}, {QStringLiteral("0")},
                      result);
    EXPECT_EQ(host.formCalls().back().params,
              "<_Parent><![CDATA[RVTPX42]]></_Parent><_ParentLimit><![CDATA[TTFTTTTTTT]]>"
              "</_ParentLimit><_KeyCount><![CDATA[1]]></_KeyCount><_KeyName1><![CDATA[JDF001]]>"
              "</_KeyName1><_KeyValue1><![CDATA[A1]]></_KeyValue1><_ParamCount><![CDATA[1]]>"
              "</_ParamCount><_ParamValue1><![CDATA[0]]></_ParamValue1>");
}

// Two key names but one value raises qor::Exception before any window call is made.
TEST_F(LookupFixture, CallProgramWithTooFewKeyValuesSendsNothing)
{
    QString result;
    EXPECT_THROW(form->CallProgram(QStringLiteral("RVTPR01"),
                                   {QStringLiteral("JDF001"), QStringLiteral("JDF002")},
                                   {QStringLiteral("A1")}, {}, result),
                 qor::Exception);
    EXPECT_TRUE(host.formCalls().isEmpty());
}

// SetControlValue returns false for a null control. Otherwise it writes the bound field of a
// data-aware edit, the text of a plain edit, or the Caption of an object that has only that
// property, and returns true.
TEST_F(LookupFixture, SetControlValueReachesFieldTextOrCaption)
{
    EXPECT_FALSE(TfrmRadical::SetControlValue(nullptr, QStringLiteral("x")));
    EXPECT_TRUE(TfrmRadical::SetControlValue(form->code, QStringLiteral("5101")));
    EXPECT_EQ(form->rows->fieldByName(QStringLiteral("CODE"))->asString(), "5101");
    EXPECT_TRUE(TfrmRadical::SetControlValue(form->name, QStringLiteral("銷貨成本")));
    EXPECT_EQ(form->name->text(), "銷貨成本");
    TCaptionOnly label;
    EXPECT_TRUE(TfrmRadical::SetControlValue(&label, QStringLiteral("標題")));
    EXPECT_EQ(label.caption, "標題");
}

// A one-piece result sets only the first control, so the name keeps "keep". An empty result
// changes nothing, so CODE stays 1101.
TEST_F(LookupFixture, DistributeWithOnePieceFillsOnlyTheFirstControl)
{
    form->name->setText(QStringLiteral("keep"));
    form->DistributeLookupResult(QStringLiteral("1101"), form->code, form->name);
    EXPECT_EQ(form->rows->fieldByName(QStringLiteral("CODE"))->asString(), "1101");
    EXPECT_EQ(form->name->text(), "keep");
    form->DistributeLookupResult(QString(), form->code, form->name);
    EXPECT_EQ(form->rows->fieldByName(QStringLiteral("CODE"))->asString(), "1101");
}

// The module is owned by the form, and its master dataset gets fields A, B and C and one appended
// row. LookupValue returns the same joined format as QueryCodeValues. PasteRowsInto maps pieces to
// fields by position, and a null field skips its piece. So the name goes nowhere, B stays empty
// and the third piece D reaches C.
TEST_F(LookupFixture, TheDataModuleLooksUpThroughItsWindowAndPastesIntoGivenFields)
{
    auto *module = new TdmRadical(form.get());
    qor::ClientDataSet *master = module->cdsMaster();
    master->fieldDefs().add(QStringLiteral("A"), qor::FieldType::String, 10);
    master->fieldDefs().add(QStringLiteral("B"), qor::FieldType::String, 20);
    master->fieldDefs().add(QStringLiteral("C"), qor::FieldType::String, 20);
    master->createDataSet();
    master->append();
    QString result;
    module->LookupValue(
        QStringLiteral("VMKNDA"), QStringLiteral("002"), {QStringLiteral("1")},
        {QStringLiteral("NDA001"), QStringLiteral("NDA002"), QStringLiteral("NDA004")},
        QStringLiteral("NDA001 = '1103'"), result);
    ASSERT_EQ(result, "1103\t銀行存款\tD");
    module->PasteRowsInto(result, master->fieldByName(QStringLiteral("A")), nullptr,
                          master->fieldByName(QStringLiteral("C")));
    EXPECT_EQ(master->fieldByName(QStringLiteral("A"))->asString(), "1103");
    EXPECT_EQ(master->fieldByName(QStringLiteral("B"))->asString(), "");
    EXPECT_EQ(master->fieldByName(QStringLiteral("C"))->asString(), "D");
}

#include "lookups_test.moc"
