/*
 * Implements the concrete field classes that createField hands out. Each overrides the Field hooks
 * for its family of stored types: plainText and formatValue for text, parseText and convertValue
 * for input, and checkValue for ranges. Numeric classes choose between display and edit formats
 * and check type or m_minValue/m_maxValue ranges. BCD classes keep values as decimal text and also
 * limit the digits before the point. DataSetField keeps a lazily created ClientDataSet in step
 * with the field's packet bytes, and m_syncing stops the two sync directions from re-entering each
 * other. AggregateField scans every record of its dataset to compute one SUM, MIN, MAX, AVG or
 * COUNT.
 */
#include "platform/data/field_classes.h"

#include "platform/core/text_format.h"
#include "platform/data/client_data_set.h"
#include "platform/data/data_set.h"
#include "platform/data/decimal_text.h"

#include <QRegularExpression>
#include <limits>

namespace qor
{

// --- strings

StringField::StringField(FieldType type, QObject *parent) : Field(type, parent) {}

// Only fixed-char fields lose padding, and only trailing spaces are removed: "AB  " becomes "AB"
// while "  AB" stays as it is.
QString StringField::plainText(const QVariant &stored) const
{
    QString text = stored.toString();
    if (m_fixedChar) {
        qsizetype end = text.size();
        while (end > 0 && text[end - 1] == QLatin1Char(' '))
            --end;
        text.truncate(end);
    }
    return text;
}

FixedCharField::FixedCharField(QObject *parent) : StringField(FieldType::FixedChar, parent)
{
    // Turning on fixedChar makes plainText strip trailing padding, so asString and the edit text
    // both show the value without it.
    setFixedChar(true);
}

GuidField::GuidField(QObject *parent) : StringField(FieldType::Guid, parent)
{
    // Gives room for a GUID in its braced text form: 36 characters plus two braces.
    setSize(38);
}

// --- numbers

NumericField::NumericField(FieldType type, QObject *parent) : Field(type, parent) {}

QString NumericField::formatValue(const QVariant &stored, bool displayText) const
{
    if (stored.isNull())
        return QString();
    // Edit text uses the edit format, falling back to the display format.
    const QString format = displayText || editFormat().isEmpty() ? displayFormat() : editFormat();
    // With neither format set, both display and edit text are the unformatted plainText, the same
    // text asString gives.
    if (format.isEmpty())
        return plainText(stored);
    return formatFloat(format, stored.toDouble());
}

IntegerField::IntegerField(FieldType type, QObject *parent) : NumericField(type, parent) {}

// Starts from the int range, which covers Integer, AutoInc and any other type not listed.
// SmallInt, Word and LargeInt swap in their own bounds. Example: a Word field given 70000 raises
// "The allowed range is 0 to 65535".
void IntegerField::checkValue(const QVariant &value) const
{
    qlonglong low = std::numeric_limits<int>::min();
    qlonglong high = std::numeric_limits<int>::max();
    switch (dataType()) {
    case FieldType::SmallInt:
        low = -32768;
        high = 32767;
        break;
    case FieldType::Word:
        low = 0;
        high = 65535;
        break;
    case FieldType::LargeInt:
        low = std::numeric_limits<qlonglong>::min();
        high = std::numeric_limits<qlonglong>::max();
        break;
    default:
        break;
    }
    // Any nonzero bound replaces the type range outright rather than narrowing it. Both bounds at
    // zero mean no explicit range, so a range of exactly 0 to 0 cannot be set.
    if (m_maxValue != 0 || m_minValue != 0) {
        low = m_minValue;
        high = m_maxValue;
    }
    const qlonglong n = value.toLongLong();
    if (n < low || n > high)
        throw EDatabaseError(
            QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                .arg(n)
                .arg(displayName())
                .arg(low)
                .arg(high));
}

FloatField::FloatField(FieldType type, QObject *parent) : NumericField(type, parent) {}

// For currency display text with no display format, the grouped two-decimal pattern is used. Edit
// text and explicit formats go through the numeric rules.
QString FloatField::formatValue(const QVariant &stored, bool displayText) const
{
    if (!stored.isNull() && displayText && m_currency && displayFormat().isEmpty())
        return formatFloat(QStringLiteral("#,##0.00"), stored.toDouble());
    return NumericField::formatValue(stored, displayText);
}

// Doubles have no type range, so the check only runs once m_minValue or m_maxValue is nonzero.
void FloatField::checkValue(const QVariant &value) const
{
    if (m_maxValue == 0 && m_minValue == 0)
        return;
    const double d = value.toDouble();
    if (d < m_minValue || d > m_maxValue)
        throw EDatabaseError(
            QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                .arg(floatToStr(d), displayName(), floatToStr(m_minValue), floatToStr(m_maxValue)));
}

CurrencyField::CurrencyField(QObject *parent) : FloatField(FieldType::Currency, parent)
{
    // The currency flag turns on the grouped two-decimal display pattern in
    // FloatField::formatValue.
    setCurrency(true);
}

BcdField::BcdField(FieldType type, QObject *parent) : NumericField(type, parent) {}

// Every branch yields the field's decimal text or Null. Strings go through parseText, doubles are
// rounded to scale() by decimalFromDouble, and integers and booleans are written as digit text and
// parsed at scale(). Other types fall back to Field::convertValue.
QVariant BcdField::convertValue(const QVariant &value) const
{
    if (value.isNull() || !value.isValid())
        return QVariant();
    QString decimal;
    switch (value.typeId()) {
    case QMetaType::QString:
        return parseText(value.toString());
    case QMetaType::Double:
    case QMetaType::Float:
        return decimalFromDouble(value.toDouble(), scale());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        parseDecimal(value.toString(), scale(), decimal);
        return decimal;
    case QMetaType::Bool:
        parseDecimal(value.toBool() ? QStringLiteral("1") : QStringLiteral("0"), scale(), decimal);
        return decimal;
    default:
        return Field::convertValue(value);
    }
}

QString BcdField::formatValue(const QVariant &stored, bool displayText) const
{
    // Follows the same currency rule as FloatField, but the stored decimal text is first turned
    // into a double so formatFloat can use it.
    if (!stored.isNull() && displayText && m_currency && displayFormat().isEmpty())
        return formatFloat(QStringLiteral("#,##0.00"), stored.toString().toDouble());
    if (stored.isNull())
        return QString();
    const QString format = displayText || editFormat().isEmpty() ? displayFormat() : editFormat();
    // Without a format, the text is passed through trimDecimal rather than read as a double.
    if (format.isEmpty())
        return trimDecimal(stored.toString());
    return formatFloat(format, stored.toString().toDouble());
}

void BcdField::checkValue(const QVariant &value) const
{
    const QString text = value.toString();
    // The whole part must fit in precision - scale digits.
    const int point = int(text.indexOf(QLatin1Char('.')));
    // Counts whole digits from the position of the point, or from the full length when there is no
    // point. Example: "1234.5000" gives 4, which fails for precision 6, scale 4 (4 > 2).
    int wholeDigits = int(point < 0 ? text.size() : point);
    // The minus sign is not a digit: "-12.50" counts 2.
    if (text.startsWith(QLatin1Char('-')))
        --wholeDigits;
    // A leading zero counts as no whole digits, so "0.25" fits even where precision equals scale
    // (0 > 0 is false).
    if (text.startsWith(QStringLiteral("0")) || text.startsWith(QStringLiteral("-0")))
        wholeDigits = 0;
    // A precision of 0 turns the digit check off. Both checks raise only after conversion, so the
    // old value stays.
    if (precision() > 0 && wholeDigits > precision() - scale())
        throw EDatabaseError(
            QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 "
                           "digits before the point")
                .arg(trimDecimal(text), displayName())
                .arg(precision() - scale()));
    if (m_maxValue == 0 && m_minValue == 0)
        return;
    const double d = text.toDouble();
    if (d < m_minValue || d > m_maxValue)
        throw EDatabaseError(
            QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                .arg(trimDecimal(text), displayName(), floatToStr(m_minValue),
                     floatToStr(m_maxValue)));
}

