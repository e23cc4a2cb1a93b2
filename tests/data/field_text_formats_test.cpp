/*
 * Drives TdmRadical's text handlers for date, time, percent, number and aggregate fields, its
 * FieldHasValue check and ShowMessageById. SetUp registers MessageHost as the main window, so the
 * module can ask it for message texts. It then gives the module TfrmFormats as owner, which
 * supplies the message-box caption and a decoder. Last, it builds an appended ClientDataSet whose
 * string fields ABC001 to ABC004 route their text and validate events to the module. The numeric
 * fields get their handlers inside the tests that use them.
 */
#include "data/dm_radical.h"
#include "data/field_text_formats.h"
#include "host/ur_decoder.h"
#include "platform/core/application.h"
#include "platform/core/exceptions.h"
#include "platform/data/client_data_set.h"
#include "platform/data/field.h"
#include "platform/data/field_classes.h"

#include <QHash>
#include <QWidget>
#include <gtest/gtest.h>

using namespace qor;

namespace
{

// The host's main window: answers message requests (kind 9) from a table.
class MessageHost : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(TLoadDataEvent OnLoadData READ onLoadData WRITE setOnLoadData)
public:
    MessageHost()
    {
        registerHostEventTypes();
        // Only message-kind requests are answered; an id missing from the table is recorded anyway
        // and gets an empty reply.
        m_onLoadData = [this](QObject *, int kind, const QString &request, QString &reply) {
            if (kind == TurDecoder::kindMessage) {
                asked.append(request);
                reply = messages.value(request);
            }
        };
    }
    TLoadDataEvent onLoadData() const { return m_onLoadData; }
    void setOnLoadData(const TLoadDataEvent &e) { m_onLoadData = e; }

    // Message id to text, filled by each test before the module asks.
    QHash<QString, QString> messages;
    // Every id asked for, in order, so tests can check which lookups happened.
    QStringList asked;

private:
    TLoadDataEvent m_onLoadData;
};

// The plug-in's window as the data module sees it.
class TfrmFormats : public QWidget, public TRadicalOwner
{
    Q_OBJECT
public:
    TfrmFormats()
    {
        // The window title is what message boxes show as their caption unless a caption is passed.
        setWindowTitle(QStringLiteral("進口常用分錄"));
        m_decoder = new TurDecoder(this);
    }
    TurDecoder *Decoder() const override { return m_decoder; }
    // Mode 0 is neither the add nor the modify case.
    int Mode() const override { return 0; }
    void WriteUsageLog(const QStringList &) override {}

private:
    TurDecoder *m_decoder;
};

class FieldTextFormats : public ::testing::Test
{
public:
    void SetUp() override
    {
        Application::instance()->setMainForm(&host);
        Application::instance()->clearBoxLogs();
        // Message boxes are answered OK by default, so any box a test does not expect still
        // returns.
        Application::instance()->setMessageBoxResponder(
            [](const MessageBoxRequest &) { return int(idOk); });
        form = std::make_unique<TfrmFormats>();
        module = new TdmRadical(form.get());

        cds = std::make_unique<ClientDataSet>();
        cds->setObjectName("cdsMaster");
        auto &defs = cds->fieldDefs();
        defs.add("ABC001", FieldType::String, 8);
        defs.add("ABC002", FieldType::String, 6);
        defs.add("ABC003", FieldType::String, 4);
        defs.add("ABC004", FieldType::String, 4);
        defs.add("ABC005", FieldType::Float);
        defs.add("ABC006", FieldType::Integer);
        // A BCD field with precision 13 and scale 4 covers the third numeric class in the bounds
        // test.
        auto &bcd = defs.add("ABC007", FieldType::BCD);
        bcd.precision = 13;
        bcd.scale = 4;
        cds->createDataSet();
        date = cds->fieldByName("ABC001");
        month = cds->fieldByName("ABC002");
        year = cds->fieldByName("ABC003");
        time = cds->fieldByName("ABC004");
        real = cds->fieldByName("ABC005");
        whole = cds->fieldByName("ABC006");
        exact = cds->fieldByName("ABC007");
        // The three fields share the date handlers; their sizes 8, 6 and 4 match the stored forms
        // yyyyMMdd, yyyyMM and yyyy.
        for (Field *f : {date, month, year}) {
            f->setOnGetText(
                [this](Field *s, QString &t, bool d) { module->DateFieldGetText(s, t, d); });
            f->setOnSetText([this](Field *s, const QString &t) { module->DateFieldSetText(s, t); });
            f->setOnValidate([this](Field *s) { module->DateFieldValidate(s); });
        }
        time->setOnGetText(
            [this](Field *s, QString &t, bool d) { module->TimeFieldGetText(s, t, d); });
        time->setOnSetText([this](Field *s, const QString &t) { module->TimeFieldSetText(s, t); });
        time->setOnValidate([this](Field *s) { module->TimeFieldValidate(s); });
        // The record is appended so the fields are being edited, which is the only state in which
        // validation runs.
        cds->append();
    }
    void TearDown() override
    {
        // The responder and main form are process-wide, so they are reset before the next test.
        Application::instance()->setMessageBoxResponder({});
        Application::instance()->setMainForm(nullptr);
    }

