/*
 * Checks three small helpers. A default TWTSInfo reports its library as not loaded, and its
 * session query fails. ClientMachineName gives the computer's host name. IfThenValue returns one
 * of two values as a QVariant.
 */
#include "util/if_then_value.h"
#include "util/terminal_session.h"

#include <QSysInfo>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

TEST(TWTSInfo, WithoutTerminalServicesTheQueryFailsWithEmptyOutputs)
{
    const TWTSInfo info;
    EXPECT_FALSE(info.libraryLoaded());
    QString address = QStringLiteral("1.2.3.4");
    QString client = QStringLiteral("old client");
    QString user = QStringLiteral("old user");
    // The preset values reveal any output the failing query leaves uncleared, since all three must
    // come back empty.
    EXPECT_FALSE(info.QuerySession(address, client, user));
    EXPECT_TRUE(address.isEmpty());
    EXPECT_TRUE(client.isEmpty());
    EXPECT_TRUE(user.isEmpty());
}

TEST(ClientMachineName, IsTheComputersHostName)
{
    char host[256] = {};
    // Passing one less than the buffer size keeps the zeroed last byte as a terminator.
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    ASSERT_NE(host[0], '\0') << "this test needs a machine with a host name";
    QString name = QStringLiteral("stale");
    ClientMachineName(QStringLiteral("PC"), name);
    EXPECT_EQ(name, QString::fromLocal8Bit(host));
}

TEST(IfThenValue, ReturnsTheChosenValue)
{
    EXPECT_EQ(IfThenValue(true, QStringLiteral("T"), 7), QVariant(QStringLiteral("T")));
    EXPECT_EQ(IfThenValue(false, QStringLiteral("T"), 7), QVariant(7));
    EXPECT_TRUE(IfThenValue(false, 1, QVariant()).isNull());
}

} // namespace
