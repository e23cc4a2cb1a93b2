#include "fuzz_support.h"
#include "platform/core/exceptions.h"
#include "platform/settings/registry_hive.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

// A hive file as found on disk (possibly damaged): loading never fails hard, the tree
// written back loads to the same text, and a hive with unreadable lines refuses to save
// rather than drop them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qor::fuzz::ensureApplication();
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hive.ini"));
    const QString copy = dir.filePath(QStringLiteral("copy.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(qor::fuzz::bytes(data, size));
    }
    const qor::RegistryHive hive = qor::RegistryHive::load(path);
    QFile::remove(copy);
    try {
        hive.save(copy);
    } catch (const qor::Exception &) {
        if (hive.unreadableLine() == 0)
            std::abort(); // a clean tree must always be writable
        return 0;
    }
    if (hive.unreadableLine() != 0)
        std::abort();
    const qor::RegistryHive again = qor::RegistryHive::load(copy);
    if (again.toText() != hive.toText())
        std::abort();
    return 0;
}
