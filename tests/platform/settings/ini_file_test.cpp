/*
 * Tests MemIniFile, which parses INI text into memory and writes it back through updateFile, and
 * IniFile, which reads the file at each call and writes each change through. Section and key
 * lookups ignore case, and typed reads fall back to the caller's default. Writes that would inject
 * a line break or header are refused without changing the text.
 */
#include "platform/settings/ini_file.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qor;

namespace
{

// The sample packs in edge cases: an entry before any section, comments starting with ';' and '#',
// a line without '=', a value containing '=', a key repeated in another case, a header padded with
// spaces, and a repeated header in another case.
const char *const kSample = "; installation settings\n"
                            "orphan=ignored\n"
                            "[FIELD]\n"
                            "JDF002CAP = 科目代號\n"
                            "JDF003VIS=FALSE\n"
                            "# a comment=not an entry\n"
                            "a line without equals\n"
                            "Conn=Provider=SQLOLEDB;Data Source=db1\n"
                            "jdf002cap=second spelling loses\n"
                            "\n"
                            "[ BTNqorfc07 ]\n"
                            "Visabled=TRUE\n"
                            "Group=2\n"
                            "Type=1\n"
                            "Hex=$1F\n"
                            "Flag=True\n"
                            "Bad=abc\n"
                            "[Field]\n"
                            "Extra=from the repeated header\n";

// ASSERT_TRUE inside a void helper returns only from the helper, not from the calling test.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Yields an empty array when the file cannot be opened.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(MemIniFile, SectionsAndKeysComeInFileOrder)
{
    const MemIniFile ini = MemIniFile::fromText(kSample);
    // The padded header is trimmed, and the repeated "[Field]" adds no third section.
    EXPECT_EQ(ini.sections(), QStringList({"FIELD", "BTNqorfc07"}));
    // The lowercase jdf002cap duplicate is dropped, and Extra from the repeated header joins FIELD
    // after the first header's keys.
    EXPECT_EQ(ini.readSection("FIELD"), QStringList({"JDF002CAP", "JDF003VIS", "Conn", "Extra"}));
    // The section name is looked up in another case, and each value keeps its own '=' characters
    // after the first one.
    EXPECT_EQ(ini.readSectionValues("field"), QStringList({"JDF002CAP=科目代號", "JDF003VIS=FALSE",
                                                           "Conn=Provider=SQLOLEDB;Data Source=db1",
                                                           "Extra=from the repeated header"}));
    // All six entries of the second section in file order: Visabled, Group, Type, Hex, Flag and
    // Bad.
    const IniPairs pairs = ini.sectionPairs("BTNQORFC07");
    ASSERT_EQ(pairs.size(), 6);
    EXPECT_EQ(pairs.at(0), std::make_pair(QString("Visabled"), QString("TRUE")));
    EXPECT_EQ(pairs.at(5), std::make_pair(QString("Bad"), QString("abc")));

    // The target starts with one stale entry, and a count of 4 afterwards shows it is cleared
    // before being filled.
    StringList target{"stale"};
    ini.readSectionValues("FIELD", target);
    EXPECT_EQ(target.count(), 4);
    // Index 2 is the Conn entry, and the value is everything after its first '='.
    EXPECT_EQ(target.valueFromIndex(2), "Provider=SQLOLEDB;Data Source=db1");
}

TEST(MemIniFile, LookupsIgnoreCaseAndTypedReadsFallBackToDefaults)
{
    const MemIniFile ini = MemIniFile::fromText(kSample);
    struct Case {
        QString section, key, expected;
    };
    const Case strings[] = {
        {"FIELD", "JDF002CAP", "科目代號"}, // trimmed around "="
        {"field", "jdf002cap", "科目代號"}, // first of two spellings
        {"Field", "CONN", "Provider=SQLOLEDB;Data Source=db1"},
        {"FIELD", "# a comment", "<none>"}, // comments are not entries
        {"FIELD", "a line without equals", "<none>"},
        {"FIELD", "orphan", "<none>"}, // before any section
        {"", "orphan", "<none>"},
        {"missing", "JDF002CAP", "<none>"},
        {"btnqorfc07", "visabled", "TRUE"},
    };
    for (const Case &c : strings)
        EXPECT_EQ(ini.readString(c.section, c.key, "<none>"), c.expected)
            << c.section.toStdString() << "/" << c.key.toStdString();

    EXPECT_EQ(ini.readInteger("BTNqorfc07", "Group", 0), 2);
    // "$1F" is read as hexadecimal, giving 31.
    EXPECT_EQ(ini.readInteger("BTNqorfc07", "Hex", 0), 31);
    // "abc" is not a number, so the default comes back.
    EXPECT_EQ(ini.readInteger("BTNqorfc07", "Bad", -1), -1);
    EXPECT_EQ(ini.readInteger("BTNqorfc07", "Missing", 7), 7);
    EXPECT_TRUE(ini.readBool("BTNqorfc07", "Type", false));
    EXPECT_TRUE(ini.readBool("BTNqorfc07", "Flag", false));
    EXPECT_TRUE(ini.readBool("BTNqorfc07", "Bad", true));
    EXPECT_FALSE(ini.readBool("BTNqorfc07", "Bad", false));
    // "0" and "FALSE" both read as false even with a true default.
    EXPECT_FALSE(MemIniFile::fromText("[s]\nb=0\n").readBool("s", "b", true));
    EXPECT_FALSE(MemIniFile::fromText("[s]\nb=FALSE\n").readBool("s", "b", true));

    EXPECT_TRUE(ini.sectionExists("btnQORFC07"));
    EXPECT_FALSE(ini.sectionExists("BTN"));
    EXPECT_TRUE(ini.valueExists("FIELD", "jdf003vis"));
    EXPECT_FALSE(ini.valueExists("FIELD", "JDF004VIS"));
}

TEST(MemIniFile, MissingFileGivesAnEmptyStore)
{
    QTemporaryDir dir;
    // A missing file raises nothing, and the store stays empty while keeping the given file name.
    const MemIniFile ini(dir.filePath("absent.ini"));
    EXPECT_TRUE(ini.sections().isEmpty());
    EXPECT_EQ(ini.readString("A", "B", "default"), "default");
    EXPECT_TRUE(ini.readSectionValues("A").isEmpty());
    EXPECT_EQ(ini.fileName(), dir.filePath("absent.ini"));
}

TEST(MemIniFile, Big5FileIsDecodedAndUtf8FileIsTakenAsIs)
{
    QTemporaryDir dir;
    const QString text = QStringLiteral("[FIELD]\r\nJDF002CAP=會計科目\r\n");
    const QString big5Path = dir.filePath("big5.ini");
    // Writes the same text once encoded as Big5 and once as UTF-8 with a byte-order mark, then
    // expects both to read back identically.
    writeBytes(big5Path, QStringEncoder("Big5").encode(text));
    const QString utf8Path = dir.filePath("utf8.ini");
    writeBytes(utf8Path, "\xEF\xBB\xBF" + text.toUtf8()); // with a byte-order mark

    EXPECT_EQ(MemIniFile(big5Path).readString("FIELD", "JDF002CAP", ""), "會計科目");
    EXPECT_EQ(MemIniFile(utf8Path).readString("field", "JDF002CAP", ""), "會計科目");
    EXPECT_EQ(IniFile(big5Path).readString("FIELD", "JDF002CAP", ""), "會計科目");
}

TEST(MemIniFile, WritesRoundTripThroughTheFileAndKeepComments)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("product.ini");
    // CRLF line endings, a comment, and a blank line between sections.
    writeBytes(path, "; keep me\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");

