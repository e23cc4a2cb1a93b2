/*
 * Implements a dataset column: its layout properties, the conversion of assigned values into the
 * stored type of its FieldType, and reading the stored value back as text or as a typed value.
 * Values live in the owning dataset: value() and setValue() go through DataSet::fieldValue and
 * setFieldValue, so what a field reads depends on the dataset's state and peeked row. A write runs
 * convertValue (parseText for texts), checkValue and integer narrowing, then assignStored, which
 * calls OnValidate, DataSet::fieldChanged and OnChange in that order. Layout setters send
 * LayoutChange to the dataset, and structural setters call its checkInactive first.
 */
#include "platform/data/field.h"

#include "platform/core/text_format.h"
#include "platform/data/data_set.h"
#include "platform/data/decimal_text.h"
#include "platform/data/field_classes.h"

#include <QScopeGuard>
#include <cmath>
#include <limits>

namespace qor
{

namespace
{

// Day 0 of the original platform's floating date-time numbers.
const QDate floatDateOrigin(1899, 12, 30);

// Names the type group in conversion errors. The checks run in order and the first match wins, so
// BCD is named before the general numeric test; anything unmatched is Blob.
QString typeLabel(FieldType type)
{
    if (isStringType(type))
        return QStringLiteral("String");
    if (isIntegerType(type))
        return QStringLiteral("Integer");
    if (type == FieldType::BCD || type == FieldType::FMTBcd)
        return QStringLiteral("BCD");
    if (isNumericType(type))
        return QStringLiteral("Float");
    if (type == FieldType::Boolean)
        return QStringLiteral("Boolean");
    if (isDateTimeType(type))
        return QStringLiteral("DateTime");
    return QStringLiteral("Blob");
}

// A QDate becomes midnight of that day, and a QTime is placed on floatDateOrigin so its numeric
// form is just the fraction of a day. Any other type gives an invalid QDateTime.
QDateTime toDateTime(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return QDateTime(floatDateOrigin, v.toTime());
    case QMetaType::QDateTime:
        return v.toDateTime();
    default:
        return QDateTime();
    }
}

// Strings and bools are not numbers here; each converter handles them separately.
bool isNumberVariant(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

} // namespace

Field::Field(FieldType type, QObject *parent) : QObject(parent), m_dataType(type)
{
    registerDataEventTypes();
    if (isNumericType(type))
        m_alignment = Qt::AlignRight;
    else
        m_alignment = Qt::AlignLeft;
    // Defaults for precision, scale and size by type; other types keep the member defaults.
    if (type == FieldType::BCD) {
        m_precision = 13;
        m_scale = 4;
    } else if (type == FieldType::FMTBcd) {
        m_precision = 18;
        m_scale = 4;
    } else if (type == FieldType::Float || type == FieldType::Currency) {
        m_precision = 15;
    } else if (isStringType(type)) {
        m_size = 20;
    } else if (type == FieldType::Guid) {
        m_size = 38;
    }
}

Field::~Field()
{
    // Removes itself from the dataset's field list so the dataset keeps no pointer to a destroyed
    // field.
    if (m_dataSet)
        m_dataSet->removeField(this);
}

void Field::setDataSet(DataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    // Both datasets are checked before anything changes, so a refusal leaves the field where it
    // was.
    if (dataSet)
        dataSet->checkInactive();
    if (m_dataSet) {
        m_dataSet->checkInactive();
        m_dataSet->removeField(this);
        m_dataSet = nullptr;
    }
    if (dataSet) {
        // If addField raises, the field is already detached from its old dataset and m_dataSet
        // stays null.
        dataSet->addField(this); // raises for a duplicate name
        m_dataSet = dataSet;
        // The dataset becomes the QObject parent and deletes the field with itself.
        setParent(dataSet);
    }
}

DataSet *Field::lookupDataSet() const
{
    return qobject_cast<DataSet *>(m_lookupDataSet.data());
}

void Field::setLookupDataSet(DataSet *dataSet)
{
    m_lookupDataSet = dataSet;
}

void Field::setFieldKind(FieldKind kind)
{
    if (m_dataSet)
        m_dataSet->checkInactive();
    m_fieldKind = kind;
}

void Field::setFieldName(const QString &name)
{
    if (name == m_fieldName)
        return;
    if (m_dataSet) {
        m_dataSet->checkInactive();
        const QString old = m_fieldName;
        // The new name is set before fieldRenamed runs, so the dataset sees both the new and old
        // names. If it raises, e.g. for a duplicate name, the old name is restored.
        m_fieldName = name;
        try {
            m_dataSet->fieldRenamed(this, old);
        } catch (...) {
            m_fieldName = old;
            throw;
        }
    } else {
        m_fieldName = name;
    }
}

void Field::setDisplayLabel(const QString &label)
{
    // A label equal to the field name is kept as empty.
    m_displayLabel = label == m_fieldName ? QString() : label;
    if (m_dataSet)
        m_dataSet->dataEvent(DataEvent::LayoutChange);
}

void Field::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    if (m_dataSet)
        m_dataSet->dataEvent(DataEvent::LayoutChange);
}

