/*
 * Checks the date and time helpers that move between typed text and stored digit strings.
 * DateTextToStored turns typed dates into Gregorian yyyymmdd digits, adding 1911 to a Minguo year.
 * StoredDateToText shows stored digits in either calendar with any separator. IsValidDateDigits
 * and IsValidTimeDigits accept only real dates or times of the expected length.
 */
#include "util/date_text.h"
#include "util/time_text.h"

#include <gtest/gtest.h>

namespace
{

TEST(DateTextToStored, TypedDatesBecomeGregorianDigits)
{
    struct Case {
        const char *typed;
        bool minguo;
        const char *stored;
    };
    // "094/01/05" in Minguo gives 94+1911 = 2005, so 20050105. Unseparated Minguo text takes the
    // first three digits as the year: "1000105" gives 100+1911 = 2011. "9" gives 1920. A year part
    // that does not convert counts as 0, so "abc/01/05" becomes 1911. Text made only of separators
    // gives empty.
    const Case cases[] = {
        {"094/01/05", true, "20050105"},
        {"2005-01-05", false, "20050105"},
        {"94", true, "2005"},
        {"094.01.05", true, "2005001005"}, // dots are not separators
        {"  094/01  ", true, "200501"},
        {"0940105", true, "20050105"},
        {"1000105", true, "20110105"},
        {"9", true, "1920"},
        {"20", false, "2000"},       // a short year is padded with zeros on the right
        {"2005ab", false, "200500"}, // other characters become "0"
        {"abc/01/05", true, "19110105"},
        {"94 /01/05", true, "19110105"}, // a blank inside a part: the part does not convert
        {"200 5/01/05", false, "000050105"},
        {"//--", true, ""},
        {"", false, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DateTextToStored(QString::fromUtf8(c.typed), c.minguo),
                  QString::fromUtf8(c.stored))
            << c.typed << (c.minguo ? " minguo" : " gregorian");
}

TEST(StoredDateToText, StoredDigitsAreShownInEitherCalendar)
{
    struct Case {
        const char *stored;
        bool minguo;
        const char *separator;
        const char *shown;
    };
    // A Minguo year is shown as the stored year minus 1911 in three digits: 2005 gives 094 and
    // 1911 gives 000. The separator may be empty or any text.
    const Case cases[] = {
        {"20050105", true, "/", "094/01/05"},
        {"20050105", false, "-", "2005-01-05"},
        {"200501", false, "-", "2005-01"},
        {"200501", true, "/", "094/01"},
        {"2005", true, "/", "094"},
        {"2005", false, "/", "2005"},
        {"19110101", true, "/", "000/01/01"},
        {" 20050105 ", false, ".", "2005.01.05"},
        {"20050105", false, "", "20050105"},
        {"20050105", true, "年", "094年01年05"},
        {"205", false, "/", "205"},   // shorter than a year: unchanged
        {"0000", false, "/", "0000"}, // no year, month or day: unchanged
        {"1911", true, "/", "1911"},  // Minguo year 0 without month: unchanged
        {"abcd", false, "/", "abcd"},
        {"205 0101", false, "/", "-0001/01/01"}, // a part with a blank does not convert
        {"2005 105", false, "/", "2005/-01/05"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            StoredDateToText(QString::fromUtf8(c.stored), c.minguo, QString::fromUtf8(c.separator)),
            QString::fromUtf8(c.shown))
            << c.stored << (c.minguo ? " minguo" : " gregorian");
}

TEST(DateText, MinguoDatesSurviveTheRoundTrip)
{
    // This covers full, year-month and year-only forms, including 1912-02-29, a leap day in Minguo
    // year 1.
    for (const char *stored : {"20050105", "19120229", "20991231", "200512", "2005"}) {
        const QString shown =
            StoredDateToText(QString::fromLatin1(stored), true, QStringLiteral("/"));
        EXPECT_EQ(DateTextToStored(shown, true), QString::fromLatin1(stored)) << stored;
    }
}

TEST(IsValidDateDigits, AcceptsOnlyRealDatesOfTheExpectedLength)
{
    struct Case {
        const char *text;
        int length;
        bool valid;
    };
    // Length 8 is a full date, 6 year-month and 4 a year. The text must have exactly that length
    // and be plain ASCII digits. February 29 passes only in leap years, and month 13 or day 00 is
    // refused. Empty text passes only with length 0.
    const Case cases[] = {
        {"20050105", 8, true},  {"20050230", 8, false}, {"20040229", 8, true},
        {"20050229", 8, false}, {"200502", 6, true},    {"200513", 6, false},
        {"2005", 6, false},     {"2005", 4, true},      {"0000", 4, false},
        {"", 0, true},          {"", 8, false},         {"20050105", 0, false},
        {"2005010", 7, false},  {"2005-1-5", 8, false}, {"２００５", 4, false},
        {"20051301", 8, false}, {"20050100", 8, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsValidDateDigits(QString::fromUtf8(c.text), c.length), c.valid)
            << c.text << " length " << c.length;
}

TEST(IsValidTimeDigits, AcceptsTimesOfDay)
{
    struct Case {
        const char *text;
        bool valid;
    };
    // Hours run 00 to 23 and minutes 00 to 59. Blanks or fewer than four characters fail, but
    // empty text passes.
    const Case cases[] = {
        {"0930", true},   {"2360", false}, {"2359", true}, {"2400", false}, {"", true},
        {"09 30", false}, {" 930", false}, {"0000", true}, {"ab30", true}, // "ab" counts as 0 hours
        {"093015", true}, // only the first four characters count
        {"093", false},   {"-130", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsValidTimeDigits(QString::fromUtf8(c.text)), c.valid) << c.text;
}

} // namespace