FmtBcdField::FmtBcdField(QObject *parent) : BcdField(FieldType::FMTBcd, parent)
{
    // Starting at precision 18 makes the digit check active from creation, allowing 18 minus scale
    // whole digits.
    setPrecision(18);
}

// --- Boolean

BooleanField::BooleanField(QObject *parent) : Field(FieldType::Boolean, parent) {}

QString BooleanField::plainText(const QVariant &stored) const
{
    if (stored.isNull())
        return QString();
    // With display values "Yes;No", true shows "Yes" and false "No". A missing second part gives
    // an empty text through QStringList::value. Without display values the texts are "True" and
    // "False".
    const QStringList texts = m_displayValues.isEmpty()
                                  ? QStringList{QStringLiteral("True"), QStringLiteral("False")}
                                  : m_displayValues.split(QLatin1Char(';'));
    if (stored.toBool())
        return texts.value(0);
    return texts.value(1);
}

// Only when display values are set: blank input becomes Null, and the trimmed text matches either
// part case-insensitively, so " yes " gives true for "Yes;No". An empty part never matches, and
// anything unmatched goes to Field::parseText.
QVariant BooleanField::parseText(const QString &text) const
{
    if (!m_displayValues.isEmpty()) {
        const QStringList texts = m_displayValues.split(QLatin1Char(';'));
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty())
            return QVariant();
        if (!texts.value(0).isEmpty() && texts.value(0).compare(trimmed, Qt::CaseInsensitive) == 0)
            return QVariant(true);
        if (!texts.value(1).isEmpty() && texts.value(1).compare(trimmed, Qt::CaseInsensitive) == 0)
            return QVariant(false);
    }
    return Field::parseText(text);
}