void Field::setReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    if (m_dataSet)
        m_dataSet->dataEvent(DataEvent::LayoutChange);
}

int Field::index() const
{
    // Returns -1 outside a dataset.
    return m_dataSet ? int(m_dataSet->fields().indexOf(const_cast<Field *>(this))) : -1;
}

void Field::setIndex(int index)
{
    if (m_dataSet)
        m_dataSet->moveField(this, index);
}

void Field::setSize(int size)
{
    if (m_dataSet)
        m_dataSet->checkInactive();
    m_size = size;
}

void Field::setDisplayFormat(const QString &format)
{
    m_displayFormat = format;
    if (m_dataSet)
        m_dataSet->dataEvent(DataEvent::LayoutChange);
}

int Field::displayWidth() const
{
    // An explicit width of 0 or more wins. Otherwise strings use their size, Boolean 5, Date 10,
    // other date-time types 18 and the rest 10.
    if (m_displayWidth >= 0)
        return m_displayWidth;
    if (isStringType(m_dataType))
        return m_size;
    if (m_dataType == FieldType::Boolean)
        return 5;
    if (isDateTimeType(m_dataType))
        return m_dataType == FieldType::Date ? 10 : 18;
    return 10;
}

void Field::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    if (m_dataSet)
        m_dataSet->dataEvent(DataEvent::LayoutChange);
}

// --- values

QVariant Field::value() const
{
    // Aggregates compute their value instead of reading a slot; an Aggregate-kind field that is
    // not an AggregateField reads Null.
    if (m_fieldKind == FieldKind::Aggregate) {
        if (auto aggregate = qobject_cast<const AggregateField *>(this))
            return aggregate->aggregateValue();
        return QVariant();
    }
    return m_dataSet ? m_dataSet->fieldValue(this) : QVariant();
}

bool Field::isNull() const
{
    return value().isNull();
}

void Field::setValue(const QVariant &value)
{
    if (!m_dataSet)
        throw EDatabaseError(QStringLiteral("Field '%1' has no dataset").arg(displayName()));
    if (m_fieldKind == FieldKind::Aggregate)
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(displayName()));
    const DataSetState state = m_dataSet->state();
    // Calculated fields may be written during CalcFields, even when read-only.
    const bool calcState = state == DataSetState::CalcFields && !isDataField();
    if (!calcState && state != DataSetState::Edit && state != DataSetState::Insert)
        databaseError(QStringLiteral("Dataset not in edit or insert mode"), m_dataSet);
    if (m_readOnly && !calcState)
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(displayName()));
    QVariant stored = convertValue(value);
    // A Null value skips checkValue and narrowing.
    if (!stored.isNull()) {
        checkValue(stored);
        // convertValue yields qlonglong; every integer type except LargeInt is stored as int.
        if (isIntegerType(m_dataType) && m_dataType != FieldType::LargeInt)
            stored = QVariant(int(stored.toLongLong()));
    }
    assignStored(std::move(stored));
}

