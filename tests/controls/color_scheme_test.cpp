/*
 * Tests the colour scheme and LoadColors against the current user's registry. Each test begins and
 * ends by deleting the product key and resetting the scheme, so no test sees another's values. The
 * tests cover the names and defaults, a missing key, partial overwrites and an empty key. They
 * also cover a value of the wrong type, which stops loading, and bad colour text, which fails only
 * when the colour is read.
 */
#include "controls/color_scheme.h"

#include "platform/core/exceptions.h"
#include "platform/settings/registry_store.h"

#include <gtest/gtest.h>

namespace
{

// The Colors key path, written with a leading and a trailing backslash, as the tests pass it to
// Registry.
const QString colorsKey = QStringLiteral("\\Software\\Brellix\\QOR\\Colors\\");

class ColorSchemeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearKey();
        qor::resetColorScheme();
    }
    void TearDown() override
    {
        clearKey();
        qor::resetColorScheme();
    }
    static void clearKey()
    {
        qor::Registry registry(qor::RootKey::CurrentUser);
        // Deleting the whole product key also removes Colors and anything else the tests wrote
        // below it.
        registry.deleteKey(QStringLiteral("\\Software\\Brellix\\QOR"));
    }
    static qor::Registry openColors()
    {
        qor::Registry registry(qor::RootKey::CurrentUser);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value. A failure is recorded and the test goes on.
        EXPECT_TRUE(registry.openKey(colorsKey, true));
        return registry;
    }
};

TEST_F(ColorSchemeTest, HoldsTheTwentySixNamesWithTheirDefaults)
{
    const QStringList &names = qor::colorSchemeNames();
    ASSERT_EQ(names.size(), 26);
    EXPECT_EQ(names.first(), QStringLiteral("tbBtnFontColor"));
    EXPECT_EQ(names.last(), QStringLiteral("RelativeFieldFontColor"));
    const std::pair<const char *, const char *> samples[] = {
        {"tbBtnFontColor", "clWindowText"},
        {"tbColor", "$00DFD8D2"},
        {"FormColor", "$00D6DFCC"},
        {"KeyFieldColor", "$00B9FFFF"},
        {"FontColor", "$00292F22"},
        {"RequireFieldColor", "$00C4FFC4"},
        {"CommonFieldColor", "clWhite"},
        {"GridReadOnlyFieldColor", "$005C5949"},
        {"CommonFieldFontColor", "$FFFFFFFF"},
        {"GridTitleLineColor", "$00DDFEFF"},
    };
    for (const auto &[name, text] : samples)
        EXPECT_EQ(qor::colorSchemeText(QString::fromLatin1(name)), QString::fromLatin1(text))
            << name;
    // Every default is a colour text the parser reads.
    for (const QString &name : names)
        EXPECT_NO_THROW(qor::schemeColor(name)) << name.toStdString();
    // An unknown name reads as empty text, but setting it raises.
    EXPECT_TRUE(qor::colorSchemeText(QStringLiteral("NoSuchColor")).isEmpty());
    EXPECT_THROW(qor::setColorSchemeText(QStringLiteral("NoSuchColor"), QStringLiteral("0")),
                 qor::Exception);
}

TEST_F(ColorSchemeTest, MissingKeyReturnsFalseAndChangesNothing)
{
    // A non-default value set beforehand shows that a missing key leaves the scheme untouched.
    qor::setColorSchemeText(QStringLiteral("FormColor"), QStringLiteral("clRed"));
    EXPECT_FALSE(LoadColors());
    EXPECT_EQ(qor::colorSchemeText(QStringLiteral("FormColor")), QStringLiteral("clRed"));
    // The failed open must not have created the key.
    qor::Registry registry(qor::RootKey::CurrentUser);
    EXPECT_FALSE(registry.keyExists(colorsKey));
}

TEST_F(ColorSchemeTest, OverwritesOnlyTheValuesPresent)
{
    {
        qor::Registry registry = openColors();
        // Written in lower case, yet the test expects it to set FormColor. The text "$000000FF" is
        // expected to read back as Qt::red.
        registry.writeString(QStringLiteral("formcolor"), QStringLiteral("$000000FF"));
        registry.writeString(QStringLiteral("GridFontColor"), QStringLiteral("clBlue"));
        // A value that names no scheme colour is ignored.
        registry.writeString(QStringLiteral("Unrelated"), QStringLiteral("clLime"));
    }
    // Set in the scheme only, not in the registry, so the load must keep it.
    qor::setColorSchemeText(QStringLiteral("tbColor"), QStringLiteral("clYellow"));
    EXPECT_TRUE(LoadColors());
    EXPECT_EQ(qor::colorSchemeText(QStringLiteral("FormColor")), QStringLiteral("$000000FF"));
    EXPECT_EQ(qor::schemeColor(QStringLiteral("FormColor")), QColor(Qt::red));
    EXPECT_EQ(qor::colorSchemeText(QStringLiteral("GridFontColor")), QStringLiteral("clBlue"));
    // Absent values keep what the scheme held, whether default or set earlier.
    EXPECT_EQ(qor::colorSchemeText(QStringLiteral("tbColor")), QStringLiteral("clYellow"));
    EXPECT_EQ(qor::colorSchemeText(QStringLiteral("KeyFieldColor")), QStringLiteral("$00B9FFFF"));
}

TEST_F(ColorSchemeTest, EmptyKeyStillCountsAsOpened)
{
    // Opening with create makes the key empty. LoadColors still reports true and keeps the
    // defaults.
    openColors();
    EXPECT_TRUE(LoadColors());
    EXPECT_EQ(qor::colorSchemeText(QStringLiteral("FormColor")), QStringLiteral("$00D6DFCC"));
}

TEST_F(ColorSchemeTest, ValueOfAnotherTypeFailsAfterTheEarlierValues)
{
    {
        qor::Registry registry = openColors();
        registry.writeString(QStringLiteral("tbColor"), QStringLiteral("clAqua"));
        // An integer between two strings makes the load throw. tbColor, read before it, is
        // applied; FontColor, after it, keeps its default.
        registry.writeInteger(QStringLiteral("FormColor"), 255);
        registry.writeString(QStringLiteral("FontColor"), QStringLiteral("clRed"));
    }
    EXPECT_THROW(LoadColors(), qor::Exception);
    EXPECT_EQ(qor::colorSchemeText(QStringLiteral("tbColor")), QStringLiteral("clAqua"));
    EXPECT_EQ(qor::colorSchemeText(QStringLiteral("FontColor")), QStringLiteral("$00292F22"));
}

TEST_F(ColorSchemeTest, BadTextFailsWhereTheColourIsApplied)
{
    {
        qor::Registry registry = openColors();
        // LoadColors stores the text without parsing it, so the error shows only in schemeColor as
        // EConvertError.
        registry.writeString(QStringLiteral("FormColor"), QStringLiteral("greenish"));
    }
    EXPECT_TRUE(LoadColors());
    EXPECT_THROW(qor::schemeColor(QStringLiteral("FormColor")), qor::EConvertError);
}

} // namespace