    MessageHost host;
    std::unique_ptr<TfrmFormats> form;
    TdmRadical *module = nullptr;
    std::unique_ptr<ClientDataSet> cds;
    Field *date = nullptr, *month = nullptr, *year = nullptr, *time = nullptr;
    Field *real = nullptr, *whole = nullptr, *exact = nullptr;
};

} // namespace

TEST_F(FieldTextFormats, DatesShowInTheChosenCalendarAndSeparator)
{
    struct Case {
        // A pointer to member lets one table of cases pick which of the fixture's fields to use.
        Field *FieldTextFormats::*field;
        QString stored;
        bool minguo;
        QString separator;
        QString shown;
    };
    const QList<Case> cases = {
        {&FieldTextFormats::date, "20240315", true, "/", "113/03/15"},
        {&FieldTextFormats::date, "20240315", false, "-", "2024-03-15"},
        {&FieldTextFormats::month, "200501", false, "-", "2005-01"},
        {&FieldTextFormats::year, "2005", true, "/", "094"},
        {&FieldTextFormats::date, "", true, "/", ""},
    };
    for (const Case &c : cases) {
        module->MinguoCalendar = c.minguo;
        module->DateSeparatorSetting = c.separator;
        Field *f = this->*c.field;
        // Validation is removed so each stored string is set directly, whatever the field.
        f->setOnValidate({});
        f->setAsString(c.stored);
        EXPECT_EQ(f->displayText(), c.shown) << c.stored.toStdString();
        // The edit text uses the same format as the display text.
        EXPECT_EQ(f->text(), c.shown) << c.stored.toStdString();
    }
    // A cleared field is null and shows nothing.
    date->clear();
    EXPECT_TRUE(date->isNull());
    EXPECT_EQ(date->displayText(), "");
}

TEST_F(FieldTextFormats, TypedDatesAreStoredAsGregorianDigits)
{
    struct Case {
        QString typed;
        bool minguo;
        QString stored;
    };
    const QList<Case> cases = {
        {"113/03/15", true, "20240315"},
        {"094/01/05", true, "20050105"},
        {"2024-03-15", false, "20240315"},
        {"20240229", false, "20240229"},
    };
    for (const Case &c : cases) {
        module->MinguoCalendar = c.minguo;
        date->setText(c.typed);
        EXPECT_EQ(date->asString(), c.stored) << c.typed.toStdString();
    }
}

TEST_F(FieldTextFormats, InvalidDateDigitsAreRefusedSilently)
{
    // A valid starting value is needed so each refusal can be checked as leaving it unchanged.
    date->setText("20240315");
    struct Case {
        QString typed;
        bool accepted;
    };
    const QList<Case> cases = {
        {"20240230", false}, {"20241301", false}, {"2024031", false},
        {"20240229", true},  {"20230228", true},  {"", true},
    };
    for (const Case &c : cases) {
        const QString before = date->asString();
        bool aborted = false;
        try {
            date->setAsString(c.typed);
        } catch (const EAbort &) {
            aborted = true;
        }
        EXPECT_EQ(aborted, !c.accepted) << c.typed.toStdString();
        EXPECT_EQ(date->asString(), c.accepted ? c.typed : before) << c.typed.toStdString();
    }
    // Date refusals raise EAbort but never show a box.
    EXPECT_TRUE(Application::instance()->messageBoxLog().isEmpty());
    month->setAsString("202402");
    // The month field applies the same month check to its six digits.
    EXPECT_THROW(month->setAsString("202413"), EAbort);
    EXPECT_EQ(month->asString(), "202402");
}

