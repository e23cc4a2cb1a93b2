/*
 * Tests three styling passes on a bare QWidget form: StyleForm for scheme colours on plain edits,
 * ColorDataControls for key, required and ordinary data-bound controls, and ApplyFieldCaptions for
 * captions and visibility from the product settings file. The test controls are QLineEdit
 * subclasses whose class names decide how they are treated. Their colours are Qt properties that
 * start as untouched, so a control a pass skipped can be told apart from one it set. Rows gives
 * each test a named dataset with key JDF001 and required JDF003. The fixture empties the registry
 * colour key and resets the scheme around every test, and FieldCaptions adds a decoder over a
 * temporary folder where each test writes RVT.ini.
 */
#include "forms/control_styling.h"

#include "controls/color_scheme.h"
#include "host/ur_decoder.h"
#include "platform/core/application.h"
#include "platform/core/components.h"
#include "platform/core/exceptions.h"
#include "platform/data/client_data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/settings/registry_store.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace styling_test
{

// The starting value of every published colour here; an expectation of untouched means the pass
// must not have written that property.
const QColor untouched(0x12, 0x34, 0x56);

// A data-aware edit publishing what the styling passes use.
class BoundEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QColor Color MEMBER color)
    Q_PROPERTY(QColor FontColor MEMBER fontColor)
    Q_PROPERTY(QColor LabelColor MEMBER labelColor)
    Q_PROPERTY(QObject *DataSource MEMBER dataSource)
    Q_PROPERTY(QString DataField MEMBER dataField)
    Q_PROPERTY(QObject *EditLabel MEMBER editLabel)
public:
    QColor color = untouched;
    QColor fontColor = untouched;
    QColor labelColor = untouched;
    // Typed as QObject*, while TurTypedEdit declares the platform type; the source-matching test
    // expects both kinds to be matched.
    QObject *dataSource = nullptr;
    QString dataField;
    QObject *editLabel = nullptr;
};

class CaptionedEdit : public BoundEdit
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER caption)
public:
    // Starts as designed so a test can see whether a caption pass overwrote it.
    QString caption = QStringLiteral("designed");
};

// Stand-ins for the framework's control classes, known to the passes by class name only.
class TurDBEdit : public CaptionedEdit
{
    Q_OBJECT
};
class TurDBButtonEdit : public CaptionedEdit
{
    Q_OBJECT
};
class TurDBText : public CaptionedEdit
{
    Q_OBJECT
};
// The classes from here on have no Caption property, and in the class table they get no label
// colour.
class TwwDBComboBox : public BoundEdit
{
    Q_OBJECT
};
class TDBComboBox : public BoundEdit
{
    Q_OBJECT
};
class TwwDBSpinEdit : public BoundEdit
{
    Q_OBJECT
};
class TurDateEdit : public BoundEdit
{
    Q_OBJECT
};
class TurMaskEdit : public BoundEdit
{
    Q_OBJECT
};
class TDBCheckBox : public BoundEdit
{
    Q_OBJECT
};

// A data-aware edit whose "DataSource" is typed as the platform's data source.
class TurTypedEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QColor Color MEMBER color)
    Q_PROPERTY(qor::DataSource *DataSource MEMBER dataSource)
    Q_PROPERTY(QString DataField MEMBER dataField)
public:
    // Declared as qor::DataSource*, which checks that the passes read DataSource whatever pointer
    // type the property has.
    QColor color = untouched;
    qor::DataSource *dataSource = nullptr;
    QString dataField;
};

// A label publishing its font colour and caption.
class TurLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QColor FontColor MEMBER fontColor)
public:
    QColor fontColor = untouched;
};

// An edit whose colour cannot be set.
class FaultyEdit : public BoundEdit
{
    Q_OBJECT
    Q_PROPERTY(QColor Color READ colorValue WRITE refuseColor)
public:
    QColor colorValue() const { return color; }
    // Reading works but every write throws, so a pass meets an exception partway through styling
    // this control.
    void refuseColor(const QColor &) { throw qor::Exception(QStringLiteral("refused")); }
};

class TurDBGrid : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QObject *DataSource MEMBER dataSource)
public:
    // Publishes only DataSource; ApplyFieldCaptions reaches the grid's fields through it.
    QObject *dataSource = nullptr;
};

