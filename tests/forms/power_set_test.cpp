#include "forms/power_set.h"

#include <gtest/gtest.h>

namespace
{

struct DecodeCase {
    const char *appPower;
    quint16 bits;
};

TEST(PowerSet, DecodesTheRightsTextByPosition)
{
    const DecodeCase cases[] = {
        {"TFFFFFFFFF", 0x001}, // position 1: poExec
        {"FTFFFFFFFF", 0x002}, // 2: poAdd
        {"FFTFFFFFFF", 0x010}, // 3: poQuery
        {"FFFTFFFFFF", 0x008}, // 4: poEdit
        {"FFFFTFFFFF", 0x004}, // 5: poDelete
        {"FFFFFTFFFF", 0x040}, // 6: poPrint
        {"FFFFFFTFFF", 0x080}, // 7: poTrans
        {"FFFFFFFTFF", 0x100}, // 8: poSign
        {"FFFFFFFFTF", 0x020}, // 9: poCost
        {"FFFFFFFFFT", 0x200}, // 10: poSale
        {"TTTTTTTTTT", 0x3FF},  {"FFFFFFFFFF", 0x000},
        {"tttttttttt", 0x000},                        // only upper-case "T" grants
        {"TTTTTTTTTTT", 0x3FF},                       // characters past the tenth count for nothing
        {"TTTTTTTTTF", 0x1FF},  {"TTTTTTTTT", 0x3FF}, // fewer than ten: poSale as well
        {"TT", 0x203},          {"", 0x200},
        {"F", 0x200},          // a single F: poSale only
        {"TFTFTFTFTF", 0x0B5}, // poExec, poQuery, poDelete, poTrans, poCost
    };
    for (const auto &c : cases)
        EXPECT_EQ(TPowerSet::FromAppPower(QString::fromLatin1(c.appPower)).Bits(), c.bits)
            << c.appPower;
}

TEST(PowerSet, ElementsAreBitsOfOneWord)
{
    EXPECT_EQ(TPowerSet({poAdd}).Bits(), 2);
    EXPECT_EQ(TPowerSet({poDelete}).Bits(), 4);
    EXPECT_EQ(TPowerSet({poEdit}).Bits(), 8);
    EXPECT_EQ(TPowerSet({poQuery}).Bits(), 16);
    EXPECT_EQ(TPowerSet({poPrint}).Bits(), 64);
    EXPECT_EQ(TPowerSet::Default().Bits(), 511);
    EXPECT_TRUE(TPowerSet::Default().Contains(poSign));
    EXPECT_FALSE(TPowerSet::Default().Contains(poSale));

    TPowerSet rights = TPowerSet::FromAppPower(QStringLiteral("FFTFFFFFFF"));
    EXPECT_TRUE(rights.Contains(poQuery));
    EXPECT_FALSE(rights.Contains(poEdit));
    rights.Include(poEdit);
    rights.Exclude(poQuery);
    EXPECT_EQ(rights, TPowerSet({poEdit}));
}

} // namespace