// --- dates and times

DateTimeField::DateTimeField(FieldType type, QObject *parent) : Field(type, parent) {}

QString DateTimeField::formatValue(const QVariant &stored, bool displayText) const
{
    if (stored.isNull())
        return QString();
    // Unlike numeric fields, edit text does not fall back to the display format. Only Date and
    // Time fill an empty format from the settings; DateTime and TimeStamp pass it on empty.
    QString format = displayText ? displayFormat() : editFormat();
    if (format.isEmpty()) {
        if (dataType() == FieldType::Date)
            format = formatSettings().shortDateFormat;
        else if (dataType() == FieldType::Time)
            format = formatSettings().longTimeFormat;
    }
    QDateTime dt;
    // A date is widened to midnight and a time is placed on a fixed date, so formatDateTime always
    // gets a full date-time.
    if (stored.typeId() == QMetaType::QDate)
        dt = QDateTime(stored.toDate(), QTime(0, 0));
    else if (stored.typeId() == QMetaType::QTime)
        dt = QDateTime(QDate(1899, 12, 30), stored.toTime());
    else
        dt = stored.toDateTime();
    return formatDateTime(format, dt);
}

// --- blobs

BlobField::BlobField(FieldType type, QObject *parent) : Field(type, parent) {}

QString BlobField::formatValue(const QVariant &stored, bool displayText) const
{
    // Edit text is the plain value. Display text is only a placeholder.
    if (!displayText)
        return plainText(stored);
    const bool memo = dataType() == FieldType::Memo || dataType() == FieldType::WideMemo;
    QString text = memo ? QStringLiteral("(Memo)") : QStringLiteral("(Blob)");
    // Upper case tells a grid that the field holds something.
    if (!stored.isNull() && !(memo ? stored.toString().isEmpty() : stored.toByteArray().isEmpty()))
        text = text.toUpper();
    return text;
}

// --- nested datasets

DataSetField::DataSetField(QObject *parent) : Field(FieldType::DataSet, parent) {}

