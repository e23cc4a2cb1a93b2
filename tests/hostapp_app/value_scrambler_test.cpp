#include "hostapp/app/value_scrambler.h"
#include "platform/core/exceptions.h"

#include <gtest/gtest.h>

using namespace qor::hostapp;

namespace
{

struct Vector {
    const char *plain;
    const char *scrambled;
};

// Worked out independently of this code: Big5 bytes, the XOR chain from key 6257, Base64.
const Vector vectors[] = {
    {"", ""},
    {"A", "WQ=="},
    {"Provider=SQLite;Data Source=/tmp/demo.sqlite",
     "SN+uJ1HrltuW5FgIiVNzphVZ5JrCZhQRzSOkcwhn56GRUuXkp6/8hNBDXHs="},
    {"進口常用分錄", "rsZwtXr2g9/Zt/f4"},
};

} // namespace

TEST(ValueScrambler, MatchesKnownScrambledTexts)
{
    for (const Vector &v : vectors) {
        const QString plain = QString::fromUtf8(v.plain);
        EXPECT_EQ(scrambleText(plain), QString::fromLatin1(v.scrambled)) << v.plain;
        EXPECT_EQ(unscrambleText(QString::fromLatin1(v.scrambled)), plain) << v.plain;
    }
}

TEST(ValueScrambler, RoundTripsLongTextsAndSkipsStrayCharacters)
{
    const QString long255 = QString(255, QLatin1Char('x'));
    const QString longer = QString(400, QLatin1Char('y')) + QStringLiteral("分錄");
    EXPECT_EQ(unscrambleText(scrambleText(long255)), long255);
    EXPECT_EQ(unscrambleText(scrambleText(longer)), longer);
    // Line breaks and blanks inside the Base64 text are skipped by the reader.
    EXPECT_EQ(unscrambleText(QStringLiteral(" rsZw\ntXr2 g9/Zt/f4\n")),
              QStringLiteral("進口常用分錄"));
}

TEST(ValueScrambler, RefusesTextsBig5CannotHold)
{
    // An emoji has no Big5 code: the program would read back something else.
    EXPECT_THROW(scrambleText(QStringLiteral("host=db\U0001F600")), qor::Exception);
}
