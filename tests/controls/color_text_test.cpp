/*
 * Checks the conversion of colour text in both directions. colorTextToValue turns identifiers,
 * $-hex, 0x-hex and decimal text into a signed 32-bit value, or throws EConvertError.
 * colorFromText maps that value to a QColor: it reads hex digits as blue-green-red, gives an
 * invalid colour for the no-colour texts, and takes system colours from the application palette.
 * Each table loop streams the input text into the failure message, so a failing row names itself.
 */
#include "controls/color_text.h"

#include "platform/core/exceptions.h"

#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace
{

struct ValueCase {
    const char *text;
    qint32 value;
};

TEST(ColorText, ReadsIdentifiersHexAndDecimal)
{
    // Identifiers match without regard to case (clWhite and CLWHITE), blanks around the text are
    // trimmed, and $FFFFFFFF comes back as -1 because the value is a signed 32-bit integer.
    const ValueCase cases[] = {
        {"clWhite", 0xFFFFFF},
        {"CLWHITE", 0xFFFFFF},
        {"clRed", 0x0000FF},
        {"clBlue", 0xFF0000},
        {"clWindowText", qint32(0xFF000008)},
        {"clInfoBk", qint32(0xFF000018)},
        {"clHotLight", qint32(0xFF00001A)},
        {"clGradientActiveCaption", qint32(0xFF00001B)},
        {"clGradientInactiveCaption", qint32(0xFF00001C)},
        {"clMenuHighlight", qint32(0xFF00001D)},
        {"clMenuBar", qint32(0xFF00001E)},
        {"$00D6DFCC", 0x00D6DFCC},
        {"$FFFFFFFF", -1},
        {"$ff", 0xFF},
        {"0x0000FF00", 0x00FF00},
        {"16777215", 0xFFFFFF},
        {"-1", -1},
        {" $00B9FFFF ", 0x00B9FFFF},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qor::colorTextToValue(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(ColorText, RefusesTextsThatAreNoColour)
{
    // Each of these throws: the empty text, a bare $, a non-hex digit, nine hex digits (more than
    // 32 bits), trailing letters after a number, and a decimal beyond qint32.
    for (const char *text :
         {"", "clNoSuchColour", "$", "$1G", "$100000000", "12abc", "99999999999"})
        EXPECT_THROW(qor::colorTextToValue(QString::fromLatin1(text)), qor::EConvertError) << text;
}

TEST(ColorText, HexDigitsAreBlueGreenRed)
{
    // $00D6DFCC holds blue D6, green DF and red CC from the high byte to the low byte, so red
    // reads CC and blue D6.
    const QColor colour = qor::colorFromText(QStringLiteral("$00D6DFCC"));
    ASSERT_TRUE(colour.isValid());
    EXPECT_EQ(colour.red(), 0xCC);
    EXPECT_EQ(colour.green(), 0xDF);
    EXPECT_EQ(colour.blue(), 0xD6);
    EXPECT_EQ(qor::colorFromText(QStringLiteral("clWhite")), QColor(Qt::white));
    EXPECT_EQ(qor::colorFromText(QStringLiteral("0")), QColor(Qt::black));
}

TEST(ColorText, MinusOneAndNoneMeanNoColourOfItsOwn)
{
    // $FFFFFFFF and -1 are the same value, and clNone and clDefault also give an invalid QColor.
    for (const char *text : {"$FFFFFFFF", "-1", "clNone", "clDefault"})
        EXPECT_FALSE(qor::colorFromText(QString::fromLatin1(text)).isValid()) << text;
}

TEST(ColorText, SystemColoursComeFromTheApplicationPalette)
{
    // The expected colours come from the live palette, so these checks hold under any platform
    // theme. clMenuHighlight and clMenuBar reuse the roles of clHighlight and clBtnFace.
    const QPalette palette = QGuiApplication::palette();
    EXPECT_EQ(qor::colorFromText(QStringLiteral("clWindowText")), palette.color(QPalette::Text));
    EXPECT_EQ(qor::colorFromText(QStringLiteral("clWindow")), palette.color(QPalette::Base));
    EXPECT_EQ(qor::colorFromText(QStringLiteral("clBtnFace")), palette.color(QPalette::Button));
    EXPECT_EQ(qor::colorFromText(QStringLiteral("clHighlight")),
              palette.color(QPalette::Highlight));
    EXPECT_EQ(qor::colorFromText(QStringLiteral("clMenuHighlight")),
              palette.color(QPalette::Highlight));
    EXPECT_EQ(qor::colorFromText(QStringLiteral("clMenuBar")), palette.color(QPalette::Button));
    EXPECT_EQ(qor::colorFromText(QStringLiteral("clHotLight")), palette.color(QPalette::Link));
    // Index 25 is a gap in the platform's numbering.
    EXPECT_FALSE(qor::colorFromValue(qint32(0xFF000019)).isValid());
    // An index the platform never had.
    EXPECT_FALSE(qor::colorFromValue(qint32(0xFF000063)).isValid());
}

} // namespace
