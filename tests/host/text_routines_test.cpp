#include "host/text_routines.h"

#include <gtest/gtest.h>

TEST(TextRoutines, Base64EncodePadsLastGroup)
{
    struct Case {
        QByteArray bytes;
        const char *text;
    };
    const Case cases[] = {
        {"", ""},        {"M", "TQ=="},        {"Ma", "TWE="},
        {"Man", "TWFu"}, {"Many", "TWFueQ=="}, {QByteArray("\xff\xfe\x00", 3), "//4A"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Base64Encode(c.bytes), c.text) << c.text;
        EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
    }
}

TEST(TextRoutines, Base64DecodeSkipsStrayCharacters)
{
    EXPECT_EQ(Base64Decode("TW\r\nFu eQ*=="), QByteArray("Many"));
    EXPECT_EQ(Base64Decode("!!!"), QByteArray());
    // A last group cut short gives the whole bytes it holds.
    EXPECT_EQ(Base64Decode("TWFueQ"), QByteArray("Many"));
    // Independent groups, as when two encoded values follow each other.
    EXPECT_EQ(Base64Decode("TQ==TWE="), QByteArray("MMa"));
}

TEST(TextRoutines, ScrambleMatchesTheXorChain)
{
    // Worked by hand: key 6257 = 0x1871, so the first byte is XORed with 0x18; the key then
    // becomes (6257 + c) * 7 + 8 with c the scrambled byte.
    const quint8 a = 'A' ^ 0x18;
    const quint32 next = (6257u + a) * 7u + 8u;
    const quint8 b = 'B' ^ ((next >> 8) & 255u);
    const QByteArray expected{reinterpret_cast<const char *>(&a), 1};
    EXPECT_EQ(Scramble("AB", 6257), Base64Encode(expected + QByteArray(1, static_cast<char>(b))));
    EXPECT_NE(Scramble("AB", 6257), Scramble("AB", 9999));
}

TEST(TextRoutines, ScrambleRoundTripsAnyLength)
{
    struct Case {
        QString text;
        int big5Bytes;
    };
    const Case cases[] = {
        {"", 0},
        {"x", 1},
        {QString(255, QLatin1Char('z')), 255},
        {QStringLiteral("進口常用分錄 NWFJDF"), 19},
        // Longer than 255 bytes: processed whole, nothing cut.
        {QString(300, QChar(0x9304)), 600},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(qor::big5Bytes(c.text).size(), c.big5Bytes);
        const QString scrambled = Scramble(c.text, 6257);
        EXPECT_EQ(Base64Decode(scrambled).size(), c.big5Bytes);
        EXPECT_EQ(Unscramble(scrambled, 6257), c.text) << c.big5Bytes;
    }
    // Long values scramble the same way from the same key: the chain does not restart.
    const QString longText(300, QLatin1Char('q'));
    EXPECT_TRUE(Scramble(longText, 6257).startsWith(Scramble(longText.left(255), 6257).left(336)));
}

TEST(TextRoutines, ChineseTextScramblesItsBig5Bytes)
{
    const QString text = QStringLiteral("帳");
    const QByteArray bytes = qor::big5Bytes(text);
    ASSERT_EQ(bytes, QByteArray("\xb1\x62"));
    EXPECT_EQ(qor::fromBig5Bytes(bytes), text);
    const quint8 first = 0xb1 ^ 0x18;
    EXPECT_EQ(static_cast<quint8>(Base64Decode(Scramble(text, 6257)).at(0)), first);
}
