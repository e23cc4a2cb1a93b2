/*
 * Converts field values between the stored form and the text shown or typed, for the data module's
 * date, time, percent, number and aggregate field handlers. Each GetText handler builds the
 * displayed text, each SetText handler turns typed text back into the stored value, and the date
 * and time Validate handlers stop a post through a silent abort when the stored value is no valid
 * date or time. Typed numbers are first reformatted through the field's display format, then
 * checked against the bounds of their numeric field class.
 */
#include "data/field_text_formats.h"

#include "data/dm_radical.h"
#include "platform/core/exceptions.h"
#include "platform/core/text_format.h"
#include "platform/data/data_set.h"
#include "platform/data/field.h"
#include "platform/data/field_classes.h"
#include "util/date_text.h"
#include "util/delimited_text.h"

using qor::Field;

QString StoredTimeToText(const QString &stored)
{
    // A shorter text keeps what it has around the colon: "093" gives "09:3" and "9" gives "9:".
    return stored.left(2) + QLatin1Char(':') + stored.mid(2, 2);
}

QString TimeTextToStored(const QString &text)
{
    QString rest = text;
    QString head;
    SplitFirst(rest, QStringLiteral(":"), head);
    return head + rest;
}

bool IsValidStoredTime(const QString &stored)
{
    if (stored.isEmpty())
        return true;
    // A blank among the first four characters is rejected outright instead of being left to the
    // number conversion.
    if (stored.left(4).contains(QLatin1Char(' ')))
        return false;
    // Parts that are no number count as 0, so "ab30" passes as 00:30; "9" gives hour 9 and minute
    // 0 (the empty minute part) and is valid.
    const int hour = qor::strToIntDef(stored.left(2), 0);
    const int minute = qor::strToIntDef(stored.mid(2, 2), 0);
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59;
}

double DisplayTextToFloat(const QString &text)
{
    QString plain = text;
    plain.remove(QLatin1Char(','));
    return qor::strToFloatDef(plain.trimmed(), 0);
}

void TdmRadical::DateFieldGetText(Field *sender, QString &text, bool)
{
    // A null and an empty stored value both show as an empty text; any other value is laid out by
    // the calendar and separator settings.
    if (!sender->isNull() && !sender->asString().isEmpty())
        text = StoredDateToText(sender->asString(), MinguoCalendar, DateSeparatorSetting);
    else
        text.clear();
}

void TdmRadical::DateFieldSetText(Field *sender, const QString &text)
{
    sender->setAsString(DateTextToStored(text, MinguoCalendar));
}

void TdmRadical::DateFieldValidate(Field *sender)
{
    // An invalid date aborts without a message, unlike the time check below, which first shows
    // one.
    if (FieldHasValue(sender) && !IsValidDateDigits(sender->asString(), sender->size()))
        qor::abortSilently();
}

void TdmRadical::TimeFieldGetText(Field *sender, QString &text, bool)
{
    if (!sender->isNull() && !sender->asString().isEmpty())
        text = StoredTimeToText(sender->asString());
    else
        text.clear();
}

void TdmRadical::TimeFieldSetText(Field *sender, const QString &text)
{
    sender->setAsString(TimeTextToStored(text));
}

void TdmRadical::TimeFieldValidate(Field *sender)
{
    if (!FieldHasValue(sender) || IsValidStoredTime(sender->asString()))
        return;
    ShowMessageById(QStringLiteral("510021000"));
    qor::abortSilently();
}

void TdmRadical::PercentFieldGetText(Field *sender, QString &text, bool)
{
    // The field stores a fraction, so 0.125 shows as "12.50%"; a null value leaves the text as the
    // caller passed it.
    if (!sender->isNull())
        text = qor::format(QStringLiteral("%3.2f%%"), {sender->asFloat() * 100});
}

void TdmRadical::PercentFieldSetText(Field *sender, const QString &text)
{
    // Whatever follows the first "%" is ignored: "12.5%" and "12.5" both store 0.125.
    const qsizetype percent = text.indexOf(QLatin1Char('%'));
    const QString number = percent < 0 ? text : text.left(percent);
    sender->setAsFloat(qor::strToFloat(number) / 100);
}

namespace
{

// The maximum and minimum value properties of the numeric field classes; 0 = no bound.
void valueBounds(const Field *field, double &maximum, double &minimum)
{
    maximum = 0;
    minimum = 0;
    if (auto bcd = qobject_cast<const qor::BcdField *>(field)) {
        maximum = bcd->maxValue();
        minimum = bcd->minValue();
    } else if (auto real = qobject_cast<const qor::FloatField *>(field)) {
        maximum = real->maxValue();
        minimum = real->minValue();
    } else if (auto whole = qobject_cast<const qor::IntegerField *>(field)) {
        maximum = double(whole->maxValue());
        minimum = double(whole->minValue());
    }
}

} // namespace

void TdmRadical::NumberFieldSetText(Field *sender, const QString &text)
{
    // Text that is no number becomes 0 before any formatting.
    const double value = qor::strToFloatDef(text.trimmed(), 0);
    const QString shown = qor::formatFloat(sender->displayFormat(), value);
    // The range check and the stored value both use the number as the display format rounds it,
    // not the digits typed.
    const double compared = DisplayTextToFloat(shown);
    double maximum = 0;
    double minimum = 0;
    valueBounds(sender, maximum, minimum);
    // Both bounds are exclusive: a value equal to a bound counts as out of range and is stored as
    // 0.
    const bool inRange =
        (maximum == 0 || compared < maximum) && (minimum == 0 || compared > minimum);
    if (!inRange) {
        sender->setAsString(QStringLiteral("0"));
        return;
    }
    // Grouping separators only lay the text out; the stored number is the one shown.
    QString stored = shown;
    stored.remove(QLatin1Char(','));
    sender->setAsString(stored);
}

void TdmRadical::AggregateFieldGetText(Field *sender, QString &text, bool)
{
    const auto aggregate = qobject_cast<qor::AggregateField *>(sender);
    // Aggregate fields report their aggregate; any other field its plain value, and a null leaves
    // the text untouched.
    const QVariant value = aggregate ? aggregate->aggregateValue() : sender->value();
    if (!value.isNull())
        text = qor::formatFloat(sender->displayFormat(), value.toDouble());
}
