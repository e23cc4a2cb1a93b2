/*
 * Tests the Field classes over a ClientDataSet: the class chosen for each field type, conversions
 * between text and typed values, and the range, size, read-only and validation checks. It also
 * covers display and edit formats, text handlers, field order, old and new values, properties
 * reached by name, and aggregates. Most tests start from makeTyped, which leaves one appended
 * record open so fields accept assignment right away. Text that does not parse raises
 * EConvertError, while a value the field refuses raises EDatabaseError, and several tests compare
 * the messages word for word.
 */
#include "data_test_support.h"

#include "platform/core/exceptions.h"
#include "platform/data/field_classes.h"

#include <QMetaProperty>
#include <gtest/gtest.h>

using namespace qor;
using namespace qor::test;

namespace
{

// A one-record dataset with a field of each family, in edit state.
std::unique_ptr<ClientDataSet> makeTyped()
{
    auto ds = std::make_unique<ClientDataSet>();
    ds->setObjectName("cdsTyped");
    ds->fieldDefs().add("S", FieldType::String, 5);
    ds->fieldDefs().add("I", FieldType::Integer);
    ds->fieldDefs().add("SI", FieldType::SmallInt);
    ds->fieldDefs().add("L", FieldType::LargeInt);
    ds->fieldDefs().add("F", FieldType::Float);
    auto &bcd = ds->fieldDefs().add("B", FieldType::BCD);
    // Precision 13 and scale 4 allow 13 digits in all, 4 of them after the point, which the BCD
    // tests depend on.
    bcd.precision = 13;
    bcd.scale = 4;
    ds->fieldDefs().add("BOOL", FieldType::Boolean);
    ds->fieldDefs().add("D", FieldType::Date);
    ds->fieldDefs().add("DT", FieldType::DateTime);
    ds->fieldDefs().add("M", FieldType::Memo);
    // Creating the dataset makes a default field for each definition; the first test checks the
    // class of each one.
    ds->createDataSet();
    // Leaves an empty new record being edited, so every field starts null.
    ds->append();
    return ds;
}

} // namespace

TEST(Field, DefaultFieldsGetTheClassOfTheirType)
{
    auto ds = makeTyped();
    EXPECT_TRUE(qobject_cast<StringField *>(ds->fieldByName("S")));
    EXPECT_TRUE(qobject_cast<IntegerField *>(ds->fieldByName("I")));
    EXPECT_TRUE(qobject_cast<SmallIntField *>(ds->fieldByName("SI")));
    EXPECT_TRUE(qobject_cast<LargeIntField *>(ds->fieldByName("L")));
    EXPECT_TRUE(qobject_cast<FloatField *>(ds->fieldByName("F")));
    EXPECT_TRUE(qobject_cast<BcdField *>(ds->fieldByName("B")));
    EXPECT_TRUE(qobject_cast<BooleanField *>(ds->fieldByName("BOOL")));
    EXPECT_TRUE(qobject_cast<DateField *>(ds->fieldByName("D")));
    EXPECT_TRUE(qobject_cast<DateTimeField *>(ds->fieldByName("DT")));
    EXPECT_TRUE(qobject_cast<MemoField *>(ds->fieldByName("M")));
    EXPECT_EQ(ds->fieldByName("B")->precision(), 13);
    EXPECT_EQ(ds->fieldByName("B")->scale(), 4);
    EXPECT_EQ(ds->fieldByName("S")->displayLabel(), "S") << "the label defaults to the name";
}