TEST_F(FieldTextFormats, TimesShowWithAColonAndAreStoredAsFourDigits)
{
    time->setOnValidate({});
    struct Case {
        QString typed;
        QString stored;
        QString shown;
    };
    const QList<Case> cases = {
        {"09:30", "0930", "09:30"},
        {"0930", "0930", "09:30"},
        {"23:59", "2359", "23:59"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        time->setText(c.typed);
        EXPECT_EQ(time->asString(), c.stored) << c.typed.toStdString();
        EXPECT_EQ(time->displayText(), c.shown) << c.typed.toStdString();
    }
    // Only the first colon is removed, so 1:2:3 becomes 12:3.
    EXPECT_EQ(TimeTextToStored("1:2:3"), "12:3");
}

TEST_F(FieldTextFormats, InvalidTimesShowTheirMessageAndAreRefused)
{
    // The host's text for this id is what the refusal box shows.
    host.messages.insert("510021000", "時間輸入錯誤");
    time->setAsString("0800");
    struct Case {
        QString stored;
        bool accepted;
    };
    const QList<Case> cases = {
        {"2400", false}, {"1260", false}, {"09 5", false}, {"ab30", true},
        {"0000", true},  {"2359", true},  {"", true},
    };
    for (const Case &c : cases) {
        // Logs are cleared each round so every refusal is seen to show exactly one box.
        Application::instance()->clearBoxLogs();
        const QString before = time->asString();
        bool aborted = false;
        try {
            time->setAsString(c.stored);
        } catch (const EAbort &) {
            aborted = true;
        }
        EXPECT_EQ(aborted, !c.accepted) << c.stored.toStdString();
        EXPECT_EQ(time->asString(), c.accepted ? c.stored : before) << c.stored.toStdString();
        const auto &boxes = Application::instance()->messageBoxLog();
        ASSERT_EQ(boxes.size(), c.accepted ? 0 : 1) << c.stored.toStdString();
        if (!c.accepted) {
            EXPECT_EQ(boxes[0].text, "時間輸入錯誤");
            EXPECT_EQ(boxes[0].caption, "進口常用分錄");
            // The box uses the form's title as its caption and offers only OK.
            EXPECT_EQ(boxes[0].flags, mbOk);
        }
    }
}

TEST_F(FieldTextFormats, ValidationOnlyRunsWhileEditingAFieldWithAValue)
{
    EXPECT_FALSE(module->FieldHasValue(nullptr));
    time->setOnValidate({});
    time->setAsString("   ");
    // A whitespace-only string counts as having no value.
    EXPECT_FALSE(module->FieldHasValue(time));
    time->setAsString("2400");
    EXPECT_TRUE(module->FieldHasValue(time));
    // For a non-string field even null counts as a value.
    EXPECT_TRUE(module->FieldHasValue(real)); // not a string: null counts as a value
    cds->post();
    // After the post the record is no longer being edited, so no field counts as having a value.
    EXPECT_FALSE(module->FieldHasValue(time));
    EXPECT_FALSE(module->FieldHasValue(real));
}

TEST_F(FieldTextFormats, PercentagesShowTimesHundredAndStoreAFraction)
{
    real->setOnGetText(
        [this](Field *s, QString &t, bool d) { module->PercentFieldGetText(s, t, d); });
    real->setOnSetText([this](Field *s, const QString &t) { module->PercentFieldSetText(s, t); });
    struct Case {
        QString typed;
        double stored;
        QString shown;
    };
    // Typed text, with or without %, is divided by 100, and the value shows times 100 with two
    // decimals and a percent sign.
    const QList<Case> cases = {
        {"7.5%", 0.075, "7.50%"},
        {"100", 1.0, "100.00%"},
        {"12.5", 0.125, "12.50%"},
        {"-3%", -0.03, "-3.00%"},
    };
    for (const Case &c : cases) {
        real->setText(c.typed);
        EXPECT_DOUBLE_EQ(real->asFloat(), c.stored) << c.typed.toStdString();
        EXPECT_EQ(real->displayText(), c.shown) << c.typed.toStdString();
    }
    // Non-numeric text throws EConvertError and keeps the previous value.
    EXPECT_THROW(real->setText("abc%"), EConvertError);
    EXPECT_DOUBLE_EQ(real->asFloat(), -0.03);

    QString text = "unchanged";
    // A null field leaves the given text untouched.
    real->clear();
    module->PercentFieldGetText(real, text, true);
    EXPECT_EQ(text, "unchanged");
}

TEST_F(FieldTextFormats, NumbersOutsideTheirStrictBoundsBecomeZero)
{
    struct Case {
        Field *FieldTextFormats::*field;
        double maximum;
        double minimum;
        QString format;
        QString typed;
        QString stored;
    };
    // The bounds are exclusive: a value equal to either bound becomes 0, and when both are zero
    // nothing is checked. The value is rounded to the display format first, so 99.5 with format 0
    // becomes 100, equal to the maximum, and -4.999 with 0.00 becomes -5.00, equal to the minimum.
    // Unparsable text stores 0.
    const QList<Case> cases = {
        {&FieldTextFormats::real, 100, 0, "", "100", "0"},
        {&FieldTextFormats::real, 100, 0, "0.0", "99.5", "99.5"},
        {&FieldTextFormats::real, 100, 0, "0", "99.5", "0"}, // shown as 100
        {&FieldTextFormats::real, 0, 0, "", "-123456.25", "-123456.25"},
        {&FieldTextFormats::real, 0, -10, "", "-10", "0"},
        {&FieldTextFormats::real, 0, -10, "", "-9.5", "-9.5"},
        {&FieldTextFormats::real, 0, 0, "0.00", "abc", "0"},
        {&FieldTextFormats::real, 0, 0, "#,##0.00", "1234.567", "1234.57"},
        {&FieldTextFormats::real, 2000, 0, "#,##0.00", "1999.994", "1999.99"},
        {&FieldTextFormats::whole, 50, 0, "0", "49", "49"},
        {&FieldTextFormats::whole, 50, 0, "0", "50", "0"},
        {&FieldTextFormats::exact, 0, -5, "0.00", "-4.999", "0"}, // shown as -5.00
        {&FieldTextFormats::exact, 0, -5, "0.00", "-4.99", "-4.99"},
    };
    for (const Case &c : cases) {
        Field *f = this->*c.field;
        // The bounds and value are reset each round so nothing from the previous case carries
        // over.
        f->setProperty("MaxValue", 0);
        f->setProperty("MinValue", 0);
        f->setAsString("-1");
        // Each numeric field class has its own typed bound setters.
        if (auto r = qobject_cast<FloatField *>(f)) {
            r->setMaxValue(c.maximum);
            r->setMinValue(c.minimum);
        } else if (auto i = qobject_cast<IntegerField *>(f)) {
            i->setMaxValue(qlonglong(c.maximum));
            i->setMinValue(qlonglong(c.minimum));
        } else if (auto b = qobject_cast<BcdField *>(f)) {
            b->setMaxValue(c.maximum);
            b->setMinValue(c.minimum);
        }
        f->setDisplayFormat(c.format);
        module->NumberFieldSetText(f, c.typed);
        EXPECT_DOUBLE_EQ(f->asFloat(), c.stored.toDouble())
            << c.typed.toStdString() << " " << c.format.toStdString();
    }
}

TEST_F(FieldTextFormats, AggregatesShowTheirValueInTheDisplayFormat)
{
    ClientDataSet items;
    items.fieldDefs().add("QTY", FieldType::Float);
    // The aggregate sums QTY over every row and formats the result with the display format.
    auto total = new AggregateField();
    total->setFieldName("TOTAL");
    total->setExpression("SUM(QTY)");
    total->setDisplayFormat("#,##0.00");
    total->setDataSet(&items);
    Field *qty = createField(FieldType::Float);
    qty->setFieldName("QTY");
    qty->setDataSet(&items);
    items.createDataSet();
    QString text = "unchanged";
    // With no rows there is no sum, so the text is left as it was.
    module->AggregateFieldGetText(total, text, true);
    EXPECT_EQ(text, "unchanged");
    for (double v : {1000.5, 234.25}) {
        items.append();
        qty->setAsFloat(v);
        items.post();
    }
    module->AggregateFieldGetText(total, text, true);
    // 1000.5 plus 234.25 gives 1234.75, shown with a thousands separator.
    EXPECT_EQ(text, "1,234.75");
}

TEST_F(FieldTextFormats, MessagesComeFromTheHostOrNameTheMissingId)
{
    host.messages.insert("110001004", "%s 已存在");
    Application::instance()->setMessageBoxResponder([](const MessageBoxRequest &r) {
        // Only OK/Cancel boxes are answered with Cancel.
        return r.flags == mbOkCancel ? int(idCancel) : int(idOk);
    });
    // The argument replaces %s, the caption defaults to the form's title, and the responder's
    // answer is returned.
    EXPECT_EQ(module->ShowMessageById("110001004", {"代碼-名稱"}), idOk);
    // An id the host has no text for gives an empty reply, so the box names the id instead; the
    // caption and flags passed in are used.
    EXPECT_EQ(module->ShowMessageById("999999999", {}, mbOkCancel, "標題"), idCancel);
    const auto &boxes = Application::instance()->messageBoxLog();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].text, "代碼-名稱 已存在");
    EXPECT_EQ(boxes[0].caption, "進口常用分錄");
    EXPECT_EQ(boxes[1].text, "Message ID[999999999] not define");
    EXPECT_EQ(boxes[1].caption, "標題");
    EXPECT_EQ(boxes[1].flags, mbOkCancel);
    // Both ids were asked of the host, in the order they were shown.
    EXPECT_EQ(host.asked, (QStringList{"110001004", "999999999"}));
}

#include "field_text_formats_test.moc"
