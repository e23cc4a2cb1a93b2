/*
 * Tests for TurInterpreter, which parses the XML project definition held in its Metaphor line list
 * and derives Unique_Table, Unique_Keys and a DetailFilterTemplate from it. Definitions come from
 * two helpers: moduleDefinition builds a stored module line by line, and masterDetail wraps a
 * master TableInfo around a Details section. Replacing the whole content re-parses: setText,
 * setMetaphor, setMetaphorLines, clear, the Metaphor property, or Loaded after line-wise adds.
 * Adding or setting single lines does not. A definition that fails to parse throws qor::Exception,
 * empties the derived table name and still keeps the new text.
 */
#include "data/ur_interpreter.h"
#include "platform/core/exceptions.h"

#include <QMetaProperty>
#include <gtest/gtest.h>

namespace
{

// The entry-settings module's definition, as stored: one line per list entry.
QStringList moduleDefinition()
{
    QStringList lines = {
        "<?xml version=\"1.0\"?>",
        "<Projects Version=\"0.19\">",
        "  <Project ProjectName=\"RVTPX42\" ProjectVersion=\"1.0.0.1\">",
        "    <TableInfo Unique_Table=\"NWFJDF\" Unique_Keys=\"JDF001\">",
        "      <SQL><![CDATA[select NWFJDF.* ,",
    };
    QString pair;
    // Builds the eleven joined columns, each with a two-digit alias and a three-digit target: nn =
    // 2 gives "NDA02.NDA002 as JDF002C".
    for (int nn = 2; nn <= 12; ++nn) {
        const QString column = QStringLiteral("NDA%1.NDA002 as JDF%2C")
                                   .arg(nn, 2, 10, QLatin1Char('0'))
                                   .arg(nn, 3, 10, QLatin1Char('0'));
        pair += column;
        // Every column but the last gets a trailing comma, so the select list ends without one.
        if (nn < 12)
            pair += ",";
        // Flushes after each odd nn, so lines hold the pairs 2-3, 4-5 up to 10-11, and column 12
        // stands alone on its line; the assertion on "NDA12.NDA002 as JDF012C" relies on this.
        if (nn % 2 == 1 || nn == 12) {
            lines << pair;
            pair.clear();
        }
    }
    lines << "  from NWFJDF";
    for (int nn = 2; nn <= 12; ++nn)
        lines << QStringLiteral("left join VMKNDA as NDA%1 on (NDA%1.NDA001=JDF%2)")
                     .arg(nn, 2, 10, QLatin1Char('0'))
                     .arg(nn, 3, 10, QLatin1Char('0'));
    // The CDATA section and the SQL element close on the last join line rather than on a line of
    // their own.
    lines.last() += "]]></SQL>";
    lines << "    </TableInfo>"
          << "  </Project>"
          << "</Projects>";
    return lines;
}

QString masterDetail(const QString &masterKeys, const QString &detailKeys,
                     const QString &detailsBody = QString())
{
    // Only a null detailsBody picks the default detail TableInfo; any string passed in, such as
    // "<Other/>", replaces the whole Details content.
    const QString details =
        detailsBody.isNull()
            ? QStringLiteral("<TableInfo Unique_Table=\"NWFJDG\" Unique_Keys=\"%1\">"
                             "<SQL><![CDATA[ select * from NWFJDG ]]></SQL></TableInfo>")
                  .arg(detailKeys)
            : detailsBody;
    return QStringLiteral("<Projects Version=\"0.19\"><Project ProjectName=\"X\">"
                          "<TableInfo Unique_Table=\"NWFJDF\" Unique_Keys=\"%1\">"
                          "<SQL><![CDATA[select * from NWFJDF]]></SQL>"
                          "<Details>%2</Details></TableInfo></Project></Projects>")
        .arg(masterKeys, details);
}

} // namespace

TEST(Interpreter, ReadsTheModuleDefinition)
{
    const QStringList lines = moduleDefinition();
    // Checks the helper's shape first, so a failure further down points at the interpreter rather
    // than at the test data.
    ASSERT_EQ(lines.count("left join VMKNDA as NDA02 on (NDA02.NDA001=JDF002)"), 1);
    ASSERT_TRUE(lines.contains("NDA12.NDA002 as JDF012C"));
    TurInterpreter ip;
    // Setting the whole text triggers a parse; the lines are rejoined with CRLF.
    ip.Metaphor()->setText(lines.join("\r\n"));
    EXPECT_EQ(ip.Unique_Table(), "NWFJDF");
    EXPECT_EQ(ip.Unique_Keys(), "JDF001");
    // With no Details section the template is empty.
    EXPECT_EQ(ip.DetailFilterTemplate(), "");
}