void Field::assignStored(QVariant stored)
{
    // Writes during CalcFields go straight to the calc slot, with no OnValidate, fieldChanged or
    // OnChange.
    if (m_dataSet->state() == DataSetState::CalcFields) {
        m_dataSet->setFieldValue(this, stored);
        return;
    }
    // The previous value is kept for rollback if OnValidate refuses the new one.
    const QVariant old = value();
    m_dataSet->setFieldValue(this, stored);
    // m_validating stops recursion: when the handler sets this field itself, the nested write
    // skips validation.
    if (m_onValidate && !m_validating) {
        // The handler sees the new value; refusing it puts the old one back.
        m_validating = true;
        auto done = qScopeGuard([this] { m_validating = false; });
        try {
            m_onValidate(this);
        } catch (...) {
            m_dataSet->setFieldValue(this, old);
            throw;
        }
    }
    // fieldChanged marks the record modified, recalculates calc fields and notifies links before
    // OnChange runs.
    m_dataSet->fieldChanged(this);
    if (m_onChange)
        m_onChange(this);
}

QVariant Field::convertValue(const QVariant &value) const
{
    // Null or invalid input is stored as Null for every type.
    if (value.isNull() || !value.isValid())
        return QVariant();
    const FieldType t = m_dataType;
    if (isStringType(t)) {
        QString text;
        // Strings take doubles through floatToStr, bools as "True" or "False", dates in the short
        // date format and date-times in the default format.
        if (value.typeId() == QMetaType::QString)
            text = value.toString();
        else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            text = floatToStr(value.toDouble());
        else if (value.typeId() == QMetaType::Bool)
            text = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else if (value.typeId() == QMetaType::QDate)
            text = formatDateTime(formatSettings().shortDateFormat, toDateTime(value));
        else if (value.typeId() == QMetaType::QDateTime)
            text = formatDateTime(QString(), value.toDateTime());
        else
            text = value.toString();
        // Longer texts are cut to the field's size, as the original string fields do.
        if (m_size > 0 && text.size() > m_size)
            text.truncate(m_size);
        return text;
    }
    if (isIntegerType(t)) {
        qlonglong n = 0;
        // Strings go through parseText, so blank text becomes Null and "12" becomes 12.
        if (value.typeId() == QMetaType::QString)
            return parseText(value.toString());
        if (value.typeId() == QMetaType::Bool)
            n = value.toBool() ? 1 : 0;
        else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            const double d = value.toDouble();
            // Magnitudes beyond 9.2e18 would not fit a qlonglong (about 9.22e18 at most), so they
            // raise, as do NaN and infinity.
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
                throw EConvertError(
                    QStringLiteral("'%1' is not a valid integer value").arg(floatToStr(d)));
            // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
            n = qlonglong(std::llround(d));
        } else if (isNumberVariant(value))
            n = value.toLongLong();
        else
            throw EConvertError(QStringLiteral("Cannot access field '%1' as type %2")
                                    .arg(displayName(), typeLabel(t)));
        return QVariant(n); // narrowed to int by setValue after the range check
    }
    if (t == FieldType::Float || t == FieldType::Currency) {
        if (value.typeId() == QMetaType::QString)
            return parseText(value.toString());
        if (isNumberVariant(value))
            return QVariant(value.toDouble());
        if (value.typeId() == QMetaType::Bool)
            return QVariant(value.toBool() ? 1.0 : 0.0);
        throw EConvertError(
            QStringLiteral("Cannot access field '%1' as type %2").arg(displayName(), typeLabel(t)));
    }
    if (t == FieldType::Boolean) {
        if (value.typeId() == QMetaType::QString)
            return parseText(value.toString());
        if (value.typeId() == QMetaType::Bool || isNumberVariant(value))
            return QVariant(value.toBool());
        throw EConvertError(
            QStringLiteral("Cannot access field '%1' as type Boolean").arg(displayName()));
    }
    if (isDateTimeType(t)) {
        QDateTime dt;
        if (value.typeId() == QMetaType::QString) {
            const QVariant parsed = parseText(value.toString());
            // Blank text gives Null.
            if (parsed.isNull())
                return parsed;
            dt = toDateTime(parsed);
        } else if (isNumberVariant(value)) {
            // The whole part counts days from floatDateOrigin and the fraction is the time of day.
            // E.g. 1.25 gives 1899-12-31 06:00, and -0.25 floors to day -1 plus 0.75, giving
            // 1899-12-29 18:00.
            const double d = value.toDouble();
            const double days = std::floor(d);
            // A number of days no calendar holds would overflow the day count.
            if (!std::isfinite(days) || std::fabs(days) > 1e8)
                throw EConvertError(
                    QStringLiteral("Cannot access field '%1' as type DateTime").arg(displayName()));
            dt = QDateTime(floatDateOrigin.addDays(qint64(days)), QTime(0, 0))
                     .addMSecs(qint64(std::llround((d - days) * 86400000.0)));
        } else {
            dt = toDateTime(value);
        }
        if (!dt.isValid())
            throw EConvertError(
                QStringLiteral("Cannot access field '%1' as type DateTime").arg(displayName()));
        // Date keeps the day and Time the time of day; the other date-time types keep both.
        if (t == FieldType::Date)
            return QVariant(dt.date());
        if (t == FieldType::Time)
            return QVariant(dt.time());
        return QVariant(dt);
    }
    if (t == FieldType::Memo || t == FieldType::WideMemo) {
        // Bytes are decoded as UTF-8.
        if (value.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(value.toByteArray());
        return value.toString();
    }
    if (t == FieldType::Blob || t == FieldType::Graphic || t == FieldType::DataSet) {
        // Text is stored as its UTF-8 bytes.
        if (value.typeId() == QMetaType::QString)
            return value.toString().toUtf8();
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        throw EConvertError(
            QStringLiteral("Cannot access field '%1' as type Blob").arg(displayName()));
    }
    // Other types are stored as given.
    return value;
}

