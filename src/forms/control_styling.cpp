/*
 * Applies the colour scheme and the per-field caption and visibility settings to a form's
 * components. StyleForm colours the form and gives named, unbound edit-type controls the common
 * field colours. ColorDataControls colours the controls bound to one data source by their field's
 * role: key, required or ordinary. ApplyFieldCaptions reads the FIELD section of the decoder's
 * product ini and sets display labels, captions and visibility on fields and controls. Most writes
 * go through published properties found by name, and a component that does not publish one is left
 * as it is for that property.
 */
#include "forms/control_styling.h"

#include "controls/color_scheme.h"
#include "host/property_routines.h"
#include "host/ur_decoder.h"
#include "platform/core/components.h"
#include "platform/data/data_set.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace
{

QColor scheme(const char *name)
{
    return qor::schemeColor(QString::fromLatin1(name));
}

// Matches names regardless of case, so "CAPTION" finds Caption. An invalid QMetaProperty means no
// match, and a null object also gives one.
QMetaProperty propertyIgnoringCase(const QObject *object, const char *name)
{
    if (!object)
        return {};
    const QMetaObject *meta = object->metaObject();
    const QLatin1String wanted(name);
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (QLatin1String(property.name()).compare(wanted, Qt::CaseInsensitive) == 0)
            return property;
    }
    return {};
}

// Writes a published colour property; components without it are unaffected.
void setColorProperty(QObject *object, const char *name, const QColor &colour)
{
    // A property that exists but cannot be written is passed over too.
    const int index = object->metaObject()->indexOfProperty(name);
    if (index >= 0 && object->metaObject()->property(index).isWritable())
        object->metaObject()->property(index).write(object, QVariant::fromValue(colour));
}

void setFontColor(QObject *object, const QColor &colour)
{
    if (!object)
        return;
    // A published FontColor takes precedence. Otherwise a widget gets its text, window-text and
    // button-text roles set, and a non-widget is left alone. An invalid colour restores the
    // application palette's colours for those roles.
    if (object->metaObject()->indexOfProperty("FontColor") >= 0) {
        setColorProperty(object, "FontColor", colour);
        return;
    }
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return;
    QPalette palette = widget->palette();
    const QPalette standard = QApplication::palette(widget);
    // The font colour is the colour of enabled text: a disabled control keeps the platform's
    // greyed text whatever font colour it was given, so the Disabled group is left alone.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (const QPalette::ColorRole role :
             {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            palette.setColor(group, role, colour.isValid() ? colour : standard.color(group, role));
    }
    widget->setPalette(palette);
}

// The form's own background: its "Color" when it publishes one, otherwise its palette.
void setFormColor(QWidget *form, const QColor &colour)
{
    // An invalid colour restores the application's window colour. Autofill is switched on so the
    // palette's window colour is painted behind the form.
    if (form->metaObject()->indexOfProperty("Color") >= 0) {
        setColorProperty(form, "Color", colour);
        return;
    }
    QPalette palette = form->palette();
    palette.setColor(QPalette::All, QPalette::Window,
                     colour.isValid() ? colour
                                      : QApplication::palette(form).color(QPalette::Window));
    form->setPalette(palette);
    form->setAutoFillBackground(true);
}

QObject *objectProperty(const QObject *object, const char *name)
{
    // Gives null when the class has no property of exactly this name or its value is not an
    // object.
    const int index = object->metaObject()->indexOfProperty(name);
    if (index < 0)
        return nullptr;
    return object->metaObject()->property(index).read(object).value<QObject *>();
}

qor::DataSource *boundDataSource(const QObject *component)
{
    return qobject_cast<qor::DataSource *>(objectProperty(component, "DataSource"));
}

QObject *boundLabel(const QObject *component)
{
    return objectProperty(component, "EditLabel");
}

// Class names are compared without their namespace, so controls of any namespace take part.
QString unqualifiedName(const QMetaObject *meta)
{
    const QString name = QString::fromLatin1(meta->className());
    const qsizetype cut = name.lastIndexOf(QLatin1String("::"));
    return cut < 0 ? name : name.mid(cut + 2);
}

QString upperClassName(const QObject *object)
{
    return unqualifiedName(object->metaObject()).toUpper();
}

// True when the object's class or one of its ancestors has this name (without namespace).
bool inheritsClass(const QObject *object, const char *className)
{
    for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (unqualifiedName(meta) == QLatin1String(className))
            return true;
    }
    return false;
}

bool isEditOrComboBox(const QObject *object)
{
    return qobject_cast<const QLineEdit *>(object) || qobject_cast<const QComboBox *>(object) ||
           qobject_cast<const QAbstractSpinBox *>(object) ||
           qobject_cast<const QPlainTextEdit *>(object) || qobject_cast<const QTextEdit *>(object);
}