TEST(Interpreter, LineByLineLoadingParsesOnceLoaded)
{
    TurInterpreter whole;
    whole.setMetaphorLines(moduleDefinition());

    TurInterpreter loaded;
    for (const QString &line : moduleDefinition())
        loaded.Metaphor()->add(line);
    EXPECT_EQ(loaded.Unique_Table(), ""); // single lines do not re-parse
    // Loaded parses the accumulated lines, after which every derived value and the line list match
    // a one-shot load.
    loaded.Loaded();
    EXPECT_EQ(loaded.Unique_Table(), whole.Unique_Table());
    EXPECT_EQ(loaded.Unique_Keys(), whole.Unique_Keys());
    EXPECT_EQ(loaded.DetailFilterTemplate(), whole.DetailFilterTemplate());
    EXPECT_EQ(loaded.metaphorLines(), whole.metaphorLines());
}

TEST(Interpreter, OnlyWholeContentChangesReparse)
{
    TurInterpreter ip;
    ip.Metaphor()->setText(masterDetail("AAA;BBB", "AAA;BBB"));
    ASSERT_EQ(ip.Unique_Table(), "NWFJDF");

    // Adding or changing single lines leaves the derived values alone ...
    ip.Metaphor()->add("<!-- trailing comment -->");
    // Replaces the first line with a different definition; the derived values still come from the
    // last whole-content parse.
    ip.Metaphor()->set(
        0, "<Projects><Project><TableInfo Unique_Table=\"OTHER\"/></Project></Projects>");
    EXPECT_EQ(ip.Unique_Table(), "NWFJDF");

    // ... assign, set-text and clear re-parse.
    TurInterpreter other;
    other.setMetaphorLines(moduleDefinition());
    // Assignment copies the other interpreter's lines and parses them, replacing the master-detail
    // values.
    ip.setMetaphor(*other.Metaphor());
    EXPECT_EQ(ip.Unique_Keys(), "JDF001");
    EXPECT_EQ(ip.DetailFilterTemplate(), "");
    // Clearing parses an empty definition, which empties the derived values without throwing.
    ip.Metaphor()->clear();
    EXPECT_EQ(ip.Unique_Table(), "");
    EXPECT_EQ(ip.Unique_Keys(), "");
}

TEST(Interpreter, DetailFilterTemplate)
{
    struct Case {
        const char *masterKeys;
        const char *detailKeys;
        const char *expected;
    };
    // Template shape: the master keys joined by +, then "in ( select", the detail keys joined by
    // +, the trimmed detail SQL after "( ", the detail table as alias, and a %s placeholder for
    // the caller's condition. Blanks around the key lists are dropped.
    const Case cases[] = {
        {"JDF001", "JDG001;JDG002",
         "JDF001 in ( select JDG001 from ( select * from NWFJDG) as NWFJDG where %s )"},
        // Two three-character master columns keep the first two of three detail columns.
        {"AAA;BBB", "CCC;DDD;EEE",
         "AAA+BBB in ( select CCC+DDD from ( select * from NWFJDG) as NWFJDG where %s )"},
        {" JDF001;JDF002 ", " JDG001;JDG002 ",
         "JDF001+JDF002 in ( select JDG001+JDG002 from ( select * from NWFJDG) as NWFJDG "
         "where %s )"},
    };
    for (const auto &c : cases) {
        TurInterpreter ip;
        ip.Metaphor()->setText(masterDetail(c.masterKeys, c.detailKeys));
        EXPECT_EQ(ip.DetailFilterTemplate(), c.expected) << c.masterKeys;
        // Unique_Keys keeps the attribute text untrimmed, blanks included, even though the
        // template trims them.
        EXPECT_EQ(ip.Unique_Keys(), QString(c.masterKeys)) << "kept as written";
    }
}