// Serves as the main form and decoder argument in FieldCaptions, while the styled form stays a
// separate QWidget.
class HostWindow : public QWidget
{
    Q_OBJECT
};

// Creates a widget of class T named `name`, placed on and owned by the form.
template <class T> T *add(QWidget &form, const QString &name)
{
    // The form is both the Qt parent and the qor owner, so the widget is deleted with the
    // fixture's form.
    auto *widget = new T;
    widget->setParent(&form);
    widget->setObjectName(name);
    qor::setOwner(widget, &form);
    return widget;
}

// An empty or unknown field name is stored as given; ColorDataControls expects such controls to be
// left alone.
void bind(BoundEdit *edit, qor::DataSource *source, const QString &field)
{
    edit->dataSource = source;
    edit->dataField = field;
}

// A dataset with a key field, a required field and two ordinary ones.
struct Rows {
    // The object name is joined with a field name in the required list passed to
    // ColorDataControls; for example, cdsMaster and JDF002 give cdsMasterJDF002.
    explicit Rows(const QString &name)
    {
        dataSet.setObjectName(name);
        for (const char *field : {"JDF001", "JDF002", "JDF003", "JDF004"})
            dataSet.fieldDefs().add(QString::fromLatin1(field), qor::FieldType::String, 10);
        dataSet.createDataSet();
        // JDF001 is the key and JDF003 is required; JDF002 and JDF004 stay ordinary unless a list
        // names them.
        dataSet.fieldByName(QStringLiteral("JDF001"))
            ->setProviderFlags(qor::ProviderFlags(qor::ProviderFlag::InKey) |
                               qor::ProviderFlag::InUpdate);
        dataSet.fieldByName(QStringLiteral("JDF003"))->setRequired(true);
        source.setDataSet(&dataSet);
    }
    qor::ClientDataSet dataSet;
    qor::DataSource source;
};

class ControlStyling : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The colour key is deleted before and after each test, since StyleForm reads the scheme
        // from it and a value left behind would change later tests.
        qor::Registry(qor::RootKey::CurrentUser).deleteKey(QStringLiteral("\\Software\\Brellix"));
        qor::resetColorScheme();
        // Distinct colours for the entries that default to "no colour".
        qor::setColorSchemeText(QStringLiteral("KeyFieldFontColor"), QStringLiteral("clRed"));
        qor::setColorSchemeText(QStringLiteral("RequiredFieldFontColor"), QStringLiteral("clBlue"));
        qor::setColorSchemeText(QStringLiteral("RelativeFieldFontColor"), QStringLiteral("clLime"));
        qor::setColorSchemeText(QStringLiteral("CommonFieldFontColor"), QStringLiteral("clNavy"));
    }
    void TearDown() override
    {
        qor::Registry(qor::RootKey::CurrentUser).deleteKey(QStringLiteral("\\Software\\Brellix"));
        qor::resetColorScheme();
    }
    // Returns the current scheme colour by entry name, so expectations follow whatever the fixture
    // set.
    static QColor scheme(const char *name) { return qor::schemeColor(QString::fromLatin1(name)); }

    // A fresh form for each test; widgets added with add are destroyed with it.
    QWidget form;
};

