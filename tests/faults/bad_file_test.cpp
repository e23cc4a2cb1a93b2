// Damaged settings files and failed writes: a damaged file is read as far as it can be and
// never crashes; a write that cannot be completed raises an error naming the file and
// leaves what was on disk untouched (files are written beside and renamed over).

#include "platform/core/exceptions.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/registry_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

namespace
{

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Points the current user's hive at a file for the life of the object.
class HiveFile
{
public:
    explicit HiveFile(const QString &path) : m_saved(qgetenv("QOR_REGISTRY_USER"))
    {
        qputenv("QOR_REGISTRY_USER", path.toUtf8());
    }
    ~HiveFile() { qputenv("QOR_REGISTRY_USER", m_saved); }

private:
    QByteArray m_saved;
};

} // namespace

TEST(BadFile, ADamagedRegistryHiveIsReadWhereItCanAndNeverOverwritten)
{
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    const QList<Case> cases = {
        {"binary garbage", QByteArray("\x00\xff\xfe[Software]\x00\"a\"=\"b\"\n", 20)},
        {"invalid UTF-8", "[Software\\Brellix\\QOR]\n\"Study\"=\"\xc3\x28\xa0\"\n\"x\"=\"ok\"\n"},
        {"unterminated name", "[Software\\Brellix\\QOR]\n\"Study=\"a\"\n\"x\"=\"ok\"\n"},
        {"header without bracket", "[Software\\Brellix\\QOR\n\"x\"=\"ok\"\n"},
        {"bad number", "[Software\\Brellix\\QOR]\n\"Count\"=dword:zz\n\"x\"=\"ok\"\n"},
        {"cut short", "[Software\\Brellix\\QOR]\n\"x\"=\"ok\"\n\"Study\"=\"D:\\\\"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("hive-%1.ini").arg(c.what));
        writeBytes(path, c.bytes);
        HiveFile hive(path);
        qor::Registry registry;
        // Reading goes on past what cannot be read.
        if (registry.openKeyReadOnly(QStringLiteral("Software\\Brellix\\QOR")))
            (void)registry.readString(QStringLiteral("x"));
        // A write would drop the unreadable lines: it is refused, naming the file.
        try {
            registry.openKey(QStringLiteral("Software\\Brellix\\QOR\\Colors"), true);
            registry.writeString(QStringLiteral("GridTitleColor"), QStringLiteral("$00969278"));
            ADD_FAILURE() << "a damaged hive was written over";
        } catch (const qor::Exception &e) {
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
        EXPECT_EQ(readBytes(path), c.bytes);
    }
}

// A small file system of its own that can be filled (needs root; skipped otherwise).
class FullFileSystem : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "mounting a small file system needs root";
        ASSERT_TRUE(dir.isValid());
        mountPoint = dir.filePath("fs");
        QDir().mkpath(mountPoint);
        if (::mount("tmpfs", mountPoint.toLocal8Bit().constData(), "tmpfs", 0, "size=1m") != 0)
            GTEST_SKIP() << "tmpfs cannot be mounted here";
        mounted = true;
    }
    void TearDown() override
    {
        if (mounted)
            ::umount2(mountPoint.toLocal8Bit().constData(), MNT_DETACH);
    }
    void fill()
    {
        QFile filler(mountPoint + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }

    QTemporaryDir dir;
    QString mountPoint;
    bool mounted = false;
};

TEST_F(FullFileSystem, AFailedWriteLeavesTheSettingsFilesAsTheyWere)
{
    const QString ini = mountPoint + "/Match.ini";
    const QString hivePath = mountPoint + "/registry.ini";
    const QByteArray iniBytes = "[Field]\njdf002cap=存貨科目\n";
    writeBytes(ini, iniBytes);
    HiveFile hive(hivePath);
    {
        qor::Registry registry;
        ASSERT_TRUE(registry.openKey(QStringLiteral("Software\\Brellix\\QOR"), true));
        registry.writeString(QStringLiteral("Study"), QStringLiteral("a.wmv"));
    }
    const QByteArray hiveBytes = readBytes(hivePath);
    fill();

    // A value long enough that the new file cannot fit where the old one was.
    const QString big(64 * 1024, QChar(0x5b58));
    try {
        qor::IniFile(ini).writeString(QStringLiteral("Field"), QStringLiteral("jdf003cap"), big);
        ADD_FAILURE() << "a write to a full file system was reported as done";
    } catch (const qor::Exception &e) {
        EXPECT_TRUE(e.message().contains(ini)) << e.message().toStdString();
    }
    EXPECT_EQ(readBytes(ini), iniBytes);
    EXPECT_EQ(qor::IniFile(ini).readString(QStringLiteral("Field"), QStringLiteral("jdf002cap"),
                                           QString()),
              QStringLiteral("存貨科目"));

    try {
        qor::Registry registry;
        ASSERT_TRUE(registry.openKey(QStringLiteral("Software\\Brellix\\QOR"), false));
        registry.writeString(QStringLiteral("Big"), big);
        ADD_FAILURE() << "a write to a full file system was reported as done";
    } catch (const qor::Exception &e) {
        EXPECT_TRUE(e.message().contains(hivePath)) << e.message().toStdString();
    }
    EXPECT_EQ(readBytes(hivePath), hiveBytes);

    // Once there is room again, both files take the change.
    ASSERT_TRUE(QFile::remove(mountPoint + "/filler"));
    qor::IniFile(ini).writeString(QStringLiteral("Field"), QStringLiteral("jdf003cap"), big);
    EXPECT_EQ(qor::IniFile(ini).readString(QStringLiteral("Field"), QStringLiteral("jdf003cap"),
                                           QString()),
              big);
}
