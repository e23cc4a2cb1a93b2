/*
 * Tests reading INI settings through TurIniMatcher, and how TurDecoder picks Match.ini and the
 * product INI from the Custom and System folders named in its context. The fixture builds a
 * temporary install with both folders, and loadContext feeds the decoder an XML context whose
 * PathInfo attributes point at them. Tests write files first and then call LoadMatch or
 * OpenProductIni, so each choice depends on the files present at that call. Section and key
 * lookups ignore letter case, and one file is read rather than a merge. A missing Match.ini keeps
 * the matcher's earlier content, while a missing product INI leaves no product file open.
 */
#include "host/ur_decoder.h"
#include "host/ur_matcher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Parent folders are made first so nested paths under a fresh temporary folder can be written; the
// ASSERT_TRUE returns only from this helper, so a failed open does not stop the calling test by
// itself.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Install folders with a customer folder and a system folder, and a decoder whose context
// names them.
class SettingsFilesTest : public ::testing::Test
{
protected:
    // The test fails early if the temporary folder could not be made; both settings folders exist
    // from the start, so tests only need to write files into them.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        custom = root.filePath("Custom");
        system = root.filePath("System");
        QDir().mkpath(custom);
        QDir().mkpath(system);
    }
    // The product type names the product INI that OpenProductIni looks for, for example "RVT"
    // gives RVT.ini and "POS" gives POS.ini; the folder paths go into the attributes as they
    // stand.
    void loadContext(const QString &productType = "RVT")
    {
        decoder.LoadContext(QStringLiteral("<QOR><CompanyInfo ProductType=\"%1\"/>"
                                           "<PathInfo Custom=\"%2\" System=\"%3\"/></QOR>")
                                .arg(productType, custom, system));
    }

    QTemporaryDir root;
    QString custom;
    QString system;
    // Declared before the decoder, so the form is built first and destroyed last, outliving the
    // decoder it owns.
    QObject form;
    TurDecoder decoder{&form};
};

} // namespace

TEST(IniMatcher, ReadsPairsAndStringsIgnoringCase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Match.ini");
    // The content mixes CRLF line ends, a value that itself holds "=", a ";" comment line and
    // spaces around a key and value, so the expected pairs below show how each is handled.
    writeFile(path,
              "[Caption]\r\nJDF001=分錄代號\r\nFormula=a=b+c\r\n; note\r\nJDF002 = 存貨科目 \r\n"
              "[Other]\r\nX=1\r\n");
    TurIniMatcher matcher;
    qor::StringList target{"stale"};
    // Before any LoadFile the matcher is not loaded, so the target keeps its old content and
    // ReadString gives the default.
    matcher.ReadSectionPairs("Caption", target);
    EXPECT_EQ(target.toQStringList(), QStringList{"stale"}); // not loaded: untouched
    EXPECT_EQ(matcher.ReadString("Caption", "JDF001", "dflt"), "dflt");

    matcher.LoadFile(path);
    ASSERT_TRUE(matcher.isLoaded());
    // Pairs come back as "key<TAB>value" in file order, split at the first "=" (so "a=b+c" stays
    // whole), with spaces trimmed and the comment line skipped.
    matcher.ReadSectionPairs("caption", target);
    EXPECT_EQ(target.toQStringList(),
              (QStringList{"JDF001\t分錄代號", "Formula\ta=b+c", "JDF002\t存貨科目"}));
    EXPECT_EQ(matcher.ReadString("CAPTION", "jdf001", "dflt"), "分錄代號");
    EXPECT_EQ(matcher.ReadString("Caption", "Missing", "dflt"), "dflt");
    // Unlike the not-loaded case, an unknown section in a loaded file clears the target.
    matcher.ReadSectionPairs("NoSection", target);
    EXPECT_TRUE(target.isEmpty());

    // A second load replaces the store.
    const QString other = dir.filePath("Other.ini");
    writeFile(other, "[Caption]\nJDF001=Code\n");
    // The Other section existed only in the first file, so after this load its key falls back to
    // the default.
    matcher.LoadFile(other);
    EXPECT_EQ(matcher.ReadString("Caption", "JDF001", ""), "Code");
    EXPECT_EQ(matcher.ReadString("Other", "X", "none"), "none");
}

TEST_F(SettingsFilesTest, CustomMatchIniWinsOverSystem)
{
    writeFile(custom + "/Match.ini", "[S]\nK=custom\n");
    writeFile(system + "/Match.ini", "[S]\nK=system\nOnlySystem=1\n");
    loadContext();
    decoder.LoadMatch();
    EXPECT_EQ(decoder.MatchValue("S", "K", ""), "custom");
    EXPECT_EQ(decoder.MatchValue("s", "OnlySystem", "-"), "-"); // one file, not a merge
    // The file name is the cleaned path of the one file that was chosen.
    EXPECT_EQ(decoder.Matcher()->fileName(), QDir::cleanPath(custom + "/Match.ini"));

    QFile::remove(custom + "/Match.ini");
    // With the Custom copy gone, the next load falls back to the System folder.
    decoder.LoadMatch();
    EXPECT_EQ(decoder.MatchValue("S", "K", ""), "system");
}