DataSetField::~DataSetField()
{
    // The nested dataset is created without a Qt parent in nestedDataSet, so the field has to
    // delete it here.
    delete m_nested;
}

ClientDataSet *DataSetField::nestedDataSet() const
{
    // Created on the first call, named after the field, linked back to it and loaded once. Later
    // calls return the same object.
    if (!m_nested) {
        m_nested = new ClientDataSet();
        m_nested->setObjectName(fieldName());
        m_nested->setDataSetField(const_cast<DataSetField *>(this));
        const_cast<DataSetField *>(this)->reloadNested();
    }
    return m_nested;
}

void DataSetField::reloadNested()
{
    // Skipping while m_syncing is set keeps a sync already running in either direction from
    // starting the other.
    if (!m_nested || m_syncing)
        return;
    m_syncing = true;
    auto done = qScopeGuard([this] { m_syncing = false; });
    DataPacket packet;
    // Reads the master's bytes only while the master is open. Otherwise, or when the bytes are
    // empty, the nested dataset gets the m_children field definitions with no rows.
    const QVariant bytes = dataSet() && dataSet()->active() ? value() : QVariant();
    if (!bytes.isNull() && !bytes.toByteArray().isEmpty())
        packet = DataPacket::fromBytes(bytes.toByteArray());
    else
        packet.fields = m_children;
    // With no structure and a closed master there is nothing to show, so the nested dataset is
    // closed rather than given an empty packet.
    if (packet.fields.isEmpty() && dataSet() && !dataSet()->active()) {
        m_nested->close();
        return;
    }
    m_nested->setPacket(packet);
}

void DataSetField::storeNested()
{
    // Writes back only into an open master.
    if (!m_nested || m_syncing || !dataSet() || !dataSet()->active())
        return;
    m_syncing = true;
    auto done = qScopeGuard([this] { m_syncing = false; });
    DataSet *master = dataSet();
    // setValue raises outside edit or insert state, so a browsing master is put into edit first.
    // Insert and edit states are kept as they are.
    if (master->state() == DataSetState::Browse)
        master->edit();
    DataPacket packet = m_nested->packet();
    setValue(packet.toBytes());
}

QString DataSetField::formatValue(const QVariant &, bool) const
{
    return QStringLiteral("(DataSet)");
}

// --- aggregates

AggregateField::AggregateField(QObject *parent) : Field(FieldType::Aggregate, parent)
{
    // Aggregate fields start hidden and with the Aggregate kind, which is not a data, calculated
    // or lookup kind.
    setFieldKind(FieldKind::Aggregate);
    setVisible(false);
}

