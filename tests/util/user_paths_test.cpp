/*
 * Checks how a program path is redirected into per-user store folders. One store is a virtual
 * store under the user's data folder, and the other is a private temporary store named with the
 * effective user id. The fixture points XDG_DATA_HOME and TMPDIR into a fresh temporary folder and
 * restores both afterwards. Only tmp is created up front, so the virtual store exists only in
 * tests that make it. UserWritablePath maps a path into a store for reading or writing, and
 * ForceFolders creates a chain of folders.
 */
#include "platform/core/exceptions.h"
#include "util/user_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

// The user's data and temporary folders live in a fresh temporary folder for each test.
class UserPathsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        savedData = qgetenv("XDG_DATA_HOME");
        savedTemp = qgetenv("TMPDIR");
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("TMPDIR", dir.filePath(QStringLiteral("tmp")).toUtf8());
        QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
        virtualStore = dir.filePath(QStringLiteral("data/VirtualStore"));
        // The effective user id in the name keeps each user's temporary store apart, and the tests
        // compare against this exact path.
        tempStore = dir.filePath(QStringLiteral("tmp/qor-%1").arg(::geteuid()));
        original = dir.filePath(QStringLiteral("program/LastCnd/01/TfrmQBE.xml"));
    }
    void TearDown() override
    {
        restore("XDG_DATA_HOME", savedData);
        restore("TMPDIR", savedTemp);
    }
    static void restore(const char *name, const QByteArray &value)
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    static void touch(const QString &file)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The copy of `original` under a store folder.
    QString copyIn(const QString &store) const { return store + original; }

    QTemporaryDir dir;
    QByteArray savedData;
    QByteArray savedTemp;
    QString virtualStore;
    QString tempStore;
    QString original;
};

TEST_F(UserPathsTest, StoreFoldersFollowTheUsersFolders)
{
    EXPECT_EQ(qor::virtualStoreFolder(), virtualStore);
    EXPECT_EQ(qor::temporaryStoreFolder(false), QString()); // not made yet
    EXPECT_EQ(qor::temporaryStoreFolder(true), tempStore);
    // When the temporary store is made, it must grant no read or write to group or others.
    EXPECT_EQ(QFileInfo(tempStore).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                   QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

TEST_F(UserPathsTest, ReadingPrefersTheVirtualCopyThenTheTemporaryCopyThenThePath)
{
    QDir().mkpath(virtualStore);
    touch(original);
    QString result;
    // With only the original present, reading gives the original path. Each later step adds a copy
    // higher in the order and expects that copy to win.
    UserWritablePath(original, true, result);
    EXPECT_EQ(result, original);

    ASSERT_EQ(qor::temporaryStoreFolder(true), tempStore);
    touch(copyIn(tempStore));
    UserWritablePath(original, true, result);
    EXPECT_EQ(result, copyIn(tempStore));

    touch(copyIn(virtualStore));
    UserWritablePath(original, true, result);
    EXPECT_EQ(result, copyIn(virtualStore));
}

TEST_F(UserPathsTest, WritingGoesToTheVirtualStoreAndCreatesTheFolders)
{
    QDir().mkpath(virtualStore);
    QString result;
    // Writing creates the copy's parent folders in the virtual store but leaves the file itself
    // uncreated.
    UserWritablePath(original, false, result);
    EXPECT_EQ(result, copyIn(virtualStore));
    EXPECT_TRUE(QFileInfo(QFileInfo(result).absolutePath()).isDir());
    EXPECT_FALSE(QFileInfo::exists(result));
}

TEST_F(UserPathsTest, WithoutAVirtualStoreWritingGoesToThePrivateTemporaryStore)
{
    QString result;
    UserWritablePath(original, false, result);
    EXPECT_EQ(result, copyIn(tempStore));
    EXPECT_TRUE(QFileInfo(QFileInfo(result).absolutePath()).isDir());
    EXPECT_FALSE(QFileInfo::exists(virtualStore)); // the virtual store is never made here
}

TEST_F(UserPathsTest, DrivesAndBackslashesAreMappedToTheStore)
{
    QDir().mkpath(virtualStore);
    struct Case {
        const char *path;
        const char *inStore;
    };
    // Drive letters are dropped, backslashes become slashes and a relative path gains a leading
    // slash, so C:\QOR\LastCnd\01\TfrmQBE.xml maps to /QOR/LastCnd/01/TfrmQBE.xml under the store.
    const Case cases[] = {
        {"C:\\QOR\\LastCnd\\01\\TfrmQBE.xml", "/QOR/LastCnd/01/TfrmQBE.xml"},
        {"/srv/qor/LastCnd/01/TfrmQBE.xml", "/srv/qor/LastCnd/01/TfrmQBE.xml"},
        {"d:/a/b.xml", "/a/b.xml"},
        {"relative/b.xml", "/relative/b.xml"},
    };
    for (const Case &c : cases) {
        QString result;
        UserWritablePath(QString::fromUtf8(c.path), false, result);
        EXPECT_EQ(result, virtualStore + QString::fromUtf8(c.inStore)) << c.path;
    }
}

TEST_F(UserPathsTest, ATemporaryStoreOthersCanWriteIsNeverUsed)
{
    QDir().mkpath(tempStore);
    // Giving others write access makes the store shared. Its copy must then be skipped for
    // reading, and writing must throw an error naming the folder.
    QFile::setPermissions(tempStore, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ExeOwner | QFileDevice::WriteOther |
                                         QFileDevice::ReadOther | QFileDevice::ExeOther);
    touch(copyIn(tempStore));
    touch(original);
    QString result;
    UserWritablePath(original, true, result);
    EXPECT_EQ(result, original);
    try {
        UserWritablePath(original, false, result);
        FAIL() << "writing through a shared temporary folder must be refused";
    } catch (const qor::Exception &e) {
        EXPECT_TRUE(e.message().contains(tempStore)) << e.message().toStdString();
    }
}

TEST_F(UserPathsTest, ForceFoldersCreatesTheWholeChain)
{
    struct Case {
        const char *relative;
        const char *created;
    };
    // Backslashes count as separators, and a trailing separator is ignored.
    const Case cases[] = {
        {"a/b/c", "a/b/c"},
        {"d\\e\\f", "d/e/f"},
        {"g\\h/i/", "g/h/i"},
    };
    for (const Case &c : cases) {
        const QString path = dir.path() + QLatin1Char('/') + QString::fromUtf8(c.relative);
        EXPECT_TRUE(ForceFolders(path)) << c.relative;
        EXPECT_TRUE(QFileInfo(dir.filePath(QString::fromUtf8(c.created))).isDir()) << c.relative;
    }
    // An existing chain still counts as success, while a file in the way and an empty path both
    // give false.
    EXPECT_TRUE(ForceFolders(dir.filePath(QStringLiteral("a/b")))); // already there
    touch(dir.filePath(QStringLiteral("file")));
    EXPECT_FALSE(ForceFolders(dir.filePath(QStringLiteral("file/sub"))));
    EXPECT_FALSE(ForceFolders(QString()));
}

} // namespace