TEST(Field, ConversionsBetweenTypes)
{
    auto ds = makeTyped();
    struct Case {
        const char *field;
        QString assigned;
        QString asString;
    };
    // Integers are trimmed before parsing; booleans accept F and print True or False; both date
    // inputs print in the yyyy/MM/dd form; BCD prints without trailing zeros; empty text leaves
    // the integer printing empty.
    const Case cases[] = {
        {"I", " 42 ", "42"},
        {"I", "-7", "-7"},
        {"L", "9000000000", "9000000000"},
        {"F", "2.5", "2.5"},
        {"F", "1e3", "1000"},
        {"B", "1234.5", "1234.5"},
        {"B", "0.00005", "0.0001"},
        {"B", "-0.00004", "0"},
        {"BOOL", "true", "True"},
        {"BOOL", "F", "False"},
        {"D", "2024/03/15", "2024/03/15"},
        {"DT", "2024-03-15T10:20:30", "2024/03/15 10:20:30"},
        {"I", "", ""},
    };
    for (const Case &c : cases) {
        Field *f = ds->fieldByName(c.field);
        f->setAsString(c.assigned);
        EXPECT_EQ(f->asString(), c.asString) << c.field << " <- " << c.assigned.toStdString();
    }
    ds->fieldByName("I")->setAsString("12");
    EXPECT_EQ(ds->fieldByName("I")->asFloat(), 12.0);
    ds->fieldByName("F")->setAsFloat(2.5);
    EXPECT_EQ(ds->fieldByName("F")->asInteger(), 3) << "rounded, half away from zero";
    ds->fieldByName("S")->setAsString("17");
    EXPECT_EQ(ds->fieldByName("S")->asInteger(), 17);
    // value() keeps a variant type that matches the width: Int for Integer, LongLong for LargeInt.
    EXPECT_EQ(ds->fieldByName("I")->value().typeId(), QMetaType::Int);
    EXPECT_EQ(ds->fieldByName("L")->value().typeId(), QMetaType::LongLong);
    ds->fieldByName("B")->setAsString("1234.5");
    EXPECT_EQ(ds->fieldByName("B")->value().toString(), "1234.5000")
        << "BCD keeps the exact decimal text";
}