TEST_F(ControlStyling, StyleFormColoursTheFormAndItsPlainEdits)
{
    {
        qor::Registry registry(qor::RootKey::CurrentUser);
        ASSERT_TRUE(registry.openKey(QStringLiteral("\\Software\\Brellix\\QOR\\Colors"), true));
        // The expected window colour is 0x33, 0x22, 0x11: the pairs of $00112233 are read from the
        // end, so the last pair is red.
        registry.writeString(QStringLiteral("FormColor"), QStringLiteral("$00112233"));
    }
    Rows rows(QStringLiteral("cdsMaster"));
    // The throwing edit is added first, so the test can check that the controls after it still get
    // styled.
    auto *faulty = add<FaultyEdit>(form, QStringLiteral("edFaulty"));
    auto *edit = add<TurDBEdit>(form, QStringLiteral("edName"));
    auto *date = add<TurDateEdit>(form, QStringLiteral("edDate"));
    auto *dateLabel = add<TurLabel>(form, QStringLiteral("lbDate"));
    date->editLabel = dateLabel;
    auto *plain = add<QLineEdit>(form, QStringLiteral("edPlain"));
    auto *bound = add<TurDBEdit>(form, QStringLiteral("edBound"));
    bind(bound, &rows.source, QStringLiteral("JDF002"));
    auto *unnamed = add<TurDBEdit>(form, QString());
    auto *label = add<TurLabel>(form, QStringLiteral("lbCaption"));

    StyleForm(&form);

    // The scheme was read from the registry first.
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(0x33, 0x22, 0x11));
    EXPECT_EQ(form.palette().color(QPalette::WindowText), scheme("FontColor"));

    // A named, unbound TurDBEdit gets a white background, the common field font colour, and the
    // form font colour for its label.
    EXPECT_EQ(edit->color, QColor(Qt::white));
    EXPECT_EQ(edit->fontColor, scheme("CommonFieldFontColor"));
    EXPECT_EQ(edit->labelColor, scheme("FontColor"));
    // The date edit's own label takes the font colour instead of "LabelColor".
    EXPECT_EQ(date->labelColor, untouched);
    EXPECT_EQ(dateLabel->fontColor, scheme("FontColor"));
    EXPECT_EQ(date->color, QColor(Qt::white));
    // An edit without published colours takes the font colour in its palette.
    EXPECT_EQ(plain->palette().color(QPalette::Text), scheme("CommonFieldFontColor"));
    // Data-bound, unnamed and non-edit components are left for the other passes.
    for (BoundEdit *skipped :
         {static_cast<BoundEdit *>(bound), static_cast<BoundEdit *>(unnamed)}) {
        EXPECT_EQ(skipped->color, untouched);
        EXPECT_EQ(skipped->fontColor, untouched);
    }
    EXPECT_EQ(label->fontColor, untouched);
    // The faulty component stopped at its colour; the components after it got theirs.
    EXPECT_EQ(faulty->fontColor, scheme("CommonFieldFontColor"));
    EXPECT_EQ(faulty->labelColor, untouched);
}

TEST_F(ControlStyling, DisabledControlsKeepThePlatformsGreyText)
{
    auto *enabled = add<QLineEdit>(form, QStringLiteral("edEnabled"));
    auto *disabled = add<QLineEdit>(form, QStringLiteral("edDisabled"));
    auto *label = add<QLabel>(form, QStringLiteral("lbCaption"));
    disabled->setEnabled(false);
    label->setEnabled(false);
    // The application palette for the disabled edit is taken before styling, as the reference for
    // its disabled text.
    const QPalette standard = QApplication::palette(disabled);

    StyleForm(&form);

    const QColor field = scheme("CommonFieldFontColor");
    // Guards the test: if the scheme colour equalled the platform grey, the disabled check below
    // would prove nothing.
    ASSERT_NE(field, standard.color(QPalette::Disabled, QPalette::Text));
    EXPECT_EQ(enabled->palette().color(QPalette::Active, QPalette::Text), field);
    EXPECT_EQ(enabled->palette().color(QPalette::Inactive, QPalette::Text), field);
    EXPECT_EQ(disabled->palette().color(QPalette::Disabled, QPalette::Text),
              standard.color(QPalette::Disabled, QPalette::Text));
    // The form's font colour reaches its labels, but not their disabled state either.
    EXPECT_EQ(label->palette().color(QPalette::Active, QPalette::WindowText), scheme("FontColor"));
    EXPECT_EQ(label->palette().color(QPalette::Disabled, QPalette::WindowText),
              QApplication::palette(label).color(QPalette::Disabled, QPalette::WindowText));
}

TEST_F(ControlStyling, StyleFormFailsOnAFormColourThatIsNoColour)
{
    qor::setColorSchemeText(QStringLiteral("FormColor"), QStringLiteral("greenish"));
    // greenish is no colour name, and the conversion error is expected to propagate out of
    // StyleForm.
    EXPECT_THROW(StyleForm(&form), qor::EConvertError);
}

