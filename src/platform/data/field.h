#pragma once

#include "platform/data/data_events.h"
#include "platform/data/field_types.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace qor
{

class DataSet;
class ClientDataSet;

// One column of a dataset as the program sees it: its value in the current record, its
// texts for showing and editing, and the rules for assigning it. A field belongs to one
// dataset (its Qt parent); persistent fields are created by code before the dataset opens,
// default fields are created from the field definitions at open and freed at close.
//
// Values are held in the packet value types (data_packet.h): QString for the string family,
// int for SmallInt/Integer/Word/AutoInc, qlonglong for LargeInt, bool, double for Float and
// Currency, the exact decimal text ("1234.5000") for BCD and FMTBcd, QDate, QTime,
// QDateTime, QByteArray for blobs and nested datasets. Null is QVariant().
class Field : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString FieldName READ fieldName WRITE setFieldName)
    Q_PROPERTY(QString DisplayLabel READ displayLabel WRITE setDisplayLabel)
    Q_PROPERTY(bool Visible READ visible WRITE setVisible)
    Q_PROPERTY(bool ReadOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(bool Required READ required WRITE setRequired)
    Q_PROPERTY(int Tag READ tag WRITE setTag)
    Q_PROPERTY(int Index READ index WRITE setIndex)
    Q_PROPERTY(int Size READ size WRITE setSize)
    Q_PROPERTY(int Precision READ precision WRITE setPrecision)
    Q_PROPERTY(QString DisplayFormat READ displayFormat WRITE setDisplayFormat)
    Q_PROPERTY(QString EditFormat READ editFormat WRITE setEditFormat)
    Q_PROPERTY(QString EditMask READ editMask WRITE setEditMask)
    Q_PROPERTY(int DisplayWidth READ displayWidth WRITE setDisplayWidth)
    Q_PROPERTY(Qt::Alignment Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(qor::ProviderFlags ProviderFlags READ providerFlags WRITE setProviderFlags)
    Q_PROPERTY(qor::FieldKind FieldKind READ fieldKind WRITE setFieldKind)
    Q_PROPERTY(qor::FieldType DataType READ dataType)
    Q_PROPERTY(QVariant Value READ value WRITE setValue)
    Q_PROPERTY(QString KeyFields READ keyFields WRITE setKeyFields)
    Q_PROPERTY(QString LookupKeyFields READ lookupKeyFields WRITE setLookupKeyFields)
    Q_PROPERTY(QString LookupResultField READ lookupResultField WRITE setLookupResultField)
    Q_PROPERTY(qor::FieldNotifyEvent OnValidate READ onValidate WRITE setOnValidate)
    Q_PROPERTY(qor::FieldNotifyEvent OnChange READ onChange WRITE setOnChange)
    Q_PROPERTY(qor::FieldGetTextEvent OnGetText READ onGetText WRITE setOnGetText)
    Q_PROPERTY(qor::FieldSetTextEvent OnSetText READ onSetText WRITE setOnSetText)

public:
    ~Field() override;

    // The dataset the field belongs to; setting it adds the field at the end of the
    // dataset's fields and makes the dataset its parent. Raises EDatabaseError when the
    // dataset is open or already has a field of that name.
    DataSet *dataSet() const { return m_dataSet; }
    void setDataSet(DataSet *dataSet);

    FieldType dataType() const { return m_dataType; }
    FieldKind fieldKind() const { return m_fieldKind; }
    void setFieldKind(FieldKind kind);
    bool calculated() const
    {
        return m_fieldKind == FieldKind::Calculated || m_fieldKind == FieldKind::InternalCalc;
    }
    bool lookup() const { return m_fieldKind == FieldKind::Lookup; }
    bool isDataField() const { return m_fieldKind == FieldKind::Data; }
    bool isBlob() const { return isBlobType(m_dataType); }

    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString &name);
    // DisplayLabel defaults to the field name; displayName() is what messages use.
    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_fieldName : m_displayLabel; }
    void setDisplayLabel(const QString &label);
    QString displayName() const { return displayLabel(); }
    bool visible() const { return m_visible; }
    void setVisible(bool visible);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    bool required() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // Position among the dataset's fields (0-based); setting it moves the field.
    int index() const;
    void setIndex(int index);
    int size() const { return m_size; }
    void setSize(int size);
    int precision() const { return m_precision; }
    void setPrecision(int precision) { m_precision = precision; }
    int scale() const { return m_scale; }
    void setScale(int scale) { m_scale = scale; }
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format);
    QString editFormat() const { return m_editFormat; }
    void setEditFormat(const QString &format) { m_editFormat = format; }
    QString editMask() const { return m_editMask; }
    void setEditMask(const QString &mask) { m_editMask = mask; }
    int displayWidth() const;
    void setDisplayWidth(int width) { m_displayWidth = width; }
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    ProviderFlags providerFlags() const { return m_providerFlags; }
    void setProviderFlags(ProviderFlags flags) { m_providerFlags = flags; }

    // Lookup fields: KeyFields of this dataset matched against LookupKeyFields of the
    // lookup dataset; the value is the lookup dataset's LookupResultField.
    QString keyFields() const { return m_keyFields; }
    void setKeyFields(const QString &names) { m_keyFields = names; }
    QString lookupKeyFields() const { return m_lookupKeyFields; }
    void setLookupKeyFields(const QString &names) { m_lookupKeyFields = names; }
    QString lookupResultField() const { return m_lookupResultField; }
    void setLookupResultField(const QString &name) { m_lookupResultField = name; }
    DataSet *lookupDataSet() const;
    void setLookupDataSet(DataSet *dataSet);

    FieldNotifyEvent onValidate() const { return m_onValidate; }
    void setOnValidate(const FieldNotifyEvent &handler) { m_onValidate = handler; }
    FieldNotifyEvent onChange() const { return m_onChange; }
    void setOnChange(const FieldNotifyEvent &handler) { m_onChange = handler; }
    FieldGetTextEvent onGetText() const { return m_onGetText; }
    void setOnGetText(const FieldGetTextEvent &handler) { m_onGetText = handler; }
    FieldSetTextEvent onSetText() const { return m_onSetText; }
    void setOnSetText(const FieldSetTextEvent &handler) { m_onSetText = handler; }

    // The value in the current record (the edit buffer while editing). Assigning runs
    // OnValidate (an exception refuses the value and keeps the old one), then stores the
    // value and runs OnChange. Assignment needs edit or insert state (calculated fields:
    // the calculation state), else EDatabaseError "Dataset not in edit or insert mode".
    QVariant value() const;
    void setValue(const QVariant &value);
    bool isNull() const;
    void clear() { setValue(QVariant()); }

    QString asString() const;
    void setAsString(const QString &text);
    int asInteger() const;
    void setAsInteger(int value);
    qlonglong asLargeInt() const;
    void setAsLargeInt(qlonglong value);
    double asFloat() const;
    void setAsFloat(double value);
    double asCurrency() const { return asFloat(); }
    void setAsCurrency(double value) { setAsFloat(value); }
    bool asBoolean() const;
    void setAsBoolean(bool value);
    QDateTime asDateTime() const;
    void setAsDateTime(const QDateTime &value);
    QVariant asVariant() const { return value(); }
    void setAsVariant(const QVariant &value) { setValue(value); }
    QByteArray asBytes() const;

    // Text for showing (display format) and for editing (edit format); both go through
    // OnGetText when it is assigned. setText goes through OnSetText when assigned, else
    // it assigns the text as asString does.
    QString displayText() const;
    QString text() const;
    void setText(const QString &text);

    // Values of the row as delivered (oldValue), as it stands now in the row store
    // (curValue) and as edited (newValue: Null when unchanged).
    QVariant oldValue() const;
    QVariant curValue() const;
    QVariant newValue() const;

    // True when the field can take a value now: the dataset can be modified, the field is
    // not read-only and it is not a calculated or lookup field outside calculation.
    bool canModify() const;
    // Asks the data links to focus the control that shows this field.
    void focusControl();
    // Converts a value to this field's storage type; raises EConvertError when it cannot.
    virtual QVariant convertValue(const QVariant &value) const;

    // Position of the field's value in the row (data fields: field definition number;
    // calculated fields: calculation slot). Used by the dataset.
    int storageIndex() const { return m_storageIndex; }

