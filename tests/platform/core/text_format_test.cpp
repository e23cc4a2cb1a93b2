/*
 * Tests the text conversion helpers: format fills %-placeholders from a QVariantList, formatFloat
 * applies display masks, and floatToStr gives short number text. The strToInt, strToInt64 and
 * strToFloat families parse numbers, and formatDateTime with strToDateTime handles dates. Throwing
 * variants raise EConvertError with a message quoting the input or format. The try variants return
 * false and leave their output untouched, and the Def variants return the given default. Date and
 * time separators come from a FormatSettings, either passed in or the shared one returned by
 * formatSettings().
 */
#include "platform/core/text_format.h"

#include <QObject>

#include <gtest/gtest.h>

#include <limits>

using namespace qor;

namespace
{

// One format call: the format, its arguments and the expected text. Expected is left empty where
// the call must throw.
struct FormatCase {
    QString fmt;
    QVariantList args;
    QString expected;
};

} // namespace

TEST(Format, PlaceholdersWidthsAndPrecisions)
{
    // Width pads with spaces, and "-" aligns left; "*" takes the width or precision from the next
    // argument, ahead of the value. Precision cuts strings and sets a minimum digit count for
    // integers after the sign, as in "-0042". For floats it rounds half away from zero, so 1.005
    // gives 1.01 and -2.5 gives -3. %u and %x show a negative int as its 32-bit unsigned pattern,
    // and hex digits are upper case.
    const FormatCase cases[] = {
        {"%s", {"abc"}, "abc"},
        {"[%5s]", {"ab"}, "[   ab]"},
        {"[%-5s]", {"ab"}, "[ab   ]"},
        {"[%*s]", {5, "ab"}, "[   ab]"},
        {"[%-*s]", {4, "ab"}, "[ab  ]"},
        {"%.2s", {"abcdef"}, "ab"},
        {"[%1s]", {"abc"}, "[abc]"},
        {"%d", {42}, "42"},
        {"[%5d]", {-42}, "[  -42]"},
        {"%.4d", {42}, "0042"},
        {"%.2d", {5}, "05"},
        {"%.2d", {123}, "123"},
        {"%.4d", {-42}, "-0042"},
        {"%.*d", {4, 7}, "0007"},
        {"%d", {qint64(9000000000LL)}, "9000000000"},
        {"%u", {-1}, "4294967295"},
        {"%x", {255}, "FF"},
        {"%.4x", {255}, "00FF"},
        {"%X", {-1}, "FFFFFFFF"},
        {"%3.2f%%", {12.345}, "12.35%"},
        {"%3.2f%%", {5.0}, "5.00%"},
        {"%.2f", {1.005}, "1.01"},
        {"%f", {2.5}, "2.50"},
        {"%.0f", {2.5}, "3"},
        {"%.0f", {-2.5}, "-3"},
        {"%.3f", {-0.0004}, "0.000"},
        {"%.3f", {7}, "7.000"},
        {"[%*.*f]", {8, 2, 3.14159}, "[    3.14]"},
        {"%e", {1234.5}, "1.23450000000000E+003"},
        {"%.3e", {-0.0012345}, "-1.23E-003"},
        {"%g", {0.1}, "0.1"},
        {"%g", {1e20}, "1E20"},
        {"%.3g", {1234.5}, "1.23E3"},
        {"%.3g", {12.345}, "12.3"},
        {"%e", {0.0}, "0.00000000000000E+000"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%.0n", {1234.5}, "1,235"},
        {"%m", {-1234.5}, "-$1,234.50"},
        {"%s%%", {"50"}, "50%"},
        {"%%d", {}, "%d"},
        {"中文%s", {"字"}, "中文字"},
    };
    // In these cases %f without precision gives two decimals, and a negative value that rounds to
    // zero loses its sign. %e gives 15 significant digits and a signed three-digit exponent, while
    // %.3e counts significant digits. %g drops trailing zeros and writes the exponent as "E20",
    // and %.3g also counts significant digits. %n adds thousands separators with two default
    // decimals, and %m puts the minus before the currency sign.
    for (const FormatCase &c : cases)
        EXPECT_EQ(format(c.fmt, c.args), c.expected) << c.fmt.toStdString();
}

TEST(Format, IndexSetsThePositionAndLaterPlaceholdersContinue)
{
    // An index "N:" picks argument N and moves the position, so the next plain placeholder takes
    // N+1: in "%1:s %s" the plain one gets "c". The type letter works in either case (%S acts as
    // %s), and an empty string argument leaves nothing between the surrounding blanks.
    const FormatCase cases[] = {
        {"%0:s-%1:s-%0:s", {"a", "b"}, "a-b-a"},
        {"%1:s %s", {"a", "b", "c"}, "b c"},
        {"<%s><![CDATA[%s]]></%0:s>", {"N", "V"}, "<N><![CDATA[V]]></N>"},
        {"<Value%d>%s</Value%0:d>", {3, "x"}, "<Value3>x</Value3>"},
        {"where %0:S like ( %2:s ) %3:S from %1:s",
         {"N", "T", "'A%'", ""},
         "where N like ( 'A%' )  from T"},
    };
    // After "%2:s" the next plain placeholder would take argument 3, which is missing.
    EXPECT_THROW(format("%2:s%s", {"a", "b", "c"}), EConvertError);
    for (const FormatCase &c : cases)
        EXPECT_EQ(format(c.fmt, c.args), c.expected) << c.fmt.toStdString();
    // %2:s takes "c" and %0:s takes "a", then the plain %s continues from index 1 with "b".
    EXPECT_EQ(format("%2:s%0:s%s", {"a", "b", "c"}), "cab");
}

TEST(Format, MismatchRaisesConvertErrorNamingTheFormat)
{
    // The mismatches are a wrong variant type for the letter, too few arguments, an unknown letter
    // and a lone trailing "%". The rest are a fractional double for %d, a non-integer star
    // argument, an index past the end, a numeric string for %f, an int for %p and a null QVariant.
    const FormatCase cases[] = {
        {"%d", {"x"}, ""},   {"%s", {1}, ""},     {"%d", {}, ""},    {"%s %s", {"a"}, ""},
        {"%k", {"a"}, ""},   {"abc%", {}, ""},    {"%d", {1.5}, ""}, {"%.*d", {"x", 1}, ""},
        {"%5:s", {"a"}, ""}, {"%f", {"1.5"}, ""}, {"%p", {1}, ""},   {"%s", {QVariant()}, ""},
    };
    for (const FormatCase &c : cases) {
        try {
            format(c.fmt, c.args);
            ADD_FAILURE() << "no error for " << c.fmt.toStdString();
        } catch (const EConvertError &e) {
            // The message quotes the whole format, not just the placeholder that failed.
            EXPECT_EQ(
                e.message(),
                QStringLiteral("Format '%1' invalid or incompatible with argument").arg(c.fmt));
        }
    }
}

TEST(Format, PointerShowsTheAddressInHex)
{
    QObject object;
    const QString text = format("%p", {QVariant::fromValue(&object)});
    // The address is zero-padded to two hex digits per pointer byte, for example 16 digits where
    // pointers are 8 bytes.
    EXPECT_EQ(text.size(), int(sizeof(void *) * 2));
    EXPECT_EQ(text.toULongLong(nullptr, 16), quint64(quintptr(&object)));
}

TEST(FormatFloat, DisplayFormats)
{
    struct Case {
        QString fmt;
        double value;
        QString expected;
    };
    // "0" forces a digit and "#" shows one only when significant, so "#.##" drops the leading zero
    // and "#" shows nothing for 0. A comma in the integer part turns on grouping, and rounding is
    // half away from zero at the mask's decimals. Quoted text in either kind of quote is copied
    // literally, even a ";". Up to three ";" sections serve positive, negative and zero values.
    // Zero is judged after rounding, so 0.001 shows "zero", and an empty negative section falls
    // back to the first one with a minus.
    const Case cases[] = {
        {"0.00", 1.005, "1.01"},
        {"0.00", 1.004, "1.00"},
        {"0.00", -1.005, "-1.01"},
        {"000", 7, "007"},
        {"000", 1234, "1234"},
        {"0.0", 2.25, "2.3"},
        {"0.0", -2.25, "-2.3"},
        {"0", 2.5, "3"},
        {"0", 0.5, "1"},
        {"00.00", 5.5, "05.50"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", 0, "0.00"},
        {"#,##0.00", -0.001, "0.00"},
        {"#,##0", 999.5, "1,000"},
        {"#,##0", -1234567, "-1,234,567"},
        {"#,##0.####", 1234.5, "1,234.5"},
        {"#,##0.####", 1234, "1,234"},
        {"#,##0.####", 0.12345, "0.1235"},
        {"#.##", 0.5, ".5"},
        {"#", 0, ""},
        {"0.00", 123456789012.345, "123456789012.35"},
        {"0.00E+00", 1234.5, "1.23E+03"},
        {"0.00E+00", 0.00012345, "1.23E-04"},
        {"0.0E-0", 1234.5, "1.2E3"},
        {"0.00E+00", 0, "0.00E+00"},
        {"'NT$'#,##0", 1500, "NT$1,500"},
        {"\"Total: \"0.0", 3, "Total: 3.0"},
        {"0.00 'pcs'", 2, "2.00 pcs"},
        {"0.00;(0.00);'zero'", -5, "(5.00)"},
        {"0.00;(0.00);'zero'", 0, "zero"},
        {"0.00;(0.00);'zero'", 0.001, "zero"},
        {"0.00;(0.00);'zero'", 5, "5.00"},
        {"0.00;;'zero'", -5, "-5.00"},
        {"0.00;(0.00)", 0, "0.00"},
        {"'a;b' 0", 1, "a;b 1"},
        {"", 0.1, "0.1"},
        {"", 1.0 / 3, "0.333333333333333"},
    };
    // "E+" always writes the exponent sign while "E-" writes it only for negatives, and the zeros
    // after it set the minimum exponent digits. An empty mask gives the same text as floatToStr.
    for (const Case &c : cases)
        EXPECT_EQ(formatFloat(c.fmt, c.value), c.expected) << c.fmt.toStdString() << " " << c.value;
}

TEST(FloatToStr, ShortestTextUpToFifteenDigits)
{
    // Plain notation is used while at most 15 integer digits are needed and the value is not below
    // 0.0001. Otherwise the exponent form is used, with no plus or padding. Rounding to 15
    // significant digits is what makes 0.1 + 0.2 read as 0.3.
    const std::pair<double, QString> cases[] = {
        {0, "0"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {-2.5, "-2.5"},
        {123.456, "123.456"},
        {1.0 / 3, "0.333333333333333"},
        {1e14, "100000000000000"},
        {1e15, "1E15"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.5e-10, "1.5E-10"},
        {std::numeric_limits<double>::infinity(), "INF"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(floatToStr(value), text) << value;
    EXPECT_EQ(intToStr(-42), "-42");
    // intToHex pads with zeros to the requested digit count.
    EXPECT_EQ(intToHex(255, 4), "00FF");
}

TEST(StrToInt, AcceptedAndRefusedTexts)
{
    // Surrounding blanks and one sign are allowed, and "$" or "0x" after the sign mark hex. Hex
    // text is read as a 32-bit pattern, so "$FFFFFFFF" is -1, while decimal text must fit the int
    // range.
    const std::pair<QString, int> good[] = {
        {"42", 42},
        {" 42 ", 42},
        {"+7", 7},
        {"-7", -7},
        {"$FF", 255},
        {"0x1f", 31},
        {"-$10", -16},
        {"2147483647", 2147483647},
        {"007", 7},
        {"$FFFFFFFF", -1},
        {"-2147483648", std::numeric_limits<int>::min()},
    };
    for (const auto &[text, value] : good) {
        EXPECT_EQ(strToInt(text), value) << text.toStdString();
        int out = 0;
        EXPECT_TRUE(tryStrToInt(text, out));
        EXPECT_EQ(out, value);
    }
    // Refused texts include a prefix with no digits, a decimal one past the int maximum, a doubled
    // sign, inner blanks and nine hex digits.
    const QString bad[] = {"",  "  ", "12a", "2147483648", "1.5",
                           "$", "0x", "--1", "1 2",        "$1FFFFFFFF"};
    for (const QString &text : bad) {
        // out starts at 99 so the check shows that a failed try leaves it unchanged.
        int out = 99;
        EXPECT_FALSE(tryStrToInt(text, out)) << text.toStdString();
        EXPECT_EQ(out, 99);
        EXPECT_EQ(strToIntDef(text, -5), -5);
        EXPECT_THROW(strToInt(text), EConvertError);
    }
    try {
        strToInt("abc");
        FAIL();
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.message(), "'abc' is not a valid integer value");
    }
}

TEST(StrToInt64, FullRangeAndOverflow)
{
    // The 64-bit parser follows the same rules over the full qint64 range, hex included.
    EXPECT_EQ(strToInt64("9223372036854775807"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(strToInt64("-9223372036854775808"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(strToInt64(" 9000000000 "), 9000000000LL);
    EXPECT_EQ(strToInt64("$7FFFFFFFFFFFFFFF"), std::numeric_limits<qint64>::max());
    qint64 out = 0;
    // One past the qint64 maximum is refused rather than wrapped.
    EXPECT_FALSE(tryStrToInt64("9223372036854775808", out));
    EXPECT_FALSE(tryStrToInt64("x1", out));
    EXPECT_EQ(strToInt64Def("", 3), 3);
    EXPECT_THROW(strToInt64("1e3"), EConvertError);
}

TEST(StrToFloat, AcceptedAndRefusedTexts)
{
    // Here the decimal point is "." and a comma is refused. An exponent needs digits on both
    // sides, a lone "." is not a number, hex prefixes are refused and "1e999" fails because it
    // overflows a double.
    const std::pair<QString, double> good[] = {
        {"1.5", 1.5},  {" 1.5 ", 1.5},    {"-2", -2}, {"+.5", 0.5},
        {"1e3", 1000}, {"1.5E-2", 0.015}, {"3.", 3},  {"0012.50", 12.5},
    };
    for (const auto &[text, value] : good) {
        EXPECT_DOUBLE_EQ(strToFloat(text), value) << text.toStdString();
        double out = 0;
        EXPECT_TRUE(tryStrToFloat(text, out));
        EXPECT_DOUBLE_EQ(out, value);
    }
    const QString bad[] = {"", "1,5", "abc", "1e", "e5", ".", "1e999", "0x10", "$10", "1 2"};
    for (const QString &text : bad) {
        double out = 7;
        EXPECT_FALSE(tryStrToFloat(text, out)) << text.toStdString();
        EXPECT_EQ(out, 7);
        EXPECT_EQ(strToFloatDef(text, -1.5), -1.5);
    }
    try {
        strToFloat("1,5");
        FAIL();
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.message(), "'1,5' is not a valid floating point value");
    }
}

TEST(FormatDateTime, PatternLetters)
{
    const QDateTime at(QDate(2005, 1, 5), QTime(14, 7, 9, 45)); // a Wednesday
    // Letters match in either case. "m" right after an hour reads as minutes like "n", and
    // otherwise it is the month. "am/pm", "a/p" and "ampm" switch to 12-hour form, the first two
    // keeping the marker's case. "t" is short time, "tt" long time, "ddddd" short date, and "c",
    // like an empty format, is date plus time. Quoted text is literal.
    const std::pair<QString, QString> cases[] = {
        {"yyyy/mm/dd", "2005/01/05"},
        {"yy/m/d", "05/1/5"},
        {"mmm mmmm", "Jan January"},
        {"ddd dddd", "Wed Wednesday"},
        {"hh:nn:ss", "14:07:09"},
        {"h:n:s", "14:7:9"},
        {"hh:mm", "14:07"},
        {"z zzz", "45 045"},
        {"h:nn am/pm", "2:07 pm"},
        {"hh:nn AM/PM", "02:07 PM"},
        {"h a/p", "2 p"},
        {"h ampm", "2 PM"},
        {"YYYY-MM-DD hh:nn:ss.tt", "2005-01-05 14:07:09.14:07:09"},
        {"c", "2005/01/05 14:07:09"},
        {"", "2005/01/05 14:07:09"},
        {"t", "14:07"},
        {"ddddd", "2005/01/05"},
        {"'yyyy'yyyy", "yyyy2005"},
        {"\"at\" hh", "at 14"},
        {"yyyymmdd", "20050105"},
    };
    for (const auto &[fmt, text] : cases)
        EXPECT_EQ(formatDateTime(fmt, at), text) << fmt.toStdString();

    const QDateTime midnight(QDate(2005, 1, 5), QTime(0, 30));
    // Hour 0 shows as 12 in 12-hour form.
    EXPECT_EQ(formatDateTime("hh am/pm", midnight), "12 am");
    // "c" omits the time part when the time is exactly midnight.
    EXPECT_EQ(formatDateTime("c", QDateTime(QDate(2005, 1, 5), QTime(0, 0))), "2005/01/05");
    // An invalid QDateTime formats as empty text.
    EXPECT_EQ(formatDateTime("yyyy", QDateTime()), "");
}

TEST(FormatDateTime, SeparatorsComeFromTheSettings)
{
    const QDateTime at(QDate(2005, 1, 5), QTime(14, 7));
    // The "/" and ":" in a pattern stand for the settings' separators, not literal characters.
    FormatSettings settings;
    settings.dateSeparator = '-';
    settings.timeSeparator = '.';
    EXPECT_EQ(formatDateTime("yyyy/mm/dd hh:nn", at, settings), "2005-01-05 14.07");

    FormatSettings &global = formatSettings();
    // The global settings are shared state, so they are saved and restored. With "." as the date
    // separator, parsing through the default settings expects "." too.
    const FormatSettings saved = global;
    global.dateSeparator = '.';
    EXPECT_EQ(formatDateTime("yyyy/mm/dd", at), "2005.01.05");
    QDate date;
    EXPECT_TRUE(tryStrToDate("2005.01.05", date));
    EXPECT_EQ(date, QDate(2005, 1, 5));
    global = saved;
}

TEST(StrToDateTime, AcceptedAndRefusedTexts)
{
    // Dates are year first with "/" or "-", the time follows a blank or "T", and the fraction is
    // read as milliseconds, so ".5" is 500.
    const std::pair<QString, QDateTime> good[] = {
        {"2005/01/05", QDateTime(QDate(2005, 1, 5), QTime(0, 0))},
        {"2005/1/5 14:07", QDateTime(QDate(2005, 1, 5), QTime(14, 7))},
        {"2005/01/05 14:07:09", QDateTime(QDate(2005, 1, 5), QTime(14, 7, 9))},
        {"2005-01-05T14:07:09.045", QDateTime(QDate(2005, 1, 5), QTime(14, 7, 9, 45))},
        {"  2005-01-05 14:07:09.5 ", QDateTime(QDate(2005, 1, 5), QTime(14, 7, 9, 500))},
    };
    for (const auto &[text, value] : good)
        EXPECT_EQ(strToDateTime(text), value) << text.toStdString();

    // Month 13, 30 February, a two-digit year, hour 25, plain text and empty text are each refused
    // both as date-time and as date.
    const QString bad[] = {"2005/13/01", "2005/02/30", "05/01/05", "2005/01/05 25:00", "abc", ""};
    for (const QString &text : bad) {
        QDateTime out;
        EXPECT_FALSE(tryStrToDateTime(text, out)) << text.toStdString();
        EXPECT_THROW(strToDate(text), EConvertError);
    }
    try {
        strToDateTime("abc");
        FAIL();
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.message(), "'abc' is not a valid date and time");
    }
    QDate date;
    // tryStrToDate accepts a trailing time and keeps only the date part.
    EXPECT_TRUE(tryStrToDate("2005/01/05 14:00", date));
    EXPECT_EQ(date, QDate(2005, 1, 5));
}