TEST_F(ControlStyling, ColorDataControlsByKeyRequiredAndClass)
{
    Rows rows(QStringLiteral("cdsMaster"));
    // Background colours come in as arguments; font colours come from the scheme.
    const QColor key(Qt::yellow);
    const QColor required(Qt::green);
    const QColor none = untouched;

    auto *keyEdit = add<TurDBEdit>(form, QStringLiteral("edKey"));
    bind(keyEdit, &rows.source, QStringLiteral("JDF001"));
    auto *keyCombo = add<TwwDBComboBox>(form, QStringLiteral("cbKey"));
    bind(keyCombo, &rows.source, QStringLiteral("JDF001"));
    auto *listed = add<TurDBEdit>(form, QStringLiteral("edListed"));
    bind(listed, &rows.source, QStringLiteral("JDF002"));
    auto *flagged = add<TurDBButtonEdit>(form, QStringLiteral("edFlagged"));
    bind(flagged, &rows.source, QStringLiteral("JDF003"));
    auto *disabled = add<TurDBEdit>(form, QStringLiteral("edDisabled"));
    bind(disabled, &rows.source, QStringLiteral("JDF003"));
    // A disabled control bound to the required JDF003 is expected to keep every colour untouched.
    disabled->setEnabled(false);
    // Only the required-field colour passes disabled controls by; the key colour does not.
    auto *disabledKey = add<TurDBEdit>(form, QStringLiteral("edDisabledKey"));
    bind(disabledKey, &rows.source, QStringLiteral("JDF001"));
    disabledKey->setEnabled(false);

    // The list adds cdsMasterJDF002 (dataset name plus field name), so JDF002 counts as required
    // for this call only.
    ColorDataControls(&form, &rows.source, key, required, {QStringLiteral("cdsMasterJDF002")});

    EXPECT_EQ(keyEdit->color, key);
    EXPECT_EQ(keyEdit->fontColor, scheme("KeyFieldFontColor"));
    EXPECT_EQ(keyEdit->labelColor, scheme("FontColor"));
    EXPECT_EQ(keyCombo->color, key); // not a labelled edit: background only
    EXPECT_EQ(keyCombo->fontColor, none);
    EXPECT_EQ(keyCombo->labelColor, none);
    EXPECT_EQ(listed->color, required);
    EXPECT_EQ(listed->fontColor, scheme("RequiredFieldFontColor"));
    EXPECT_EQ(listed->labelColor, scheme("FontColor"));
    EXPECT_EQ(flagged->color, required);
    EXPECT_EQ(disabled->color, none);
    EXPECT_EQ(disabled->fontColor, none);
    EXPECT_EQ(disabledKey->color, key);
    EXPECT_EQ(disabledKey->fontColor, scheme("KeyFieldFontColor"));

    // Without the list, JDF002 is an ordinary field.
    listed->color = none;
    // listed was reset to untouched just before, so the white expected next comes from this call.
    ColorDataControls(&form, &rows.source, key, required);
    EXPECT_EQ(listed->color, QColor(Qt::white));
}

TEST_F(ControlStyling, OrdinaryFieldsAreColouredByClass)
{
    Rows rows(QStringLiteral("cdsMaster"));
    const QColor none = untouched;
    // One row per class, holding the expected background, label colour and font colour; untouched
    // means that property must stay unwritten.
    struct Case {
        BoundEdit *control;
        QColor color;
        QColor labelColor;
        QColor fontColor;
    };
    const QColor formColor = scheme("FormColor");
    const QColor field = scheme("CommonFieldColor");
    const QColor font = scheme("FontColor");
    const QColor common = scheme("CommonFieldFontColor");
    // All are bound to JDF004, an ordinary field, so only the class decides: TurDBText takes the
    // form colour and RelativeFieldFontColor, the spin edit gets no background, and the check box
    // gets only the form colour.
    const Case cases[] = {
        {add<TurDBText>(form, QStringLiteral("a")), formColor, font,
         scheme("RelativeFieldFontColor")},
        {add<TurDBEdit>(form, QStringLiteral("b")), field, font, common},
        {add<TurDBButtonEdit>(form, QStringLiteral("c")), field, font, common},
        {add<TwwDBComboBox>(form, QStringLiteral("d")), field, none, common},
        {add<TDBComboBox>(form, QStringLiteral("e")), field, none, common},
        {add<TwwDBSpinEdit>(form, QStringLiteral("f")), none, none, common},
        {add<TDBCheckBox>(form, QStringLiteral("g")), formColor, none, none},
    };
    for (const Case &c : cases)
        bind(c.control, &rows.source, QStringLiteral("JDF004"));

    ColorDataControls(&form, &rows.source, Qt::yellow, Qt::green);

    for (const Case &c : cases) {
        // The class name tags each failure with the row it came from.
        const char *name = c.control->metaObject()->className();
        EXPECT_EQ(c.control->color, c.color) << name;
        EXPECT_EQ(c.control->labelColor, c.labelColor) << name;
        EXPECT_EQ(c.control->fontColor, c.fontColor) << name;
    }
}