TEST(Interpreter, ValuesMayBeChildElements)
{
    TurInterpreter ip;
    // Values are given as child elements with CDATA instead of attributes; the blanks around
    // NWFJDF are trimmed and the XML comment is skipped.
    ip.Metaphor()->setText(
        "<Projects><!-- edited by hand --><Project><TableInfo>"
        "<Unique_Table><![CDATA[ NWFJDF ]]></Unique_Table><Unique_Keys><![CDATA[JDF001]]>"
        "</Unique_Keys><Details><TableInfo Unique_Table=\"D\"><Unique_Keys><![CDATA[DDD001]]>"
        "</Unique_Keys><SQL><![CDATA[select 1]]></SQL></TableInfo></Details>"
        "</TableInfo></Project></Projects>");
    EXPECT_EQ(ip.Unique_Table(), "NWFJDF");
    EXPECT_EQ(ip.Unique_Keys(), "JDF001");
    // The detail alias comes from the detail's Unique_Table attribute "D", while its key comes
    // from a child element, so both forms mix within one TableInfo.
    EXPECT_EQ(ip.DetailFilterTemplate(),
              "JDF001 in ( select DDD001 from ( select 1) as D where %s )");
}

TEST(Interpreter, BlankDefinitionClearsEverything)
{
    TurInterpreter ip;
    ip.setMetaphorLines(moduleDefinition());
    ASSERT_EQ(ip.Unique_Table(), "NWFJDF");
    // Whitespace-only text counts as blank: it clears the values instead of raising an error.
    ip.Metaphor()->setText("  \r\n\t \n");
    EXPECT_EQ(ip.Unique_Table(), "");
    EXPECT_EQ(ip.Unique_Keys(), "");
    EXPECT_EQ(ip.DetailFilterTemplate(), "");
}

TEST(Interpreter, InvalidDefinitionsAreReported)
{
    struct Case {
        QString text;
        const char *reason;
    };
    // Covers a missing TableInfo, a root other than Projects, a Details section without a
    // TableInfo, and malformed XML whose message cites the line.
    const Case cases[] = {
        {"<Projects><Project/></Projects>", "Projects\\Project\\TableInfo"},
        {"<Other><Project><TableInfo/></Project></Other>", "Projects\\Project\\TableInfo"},
        {masterDetail("A", "B", "<Other/>"), "Details"},
        {"<Projects><Project>", "line 1"},
    };
    for (const auto &c : cases) {
        TurInterpreter ip;
        // Loads a valid definition first, so the checks below show it being discarded.
        ip.setMetaphorLines(moduleDefinition());
        try {
            ip.Metaphor()->setText(c.text);
            ADD_FAILURE() << "accepted: " << c.text.toStdString();
        } catch (const qor::Exception &e) {
            EXPECT_TRUE(e.message().startsWith("invalid project definition: "))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.reason)) << e.message().toStdString();
        }
        // Nothing of the earlier definition survives; the new text is kept for correction.
        EXPECT_EQ(ip.Unique_Table(), "") << c.text.toStdString();
        // Compared trimmed; the rejected text stays in Metaphor for editing.
        EXPECT_EQ(ip.Metaphor()->text().trimmed(), c.text);
    }
}

TEST(Interpreter, PublishedProperties)
{
    TurInterpreter ip;
    QObject dataset;
    // Each value is set by name through the Qt property system, which checks that the property is
    // published.
    ip.setProperty("MainData", QVariant::fromValue<QObject *>(&dataset));
    ip.setProperty("HasParams", true);
    // Setting Metaphor to a string list through the property parses the definition, as
    // setMetaphorLines does.
    ip.setProperty("Metaphor", moduleDefinition());
    EXPECT_EQ(ip.MainData(), &dataset);
    EXPECT_TRUE(ip.HasParams());
    EXPECT_EQ(ip.Unique_Table(), "NWFJDF");
    EXPECT_EQ(ip.property("Metaphor").toStringList(), moduleDefinition());
    // HasParams defaults to false.
    EXPECT_FALSE(TurInterpreter().HasParams());
    {
        // gone is destroyed when this block ends, which is what the nullptr check below observes.
        QObject gone;
        ip.setMainData(&gone);
    }
    EXPECT_EQ(ip.MainData(), nullptr); // not owned, and never left dangling
}
