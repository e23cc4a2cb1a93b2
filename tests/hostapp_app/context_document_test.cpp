/*
 * Tests the host's configuration path, from settings text to the context document handed to
 * programs. SettingsFile parses INI text with case-insensitive sections and keys. parseCommandLine
 * reads the file named by --settings and lays command-line options over it, with built-in defaults
 * underneath, to fill HostSettings. buildContextDocument turns those settings, a connection
 * string, the program name and caption, and the received values into a QOR XML document whose
 * connection string is scrambled. Malformed options, and values that would break the XML, are
 * refused with a qor::Exception.
 */
#include "hostapp/app/context_document.h"
#include "hostapp/app/host_settings.h"
#include "hostapp/app/settings_file.h"
#include "hostapp/app/value_scrambler.h"
#include "platform/core/exceptions.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qor::hostapp;

namespace
{

// Looks up a top-level section of the context document by tag; a missing section gives a null
// element whose attributes read as empty.
QDomElement section(const QDomDocument &document, const QString &name)
{
    return document.documentElement().firstChildElement(name);
}

// Writes the settings text as UTF-8 into the temporary directory under a fixed name and returns
// the path to pass to --settings.
QString writeFile(const QTemporaryDir &dir, const QString &text)
{
    const QString path = dir.filePath(QStringLiteral("qor-host.ini"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
    return path;
}

// The element's CDATA text read the way the programs read the element shape: the first
// CDATA section, unscrambled when a comment "Encrypt" marks the element.
QString readElementValue(const QDomElement &element)
{
    QString text;
    bool scrambled = false;
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // Only the first non-empty CDATA text is kept, because later sections are skipped once
        // text is set; an empty first section lets the next one in.
        if (child.isCDATASection() && text.isEmpty())
            text = child.toCDATASection().data().trimmed();
        // The Encrypt comment may sit before or after the CDATA, since the whole child list is
        // scanned before deciding whether to unscramble.
        if (child.isComment() && child.toComment().data() == QLatin1String("Encrypt"))
            scrambled = true;
    }
    return scrambled ? unscrambleText(text) : text;
}

} // namespace

TEST(SettingsFile, ReadsSectionsAndKeysIgnoringCaseAndKeepsValuesWhole)
{
    // Both ; and # lines are comments. The value keeps its commas, semicolons and the equals signs
    // after the first one, and a repeated key keeps its last value.
    const SettingsFile file = SettingsFile::parse(QStringLiteral(
        "; comment\n[Database]\nconnectstring = Provider=PostgreSQL;Host=a,b;Port=5432\n"
        "# another\n[user]\nID=AB\nID=CD\n"));
    EXPECT_EQ(file.value(QStringLiteral("DATABASE"), QStringLiteral("ConnectString")),
              QStringLiteral("Provider=PostgreSQL;Host=a,b;Port=5432"));
    // Section and key match regardless of case, and the second ID line wins over the first.
    EXPECT_EQ(file.value(QStringLiteral("User"), QStringLiteral("id")), QStringLiteral("CD"));
    EXPECT_FALSE(file.contains(QStringLiteral("User"), QStringLiteral("AppPower")));
}

TEST(HostSettings, CommandLineOverridesSettingsFileOverridesDefaults)
{
    QTemporaryDir dir;
    const QString path =
        writeFile(dir, QStringLiteral("[User]\nID=WU\nAppPower=TTTTFFFFFF\n[Company]\nID=C01\n"
                                      "[Common]\nCAA002=T\n[Host]\nEdition=2\nOpen=rvtpx42\n"));
    // --param may repeat and is collected in order, --key takes NAME=VALUE, and --user overrides
    // the file's ID.
    const CommandLine line = parseCommandLine(
        {QStringLiteral("qor-host"), QStringLiteral("--settings"), path, QStringLiteral("--user"),
         QStringLiteral("LI"), QStringLiteral("--param"), QStringLiteral("P1"),
         QStringLiteral("--key"), QStringLiteral("JDF001=A=1"), QStringLiteral("--param"),
         QStringLiteral("P2")});
    const HostSettings &s = line.settings;
    EXPECT_EQ(s.userId, QStringLiteral("LI"));           // command line
    EXPECT_EQ(s.appPower, QStringLiteral("TTTTFFFFFF")); // settings file
    EXPECT_EQ(s.companyId, QStringLiteral("C01"));
    EXPECT_EQ(s.caa002, QStringLiteral("T"));
    EXPECT_EQ(s.caa003, QStringLiteral("/")); // default
    // Edition from the [Host] section is converted to an integer, and Open becomes startProgram.
    EXPECT_EQ(s.edition, 2);
    EXPECT_EQ(s.startProgram, QStringLiteral("rvtpx42"));
    EXPECT_EQ(s.params, (QStringList{QStringLiteral("P1"), QStringLiteral("P2")}));
    ASSERT_EQ(s.keys.size(), 1);
    EXPECT_EQ(s.keys[0].name, QStringLiteral("JDF001"));
    EXPECT_EQ(s.keys[0].value, QStringLiteral("A=1")); // split at the first "="
}

TEST(HostSettings, MalformedOptionsAreRefusedWithAMessage)
{
    // Each list fails for a different reason: a key without "=", a non-numeric edition, a param
    // holding the CDATA terminator, a missing settings file, an unknown option, and
    // --init-database given alone.
    const QStringList bad[] = {
        {QStringLiteral("qor-host"), QStringLiteral("--key"), QStringLiteral("NOVALUE")},
        {QStringLiteral("qor-host"), QStringLiteral("--edition"), QStringLiteral("two")},
        {QStringLiteral("qor-host"), QStringLiteral("--param"), QStringLiteral("a]]>b")},
        {QStringLiteral("qor-host"), QStringLiteral("--settings"), QStringLiteral("/no/such.ini")},
        {QStringLiteral("qor-host"), QStringLiteral("--bogus")},
        {QStringLiteral("qor-host"), QStringLiteral("--init-database")},
    };
    for (const QStringList &arguments : bad)
        EXPECT_THROW(parseCommandLine(arguments), qor::Exception)
            << arguments.join(' ').toStdString();
}

TEST(ContextDocument, CarriesEverySectionTheProgramsRead)
{
    // Every field gets a distinct value, including a path with angle brackets and a parameter with
    // spaces, an ampersand, markup and non-ASCII text, so escaping is exercised.
    HostSettings s;
    s.userId = QStringLiteral("DM");
    s.companyId = QStringLiteral("DEMO");
    s.productType = QStringLiteral("RVT");
    s.appPower = QStringLiteral("TFTFTFTFTF");
    s.installDir = QStringLiteral("/opt/qor");
    s.systemDir = QStringLiteral("/opt/qor/system");
    s.customDir = QStringLiteral("/home/u/Custom");
    s.lastCndDir = QStringLiteral("/home/u/<LastCnd>");
    s.caa002 = QStringLiteral("T");
    s.caa003 = QStringLiteral("-");
    s.baa021 = QStringLiteral("T");
    s.params = {QStringLiteral("first"), QStringLiteral("  二 & <b> ")};
    s.keys = {{QStringLiteral("JDF001"), QStringLiteral("A01")}};
    const QString connect = QStringLiteral("Provider=SQLite;Data Source=/tmp/demo.sqlite");

    // commandLineReceived(s) derives the received name/value pairs from the params and keys, and
    // the name/caption pair fills the AppInfo section.
    const QString text = buildContextDocument(
        s, connect, {QStringLiteral("RVTPX42"), QStringLiteral("進口常用分錄")},
        commandLineReceived(s));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(text));
    EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("QOR"));

    QStringList sections;
    for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull();
         e = e.nextSiblingElement())
        sections.append(e.tagName());
    // The eight sections must appear in this order, with these exact tag names.
    EXPECT_EQ(sections, (QStringList{"ConnectInfo", "UsrInfo", "CompanyInfo", "PathInfo", "AppInfo",
                                     "Recive", "CommonInfo", "Response"}));

    // The connection string is not readable in the text, only through unscrambling.
    EXPECT_FALSE(text.contains(QStringLiteral("demo.sqlite")));
    const QDomElement connectElement =
        section(document, QStringLiteral("ConnectInfo")).firstChildElement("ConnectString");
    // The scramble marker comment comes first inside ConnectString, and reading the element back
    // must give the original connection string.
    EXPECT_TRUE(connectElement.firstChild().isComment());
    EXPECT_EQ(readElementValue(connectElement), connect);

    const auto attr = [&](const char *sectionName, const char *key) {
        return section(document, QString::fromLatin1(sectionName))
            .attribute(QString::fromLatin1(key));
    };
    EXPECT_EQ(attr("UsrInfo", "ID"), QStringLiteral("DM"));
    EXPECT_EQ(attr("CompanyInfo", "ID"), QStringLiteral("DEMO"));
    EXPECT_EQ(attr("CompanyInfo", "ProductType"), QStringLiteral("RVT"));
    EXPECT_EQ(attr("PathInfo", "Install"), QStringLiteral("/opt/qor"));
    EXPECT_EQ(attr("PathInfo", "System"), QStringLiteral("/opt/qor/system"));
    EXPECT_EQ(attr("PathInfo", "Custom"), QStringLiteral("/home/u/Custom"));
    // Angles in attribute values travel in the attribute shape's own escape.
    EXPECT_EQ(attr("PathInfo", "LastCnd"), QStringLiteral("/home/u/#x3c;LastCnd#x3e;"));
    EXPECT_EQ(attr("AppInfo", "Name"), QStringLiteral("RVTPX42"));
    EXPECT_EQ(attr("AppInfo", "Caption"), QStringLiteral("進口常用分錄"));
    EXPECT_EQ(attr("AppInfo", "AppPower"), QStringLiteral("TFTFTFTFTF"));
    EXPECT_EQ(attr("CommonInfo", "CAA002"), QStringLiteral("T"));
    EXPECT_EQ(attr("CommonInfo", "CAA003"), QStringLiteral("-"));
    EXPECT_EQ(attr("CommonInfo", "BAA021"), QStringLiteral("T"));

    // Received values are CDATA elements, in the order the programs read them.
    QStringList received;
    for (QDomElement e = section(document, QStringLiteral("Recive")).firstChildElement();
         !e.isNull(); e = e.nextSiblingElement()) {
        ASSERT_TRUE(e.firstChild().isCDATASection()) << e.tagName().toStdString();
        // Values are taken straight from CDATA, so leading and trailing spaces and characters such
        // as & and < survive without escaping.
        received.append(e.tagName() + QLatin1Char('=') + e.firstChild().toCDATASection().data());
    }
    // Keys come first, as a count and then name/value pairs numbered from 1, followed by params as
    // a count and values, here for key JDF001=A01 and the two params.
    EXPECT_EQ(received,
              (QStringList{"_KeyCount=1", "_KeyName1=JDF001", "_KeyValue1=A01", "_ParamCount=2",
                           "_ParamValue1=first", QStringLiteral("_ParamValue2=  二 & <b> ")}));
}

TEST(ContextDocument, RefusesAReceivedValueThatWouldEndItsCData)
{
    HostSettings s;
    // A value containing ]]> would close its CDATA section early, so building throws instead of
    // producing a document.
    EXPECT_THROW(buildContextDocument(s, QString(), {}, {{"_ParamValue1", "x]]><y/>"}}),
                 qor::Exception);
}