TEST_F(ControlStyling, ColorDataControlsTouchesOnlyControlsOfTheAttachedSource)
{
    Rows rows(QStringLiteral("cdsMaster"));
    Rows other(QStringLiteral("cdsOther"));
    // foreign uses the other dataset, noField has no field, and missing names a field the dataset
    // lacks; all three are expected to stay untouched.
    auto *foreign = add<TurDBEdit>(form, QStringLiteral("edForeign"));
    bind(foreign, &other.source, QStringLiteral("JDF001"));
    auto *noField = add<TurDBEdit>(form, QStringLiteral("edNoField"));
    bind(noField, &rows.source, QString());
    auto *missing = add<TurDBEdit>(form, QStringLiteral("edMissing"));
    bind(missing, &rows.source, QStringLiteral("JDF999"));
    auto *after = add<TurDBEdit>(form, QStringLiteral("edAfter"));
    bind(after, &rows.source, QStringLiteral("JDF001"));
    auto *before = add<TurDBEdit>(form, QStringLiteral("edBefore"));
    bind(before, &rows.source, QStringLiteral("JDF001"));
    // Set directly, as bind takes only BoundEdit; the typed edit on the other source is also
    // expected to stay untouched.
    auto *typed = add<TurTypedEdit>(form, QStringLiteral("edTyped"));
    typed->dataSource = &rows.source;
    typed->dataField = QStringLiteral("JDF001");
    auto *typedForeign = add<TurTypedEdit>(form, QStringLiteral("edTypedForeign"));
    typedForeign->dataSource = &other.source;
    typedForeign->dataField = QStringLiteral("JDF001");

    ColorDataControls(&form, &rows.source, Qt::yellow, Qt::green);

    EXPECT_EQ(foreign->color, untouched);
    EXPECT_EQ(noField->color, untouched);
    EXPECT_EQ(missing->color, untouched);
    EXPECT_EQ(after->color, QColor(Qt::yellow));
    EXPECT_EQ(before->color, QColor(Qt::yellow));
    EXPECT_EQ(typed->color, QColor(Qt::yellow));
    EXPECT_EQ(typedForeign->color, untouched);
}