bool isLabelledEdit(const QString &upperName)
{
    // Upper-case names that start with TUR and contain EDIT match, such as TURDBEDIT and
    // TURDBBUTTONEDIT. TURDBTEXT does not match.
    return upperName.startsWith(QLatin1String("TUR")) && upperName.contains(QLatin1String("EDIT"));
}

// Only an explicitly disabled control counts; one inside a disabled panel is still enabled.
bool isDisabled(const QObject *component)
{
    if (auto *widget = qobject_cast<const QWidget *>(component))
        return widget->testAttribute(Qt::WA_ForceDisabled);
    // A non-widget counts as disabled only when it publishes an Enabled property, found regardless
    // of case, that reads false.
    const QMetaProperty enabled = propertyIgnoringCase(component, "Enabled");
    return enabled.isValid() && !enabled.read(component).toBool();
}

bool isGrid(const QObject *component)
{
    return inheritsClass(component, "TurDBGrid");
}

void styleComponent(QObject *component)
{
    // Controls bound to a data source, and unnamed ones, are not styled here; ColorDataControls
    // colours bound controls. Only line edits, combo boxes, spin boxes and text editors take the
    // common field colours.
    if (boundDataSource(component) || component->objectName().isEmpty())
        return;
    if (!isEditOrComboBox(component))
        return;
    setFontColor(component, scheme("CommonFieldFontColor"));
    setColorProperty(component, "Color", scheme("CommonFieldColor"));
    // For a TURDATEEDIT the caption is the object in its EditLabel property, so that object gets
    // the form's font colour. Other edits take it through LabelColor.
    if (upperClassName(component) == QLatin1String("TURDATEEDIT"))
        setFontColor(boundLabel(component), scheme("FontColor"));
    else
        setColorProperty(component, "LabelColor", scheme("FontColor"));
}

void colorOrdinaryControl(QObject *component, const QString &upperName)
{
    // Chosen by upper-case class name. TURDBTEXT gets the form colour with the related-field font,
    // the DB edits and combo boxes get the common field colours, the spin edit gets only the
    // common font, and any other class gets the form colour.
    if (upperName == QLatin1String("TURDBTEXT")) {
        setColorProperty(component, "Color", scheme("FormColor"));
        setColorProperty(component, "LabelColor", scheme("FontColor"));
        setFontColor(component, scheme("RelativeFieldFontColor"));
    } else if (upperName == QLatin1String("TURDBEDIT") ||
               upperName == QLatin1String("TURDBBUTTONEDIT")) {
        setColorProperty(component, "Color", scheme("CommonFieldColor"));
        setColorProperty(component, "LabelColor", scheme("FontColor"));
        setFontColor(component, scheme("CommonFieldFontColor"));
    } else if (upperName == QLatin1String("TWWDBCOMBOBOX") ||
               upperName == QLatin1String("TDBCOMBOBOX")) {
        setColorProperty(component, "Color", scheme("CommonFieldColor"));
        setFontColor(component, scheme("CommonFieldFontColor"));
    } else if (upperName == QLatin1String("TWWDBSPINEDIT")) {
        setFontColor(component, scheme("CommonFieldFontColor"));
    } else {
        setColorProperty(component, "Color", scheme("FormColor"));
    }
}

void setCaption(QObject *component, const QString &caption)
{
    // A published Caption (any case) is written directly. Otherwise only a TurMaskEdit descendant
    // passes the caption on to its EditLabel object, through that object's Caption property or,
    // for a QLabel, its text.
    const QMetaProperty property = propertyIgnoringCase(component, "CAPTION");
    if (property.isValid()) {
        property.write(component, caption);
        return;
    }
    if (!inheritsClass(component, "TurMaskEdit"))
        return;
    QObject *label = boundLabel(component);
    if (!label)
        return;
    const QMetaProperty labelCaption = propertyIgnoringCase(label, "Caption");
    if (labelCaption.isValid())
        labelCaption.write(label, caption);
    else if (auto *text = qobject_cast<QLabel *>(label))
        text->setText(caption);
}

