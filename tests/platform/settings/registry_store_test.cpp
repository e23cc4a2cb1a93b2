/*
 * Tests Registry, a key/value tree kept as UTF-8 text files, one hive file per root key. The file
 * locations come from the QOR_REGISTRY_USER and QOR_REGISTRY_MACHINE overrides, otherwise from
 * XDG_CONFIG_HOME and a fixed path under /etc. The fixture points both hives at a fresh temporary
 * folder for each test. A separate Registry object sees another object's writes, so values are
 * read through the file. Key and value names ignore case, keep the spelling they were first
 * written with, and are either absolute (leading backslash) or relative to the open key. Strings
 * and integers are strictly typed, and errors name the file or line.
 */
#include "platform/core/exceptions.h"
#include "platform/settings/registry_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qor::Registry;
using qor::RootKey;

namespace
{

// Points both hives at files in a fresh temporary folder for the test's lifetime.
class RegistryStoreTest : public ::testing::Test
{
protected:
    // The hive files sit in subfolders that do not exist yet, so a test can check that nothing was
    // created.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        userFile = dir.filePath(QStringLiteral("user/registry.ini"));
        machineFile = dir.filePath(QStringLiteral("machine/registry.ini"));
        qputenv("QOR_REGISTRY_USER", userFile.toUtf8());
        qputenv("QOR_REGISTRY_MACHINE", machineFile.toUtf8());
    }
    void TearDown() override
    {
        qunsetenv("QOR_REGISTRY_USER");
        qunsetenv("QOR_REGISTRY_MACHINE");
    }
    // Yields an empty string when the file is missing.
    static QString fileText(const QString &name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // ASSERT_TRUE here returns only from the helper, not from the calling test.
    static void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
    QString userFile;
    QString machineFile;
};

TEST_F(RegistryStoreTest, HiveFilesFollowTheOverrides)
{
    EXPECT_EQ(Registry::hiveFile(RootKey::CurrentUser), userFile);
    EXPECT_EQ(Registry::hiveFile(RootKey::LocalMachine), machineFile);
    qunsetenv("QOR_REGISTRY_USER");
    qunsetenv("QOR_REGISTRY_MACHINE");
    // With no overrides, the user hive goes under XDG_CONFIG_HOME in a product subfolder, while
    // the machine hive has a fixed path.
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    EXPECT_EQ(Registry::hiveFile(RootKey::CurrentUser),
              dir.path() + QStringLiteral("/brellix/registry.ini"));
    EXPECT_EQ(Registry::hiveFile(RootKey::LocalMachine),
              QStringLiteral("/etc/brellix/registry.ini"));
    qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(RegistryStoreTest, OpenWithoutCreateFailsOnAMissingKeyAndWritesNothing)
{
    Registry reg;
    // The second argument false means the key is not created, so a missing key fails, leaves no
    // key open, and creates no file.
    EXPECT_FALSE(reg.openKey(QStringLiteral("Software\\Brellix\\QOR"), false));
    EXPECT_FALSE(reg.openKeyReadOnly(QStringLiteral("Software\\Brellix\\QOR")));
    EXPECT_FALSE(reg.hasOpenKey());
    EXPECT_FALSE(QFile::exists(userFile));
}

TEST_F(RegistryStoreTest, ValuesSurviveInTheFileAndAreSeenByAnotherObject)
{
    Registry writer;
    ASSERT_TRUE(writer.openKey(QStringLiteral("Software\\Brellix\\QOR\\Colors"), true));
    // The text is stored as a string; nothing converts it to a number.
    writer.writeString(QStringLiteral("GridTitleColor"), QStringLiteral("$00969278"));
    writer.writeInteger(QStringLiteral("Count"), -2);

    Registry reader;
    // Leading and trailing backslashes are accepted and name the same key.
    ASSERT_TRUE(reader.openKeyReadOnly(QStringLiteral("\\Software\\Brellix\\QOR\\Colors\\")));
    EXPECT_EQ(reader.readString(QStringLiteral("GridTitleColor")), QStringLiteral("$00969278"));
    EXPECT_EQ(reader.readInteger(QStringLiteral("Count")), -2);
    EXPECT_EQ(reader.readString(QStringLiteral("Absent")), QString());
    EXPECT_TRUE(reader.valueExists(QStringLiteral("count")));
    EXPECT_FALSE(reader.valueExists(QStringLiteral("Absent")));
    // The machine hive is a separate tree.
    Registry machine(RootKey::LocalMachine);
    EXPECT_FALSE(machine.keyExists(QStringLiteral("Software\\Brellix\\QOR\\Colors")));
}

TEST_F(RegistryStoreTest, NamesIgnoreCaseAndKeepTheCaseTheyWereCreatedWith)
{
    Registry reg;
    ASSERT_TRUE(reg.openKey(QStringLiteral("Software\\Brellix\\QOR"), true));
    reg.writeString(QStringLiteral("Study"), QStringLiteral("one"));
    // A different-case write replaces the same value but keeps the first spelling, "Study".
    reg.writeString(QStringLiteral("STUDY"), QStringLiteral("two"));
    reg.closeKey();

    // Opening in another case reports the path with the spelling it was created with.
    ASSERT_TRUE(reg.openKey(QStringLiteral("SOFTWARE\\brellix\\qor"), false));
    EXPECT_EQ(reg.currentPath(), QStringLiteral("Software\\Brellix\\QOR"));
    EXPECT_EQ(reg.valueNames(), QStringList{QStringLiteral("Study")});
    EXPECT_EQ(reg.readString(QStringLiteral("study")), QStringLiteral("two"));
    EXPECT_TRUE(reg.keyExists(QStringLiteral("\\software\\BRELLIX")));
}

TEST_F(RegistryStoreTest, PathsWithoutLeadingBackslashAreRelativeToTheOpenKey)
{
    Registry reg;
    ASSERT_TRUE(reg.openKey(QStringLiteral("Software\\Brellix"), true));
    // No leading backslash, so the path is appended to the currently open key.
    ASSERT_TRUE(reg.openKey(QStringLiteral("QOR\\Colors"), true));
    EXPECT_EQ(reg.currentPath(), QStringLiteral("Software\\Brellix\\QOR\\Colors"));
    // A leading backslash starts from the root, whatever key is open.
    ASSERT_TRUE(reg.openKey(QStringLiteral("\\Software"), false));
    EXPECT_EQ(reg.currentPath(), QStringLiteral("Software"));
    EXPECT_EQ(reg.keyNames(), QStringList{QStringLiteral("Brellix")});
}

TEST_F(RegistryStoreTest, TextsWithQuotesBackslashesLineBreaksAndChineseRoundTrip)
{
    const QStringList texts{QStringLiteral("C:\\Study\\進口常用分錄.wmv"),
                            QStringLiteral("say \"yes\""), QStringLiteral("line1\nline2\r\tend"),
                            QStringLiteral("a=b;[c]"), QString()};
    Registry reg;
    ASSERT_TRUE(reg.openKey(QStringLiteral("Software\\Brellix\\QOR"), true));
    for (int i = 0; i < texts.size(); ++i)
        reg.writeString(QStringLiteral("v\"=%1").arg(i), texts[i]);
    Registry other;
    ASSERT_TRUE(other.openKeyReadOnly(QStringLiteral("Software\\Brellix\\QOR")));
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(other.readString(QStringLiteral("v\"=%1").arg(i)), texts[i]) << i;
}

TEST_F(RegistryStoreTest, FileFormatIsReadableText)
{
    Registry reg;
    ASSERT_TRUE(reg.openKey(QStringLiteral("Software\\Brellix\\QOR"), true));
    reg.writeString(QStringLiteral("Study"), QStringLiteral("D:\\Study\\a.wmv"));
    reg.writeInteger(QStringLiteral("Count"), 10);
    // The header is a comment line; each ancestor key gets its own header after a blank line;
    // names and strings are quoted with backslashes doubled; integers are "dword:" plus eight hex
    // digits, so 10 becomes 0000000a.
    EXPECT_EQ(fileText(userFile), QStringLiteral("; Brellix registry hive, UTF-8\n"
                                                 "\n[Software]\n"
                                                 "\n[Software\\Brellix]\n"
                                                 "\n[Software\\Brellix\\QOR]\n"
                                                 "\"Study\"=\"D:\\\\Study\\\\a.wmv\"\n"
                                                 "\"Count\"=dword:0000000a\n"));
}

TEST_F(RegistryStoreTest, HandWrittenFileIsRead)
{
    // A hand-written file with CRLF line endings and a comment line.
    writeFile(dir.filePath(QStringLiteral("hand.ini")), "; comment\r\n"
                                                        "[Software\\Brellix\\QOR\\Colors]\r\n"
                                                        "\"GridTitleColor\"=\"$00FF0000\"\r\n"
                                                        "\"Width\"=dword:ffffffff\r\n");
    qputenv("QOR_REGISTRY_USER", dir.filePath(QStringLiteral("hand.ini")).toUtf8());
    Registry reg;
    ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("Software\\Brellix\\QOR\\Colors")));
    EXPECT_EQ(reg.readString(QStringLiteral("GridTitleColor")), QStringLiteral("$00FF0000"));
    // ffffffff is read as a signed 32-bit value, giving -1.
    EXPECT_EQ(reg.readInteger(QStringLiteral("Width")), -1);
}

