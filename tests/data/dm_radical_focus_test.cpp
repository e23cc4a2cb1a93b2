#include "dm_radical_fixture.h"

#include "platform/data/data_source.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <map>

using namespace qor;

namespace
{

// A data-aware line edit: typing puts the dataset into edit state and writes the field,
// and the field's focus request puts the keyboard focus here.
class FieldEdit : public FieldDataLink
{
public:
    FieldEdit(QWidget *parent, DataSource *source, const QString &fieldName)
        : editor(new QLineEdit(parent))
    {
        editor->setObjectName(QStringLiteral("ed") + fieldName);
        parent->layout()->addWidget(editor);
        onDataChange = [this] {
            const Field *f = field();
            editor->setText(f ? f->text() : QString());
        };
        onFocus = [this] { editor->setFocus(); };
        // Entering edit state shows the record again, so the typed text is taken first.
        QObject::connect(editor, &QLineEdit::textEdited, editor, [this](const QString &typed) {
            if (modify())
                field()->setText(typed);
            else
                reset();
        });
        setFieldName(fieldName);
        setDataSource(source);
    }

    QLineEdit *editor;
};

class DataModuleFocus : public DataModule
{
protected:
    void TearDown() override
    {
        edits.clear(); // the links go before the window and its data source
        DataModule::TearDown();
    }
    // Binds one edit per field of the module's master through the window's data source,
    // attached the way the single-table window attaches it, and activates the window.
    void bindControls(TdmRadical *module)
    {
        new QVBoxLayout(form.get());
        source = new DataSource(form.get());
        source->setObjectName("dsMaster");
        module->AttachDataSource(source);
        ASSERT_EQ(source->dataSet(), module->cdsMaster());
        for (Field *field : module->cdsMaster()->fields())
            edits.emplace(field->fieldName(),
                          std::make_unique<FieldEdit>(form.get(), source, field->fieldName()));
        // A control for no field of the master holds the focus to start with.
        start = new QLineEdit(form.get());
        form->layout()->addWidget(start);
        form->show();
        start->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        ASSERT_EQ(QApplication::focusWidget(), start);
    }
    // The field whose control holds the keyboard focus; empty when no field's does.
    QString focusedField() const
    {
        for (const auto &[name, edit] : edits)
            if (QApplication::focusWidget() == edit->editor)
                return name;
        return QString();
    }

    DataSource *source = nullptr;
    QLineEdit *start = nullptr;
    std::map<QString, std::unique_ptr<FieldEdit>> edits;
};

} // namespace

TEST_F(DataModuleFocus, TheFirstDataFieldIsTheFirstEditableVisibleFieldAfterTheLastKey)
{
    TdmRadical *module = createEntries();
    bindControls(module);
    ClientDataSet *cds = module->cdsMaster();
    // Attaching hid the audit columns; the joined account name is the last field.
    ASSERT_FALSE(cds->fieldByName("JDF901")->visible());
    ASSERT_EQ(cds->fieldByName("JDF001")->index(), 0);

    struct Case {
        const char *what;
        std::function<void()> arrange;
        QString focused;
    };
    const QList<Case> cases = {
        {"the field after the key", [] {}, "JDF002"},
        {"a read-only field is passed over",
         [cds] { cds->fieldByName("JDF002")->setReadOnly(true); }, "JDF003"},
        {"a hidden field is passed over", [cds] { cds->fieldByName("JDF002")->setVisible(false); },
         "JDF003"},
        // A field moved in front of the key is not reached: the scan starts after the key.
        {"a field before the key is not reached",
         [cds] { cds->fieldByName("JDF002")->setIndex(0); }, "JDF003"},
        {"visible audit columns count like other fields",
         [cds] {
             cds->fieldByName("JDF002")->setVisible(false);
             cds->fieldByName("JDF003")->setReadOnly(true);
             cds->fieldByName("JDF901")->setVisible(true);
         },
         "JDF901"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *name : {"JDF002", "JDF003"}) {
            cds->fieldByName(name)->setVisible(true);
            cds->fieldByName(name)->setReadOnly(false);
        }
        cds->fieldByName("JDF901")->setVisible(false);
        cds->fieldByName("JDF002")->setIndex(1);
        cds->fieldByName("JDF003")->setIndex(2);
        c.arrange();
        start->setFocus();
        module->FocusFirstDataField();
        EXPECT_EQ(focusedField(), c.focused);
    }
}