QVariant AggregateField::aggregateValue() const
{
    DataSet *ds = dataSet();
    if (!m_active || !ds || !ds->active())
        return QVariant();
    // Accepts one function around a single argument: *, a bracketed name that may hold spaces, or
    // a bare token. Example: "sum( [Unit Price] )" gives SUM over "Unit Price".
    static const QRegularExpression pattern(
        QStringLiteral(
            "^\\s*(SUM|MIN|MAX|AVG|COUNT)\\s*\\(\\s*(\\*|\\[[^\\]]+\\]|[^()\\s]+)\\s*\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(m_expression);
    if (!match.hasMatch())
        throw EDatabaseError(
            QStringLiteral("Aggregate expression '%1' is not supported").arg(m_expression));
    const QString function = match.captured(1).toUpper();
    QString name = match.captured(2);
    if (name.startsWith(QLatin1Char('[')))
        name = name.mid(1, name.size() - 2);
    const int rows = ds->recordCount();
    if (name == QStringLiteral("*")) {
        if (function != QStringLiteral("COUNT"))
            throw EDatabaseError(
                QStringLiteral("Aggregate expression '%1' is not supported").arg(m_expression));
        // COUNT(*) is the record count, rows with Nulls included. Any other function over * is
        // rejected.
        return rows;
    }
    Field *source = ds->fieldByName(name);
    int count = 0;
    double sum = 0;
    QVariant best;
    for (int i = 0; i < rows; ++i) {
        const QVariant v = ds->valueAt(i, source);
        // Null values are skipped by every function, so COUNT(field) counts only non-null values.
        if (v.isNull())
            continue;
        ++count;
        if (function == QStringLiteral("SUM") || function == QStringLiteral("AVG")) {
            // BCD values are decimal text, so they are summed as the double their text parses to.
            sum += source->dataType() == FieldType::BCD || source->dataType() == FieldType::FMTBcd
                       ? v.toString().toDouble()
                       : v.toDouble();
        } else if (function == QStringLiteral("MIN") || function == QStringLiteral("MAX")) {
            // The first non-null value seeds best. After that compareFieldValues decides, using
            // the source field's type.
            const int c = best.isNull() ? 0 : compareFieldValues(v, best, source->dataType());
            if (best.isNull() || (function == QStringLiteral("MIN") ? c < 0 : c > 0))
                best = v;
        }
    }
    if (function == QStringLiteral("COUNT"))
        return count;
    // With no non-null values, SUM, AVG, MIN and MAX give Null while COUNT gives 0. Example: AVG
    // over 2, Null, 4 gives 6 / 2 = 3.
    if (count == 0)
        return QVariant();
    if (function == QStringLiteral("SUM"))
        return sum;
    if (function == QStringLiteral("AVG"))
        return sum / count;
    return best;
}

QString AggregateField::formatValue(const QVariant &stored, bool) const
{
    if (stored.isNull())
        return QString();
    // The display format is applied only to double or int results, so MIN or MAX over dates or
    // strings shows toString. The edit/display choice is ignored.
    if (!displayFormat().isEmpty() &&
        (stored.typeId() == QMetaType::Double || stored.typeId() == QMetaType::Int))
        return formatFloat(displayFormat(), stored.toDouble());
    return stored.typeId() == QMetaType::Double ? floatToStr(stored.toDouble()) : stored.toString();
}

// --- factory

Field *createField(FieldType type, QObject *parent)
{
    // Each supported type maps to its own class. Unknown, and any value not listed, leaves the
    // switch and raises EDatabaseError naming the type.
    switch (type) {
    case FieldType::String:
        return new StringField(parent);
    case FieldType::FixedChar:
        return new FixedCharField(parent);
    case FieldType::WideString:
        return new WideStringField(parent);
    case FieldType::Guid:
        return new GuidField(parent);
    case FieldType::SmallInt:
        return new SmallIntField(parent);
    case FieldType::Integer:
        return new IntegerField(parent);
    case FieldType::LargeInt:
        return new LargeIntField(parent);
    case FieldType::Word:
        return new WordField(parent);
    case FieldType::AutoInc:
        return new AutoIncField(parent);
    case FieldType::Boolean:
        return new BooleanField(parent);
    case FieldType::Float:
        return new FloatField(parent);
    case FieldType::Currency:
        return new CurrencyField(parent);
    case FieldType::BCD:
        return new BcdField(parent);
    case FieldType::FMTBcd:
        return new FmtBcdField(parent);
    case FieldType::Date:
        return new DateField(parent);
    case FieldType::Time:
        return new TimeField(parent);
    case FieldType::DateTime:
        return new DateTimeField(parent);
    case FieldType::TimeStamp:
        return new TimeStampField(parent);
    case FieldType::Memo:
        return new MemoField(parent);
    case FieldType::WideMemo:
        return new WideMemoField(parent);
    case FieldType::Blob:
        return new BlobField(parent);
    case FieldType::Graphic:
        return new GraphicField(parent);
    case FieldType::DataSet:
        return new DataSetField(parent);
    case FieldType::Aggregate:
        return new AggregateField(parent);
    case FieldType::Unknown:
        break;
    }
    throw EDatabaseError(QStringLiteral("Field type %1 is not supported").arg(fieldTypeName(type)));
}

} // namespace qor