// Adds a TurDecoder and a product settings file in a temporary folder to the colour fixture.
class FieldCaptions : public ControlStyling
{
protected:
    void SetUp() override
    {
        ControlStyling::SetUp();
        ASSERT_TRUE(folder.isValid());
        // The application's main form is saved here and restored in TearDown, since each test
        // makes host the main form.
        previousMain = qor::Application::instance()->mainForm();
        qor::Application::instance()->setMainForm(&host);
        decoder = std::make_unique<TurDecoder>(&host);
        // The System path is the temporary folder and ProductType is RVT, matching the RVT.ini
        // name that writeSettings uses.
        decoder->LoadContext(QStringLiteral("<QOR><CompanyInfo ProductType=\"RVT\"/>"
                                            "<PathInfo Custom=\"\" System=\"%1\"/></QOR>")
                                 .arg(folder.path()));
    }
    void TearDown() override
    {
        // The decoder is destroyed first, while the window it was created with still exists; then
        // the previous main form comes back.
        decoder.reset();
        qor::Application::instance()->setMainForm(previousMain);
        ControlStyling::TearDown();
    }
    // Writes the file, then reopens it through the decoder; an ASSERT failure here only leaves
    // this helper, so the calling test goes on.
    void writeSettings(const QString &text)
    {
        QFile file(folder.path() + QStringLiteral("/RVT.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        decoder->OpenProductIni();
        ASSERT_NE(decoder->ProductIni(), nullptr);
    }

    QTemporaryDir folder;
    HostWindow host;
    QWidget *previousMain = nullptr;
    std::unique_ptr<TurDecoder> decoder;
};

TEST_F(FieldCaptions, CaptionsAndVisibilityFromTheFieldSection)
{
    writeSettings(QStringLiteral("[FIELD]\nJDF002CAP=入庫科目\nJDF003VIS=true\nJDF004VIS=TRUE\n"
                                 "JDF001CAP=代號\n"));
    Rows rows(QStringLiteral("cdsMaster"));
    auto *caption = add<TurDBEdit>(form, QStringLiteral("edCaption"));
    bind(caption, &rows.source, QStringLiteral("JDF002"));
    auto *mask = add<TurMaskEdit>(form, QStringLiteral("edMask"));
    bind(mask, &rows.source, QStringLiteral("JDF001"));
    // The masked edit's label is a plain QLabel reached through EditLabel; the JDF001 caption is
    // expected as its text.
    auto *maskLabel = new QLabel(QStringLiteral("designed"), &form);
    mask->editLabel = maskLabel;
    auto *hidden = add<TurDBEdit>(form, QStringLiteral("edHidden"));
    bind(hidden, &rows.source, QStringLiteral("JDF003"));
    auto *shown = add<TurDBEdit>(form, QStringLiteral("edShown"));
    bind(shown, &rows.source, QStringLiteral("JDF004"));
    // edShown starts hidden, so a shown widget after the pass comes from JDF004VIS=TRUE.
    shown->setVisible(false);

    ApplyFieldCaptions(&form, decoder.get());

    EXPECT_EQ(rows.dataSet.fieldByName(QStringLiteral("JDF002"))->displayLabel(),
              QStringLiteral("入庫科目"));
    EXPECT_EQ(caption->caption, QStringLiteral("入庫科目"));
    EXPECT_EQ(rows.dataSet.fieldByName(QStringLiteral("JDF001"))->displayLabel(),
              QStringLiteral("代號"));
    EXPECT_EQ(maskLabel->text(), QStringLiteral("代號"));
    // Only "TRUE" shows.
    EXPECT_TRUE(hidden->isHidden());
    EXPECT_FALSE(rows.dataSet.fieldByName(QStringLiteral("JDF003"))->visible());
    EXPECT_FALSE(shown->isHidden());
    EXPECT_TRUE(rows.dataSet.fieldByName(QStringLiteral("JDF004"))->visible());
}

TEST_F(FieldCaptions, GridsOtherThanGdMasterTakeTheOverridesForEveryField)
{
    // Sets overrides for the JDF002 caption and JDF003 visibility; the gdMaster grid's dataset is
    // expected to keep both designed values, and the detail grid's dataset to take them.
    writeSettings(QStringLiteral("[FIELD]\nJDF002CAP=入庫科目\nJDF003VIS=FALSE\n"));
    Rows master(QStringLiteral("cdsMaster"));
    Rows detail(QStringLiteral("cdsDetail"));
    auto *gdMaster = add<TurDBGrid>(form, QStringLiteral("gdMaster"));
    gdMaster->dataSource = &master.source;
    auto *gdDetail = add<TurDBGrid>(form, QStringLiteral("gdDetail"));
    gdDetail->dataSource = &detail.source;

    ApplyFieldCaptions(&form, decoder.get());

    EXPECT_EQ(master.dataSet.fieldByName(QStringLiteral("JDF002"))->displayLabel(),
              QStringLiteral("JDF002"));
    EXPECT_TRUE(master.dataSet.fieldByName(QStringLiteral("JDF003"))->visible());
    EXPECT_EQ(detail.dataSet.fieldByName(QStringLiteral("JDF002"))->displayLabel(),
              QStringLiteral("入庫科目"));
    EXPECT_FALSE(detail.dataSet.fieldByName(QStringLiteral("JDF003"))->visible());
    // The grid itself stays visible.
    EXPECT_FALSE(gdDetail->isHidden());
}

TEST_F(FieldCaptions, NothingChangesWithoutAProductSettingsFile)
{
    // No RVT.ini was written, so the reopened settings are null and the pass must leave captions
    // and labels as designed.
    decoder->OpenProductIni();
    ASSERT_EQ(decoder->ProductIni(), nullptr);
    Rows rows(QStringLiteral("cdsMaster"));
    auto *caption = add<TurDBEdit>(form, QStringLiteral("edCaption"));
    bind(caption, &rows.source, QStringLiteral("JDF002"));
    ApplyFieldCaptions(&form, decoder.get());
    EXPECT_EQ(caption->caption, QStringLiteral("designed"));
    EXPECT_EQ(rows.dataSet.fieldByName(QStringLiteral("JDF002"))->displayLabel(),
              QStringLiteral("JDF002"));
}

} // namespace styling_test

#include "control_styling_test.moc"
