/*
 * Tests the XML helpers used for envelopes: parsing, lookup by backslash-separated paths that
 * start at the root tag, values stored as attributes or CDATA elements, scrambling marked by an
 * Encrypt comment, and the escapes for angle brackets and XML text. section is shorthand for a
 * child of the QOR root. Many checks round-trip, reading with one helper what another wrote, or
 * passing a document through NodeXmlText and LoadXmlText again.
 */
#include "host/text_routines.h"
#include "host/ur_decoder.h"
#include "host/xml_routines.h"
#include "platform/core/exceptions.h"

#include <gtest/gtest.h>

namespace
{

QDomNode section(const QDomDocument &doc, const char *name)
{
    return FindNode(doc, QStringLiteral("QOR\\") + name);
}

} // namespace

TEST(XmlRoutines, LoadXmlTextReportsMalformedText)
{
    // An unclosed element makes LoadXmlText throw instead of giving an empty document.
    EXPECT_THROW(LoadXmlText("<QOR><A></QOR>"), qor::Exception);
    EXPECT_EQ(LoadXmlText("<QOR/>").documentElement().tagName(), "QOR");
}

TEST(XmlRoutines, FindNodeCreatesOnlyWhenAsked)
{
    QDomDocument doc = LoadXmlText("<QOR><UsrInfo/></QOR>");
    // Lookups without the create flag never add nodes, so the second lookup still finds nothing.
    EXPECT_TRUE(FindNode(doc, "QOR\\Recive\\Name").isNull());
    EXPECT_TRUE(FindNode(doc, "QOR\\Recive").isNull());
    const QDomNode made = FindNode(doc, "QOR\\Recive\\Name", true);
    EXPECT_EQ(made.toElement().tagName(), "Name");
    // Every missing level is created, appended after the existing children.
    EXPECT_EQ(NodeXmlText(doc), "<QOR><UsrInfo/><Recive><Name/></Recive></QOR>");
}

TEST(XmlRoutines, ReadElementTextTrimsFirstNonEmptyCdataAndIgnoresTextNodes)
{
    struct Case {
        const char *element;
        const char *expected;
    };
    // The cases show the rules: the CDATA content is trimmed, the first non-empty section wins,
    // plain text is not read and comments are skipped.
    const Case cases[] = {
        {"<K><![CDATA[  value  ]]></K>", "value"},
        {"<K><![CDATA[]]><![CDATA[ second ]]><![CDATA[third]]></K>", "second"},
        {"<K>plain text</K>", ""},
        {"<K><!--other--><![CDATA[x]]></K>", "x"},
        {"<K/>", ""},
    };
    for (const auto &c : cases) {
        const QDomDocument doc = LoadXmlText(QStringLiteral("<QOR>%1</QOR>").arg(c.element));
        EXPECT_EQ(ReadElementText(doc, "QOR\\K"), c.expected) << c.element;
    }
}

// Our envelopes split a value holding "]]>" into sections ("]]" closes one, ">" opens the
// next); the reader puts the value together again.
TEST(XmlRoutines, ReadElementTextJoinsTheSectionsOfAValueHoldingTheCdataEnd)
{
    // The last value holds "]]" and ">" apart, never "]]>", so it needs no split; results are
    // compared trimmed because the reader trims.
    const char *values[] = {"a]]>b", "]]>", "x]]>]]>y", " lead]]>trail ", "a]]b>c"};
    for (const char *value : values) {
        SCOPED_TRACE(value);
        const QDomDocument doc = LoadXmlText(
            QStringLiteral("<QOR><K><![CDATA[%1]]></K></QOR>").arg(qor::cdataSafe(value)));
        EXPECT_EQ(ReadElementText(doc, "QOR\\K"), QString(value).trimmed());
    }
}

TEST(XmlRoutines, ReadElementTextUnscramblesWhereverTheMarkStands)
{
    const QString scrambled = Scramble("Provider=SQLOLEDB", kElementScrambleKey);
    // The Encrypt mark counts before or after the CDATA, and with another comment between.
    for (const QString &layout : {QStringLiteral("<!--Encrypt--><![CDATA[%1]]>"),
                                  QStringLiteral("<![CDATA[%1]]><!--Encrypt-->"),
                                  QStringLiteral("<!--Encrypt--><!--another--><![CDATA[%1]]>")}) {
        const QDomDocument doc =
            LoadXmlText(QStringLiteral("<QOR><K>%1</K></QOR>").arg(layout.arg(scrambled)));
        EXPECT_EQ(ReadElementText(doc, "QOR\\K"), "Provider=SQLOLEDB") << layout.toStdString();
    }
    // Without the mark the stored text comes back as it stands.
    const QDomDocument plain =
        LoadXmlText(QStringLiteral("<QOR><K><![CDATA[%1]]></K></QOR>").arg(scrambled));
    EXPECT_EQ(ReadElementText(plain, "QOR\\K"), scrambled);
}

