/*
 * Checks MbcsCopy, which copies a span of text measured in Big5 bytes into an out parameter. The
 * start is 1-based and count is a byte count. It never splits a two-byte character and drops
 * control bytes unless the keep flag saves line breaks and tabs.
 */
#include "util/mbcs_copy.h"

#include <gtest/gtest.h>

namespace
{

struct Case {
    const char *text;
    int start;
    int count;
    bool keep;
    const char *result;
};

// Start 2 with count 3 covers bytes 2 to 4. Byte 2 is the tail of 進, so the copy begins at byte 3
// and takes 口. With count 2 only byte 3, half of 口, remains, so the result is empty. A start of 0
// counts as 1, and a negative start or count copies nothing.
TEST(MbcsCopy, CutsBig5BytesOnCharacterBoundaries)
{
    // 進 and 口 take two Big5 bytes each, ASCII one.
    const Case cases[] = {
        {"進口", 1, 2, false, "進"},    {"進口", 1, 3, false, "進"},  {"進口", 1, 4, false, "進口"},
        {"進口", 1, 99, false, "進口"}, {"進口", 2, 2, false, ""}, // begins at byte 3
        {"進口", 2, 3, false, "口"},    {"A進B", 1, 3, false, "A進"}, {"A進B", 1, 2, false, "A"},
        {"A進B", 2, 3, false, "進B"},   {"AB", 0, 1, false, "A"}, // start 0 counts as 1
        {"AB", 2, 5, false, "B"},       {"AB", 3, 1, false, ""},      {"AB", -1, 2, false, ""},
        {"AB", 1, 0, false, ""},        {"AB", 1, -3, false, ""},     {"", 1, 5, false, ""},
    };
    for (const Case &c : cases) {
        // result starts as "stale" to prove every case overwrites it.
        QString result = QStringLiteral("stale");
        MbcsCopy(QString::fromUtf8(c.text), c.start, c.count, result, c.keep);
        EXPECT_EQ(result, QString::fromUtf8(c.result))
            << c.text << " from " << c.start << " for " << c.count;
    }
}

TEST(MbcsCopy, ControlBytesAreDroppedUnlessLineBreaksAreKept)
{
    // With keep, tab, CR and LF survive but bell and DEL are still dropped. In the last case the
    // two tabs fill bytes 1 and 2, and byte 3 would be only half of 進.
    const Case cases[] = {
        {"A\tB\aC", 1, 5, true, "A\tBC"}, {"A\tB\aC", 1, 5, false, "ABC"},
        {"1\r\n2", 1, 4, true, "1\r\n2"}, {"1\r\n2", 1, 4, false, "12"},
        {"x\x7fy", 1, 3, true, "xy"},     {"進\n口", 1, 5, true, "進\n口"},
        {"\t\t進", 1, 3, true, "\t\t"}, // the cut still counts dropped bytes
    };
    for (const Case &c : cases) {
        QString result;
        MbcsCopy(QString::fromUtf8(c.text), c.start, c.count, result, c.keep);
        EXPECT_EQ(result, QString::fromUtf8(c.result)) << c.text << (c.keep ? " kept" : "");
    }
}

TEST(MbcsCopy, CharactersBig5CannotEncodeCountAsTwoBytesAndStayIntact)
{
    // Characters Big5 cannot encode count as two bytes: the emoji needs count 2, and with count 1
    // the result is empty.
    const Case cases[] = {
        {"😀A", 1, 2, false, "😀"},    {"😀A", 1, 1, false, ""},   {"😀A", 3, 1, false, "A"},
        {"é進", 1, 4, false, "é進"}, {"é進", 1, 3, false, "é"},
    };
    for (const Case &c : cases) {
        QString result;
        MbcsCopy(QString::fromUtf8(c.text), c.start, c.count, result, c.keep);
        EXPECT_EQ(result, QString::fromUtf8(c.result))
            << c.text << " from " << c.start << " for " << c.count;
    }
}

} // namespace