    // Changes stay in memory until updateFile writes them.
    MemIniFile ini(path);
    ini.writeString("a", "X", "10");   // changes the existing key, keeps its spelling
    ini.writeString("A", "z", "新的"); // new key, before the blank line
    ini.writeInteger("C", "n", -5);    // new section
    ini.writeBool("C", "on", true);
    ini.deleteKey("B", "Y");
    ini.updateFile();

    // The file keeps CRLF and the comment; x keeps its lowercase spelling; z is inserted before
    // the blank line; B loses its only key but keeps its header; C is appended, and writeBool
    // stores "1".
    EXPECT_EQ(QString::fromUtf8(readBytes(path)),
              "; keep me\r\n[A]\r\nx=10\r\nz=新的\r\n\r\n[B]\r\n[C]\r\nn=-5\r\non=1\r\n");
    const MemIniFile back(path);
    EXPECT_EQ(back.readString("A", "Z", ""), "新的");
    EXPECT_EQ(back.readInteger("c", "N", 0), -5);
    EXPECT_TRUE(back.readBool("C", "ON", false));
    EXPECT_TRUE(back.sectionExists("B"));
    EXPECT_TRUE(back.readSection("B").isEmpty());

    // eraseSection matches "a" to "A"; it is checked only in memory, since updateFile is not
    // called.
    MemIniFile erased(path);
    erased.eraseSection("a");
    EXPECT_EQ(erased.sections(), QStringList({"B", "C"}));
}