TEST_F(DataModuleFocus, TypingAfterTheFocusMoveEditsTheFocusedField)
{
    TdmRadical *module = createEntries();
    module->OpenMaster("JDF001 = 'B01'", "", 0);
    bindControls(module);
    ClientDataSet *cds = module->cdsMaster();
    module->FocusFirstDataField();
    // Keys go to whatever holds the focus, as they do for the user.
    QTest::keyClicks(nullptr, "2101");
    EXPECT_EQ(cds->state(), DataSetState::Edit);
    EXPECT_EQ(cds->fieldByName("JDF002")->asString(), "2101");
    EXPECT_EQ(cds->fieldByName("JDF001")->asString(), "B01");
    module->FocusFirstKeyField();
    QTest::keyClicks(nullptr, "X");
    EXPECT_EQ(cds->fieldByName("JDF001")->asString(), "B01X");
    EXPECT_EQ(cds->fieldByName("JDF002")->asString(), "2101");
}

TEST_F(DataModuleFocus, NothingEditableAfterTheKeyLeavesTheFocusWhereItWas)
{
    TdmRadical *module = createEntries();
    bindControls(module);
    for (Field *field : module->cdsMaster()->fields())
        if (field->fieldName() != "JDF001")
            field->setReadOnly(true);
    module->FocusFirstDataField();
    EXPECT_EQ(QApplication::focusWidget(), start);
}

TEST_F(DataModuleFocus, TheFirstKeyFieldIsTheFirstVisibleKeyInFieldOrder)
{
    auto *module = new TdmRvtpx42(form.get(), documentsMetaphor());
    module->DataModuleCreate();
    bindControls(module);
    ClientDataSet *cds = module->cdsMaster();
    ASSERT_TRUE(cds->fieldByName("DOC001")->providerFlags().testFlag(ProviderFlag::InKey));
    ASSERT_TRUE(cds->fieldByName("DOC002")->providerFlags().testFlag(ProviderFlag::InKey));
    ASSERT_FALSE(cds->fieldByName("DOC003")->providerFlags().testFlag(ProviderFlag::InKey));

    struct Case {
        const char *what;
        std::function<void()> arrange;
        QString keyFocused;
        QString dataFocused;
    };
    const QList<Case> cases = {
        {"fields in definition order", [] {}, "DOC001", "DOC003"},
        {"a hidden first key passes to the next key",
         [cds] { cds->fieldByName("DOC001")->setVisible(false); }, "DOC002", "DOC003"},
        // Read-only keys (a numbered key while adding) still take the focus.
        {"a read-only key is still a key", [cds] { cds->fieldByName("DOC001")->setReadOnly(true); },
         "DOC001", "DOC003"},
        // The data scan starts right after the definition's last key, and an earlier
        // key standing after it is an editable field like any other.
        {"field order, not key order, decides", [cds] { cds->fieldByName("DOC002")->setIndex(0); },
         "DOC002", "DOC001"},
        // The data scan starts after the definition's last key, wherever it stands.
        {"the last key moved to the end leaves nothing after it",
         [cds] { cds->fieldByName("DOC002")->setIndex(2); }, "DOC001", ""},
        {"no visible key takes nothing",
         [cds] {
             cds->fieldByName("DOC001")->setVisible(false);
             cds->fieldByName("DOC002")->setVisible(false);
         },
         "", "DOC003"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *name : {"DOC001", "DOC002", "DOC003"}) {
            cds->fieldByName(name)->setVisible(true);
            cds->fieldByName(name)->setReadOnly(false);
        }
        cds->fieldByName("DOC001")->setIndex(0);
        cds->fieldByName("DOC002")->setIndex(1);
        c.arrange();
        start->setFocus();
        module->FocusFirstKeyField();
        EXPECT_EQ(focusedField(), c.keyFocused);
        start->setFocus();
        module->FocusFirstDataField();
        EXPECT_EQ(focusedField(), c.dataFocused);
    }
}

