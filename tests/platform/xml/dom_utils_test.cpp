/*
 * Tests the XML DOM helpers. loadXmlDocument raises qor::Exception on malformed or empty text and
 * reports the line and column. selectNode follows backslash paths, starting with the root's name
 * when searching from a document. selectOrCreateNode adds only the elements that are missing, and
 * putNodeValue writes an attribute for an "@" step or element text otherwise. nodeXml serialises
 * comments and CDATA exactly as they were parsed.
 */
#include "platform/core/exceptions.h"
#include "platform/xml/dom_utils.h"

#include <gtest/gtest.h>

using namespace qor;

namespace
{
// The root QOR holds ConnectInfo, Recive with two Item children, a comment and Empty.
const char *const kContext =
    "<QOR><ConnectInfo ConnectString=\"dsn\"/><Recive><Item>a</Item><Item>b</Item></Recive>"
    "<!-- note --><Empty/></QOR>";
}

TEST(DomUtils, MalformedTextRaisesWithErrorLineAndColumn)
{
    try {
        loadXmlDocument("<QOR>\n  <A>\n</QOR>");
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.message().contains("line 3")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("column")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("not well-formed")) << e.message().toStdString();
    }
    // Empty text is also rejected, not returned as an empty document.
    EXPECT_THROW(loadXmlDocument(""), Exception);
}

TEST(DomUtils, SelectsByBackslashPathFromDocumentAndElement)
{
    const QDomDocument doc = loadXmlDocument(kContext);
    struct Case {
        const char *path;
        const char *tag; // nullptr: nothing found
    };
    const Case cases[] = {
        {"QOR", "QOR"},
        {"QOR\\ConnectInfo", "ConnectInfo"},
        {"QOR\\Missing", nullptr},
        {"Other\\ConnectInfo", nullptr},
        {"ConnectInfo", nullptr}, // from a document the root's name comes first
        {"\\QOR\\Recive\\", "Recive"},
    };
    for (const auto &c : cases) {
        const QDomNode node = selectNode(doc, c.path);
        if (c.tag)
            EXPECT_EQ(node.toElement().tagName(), c.tag) << c.path;
        else
            EXPECT_TRUE(node.isNull()) << c.path;
    }
    const QDomNode recive = selectNode(doc, "QOR\\Recive");
    EXPECT_EQ(selectNode(recive, "Item").toElement().text(), "a"); // the first of equals
    // An empty path returns the starting node itself.
    EXPECT_EQ(selectNode(recive, "").toElement().tagName(), "Recive");
    EXPECT_TRUE(selectNode(QDomNode(), "QOR").isNull());
}

TEST(DomUtils, SelectOrCreateBuildsOnlyTheMissingSteps)
{
    QDomDocument doc = loadXmlDocument(kContext);
    const QDomNode made = selectOrCreateNode(doc, "QOR\\Recive\\_ParamCount");
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(made.parentNode().toElement().tagName(), "Recive");
    // The existing Recive is reused, not duplicated.
    EXPECT_EQ(doc.documentElement().elementsByTagName("Recive").count(), 1);
    // A second call finds the element made by the first.
    EXPECT_EQ(selectOrCreateNode(doc, "QOR\\Recive\\_ParamCount"), made);
    // The three children are the two Items and the newly made _ParamCount.
    EXPECT_EQ(selectNode(doc, "QOR\\Recive").childNodes().count(), 3);

    // A foreign root name cannot be created beside the existing root.
    EXPECT_TRUE(selectOrCreateNode(doc, "ROOT\\X").isNull());
    // The failed call leaves the document with its single root.
    EXPECT_EQ(doc.childNodes().count(), 1);

    QDomDocument empty = loadXmlDocument("<X/>");
    // With the root removed, the first path step becomes the new root element.
    empty.removeChild(empty.documentElement());
    const QDomNode fresh = selectOrCreateNode(empty, "QOR\\UsrInfo");
    EXPECT_EQ(nodeXml(empty), "<QOR><UsrInfo/></QOR>");
    EXPECT_EQ(fresh.toElement().tagName(), "UsrInfo");
    // A null document yields a null node instead of creating anything.
    EXPECT_TRUE(selectOrCreateNode(QDomDocument(), "QOR").isNull());
}

TEST(DomUtils, PutValueWritesAttributesAndElementText)
{
    QDomDocument doc = loadXmlDocument("<QOR><AppInfo/></QOR>");
    const QDomNode app = selectNode(doc, "QOR\\AppInfo");
    putNodeValue(app, "@Caption", "a<b");
    // The missing Sub element is created and the attribute is set on it.
    putNodeValue(app, "Sub\\@Kind", "k");
    putNodeValue(app, "Text", "one");
    // The second write replaces the text of the same Text element instead of adding another one.
    putNodeValue(app, "Text", "two & three");
    EXPECT_EQ(nodeAttribute(app, "Caption"), "a<b");
    // Values are stored raw and escaped only on serialisation: "<" as &lt; and "&" as &amp;.
    EXPECT_EQ(nodeXml(app), "<AppInfo Caption=\"a&lt;b\"><Sub Kind=\"k\"/>"
                            "<Text>two &amp; three</Text></AppInfo>");
    putNodeValue(QDomNode(), "@Caption", "x"); // tolerated
    EXPECT_EQ(nodeAttribute(QDomNode(), "Caption"), "");
}

TEST(DomUtils, SerialisesCdataAndCommentsAsParsed)
{
    const char *text = "<A><!--Encrypt--><![CDATA[ x<y ]]></A>";
    const QDomDocument doc = loadXmlDocument(text);
    const QDomNode a = selectNode(doc, "A");
    ASSERT_TRUE(a.firstChild().isComment());
    ASSERT_TRUE(a.lastChild().isCDATASection());
    EXPECT_EQ(a.lastChild().toCDATASection().data(), " x<y ");
    // The round trip is exact, with no whitespace or declaration added.
    EXPECT_EQ(nodeXml(a), text);
    // A null node serialises to an empty string.
    EXPECT_EQ(nodeXml(QDomNode()), "");
}