TEST_F(RegistryStoreTest, WrongTypesAndMissingIntegersRaise)
{
    Registry reg;
    ASSERT_TRUE(reg.openKey(QStringLiteral("Software\\Brellix\\QOR"), true));
    reg.writeString(QStringLiteral("Text"), QStringLiteral("12"));
    reg.writeInteger(QStringLiteral("Number"), 12);
    // No conversion between types: a string "12" does not read as an integer, and an integer does
    // not read as a string.
    EXPECT_THROW(reg.readInteger(QStringLiteral("Text")), qor::Exception);
    EXPECT_THROW(reg.readInteger(QStringLiteral("Absent")), qor::Exception);
    EXPECT_THROW(reg.readString(QStringLiteral("Number")), qor::Exception);
    // Writing another type replaces the value.
    reg.writeString(QStringLiteral("Number"), QStringLiteral("twelve"));
    EXPECT_EQ(reg.readString(QStringLiteral("Number")), QStringLiteral("twelve"));
}

TEST_F(RegistryStoreTest, DeletingValuesAndKeys)
{
    Registry reg;
    ASSERT_TRUE(reg.openKey(QStringLiteral("Software\\Brellix\\QOR\\Colors"), true));
    reg.writeString(QStringLiteral("A"), QStringLiteral("1"));
    reg.writeString(QStringLiteral("B"), QStringLiteral("2"));
    // Deleting ignores the name's case, and a second delete reports false.
    EXPECT_TRUE(reg.deleteValue(QStringLiteral("a")));
    EXPECT_FALSE(reg.deleteValue(QStringLiteral("a")));
    EXPECT_EQ(reg.valueNames(), QStringList{QStringLiteral("B")});

    reg.closeKey();
    // Deleting a key removes its subkey Colors too but keeps the parent key.
    EXPECT_TRUE(reg.deleteKey(QStringLiteral("Software\\Brellix\\QOR")));
    EXPECT_FALSE(reg.deleteKey(QStringLiteral("Software\\Brellix\\QOR")));
    EXPECT_FALSE(reg.keyExists(QStringLiteral("Software\\Brellix\\QOR\\Colors")));
    EXPECT_TRUE(reg.keyExists(QStringLiteral("Software\\Brellix")));
}