TEST_F(SettingsFilesTest, MissingMatchIniKeepsTheMatcherAsItWas)
{
    loadContext();
    decoder.LoadMatch();
    // Neither folder holds Match.ini, so the matcher is never loaded and every lookup gives its
    // default.
    EXPECT_FALSE(decoder.Matcher()->isLoaded());
    EXPECT_EQ(decoder.MatchValue("S", "K", "default"), "default");

    writeFile(system + "/Match.ini", "[S]\nK=v\n");
    decoder.LoadMatch();
    QFile::remove(system + "/Match.ini");
    // The file was removed before this second load, yet the value read by the first load is still
    // there.
    decoder.LoadMatch();
    EXPECT_EQ(decoder.MatchValue("S", "K", ""), "v");
}

TEST_F(SettingsFilesTest, ProductIniFromCustomThenSystem)
{
    loadContext("RVT");
    decoder.OpenProductIni();
    // No RVT.ini exists in either folder yet, so no product file is open.
    EXPECT_EQ(decoder.ProductIni(), nullptr);

    writeFile(system + "/RVT.ini", "[BTNRVTPX42]\nCaption=系統\n");
    decoder.OpenProductIni();
    ASSERT_NE(decoder.ProductIni(), nullptr);
    EXPECT_EQ(decoder.ProductIni()->readString("btnrvtpx42", "caption", ""), "系統");

    writeFile(custom + "/RVT.ini", "[BTNRVTPX42]\nCaption=客戶\n");
    decoder.OpenProductIni();
    ASSERT_NE(decoder.ProductIni(), nullptr);
    // Once a Custom copy exists it is chosen over the System one.
    EXPECT_EQ(decoder.ProductIni()->fileName(), QDir::cleanPath(custom + "/RVT.ini"));

    // A new context without the file closes the previous one.
    loadContext("POS");
    // POS.ini exists nowhere, so the file opened for RVT is closed rather than kept.
    decoder.OpenProductIni();
    EXPECT_EQ(decoder.ProductIni(), nullptr);
}

TEST_F(SettingsFilesTest, AnEmptyCustomFolderFallsBackToSystem)
{
    writeFile(system + "/Match.ini", "[S]\nK=system\n");
    writeFile(system + "/RVT.ini", "[S]\nK=product\n");
    // The Custom attribute is empty, so only the System folder is searched for both files.
    decoder.LoadContext(QStringLiteral("<QOR><CompanyInfo ProductType=\"RVT\"/>"
                                       "<PathInfo Custom=\"\" System=\"%1\"/></QOR>")
                            .arg(system));
    decoder.LoadMatch();
    decoder.OpenProductIni();
    EXPECT_EQ(decoder.MatchValue("S", "K", ""), "system");
    ASSERT_NE(decoder.ProductIni(), nullptr);
    EXPECT_EQ(decoder.ProductIni()->readString("S", "K", ""), "product");
}

// Settings files written on another system may differ in letter case; within a folder the
// exact spelling wins, and the Custom folder still comes before the System folder.
TEST_F(SettingsFilesTest, SettingsFilesAreFoundWhateverTheirLetterCase)
{
    // matchFrom and productFrom are the K values expected from the file each lookup should pick;
    // an empty productFrom means no product INI should open.
    struct Case {
        QStringList files; // "custom/<name>" or "system/<name>", each holding its own path
        const char *matchFrom;
        const char *productFrom;
    };
    // The third case holds two spellings in one folder, where the exact names Match.ini and
    // RVT.ini win; the fourth shows a Custom file in any case beating an exact System name, with
    // no RVT file so the product INI stays closed.
    const QList<Case> cases = {
        {{"custom/match.ini", "system/rvt.ini"}, "custom/match.ini", "system/rvt.ini"},
        {{"system/MATCH.INI", "system/Rvt.Ini"}, "system/MATCH.INI", "system/Rvt.Ini"},
        {{"custom/match.ini", "custom/Match.ini", "custom/RVT.ini", "custom/rvt.ini"},
         "custom/Match.ini",
         "custom/RVT.ini"},
        {{"custom/mAtch.ini", "system/Match.ini"}, "custom/mAtch.ini", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.files.join(", ").toStdString());
        // Both folders are emptied before each case so files from an earlier case cannot be
        // picked.
        for (const QString &folder : {custom, system})
            for (const QString &name : QDir(folder).entryList(QDir::Files))
                QFile::remove(folder + "/" + name);
        for (const QString &file : c.files) {
            const QString folder = file.startsWith("custom/") ? custom : system;
            // Each file stores its own relative name as K, so the value read tells which file was
            // chosen.
            writeFile(folder + "/" + file.section('/', 1), ("[S]\nK=" + file + "\n").toUtf8());
        }
        loadContext("RVT");
        decoder.LoadMatch();
        decoder.OpenProductIni();
        EXPECT_EQ(decoder.MatchValue("S", "K", ""), c.matchFrom);
        // Tests for an empty string, the marker for "no product file expected".
        if (*c.productFrom) {
            ASSERT_NE(decoder.ProductIni(), nullptr);
            EXPECT_EQ(decoder.ProductIni()->readString("S", "K", ""), c.productFrom);
        } else {
            EXPECT_EQ(decoder.ProductIni(), nullptr);
        }
    }
}