QVariant Field::parseText(const QString &text) const
{
    const FieldType t = m_dataType;
    // Strings and memos keep the text untrimmed; blobs take its UTF-8 bytes. Every other type is
    // trimmed first, and blank text becomes Null.
    if (isStringType(t) || t == FieldType::Memo || t == FieldType::WideMemo)
        return text;
    if (t == FieldType::Blob || t == FieldType::Graphic || t == FieldType::DataSet)
        return text.toUtf8();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QVariant();
    if (isIntegerType(t)) {
        qint64 n = 0;
        // Text that tryStrToInt64 refuses raises EConvertError.
        if (!tryStrToInt64(trimmed, n))
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        return QVariant(qlonglong(n));
    }
    if (t == FieldType::BCD || t == FieldType::FMTBcd) {
        QString decimal;
        // Rounded to the field's scale; with scale 4, "1.23456" becomes "1.2346".
        if (!parseDecimal(trimmed, m_scale, decimal))
            throw EConvertError(
                QStringLiteral("'%1' is not a valid floating point value").arg(text));
        return decimal;
    }
    if (isNumericType(t)) {
        double d = 0;
        if (!tryStrToFloat(trimmed, d))
            throw EConvertError(
                QStringLiteral("'%1' is not a valid floating point value").arg(text));
        return QVariant(d);
    }
    if (t == FieldType::Boolean) {
        // Matching ignores case: "yes", "T" and "1" are true, "no", "F" and "0" are false, and
        // anything else raises.
        const QString upper = trimmed.toUpper();
        if (upper == QStringLiteral("TRUE") || upper == QStringLiteral("T") ||
            upper == QStringLiteral("Y") || upper == QStringLiteral("YES") ||
            upper == QStringLiteral("1"))
            return QVariant(true);
        if (upper == QStringLiteral("FALSE") || upper == QStringLiteral("F") ||
            upper == QStringLiteral("N") || upper == QStringLiteral("NO") ||
            upper == QStringLiteral("0"))
            return QVariant(false);
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
    }
    if (isDateTimeType(t)) {
        if (t == FieldType::Time) {
            const QTime time = QTime::fromString(trimmed, QStringLiteral("H:m:s"));
            const QTime shortTime = QTime::fromString(trimmed, QStringLiteral("H:m"));
            // The seconds form wins when both formats read the text; "14:30" matches only the
            // short one.
            if (time.isValid())
                return QVariant(time);
            if (shortTime.isValid())
                return QVariant(shortTime);
            throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
        }
        QDateTime dt;
        if (!tryStrToDateTime(trimmed, dt))
            throw EConvertError(
                t == FieldType::Date
                    ? QStringLiteral("'%1' is not a valid date").arg(text)
                    : QStringLiteral("'%1' is not a valid date and time").arg(text));
        // Date fields get a full QDateTime here; convertValue reduces it to the date when the
        // value is assigned.
        return QVariant(dt);
    }
    return text;
}