protected:
    Field(FieldType type, QObject *parent);
    // Text of a stored value; displayText selects the display format.
    virtual QString formatValue(const QVariant &stored, bool displayText) const;
    // Text of a stored value without formats (asString).
    virtual QString plainText(const QVariant &stored) const;
    // The value a text stands for (asString/setText); raises EConvertError.
    virtual QVariant parseText(const QString &text) const;
    // Checks a converted value (ranges); raises EDatabaseError.
    virtual void checkValue(const QVariant &value) const;

private:
    friend class DataSet;
    void assignStored(QVariant stored);
    [[noreturn]] void accessError(const QString &typeName) const;

    DataSet *m_dataSet = nullptr; // the dataset deletes its fields before it goes
    QPointer<QObject> m_lookupDataSet;
    FieldType m_dataType;
    FieldKind m_fieldKind = FieldKind::Data;
    QString m_fieldName;
    QString m_displayLabel;
    QString m_displayFormat;
    QString m_editFormat;
    QString m_editMask;
    QString m_keyFields;
    QString m_lookupKeyFields;
    QString m_lookupResultField;
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_required = false;
    bool m_validating = false;
    int m_tag = 0;
    int m_size = 0;
    int m_precision = 0;
    int m_scale = 0;
    int m_displayWidth = -1;
    int m_storageIndex = -1;
    bool m_defaultField = false;
    Qt::Alignment m_alignment;
    ProviderFlags m_providerFlags = defaultProviderFlags();
    FieldNotifyEvent m_onValidate;
    FieldNotifyEvent m_onChange;
    FieldGetTextEvent m_onGetText;
    FieldSetTextEvent m_onSetText;
};

// Creates a field of the class that holds the type (StringField for String, ...), with the
// given parent (none: the caller owns it until setDataSet).
Field *createField(FieldType type, QObject *parent = nullptr);

} // namespace qor

Q_DECLARE_METATYPE(qor::FieldKind)
Q_DECLARE_METATYPE(qor::FieldType)
