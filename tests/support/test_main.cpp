#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace
{
void setDefault(const char *name, const QByteArray &value)
{
    if (qEnvironmentVariableIsEmpty(name))
        qputenv(name, value);
}
} // namespace

// Every test binary runs inside one application object, offscreen unless told otherwise,
// because widgets, timers and events need the event loop's machinery. Tests learn where the
// tree and the build are, and never touch the real registry hives.
int main(int argc, char **argv)
{
    setDefault("QT_QPA_PLATFORM", "offscreen");
    setDefault("QOR_SOURCE_DIR", QOR_TEST_SOURCE_DIR);
    setDefault("QOR_BINARY_DIR", QOR_TEST_BINARY_DIR);
    const QByteArray hives = QByteArray(QOR_TEST_BINARY_DIR) + "/test-registry/" +
                             QByteArray::number(QCoreApplication::applicationPid());
    QDir().mkpath(QString::fromUtf8(hives));
    setDefault("QOR_REGISTRY_USER", hives + "/user.ini");
    setDefault("QOR_REGISTRY_MACHINE", hives + "/machine.ini");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    QDir(QString::fromUtf8(hives)).removeRecursively();
    return result;
}
