/*
 * Checks how the product's registry root is chosen and how strings are stored under it. The hives
 * are INI files that QOR_REGISTRY_USER and QOR_REGISTRY_MACHINE point into a fresh temporary
 * folder. The fixture sets those variables before each test and unsets them afterwards. Tests that
 * need another layout call useHives or useUnwritableMachineHive before touching the registry.
 * ProductRegistryRoot picks the machine hive when it can write there and the user hive otherwise,
 * and RegistryString reads or writes a named value under that root.
 */
#include "platform/core/exceptions.h"
#include "platform/settings/registry_store.h"
#include "util/product_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qor::Registry;
using qor::RootKey;

namespace
{

class ProductRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // In the default layout the machine hive's folder does not exist yet but can be created,
        // so the machine root is expected.
        useHives(QStringLiteral("machine/registry.ini"));
    }
    void TearDown() override
    {
        qunsetenv("QOR_REGISTRY_USER");
        qunsetenv("QOR_REGISTRY_MACHINE");
    }
    // Hive files named relative to the test folder (and a case folder within it).
    void useHives(const QString &machine, const QString &folder = QString())
    {
        const QString base = dir.filePath(folder);
        qputenv("QOR_REGISTRY_USER", (base + QStringLiteral("/user/registry.ini")).toUtf8());
        qputenv("QOR_REGISTRY_MACHINE", (base + QLatin1Char('/') + machine).toUtf8());
    }
    // A machine hive whose folder is a plain file: nobody can write it, not even root.
    void useUnwritableMachineHive(const QString &folder = QString())
    {
        QDir().mkpath(dir.filePath(folder));
        QFile blocker(dir.filePath(folder) + QStringLiteral("/etc"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        useHives(QStringLiteral("etc/registry.ini"), folder);
    }

    QTemporaryDir dir;
};

TEST_F(ProductRegistryTest, WritableMachineHiveIsChosenAndLeftWithoutTheTestValue)
{
    EXPECT_EQ(ProductRegistryRoot(), RootKey::LocalMachine);
    Registry machine(RootKey::LocalMachine);
    ASSERT_TRUE(machine.openKeyReadOnly(QStringLiteral("Software\\Brellix\\QOR")));
    // Choosing the machine root must not leave any value behind under the product key.
    EXPECT_TRUE(machine.valueNames().isEmpty());
}

TEST_F(ProductRegistryTest, UnwritableMachineHiveFallsBackToTheUser)
{
    useUnwritableMachineHive();
    EXPECT_EQ(ProductRegistryRoot(), RootKey::CurrentUser);
}

TEST_F(ProductRegistryTest, MachineHiveWithUnreadableLinesFallsBackToTheUser)
{
    QFile file(dir.filePath(QStringLiteral("broken.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The second line has no name=value form, so the hive cannot be parsed.
    file.write("[Software\\Brellix\\QOR]\nnot a value\n");
    file.close();
    useHives(QStringLiteral("broken.ini"));
    EXPECT_EQ(ProductRegistryRoot(), RootKey::CurrentUser);
    // The file it could not rewrite is left exactly as it was.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[Software\\Brellix\\QOR]\nnot a value\n"));
}

TEST_F(ProductRegistryTest, StringsAreWrittenAndReadUnderTheChosenRoot)
{
    struct Case {
        bool machineWritable;
        RootKey expected;
    };
    for (const Case &c : {Case{true, RootKey::LocalMachine}, Case{false, RootKey::CurrentUser}}) {
        // Each case gets its own folder inside the one temporary folder, so the hives from the
        // first case do not affect the second.
        const QString folder = c.machineWritable ? QStringLiteral("open") : QStringLiteral("shut");
        if (c.machineWritable)
            useHives(QStringLiteral("machine/registry.ini"), folder);
        else
            useUnwritableMachineHive(folder);

        QString result = QStringLiteral("stale");
        // With false as the last argument the value is written and result is emptied. The key
        // passed here has a leading backslash, while Registry below opens the same key without
        // one.
        RegistryString(QStringLiteral("\\Software\\Brellix\\QOR"), QStringLiteral("Study"),
                       QStringLiteral("/srv/study/index.txt"), result, false);
        EXPECT_TRUE(result.isEmpty());

        Registry chosen(c.expected);
        ASSERT_TRUE(chosen.openKeyReadOnly(QStringLiteral("Software\\Brellix\\QOR")));
        EXPECT_EQ(chosen.readString(QStringLiteral("Study")),
                  QStringLiteral("/srv/study/index.txt"));

        // Reading under the name study, cased differently from Study, still finds the value.
        RegistryString(QStringLiteral("\\Software\\Brellix\\QOR"), QStringLiteral("study"),
                       QString(), result, true);
        EXPECT_EQ(result, QStringLiteral("/srv/study/index.txt"));
    }
}

TEST_F(ProductRegistryTest, ReadingAMissingValueOrKeyGivesEmptyAndCreatesNothing)
{
    useUnwritableMachineHive();
    QString result = QStringLiteral("stale");
    RegistryString(QStringLiteral("\\Software\\Brellix\\QOR"), QStringLiteral("Study"), QString(),
                   result, true);
    EXPECT_TRUE(result.isEmpty());
    // A failed read must not create the user hive file.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("user/registry.ini"))));
}

TEST_F(ProductRegistryTest, WritingToAnUnwritableUserHiveRaises)
{
    useUnwritableMachineHive();
    // The user hive also goes under the blocked etc path, so no hive can be written and the write
    // must throw.
    qputenv("QOR_REGISTRY_USER", dir.filePath(QStringLiteral("etc/user.ini")).toUtf8());
    QString result;
    EXPECT_THROW(RegistryString(QStringLiteral("\\Software\\Brellix\\QOR"), QStringLiteral("Study"),
                                QStringLiteral("x"), result, false),
                 qor::Exception);
}

} // namespace