TEST(MemIniFile, WritesThatWouldBreakTheFileAreRefused)
{
    MemIniFile ini = MemIniFile::fromText("[A]\nk=v\n");
    struct Case {
        QString section, key, value;
    };
    // Each case would add a line or header, or break parsing: a line break in a value or section,
    // ']' in a section, an empty section, '=', '[' or ';' in a key, an empty key, or a carriage
    // return in a key.
    const Case cases[] = {
        {"A", "k", "v\n[Admin]\npassword=x"},
        {"A\n", "k", "v"},
        {"A]", "k", "v"},
        {"", "k", "v"},
        {"A", "k=x", "v"},
        {"A", "[k", "v"},
        {"A", ";k", "v"},
        {"A", "", "v"},
        {"A", "k\r", "v"},
    };
    for (const Case &c : cases)
        EXPECT_THROW(ini.writeString(c.section, c.key, c.value), Exception)
            << c.section.toStdString() << "/" << c.key.toStdString();
    // After all the refusals the text is exactly as parsed, so no refused write leaves a partial
    // change.
    EXPECT_EQ(ini.text(), "[A]\nk=v\n");
}

TEST(MemIniFile, UnwritableFileRaisesAnError)
{
    QTemporaryDir dir;
    // The folder does not exist; writeString only changes memory, and the error comes from
    // updateFile.
    MemIniFile ini(dir.filePath("no/such/folder/x.ini"));
    ini.writeString("A", "k", "v");
    EXPECT_THROW(ini.updateFile(), Exception);
}

TEST(IniFile, ReadsTheFileAtEachCallAndWritesThrough)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("RVT.ini");
    IniFile ini(path);
    EXPECT_EQ(ini.readString("FIELD", "X", "none"), "none"); // missing file
    EXPECT_TRUE(ini.sections().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    ini.deleteKey("FIELD", "X"); // nothing to delete: no file appears
    EXPECT_FALSE(QFile::exists(path));

    ini.writeString("FIELD", "JDF002CAP", "科目");
    // A fresh MemIniFile sees the value at once, so writes reach the file without a separate save.
    EXPECT_EQ(MemIniFile(path).readString("FIELD", "JDF002CAP", ""), "科目");

    // The file is rewritten behind ini's back, and the next reads see the new content.
    writeBytes(path, "[FIELD]\nJDF002CAP=\"Quoted caption\"\nN=' 12'\nRaw=\"a\"=\"b\"\n");
    // readString strips the surrounding double quotes; readInteger strips the single quotes from
    // "' 12'" before parsing 12.
    EXPECT_EQ(ini.readString("field", "jdf002cap", ""), "Quoted caption");
    EXPECT_EQ(ini.readInteger("FIELD", "N", 0), 12);
    // Whole-section reads return the raw text, quotes included.
    EXPECT_EQ(ini.readSectionValues("FIELD").at(0), "JDF002CAP=\"Quoted caption\"");
    EXPECT_EQ(ini.sectionPairs("FIELD").at(2).second, "\"a\"=\"b\"");

    ini.writeBool("FIELD", "Flag", false);
    EXPECT_FALSE(ini.readBool("FIELD", "Flag", true));
    ini.eraseSection("FIELD");
    EXPECT_FALSE(ini.sectionExists("FIELD"));
    // Erasing the last section leaves the file on disk.
    EXPECT_TRUE(QFile::exists(path));
}