TEST_F(DataModuleFocus, ABlankRequiredFieldTakesTheFocusWhenThePostStops)
{
    host.setMessage("110001003", "%s 不可空白");
    TdmRadical *module = createEntries();
    bindControls(module);
    module->RequiredFields = {"cdsMasterJDF003"};
    ClientDataSet *cds = module->cdsMaster();
    cds->append();
    cds->fieldByName("JDF001")->setAsString("C01");
    EXPECT_THROW(cds->post(), EAbort);
    EXPECT_EQ(focusedField(), "JDF003");
}

TEST_F(DataModule, KeysUnchangedComparesOnlyTheKeyFields)
{
    auto *module = new TdmRvtpx42(form.get(), documentsMetaphor());
    module->DataModuleCreate();
    const auto dataSet = [](QObject *owner) {
        auto *d = new ClientDataSet(owner);
        d->fieldDefs().add("DOC001", FieldType::String, 4);
        d->fieldDefs().add("DOC002", FieldType::String, 13);
        d->fieldDefs().add("DOC003", FieldType::String, 8);
        d->createDataSet();
        return d;
    };
    ClientDataSet *a = dataSet(module);
    ClientDataSet *b = dataSet(module);
    const auto fill = [](ClientDataSet *d, const QVariantList &values) {
        d->emptyDataSet();
        if (values.isEmpty())
            return;
        d->append();
        for (int i = 0; i < values.size(); ++i)
            d->field(i)->setValue(values.at(i));
        d->post();
    };
    struct Case {
        const char *what;
        QVariantList a;
        QVariantList b;
        bool unchanged;
    };
    const QList<Case> cases = {
        {"same keys", {"PO", "N1", "20240315"}, {"PO", "N1", "20240315"}, true},
        {"another non-key value", {"PO", "N1", "20240315"}, {"PO", "N1", "20240401"}, true},
        {"first key differs", {"PO", "N1", "x"}, {"SO", "N1", "x"}, false},
        {"last key differs", {"PO", "N1", "x"}, {"PO", "N2", "x"}, false},
        {"letter case counts", {"PO", "n1", "x"}, {"PO", "N1", "x"}, false},
        {"a null key is not an empty one", {"PO", QVariant(), "x"}, {"PO", "", "x"}, false},
        {"an empty dataset has no keys", {"PO", "N1", "x"}, {}, false},
        {"two empty datasets agree", {}, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fill(a, c.a);
        fill(b, c.b);
        EXPECT_EQ(module->KeysUnchanged(a, b), c.unchanged);
        EXPECT_EQ(module->KeysUnchanged(b, a), c.unchanged);
    }
}

TEST_F(DataModule, ACopiedRecordAsksForItsNumberThroughTheFieldsEditText)
{
    auto *module = new TdmRvtpx42(form.get(), documentsMetaphor());
    module->DataModuleCreate();
    ClientDataSet *cds = module->cdsMaster();
    Field *number = cds->fieldByName("DOC002");
    number->setDisplayLabel("單號");
    // The typed text goes through the field's set-text handler, as typing would.
    number->setOnSetText([](Field *f, const QString &text) { f->setAsString(text.toUpper()); });
    cds->append();
    cds->fieldByName("DOC001")->setAsString("PO");

    bool accept = false;
    QString typed = "abc";
    Application::instance()->setInputBoxResponder([&](const InputBoxRequest &, QString &value) {
        value = typed;
        return accept;
    });
    // A cancelled box leaves the record as it was.
    EXPECT_FALSE(module->EnsureKeyValue("PO"));
    EXPECT_EQ(number->asString(), "");

    accept = true;
    typed = "n0001";
    EXPECT_TRUE(module->EnsureKeyValue("PO"));
    EXPECT_EQ(number->asString(), "N0001");
    // With a number in place nothing is asked.
    EXPECT_TRUE(module->EnsureKeyValue("PO"));

    // Asking for another field starts from an empty answer, not the field's value.
    typed = "so";
    EXPECT_TRUE(module->PromptKeyValue("DOC001"));
    EXPECT_EQ(cds->fieldByName("DOC001")->asString(), "so");
    const auto &asked = Application::instance()->inputBoxLog();
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[2].caption, "複製");
    EXPECT_EQ(asked[2].prompt, "請輸入DOC001");
    EXPECT_EQ(asked[2].initial, "");
    EXPECT_EQ(cds->state(), DataSetState::Insert);
}