// The base accepts every value; subclasses override it to refuse values.
void Field::checkValue(const QVariant &) const {}

QString Field::formatValue(const QVariant &stored, bool) const
{
    // The base ignores the display flag.
    return plainText(stored);
}

QString Field::plainText(const QVariant &stored) const
{
    // Null shows as an empty text.
    if (stored.isNull())
        return QString();
    const FieldType t = m_dataType;
    if (t == FieldType::Float || t == FieldType::Currency)
        return floatToStr(stored.toDouble());
    // E.g. "1234.5000" shows as "1234.5".
    if (t == FieldType::BCD || t == FieldType::FMTBcd)
        return trimDecimal(stored.toString());
    if (t == FieldType::Boolean)
        return stored.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (t == FieldType::Date)
        return formatDateTime(formatSettings().shortDateFormat, toDateTime(stored));
    if (t == FieldType::Time)
        return formatDateTime(formatSettings().longTimeFormat, toDateTime(stored));
    if (isDateTimeType(t))
        return formatDateTime(QString(), toDateTime(stored));
    if (stored.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(stored.toByteArray());
    return stored.toString();
}

// --- typed access

void Field::accessError(const QString &typeName) const
{
    // Always throws, so the typed readers below end with it and return nothing after it.
    throw EConvertError(
        QStringLiteral("Cannot access field '%1' as type %2").arg(displayName(), typeName));
}

QString Field::asString() const
{
    return plainText(value());
}

void Field::setAsString(const QString &text)
{
    // E.g. "" becomes Null, and "12" on an Integer field becomes 12.
    setValue(parseText(text));
}

qlonglong Field::asLargeInt() const
{
    const QVariant v = value();
    // Null reads as 0.
    if (v.isNull())
        return 0;
    const FieldType t = m_dataType;
    if (isIntegerType(t))
        return v.toLongLong();
    if (isStringType(t)) {
        qint64 n = 0;
        if (!tryStrToInt64(v.toString().trimmed(), n))
            throw EConvertError(
                QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
        return n;
    }
    // Other numeric types are rounded half away from zero, e.g. 2.5 gives 3.
    if (isNumericType(t))
        return qlonglong(std::llround(asFloat()));
    accessError(QStringLiteral("Integer"));
}

int Field::asInteger() const
{
    const qlonglong n = asLargeInt();
    // E.g. 3000000000 exceeds int and raises.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(n));
    return int(n);
}

void Field::setAsInteger(int value)
{
    setValue(QVariant(value));
}

void Field::setAsLargeInt(qlonglong value)
{
    setValue(QVariant(value));
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0;
    const FieldType t = m_dataType;
    // BCD values are read through their decimal text.
    if (t == FieldType::BCD || t == FieldType::FMTBcd)
        return v.toString().toDouble();
    if (isNumericType(t))
        return v.toDouble();
    if (isStringType(t)) {
        double d = 0;
        if (!tryStrToFloat(v.toString().trimmed(), d))
            throw EConvertError(
                QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
        return d;
    }
    if (isDateTimeType(t)) {
        const QDateTime dt = toDateTime(v);
        // The inverse of the numeric assignment: 1899-12-31 06:00 gives 1.25.
        const double days = double(floatDateOrigin.daysTo(dt.date()));
        return days + dt.time().msecsSinceStartOfDay() / 86400000.0;
    }
    accessError(QStringLiteral("Float"));
}

void Field::setAsFloat(double value)
{
    setValue(QVariant(value));
}

bool Field::asBoolean() const
{
    const QVariant v = value();
    // Null reads as false.
    if (v.isNull())
        return false;
    if (m_dataType == FieldType::Boolean)
        return v.toBool();
    if (isStringType(m_dataType)) {
        const QString text = v.toString().trimmed();
        if (text.isEmpty())
            return false;
        // Only the first character counts: "Yes", "true" and "1" are true, and anything else, e.g.
        // "no", is false.
        const QChar c = text[0].toUpper();
        return c == QLatin1Char('Y') || c == QLatin1Char('T') || c == QLatin1Char('1');
    }
    accessError(QStringLiteral("Boolean"));
}

void Field::setAsBoolean(bool value)
{
    // String fields store "True" or "False".
    if (isStringType(m_dataType)) {
        setValue(value ? QStringLiteral("True") : QStringLiteral("False"));
        return;
    }
    setValue(QVariant(value));
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (v.isNull())
        return QDateTime();
    if (isDateTimeType(m_dataType))
        return toDateTime(v);
    if (isStringType(m_dataType)) {
        QDateTime dt;
        if (!tryStrToDateTime(v.toString().trimmed(), dt))
            throw EConvertError(
                QStringLiteral("'%1' is not a valid date and time").arg(v.toString()));
        return dt;
    }
    accessError(QStringLiteral("DateTime"));
}

void Field::setAsDateTime(const QDateTime &value)
{
    // An invalid date-time assigns Null.
    setValue(value.isValid() ? QVariant(value) : QVariant());
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    // Any other value is read as its text in UTF-8; Null gives an empty array.
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return v.toString().toUtf8();
}

// --- texts

QString Field::displayText() const
{
    // OnGetText replaces the formatting; the handler fills the text, and the flag tells it whether
    // display text is wanted.
    if (m_onGetText) {
        QString text;
        m_onGetText(const_cast<Field *>(this), text, true);
        return text;
    }
    return formatValue(value(), true);
}

QString Field::text() const
{
    if (m_onGetText) {
        QString text;
        m_onGetText(const_cast<Field *>(this), text, false);
        return text;
    }
    return formatValue(value(), false);
}

void Field::setText(const QString &text)
{
    // OnSetText replaces parsing entirely; the handler must assign the value itself.
    if (m_onSetText)
        m_onSetText(this, text);
    else
        setAsString(text);
}

QVariant Field::oldValue() const
{
    // Comes from the row's original copy when it has one; the inserted row gives Null.
    return m_dataSet ? m_dataSet->oldFieldValue(this) : QVariant();
}

QVariant Field::curValue() const
{
    return m_dataSet ? m_dataSet->storedFieldValue(this) : QVariant();
}

QVariant Field::newValue() const
{
    // Returns Null when the buffer equals the stored value, e.g. stored 5 and buffer 5. Stored
    // Null with buffer 5 returns 5.
    const QVariant now = value();
    const QVariant stored = curValue();
    if (compareFieldValues(now, stored, m_dataType) == 0 && now.isNull() == stored.isNull())
        return QVariant();
    return now;
}

bool Field::canModify() const
{
    if (m_readOnly || !m_dataSet || !m_dataSet->canModify())
        return false;
    if (m_fieldKind == FieldKind::Aggregate)
        return false;
    // Calculated fields are writable only during CalcFields.
    if (!isDataField())
        return m_dataSet->state() == DataSetState::CalcFields;
    return true;
}

void Field::focusControl()
{
    // FieldDataLinks bound to this field respond by calling their onFocus.
    if (m_dataSet)
        m_dataSet->dataEvent(DataEvent::FocusControl, this);
}

} // namespace qor