TEST(Field, ConversionErrorsNameTheText)
{
    auto ds = makeTyped();
    struct Case {
        const char *field;
        const char *text;
        const char *message;
    };
    // A BCD field reports bad text with the floating point message, the same as Float does.
    const Case cases[] = {
        {"I", "abc", "'abc' is not a valid integer value"},
        {"F", "1,5x", "'1,5x' is not a valid floating point value"},
        {"B", "twelve", "'twelve' is not a valid floating point value"},
        {"BOOL", "maybe", "'maybe' is not a valid boolean value"},
        {"D", "2024/13/40", "'2024/13/40' is not a valid date"},
    };
    for (const Case &c : cases) {
        try {
            ds->fieldByName(c.field)->setAsString(c.text);
            ADD_FAILURE() << c.field << " accepted " << c.text;
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    ds->fieldByName("S")->setAsString("x1");
    // Reading a string field as an integer parses its text, and reading a date as an integer also
    // throws EConvertError.
    EXPECT_THROW(ds->fieldByName("S")->asInteger(), EConvertError);
    ds->fieldByName("D")->setAsString("2024/03/15");
    EXPECT_THROW(ds->fieldByName("D")->asInteger(), EConvertError);
}

TEST(Field, IntegerRangesAreChecked)
{
    auto ds = makeTyped();
    try {
        // SmallInt is held to its 16-bit range; going past it throws EDatabaseError, not
        // EConvertError, and the message gives the bounds.
        ds->fieldByName("SI")->setAsInteger(40000);
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(
            e.message(),
            "40000 is not a valid value for field 'SI'. The allowed range is -32768 to 32767");
    }
    auto bounded = qobject_cast<IntegerField *>(ds->fieldByName("I"));
    bounded->setMaxValue(10);
    bounded->setMinValue(1);
    // The custom bounds are inclusive: 11 is refused and 10 accepted.
    EXPECT_THROW(bounded->setAsInteger(11), EDatabaseError);
    bounded->setAsInteger(10);
    EXPECT_EQ(bounded->asInteger(), 10);
}

TEST(Field, LongerTextIsCutToTheSize)
{
    auto ds = makeTyped();
    ds->fieldByName("S")->setAsString("abcdefgh");
    // Size 5 cuts eight letters down to five.
    EXPECT_EQ(ds->fieldByName("S")->asString(), "abcde");
    // Five non-ASCII characters fit in size 5, so size counts characters, not encoded bytes.
    ds->fieldByName("S")->setAsString("中文字串長");
    EXPECT_EQ(ds->fieldByName("S")->asString(), "中文字串長");
}

TEST(Field, BcdKeepsExactDecimalsAcrossArithmetic)
{
    auto ds = makeTyped();
    Field *b = ds->fieldByName("B");
    // The double is rounded to scale 4 and stored as decimal text, so the binary error of 0.1 +
    // 0.2 disappears.
    b->setAsFloat(0.1 + 0.2);
    EXPECT_EQ(b->value().toString(), "0.3000");
    b->setAsString("123456789.12345");
    EXPECT_EQ(b->value().toString(), "123456789.1235") << "rounded half away at scale 4";
    // Fourteen integer digits exceed precision 13; the refused assignment leaves the previous
    // value in place.
    EXPECT_THROW(b->setAsString("12345678901234"), EDatabaseError) << "beyond precision 13";
    EXPECT_EQ(b->value().toString(), "123456789.1235");
}

TEST(Field, NullHandling)
{
    auto ds = makeTyped();
    Field *i = ds->fieldByName("I");
    // A null field reads as zero, empty text or false, not as an error.
    EXPECT_TRUE(i->isNull());
    EXPECT_EQ(i->asInteger(), 0);
    EXPECT_EQ(i->asString(), "");
    EXPECT_FALSE(ds->fieldByName("BOOL")->asBoolean());
    i->setAsInteger(3);
    EXPECT_FALSE(i->isNull());
    i->clear();
    EXPECT_TRUE(i->isNull());
}

TEST(Field, OnValidateSeesTheNewValueAndCanRefuseIt)
{
    auto ds = makeTyped();
    Field *s = ds->fieldByName("S");
    s->setAsString("old");
    QString seen;
    // The handler sees the new value through the field before it is kept; throwing rolls the value
    // back, and OnChange does not fire.
    s->setOnValidate([&](Field *f) {
        seen = f->asString();
        if (f->asString() == "bad")
            throw EDatabaseError("refused");
    });
    int changes = 0;
    s->setOnChange([&](Field *) { ++changes; });
    EXPECT_THROW(s->setAsString("bad"), EDatabaseError);
    EXPECT_EQ(seen, "bad");
    EXPECT_EQ(s->asString(), "old") << "the refused value is not kept";
    EXPECT_EQ(changes, 0);
    // abortSilently throws EAbort, which rejects the value the same way.
    s->setOnValidate([](Field *) { abortSilently(); });
    EXPECT_THROW(s->setAsString("also bad"), EAbort);
    EXPECT_EQ(s->asString(), "old");
    // An empty handler turns validation off.
    s->setOnValidate({});
    s->setAsString("good");
    // Only the accepted assignment counts as a change.
    EXPECT_EQ(changes, 1);
}

TEST(Field, ReadOnlyFieldsRefuseAssignment)
{
    auto ds = makeTyped();
    Field *s = ds->fieldByName("S");
    s->setReadOnly(true);
    EXPECT_FALSE(s->canModify());
    try {
        s->setAsString("x");
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(e.message(), "Field 'S' cannot be modified");
    }
    // Read-only is set per field; the other fields stay writable.
    EXPECT_TRUE(ds->fieldByName("I")->canModify());
}

TEST(Field, DisplayAndEditTextFollowTheirFormats)
{
    auto ds = makeTyped();
    Field *f = ds->fieldByName("F");
    f->setAsFloat(1234.5);
    // #,##0.00 groups thousands with commas and pads to two decimals.
    f->setDisplayFormat("#,##0.00");
    EXPECT_EQ(f->displayText(), "1,234.50");
    EXPECT_EQ(f->text(), "1,234.50") << "edit text falls back to the display format";
    f->setEditFormat("0.0");
    EXPECT_EQ(f->text(), "1234.5");
    EXPECT_EQ(f->asString(), "1234.5") << "asString ignores formats";

    Field *b = ds->fieldByName("B");
    b->setAsString("7.25");
    b->setDisplayFormat("0.00");
    EXPECT_EQ(b->displayText(), "7.25");
    // The value is stored as 7.2500 at scale 4; asString trims that to 7.25 while the display
    // format shows two places.
    EXPECT_EQ(b->asString(), "7.25");

    Field *d = ds->fieldByName("D");
    d->setAsDateTime(QDateTime(QDate(2024, 3, 5), QTime()));
    d->setDisplayFormat("yyyymmdd");
    // displayText follows the display format; text keeps the default date form because no edit
    // format is set.
    EXPECT_EQ(d->displayText(), "20240305");
    EXPECT_EQ(d->text(), "2024/03/05");
}

TEST(Field, GetTextAndSetTextHandlers)
{
    auto ds = makeTyped();
    Field *f = ds->fieldByName("F");
    // The display flag is true for displayText and false for text, so the percent sign shows only
    // on display.
    f->setOnGetText([](Field *field, QString &text, bool display) {
        if (!field->isNull())
            text = QString::number(field->asFloat() * 100, 'f', 2) + (display ? "%" : "");
    });
    f->setOnSetText([](Field *field, const QString &text) {
        // Replaces the normal parsing: it strips the percent sign and divides by 100, so 7.5%
        // stores 0.075.
        field->setAsFloat(text.section('%', 0, 0).toDouble() / 100);
    });
    EXPECT_EQ(f->displayText(), "") << "the handler starts from empty text";
    f->setText("7.5%");
    EXPECT_DOUBLE_EQ(f->asFloat(), 0.075);
    EXPECT_EQ(f->displayText(), "7.50%");
    EXPECT_EQ(f->text(), "7.50");
}

TEST(Field, SettingIndexReordersTheFields)
{
    auto ds = makeItems();
    // Moving AMOUNT to position 0 shifts the other fields one place to the right.
    ds->fieldByName("AMOUNT")->setIndex(0);
    EXPECT_EQ(ds->fieldNames(), QStringList({"AMOUNT", "CODE", "NAME", "QTY"}));
    // Setting Index to 3 by property moves CODE to the end, which leaves QTY at 2.
    ds->fieldByName("CODE")->setProperty("Index", 3);
    EXPECT_EQ(ds->fieldNames(), QStringList({"AMOUNT", "NAME", "QTY", "CODE"}));
    EXPECT_EQ(ds->fieldByName("QTY")->index(), 2);
    addItem(*ds, "A", "name", 4);
    EXPECT_EQ(ds->fieldByName("CODE")->asString(), "A") << "values follow their fields";
    EXPECT_EQ(ds->fieldByName("QTY")->asInteger(), 4);
}

TEST(Field, OldCurrentAndNewValues)
{
    auto ds = makeItems();
    addItem(*ds, "A", "before");
    // Merging makes "before" the original value that oldValue reports below.
    ds->mergeChangeLog();
    Field *name = ds->fieldByName("NAME");
    ds->edit();
    name->setAsString("editing");
    // While editing, oldValue and curValue both hold the stored record and newValue holds the
    // pending edit; a field that was not assigned has a null newValue.
    EXPECT_EQ(name->oldValue().toString(), "before");
    EXPECT_EQ(name->curValue().toString(), "before");
    EXPECT_EQ(name->newValue().toString(), "editing");
    EXPECT_TRUE(ds->fieldByName("CODE")->newValue().isNull());
    ds->post();
    EXPECT_EQ(name->oldValue().toString(), "before") << "the change log keeps the original";
    EXPECT_EQ(name->curValue().toString(), "editing");
}

TEST(Field, PublishedPropertiesAreReachableByName)
{
    auto ds = makeItems();
    Field *f = ds->fieldByName("CODE");
    // Each name must be a Qt property of the field's meta-object, so it can be set by name as the
    // lines below do.
    for (const char *name :
         {"FieldName", "DisplayLabel", "Visible", "ReadOnly", "Required", "Tag", "Index", "Size",
          "DisplayFormat", "EditFormat", "EditMask", "DisplayWidth", "Alignment", "ProviderFlags",
          "OnValidate", "OnChange", "OnGetText", "OnSetText"})
        EXPECT_GE(f->metaObject()->indexOfProperty(name), 0) << name;
    f->setProperty("DisplayLabel", "代碼");
    f->setProperty("Tag", 7);
    f->setProperty("Visible", false);
    EXPECT_EQ(f->displayLabel(), "代碼");
    EXPECT_EQ(f->tag(), 7);
    EXPECT_FALSE(f->visible());
    // The flags travel through QVariant::fromValue so the variant carries the ProviderFlags type.
    f->setProperty("ProviderFlags", QVariant::fromValue(ProviderFlags(ProviderFlag::InKey)));
    EXPECT_EQ(f->providerFlags(), ProviderFlags(ProviderFlag::InKey));
}

TEST(Field, AggregateOverVisibleRows)
{
    auto ds = makeItems();
    auto total = new AggregateField();
    total->setFieldName("TOTAL");
    total->setExpression("SUM(QTY)");
    total->setDisplayFormat("#,##0");
    // The dataset is closed before the fields are attached and reopened by createDataSet.
    ds->close();
    total->setDataSet(ds.get());
    for (const char *name : {"CODE", "NAME", "QTY"}) {
        // createField picks the field class from the definition's type, as the default fields do.
        Field *f = createField(ds->fieldDefs().find(name)->type);
        f->setFieldName(name);
        f->setDataSet(ds.get());
    }
    ds->createDataSet();
    // With no rows, the sum is null.
    EXPECT_TRUE(total->isNull());
    addItem(*ds, "A", "", 600);
    addItem(*ds, "B", "", 700);
    // 600 + 700 = 1300 over the rows; the display format shows it as 1,300.
    EXPECT_EQ(total->value().toDouble(), 1300.0);
    EXPECT_EQ(total->displayText(), "1,300");
    // Changing the expression recomputes at once: COUNT(*) over two rows gives 2.
    total->setExpression("COUNT(*)");
    EXPECT_EQ(total->value().toInt(), 2);
}

TEST(Field, TextsOfEachTypeFamily)
{
    // Built inline to cover types that makeTyped lacks.
    ClientDataSet ds;
    ds.fieldDefs().add("FC", FieldType::FixedChar, 6);
    ds.fieldDefs().add("T", FieldType::Time);
    ds.fieldDefs().add("YN", FieldType::Boolean);
    ds.fieldDefs().add("BL", FieldType::Blob);
    ds.fieldDefs().add("C", FieldType::Currency);
    ds.createDataSet();
    ds.append();
    ds.fieldByName("FC")->setAsString("ab    ");
    EXPECT_EQ(ds.fieldByName("FC")->asString(), "ab") << "fixed-length text drops its padding";
    ds.fieldByName("T")->setAsString("9:05");
    // Time text is written with two-digit hours and with seconds; 25:00 is out of range and
    // throws.
    EXPECT_EQ(ds.fieldByName("T")->asString(), "09:05:00");
    EXPECT_THROW(ds.fieldByName("T")->setAsString("25:00"), EConvertError);
    auto yn = qobject_cast<BooleanField *>(ds.fieldByName("YN"));
    // DisplayValues holds the true and false texts separated by a semicolon; assigning the second
    // text stores false rather than null.
    yn->setDisplayValues("是;否");
    yn->setAsString("否");
    EXPECT_FALSE(yn->asBoolean());
    EXPECT_FALSE(yn->isNull());
    EXPECT_EQ(yn->displayText(), "否");
    Field *blob = ds.fieldByName("BL");
    // The blob's display text differs in case between empty and filled.
    EXPECT_EQ(blob->displayText(), "(Blob)");
    blob->setValue(QByteArray("\x01\x02", 2));
    EXPECT_EQ(blob->displayText(), "(BLOB)");
    EXPECT_EQ(blob->asBytes(), QByteArray("\x01\x02", 2));
    ds.fieldByName("C")->setAsFloat(1234.5);
    // Currency displays with thousands separators and two decimals, while asString keeps the plain
    // digits.
    EXPECT_EQ(ds.fieldByName("C")->displayText(), "1,234.50");
    EXPECT_EQ(ds.fieldByName("C")->asString(), "1234.5");
}