void applyOverrides(const qor::IniFile &settings, QObject *component, qor::DataSource *dataSource,
                    const QString &fieldName)
{
    // Keys are the field name plus CAP for the caption and plus VIS for visibility. NameCAP sets
    // both the field's display label and the control's caption. Without a dataset field, only the
    // control's caption changes.
    const QString section = QStringLiteral("FIELD");
    qor::DataSet *dataSet = dataSource ? dataSource->dataSet() : nullptr;
    qor::Field *field = dataSet ? dataSet->findField(fieldName) : nullptr;

    const QString captionKey = fieldName + QStringLiteral("CAP");
    if (settings.valueExists(section, captionKey)) {
        const QString caption = settings.readString(section, captionKey, QString());
        if (field)
            field->setDisplayLabel(caption);
        setCaption(component, caption);
    }
    const QString visibleKey = fieldName + QStringLiteral("VIS");
    if (settings.valueExists(section, visibleKey)) {
        // Only the exact text TRUE means visible, so NameVIS=True hides the field.
        const bool visible =
            settings.readString(section, visibleKey, QString()) == QLatin1String("TRUE");
        // A grid keeps its own visibility, and only its field's visibility changes.
        if (!isGrid(component)) {
            const QMetaProperty property = propertyIgnoringCase(component, "Visible");
            if (property.isValid())
                property.write(component, visible);
        }
        if (field)
            field->setVisible(visible);
    }
}

} // namespace

void StyleForm(QWidget *form)
{
    if (!form)
        return;
    LoadColors();
    setFormColor(form, scheme("FormColor"));
    setFontColor(form, scheme("FontColor"));
    for (QObject *component : qor::components(form)) {
        try {
            styleComponent(component);
        } catch (...) {
            // A component that cannot take the scheme keeps its design; the rest go on.
        }
    }
}

void ColorDataControls(QObject *form, qor::DataSource *dataSource, const QColor &keyColor,
                       const QColor &requiredColor, const QStringList &requiredFields)
{
    // A form and a data source are both needed. Only controls bound to exactly this data source,
    // with a DataField naming a field of its dataset, are coloured, and the components are visited
    // last to first.
    if (!form || !dataSource)
        return;
    const QList<QObject *> components = qor::components(form);
    for (auto it = components.crbegin(); it != components.crend(); ++it) {
        QObject *component = *it;
        if (boundDataSource(component) != dataSource)
            continue;
        const QString fieldName = GetStrPropByName(component, QStringLiteral("DataField"));
        if (fieldName.isEmpty())
            continue;
        qor::DataSet *dataSet = dataSource->dataSet();
        qor::Field *field = dataSet ? dataSet->findField(fieldName) : nullptr;
        // A control naming a field the dataset lacks keeps its design colours.
        if (!field)
            continue;
        const QString upperName = upperClassName(component);
        // A key field (InKey provider flag) takes keyColor even when it is also required or its
        // control is disabled. A field is required by its own flag or by an entry in
        // requiredFields made of the dataset's object name followed by the field name, compared
        // without case: dataset Orders with field Qty matches ORDERSQTY.
        if (field->providerFlags().testFlag(qor::ProviderFlag::InKey)) {
            setColorProperty(component, "Color", keyColor);
            // Only the TUR edit classes also get the font and label colours.
            if (isLabelledEdit(upperName)) {
                setFontColor(component, scheme("KeyFieldFontColor"));
                setColorProperty(component, "LabelColor", scheme("FontColor"));
            }
        } else if (field->required() ||
                   requiredFields.contains(dataSet->objectName() + field->fieldName(),
                                           Qt::CaseInsensitive)) {
            // A disabled required control is skipped entirely. It keeps its design colours and
            // does not get the ordinary ones.
            if (isDisabled(component))
                continue;
            setColorProperty(component, "Color", requiredColor);
            if (isLabelledEdit(upperName)) {
                setFontColor(component, scheme("RequiredFieldFontColor"));
                setColorProperty(component, "LabelColor", scheme("FontColor"));
            }
        } else {
            colorOrdinaryControl(component, upperName);
        }
    }
}

void ApplyFieldCaptions(QObject *form, TurDecoder *decoder)
{
    // A form, a decoder and its product ini are all needed.
    if (!form || !decoder || !decoder->ProductIni())
        return;
    const qor::IniFile &settings = *decoder->ProductIni();
    for (QObject *component : qor::components(form)) {
        // A grid other than gdMaster gets the settings for every field of its dataset, last field
        // first. gdMaster goes down the ordinary path and is handled only if it publishes a
        // DataField.
        if (isGrid(component) && component->objectName() != QLatin1String("gdMaster")) {
            qor::DataSource *dataSource = boundDataSource(component);
            qor::DataSet *dataSet = dataSource ? dataSource->dataSet() : nullptr;
            if (!dataSet)
                continue;
            const QList<qor::Field *> fields = dataSet->fields();
            for (auto it = fields.crbegin(); it != fields.crend(); ++it)
                applyOverrides(settings, component, dataSource, (*it)->fieldName());
            continue;
        }
        const QString fieldName = GetStrPropByName(component, QStringLiteral("DataField"));
        // The bound data source may be null; then no field is found, and only the control's
        // caption and visibility change.
        if (!fieldName.isEmpty())
            applyOverrides(settings, component, boundDataSource(component), fieldName);
    }
    if (auto *widget = qobject_cast<QWidget *>(form))
        widget->update();
}