TEST_F(RegistryStoreTest, ReadOnlyKeyRefusesChanges)
{
    Registry reg;
    ASSERT_TRUE(reg.openKey(QStringLiteral("Software\\Brellix\\QOR"), true));
    reg.writeString(QStringLiteral("A"), QStringLiteral("1"));
    // Opening read-only replaces the writable key that was open.
    ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("\\Software\\Brellix\\QOR")));
    EXPECT_THROW(reg.writeString(QStringLiteral("A"), QStringLiteral("2")), qor::Exception);
    EXPECT_THROW(reg.deleteValue(QStringLiteral("A")), qor::Exception);
    // A key deletion is refused too while a read-only key is open, even for an absolute path
    // elsewhere.
    EXPECT_THROW(reg.deleteKey(QStringLiteral("\\Software")), qor::Exception);
    EXPECT_EQ(reg.readString(QStringLiteral("A")), QStringLiteral("1"));
    reg.closeKey();
    // With no key open, writing raises as well.
    EXPECT_THROW(reg.writeString(QStringLiteral("A"), QStringLiteral("2")), qor::Exception);
}

TEST_F(RegistryStoreTest, UnwritableHiveRaisesNamingTheFile)
{
    // A folder that is a plain file cannot hold the hive, whoever runs the test.
    writeFile(dir.filePath(QStringLiteral("blocker")), "x");
    const QString blocked = dir.filePath(QStringLiteral("blocker/registry.ini"));
    qputenv("QOR_REGISTRY_MACHINE", blocked.toUtf8());
    Registry reg(RootKey::LocalMachine);
    try {
        reg.openKey(QStringLiteral("Software\\Brellix\\QOR"), true);
        FAIL() << "creating a key in an unwritable hive must raise";
    } catch (const qor::Exception &e) {
        EXPECT_TRUE(e.message().contains(blocked)) << e.message().toStdString();
    }
    // A failed create leaves no key open.
    EXPECT_FALSE(reg.hasOpenKey());
}

TEST_F(RegistryStoreTest, UnreadableLinesAreSkippedButNeverDroppedByASave)
{
    writeFile(dir.filePath(QStringLiteral("broken.ini")), "[Software]\n"
                                                          "\"Good\"=\"1\"\n"
                                                          "garbage line\n");
    qputenv("QOR_REGISTRY_USER", dir.filePath(QStringLiteral("broken.ini")).toUtf8());
    Registry reg;
    ASSERT_TRUE(reg.openKey(QStringLiteral("Software"), false));
    EXPECT_EQ(reg.readString(QStringLiteral("Good")), QStringLiteral("1"));
    try {
        reg.writeString(QStringLiteral("Good"), QStringLiteral("2"));
        FAIL() << "saving over an unreadable line must raise";
    } catch (const qor::Exception &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("line 3"))) << e.message().toStdString();
    }
    EXPECT_TRUE(fileText(dir.filePath(QStringLiteral("broken.ini"))).contains("garbage line"));
}

TEST_F(RegistryStoreTest, KeyNamesWithLineBreaksAreRefused)
{
    Registry reg;
    // A line break in a key name raises before the hive file is created.
    EXPECT_THROW(reg.openKey(QStringLiteral("Software\\Bad\nName"), true), qor::Exception);
    EXPECT_FALSE(QFile::exists(userFile));
}

} // namespace