TEST(XmlRoutines, ReadNodeValuePrefersNonEmptyAttributeAndCreatesMissingElement)
{
    // A has a non-empty attribute holding the angle escapes, which wins over its element; B's
    // attribute is empty, so the trimmed element text is read instead.
    QDomDocument doc = LoadXmlText("<QOR><S A=\"x#x3c;y#x3e;\" B=\"\">"
                                   "<A><![CDATA[element]]></A><B><![CDATA[ from element ]]></B>"
                                   "</S></QOR>");
    const QDomNode s = section(doc, "S");
    EXPECT_EQ(ReadNodeValue(s, "A"), "x<y>");
    EXPECT_EQ(ReadNodeValue(s, "B"), "from element");
    EXPECT_EQ(ReadNodeValue(s, "C"), "");
    // Reading a missing name adds an empty element of that name.
    EXPECT_FALSE(FindNode(s, "C").isNull()); // left behind, empty
    EXPECT_EQ(ReadNodeValue(QDomNode(), "A"), "");
}

TEST(XmlRoutines, WriteNodeValueShapes)
{
    QDomDocument doc = LoadXmlText("<QOR><S><K>old<X/></K></S></QOR>");
    const QDomNode s = section(doc, "S");
    // Without the secret flag the value is written as an attribute with its angle brackets
    // escaped.
    WriteNodeValue(s, "Caption", "a<b>c", false);
    EXPECT_EQ(s.toElement().attribute("Caption"), "a#x3c;b#x3e;c");
    EXPECT_EQ(ReadNodeValue(s, "Caption"), "a<b>c");

    // With the secret flag K's old content is replaced by the Encrypt comment and one CDATA
    // section holding the scrambled text.
    WriteNodeValue(s, "K", "秘密 value", true);
    const QDomNode k = FindNode(s, "K");
    ASSERT_EQ(k.childNodes().count(), 2);
    EXPECT_TRUE(k.firstChild().isComment());
    EXPECT_EQ(k.firstChild().toComment().data(), "Encrypt");
    EXPECT_EQ(k.lastChild().toCDATASection().data(), Scramble("秘密 value", 6257));
    EXPECT_EQ(ReadElementText(s, "K"), "秘密 value");

    // Survives a trip through text, as the host would pass it on.
    const QDomDocument again = LoadXmlText(NodeXmlText(doc));
    EXPECT_EQ(ReadNodeValue(section(again, "S"), "K"), "秘密 value");

    // A null node is ignored rather than raising an error.
    WriteNodeValue(QDomNode(), "K", "x", true); // tolerated
}

TEST(XmlRoutines, AngleEscapes)
{
    struct Case {
        const char *text;
        const char *escaped;
        const char *restored;
    };
    const Case cases[] = {
        {"a<b>c", "a#x3c;b#x3e;c", "a<b>c"},
        {"", "", ""},
        {"<<>>", "#x3c;#x3c;#x3e;#x3e;", "<<>>"},
        // A text that itself holds the escape comes back with "<" in its place.
        {"x#x3c;y", "x#x3c;y", "x<y"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EscapeAngles(c.text), c.escaped) << c.text;
        EXPECT_EQ(UnescapeAngles(EscapeAngles(c.text)), c.restored) << c.text;
    }
}

TEST(XmlRoutines, EscapeXmlTextEscapesAmpersandFirst)
{
    // Ampersands go first, so the "&" of a later entity is not escaped again, and "&lt;" in the
    // input becomes "&amp;lt;" and reads back as the literal text "&lt;".
    EXPECT_EQ(EscapeXmlText("a&b<c>d\"e"), "a&amp;b&lt;c&gt;d&quot;e");
    EXPECT_EQ(EscapeXmlText("&lt;"), "&amp;lt;");
    // A parser reads the entity back as literal text.
    const QDomDocument doc =
        LoadXmlText(QStringLiteral("<V>%1</V>").arg(EscapeXmlText("&lt; \"q\" <b>")));
    EXPECT_EQ(doc.documentElement().text(), "&lt; \"q\" <b>");
}
