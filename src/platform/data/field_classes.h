#pragma once

#include "platform/data/field.h"

#include <memory>

namespace qor
{

// The field classes, one per data type family. They carry the properties their family
// publishes; the value rules live in Field and are chosen by the data type.

class StringField : public Field
{
    Q_OBJECT
    Q_PROPERTY(bool FixedChar READ fixedChar WRITE setFixedChar)
public:
    explicit StringField(QObject *parent = nullptr) : StringField(FieldType::String, parent) {}
    // Fixed-length strings are stored padded; reading drops the trailing blanks.
    bool fixedChar() const { return m_fixedChar; }
    void setFixedChar(bool fixed) { m_fixedChar = fixed; }

protected:
    StringField(FieldType type, QObject *parent);
    QString plainText(const QVariant &stored) const override;

private:
    bool m_fixedChar = false;
};

class FixedCharField : public StringField
{
    Q_OBJECT
public:
    explicit FixedCharField(QObject *parent = nullptr);
};

class WideStringField : public StringField
{
    Q_OBJECT
public:
    explicit WideStringField(QObject *parent = nullptr) : StringField(FieldType::WideString, parent)
    {
    }
};

class GuidField : public StringField
{
    Q_OBJECT
public:
    explicit GuidField(QObject *parent = nullptr);
};

// Numbers: DisplayFormat and EditFormat use the display-format syntax ("#,##0.00").
class NumericField : public Field
{
    Q_OBJECT
protected:
    NumericField(FieldType type, QObject *parent);
    QString formatValue(const QVariant &stored, bool displayText) const override;
};

// The integer family. A non-zero MaxValue or MinValue bounds assignments; a value outside
// raises EDatabaseError "%d is not a valid value for field '%s'. The allowed range is %d
// to %d".
class IntegerField : public NumericField
{
    Q_OBJECT
    Q_PROPERTY(qlonglong MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(qlonglong MinValue READ minValue WRITE setMinValue)
public:
    explicit IntegerField(QObject *parent = nullptr) : IntegerField(FieldType::Integer, parent) {}
    qlonglong maxValue() const { return m_maxValue; }
    void setMaxValue(qlonglong value) { m_maxValue = value; }
    qlonglong minValue() const { return m_minValue; }
    void setMinValue(qlonglong value) { m_minValue = value; }

protected:
    IntegerField(FieldType type, QObject *parent);
    void checkValue(const QVariant &value) const override;

private:
    qlonglong m_maxValue = 0;
    qlonglong m_minValue = 0;
};

class SmallIntField : public IntegerField
{
    Q_OBJECT
public:
    explicit SmallIntField(QObject *parent = nullptr) : IntegerField(FieldType::SmallInt, parent) {}
};

class WordField : public IntegerField
{
    Q_OBJECT
public:
    explicit WordField(QObject *parent = nullptr) : IntegerField(FieldType::Word, parent) {}
};

class AutoIncField : public IntegerField
{
    Q_OBJECT
public:
    explicit AutoIncField(QObject *parent = nullptr) : IntegerField(FieldType::AutoInc, parent) {}
};

class LargeIntField : public IntegerField
{
    Q_OBJECT
public:
    explicit LargeIntField(QObject *parent = nullptr) : IntegerField(FieldType::LargeInt, parent) {}
};

// Floating numbers. Currency shows the value with two decimals when no display format is
// set. MaxValue/MinValue as for integers.
class FloatField : public NumericField
{
    Q_OBJECT
    Q_PROPERTY(bool Currency READ currency WRITE setCurrency)
    Q_PROPERTY(double MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(double MinValue READ minValue WRITE setMinValue)
public:
    explicit FloatField(QObject *parent = nullptr) : FloatField(FieldType::Float, parent) {}
    bool currency() const { return m_currency; }
    void setCurrency(bool currency) { m_currency = currency; }
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    double minValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }

protected:
    FloatField(FieldType type, QObject *parent);
    QString formatValue(const QVariant &stored, bool displayText) const override;
    void checkValue(const QVariant &value) const override;

private:
    bool m_currency = false;
    double m_maxValue = 0;
    double m_minValue = 0;
};

class CurrencyField : public FloatField
{
    Q_OBJECT
public:
    explicit CurrencyField(QObject *parent = nullptr);
};

// Exact decimals: the value is kept as decimal text with Scale digits after the point, so
// 0.1 + 0.2 style errors never reach the stored value. Default precision 13, scale 4.
class BcdField : public NumericField
{
    Q_OBJECT
    Q_PROPERTY(bool Currency READ currency WRITE setCurrency)
    Q_PROPERTY(double MaxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(double MinValue READ minValue WRITE setMinValue)
public:
    explicit BcdField(QObject *parent = nullptr) : BcdField(FieldType::BCD, parent) {}
    bool currency() const { return m_currency; }
    void setCurrency(bool currency) { m_currency = currency; }
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    double minValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }
    QVariant convertValue(const QVariant &value) const override;

protected:
    BcdField(FieldType type, QObject *parent);
    QString formatValue(const QVariant &stored, bool displayText) const override;
    void checkValue(const QVariant &value) const override;

private:
    bool m_currency = false;
    double m_maxValue = 0;
    double m_minValue = 0;
};

class FmtBcdField : public BcdField
{
    Q_OBJECT
public:
    explicit FmtBcdField(QObject *parent = nullptr);
};

class BooleanField : public Field
{
    Q_OBJECT
    Q_PROPERTY(QString DisplayValues READ displayValues WRITE setDisplayValues)
public:
    explicit BooleanField(QObject *parent = nullptr);
    // "True text;False text"; empty = "True;False".
    QString displayValues() const { return m_displayValues; }
    void setDisplayValues(const QString &values) { m_displayValues = values; }

protected:
    QString plainText(const QVariant &stored) const override;
    QVariant parseText(const QString &text) const override;

private:
    QString m_displayValues;
};

// Dates and times: DisplayFormat uses the date-time format letters (yyyy mm dd hh nn ss).
class DateTimeField : public Field
{
    Q_OBJECT
public:
    explicit DateTimeField(QObject *parent = nullptr) : DateTimeField(FieldType::DateTime, parent)
    {
    }

protected:
    DateTimeField(FieldType type, QObject *parent);
    QString formatValue(const QVariant &stored, bool displayText) const override;
};

class DateField : public DateTimeField
{
    Q_OBJECT
public:
    explicit DateField(QObject *parent = nullptr) : DateTimeField(FieldType::Date, parent) {}
};

class TimeField : public DateTimeField
{
    Q_OBJECT
public:
    explicit TimeField(QObject *parent = nullptr) : DateTimeField(FieldType::Time, parent) {}
};

class TimeStampField : public DateTimeField
{
    Q_OBJECT
public:
    explicit TimeStampField(QObject *parent = nullptr) : DateTimeField(FieldType::TimeStamp, parent)
    {
    }
};

// Binary and long text. Blobs show "(BLOB)", memos "(MEMO)" (or "(Memo)" when empty) in
// display text, as grids show them; text and asString give the contents.
class BlobField : public Field
{
    Q_OBJECT
public:
    explicit BlobField(QObject *parent = nullptr) : BlobField(FieldType::Blob, parent) {}

protected:
    BlobField(FieldType type, QObject *parent);
    QString formatValue(const QVariant &stored, bool displayText) const override;
};

class GraphicField : public BlobField
{
    Q_OBJECT
public:
    explicit GraphicField(QObject *parent = nullptr) : BlobField(FieldType::Graphic, parent) {}
};

class MemoField : public BlobField
{
    Q_OBJECT
public:
    explicit MemoField(QObject *parent = nullptr) : BlobField(FieldType::Memo, parent) {}

protected:
    MemoField(FieldType type, QObject *parent) : BlobField(type, parent) {}
};

class WideMemoField : public MemoField
{
    Q_OBJECT
public:
    explicit WideMemoField(QObject *parent = nullptr) : MemoField(FieldType::WideMemo, parent) {}
};

// A nested dataset: the field's value is the nested rows as packet bytes; nestedDataSet()
// shows the rows of the master's current record and is reloaded when the master moves.
// Changes posted in the nested dataset are written back into the master's field (the
// master enters edit state when it is browsing).
class DataSetField : public Field
{
    Q_OBJECT
public:
    explicit DataSetField(QObject *parent = nullptr);
    ~DataSetField() override;
    ClientDataSet *nestedDataSet() const;
    // Field definitions of the nested rows (taken from the parent's field definition).
    QList<FieldDefinition> childDefinitions() const { return m_children; }
    void setChildDefinitions(const QList<FieldDefinition> &children) { m_children = children; }
    // Reloads the nested dataset from the master's current record.
    void reloadNested();
    // Writes the nested rows back into the master's current record.
    void storeNested();

protected:
    QString formatValue(const QVariant &stored, bool displayText) const override;

private:
    QList<FieldDefinition> m_children;
    mutable ClientDataSet *m_nested = nullptr;
    bool m_syncing = false;
};

// A maintained aggregate over the visible rows: Expression "SUM(F)", "MIN(F)", "MAX(F)",
// "AVG(F)", "COUNT(F)" or "COUNT(*)" (case-insensitive). Its value is computed when read;
// Null over no rows (COUNT: 0).
class AggregateField : public Field
{
    Q_OBJECT
    Q_PROPERTY(QString Expression READ expression WRITE setExpression)
    Q_PROPERTY(bool Active READ active WRITE setActive)
public:
    explicit AggregateField(QObject *parent = nullptr);
    QString expression() const { return m_expression; }
    void setExpression(const QString &expression) { m_expression = expression; }
    bool active() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    // The aggregate's value; raises EDatabaseError for an expression it does not support.
    QVariant aggregateValue() const;

protected:
    QString formatValue(const QVariant &stored, bool displayText) const override;

private:
    QString m_expression;
    bool m_active = true;
};

} // namespace qor
