#include "util/product_registry.h"

#include "platform/core/exceptions.h"

qor::RootKey ProductRegistryRoot()
{
    try {
        qor::Registry machine(qor::RootKey::LocalMachine);
        // A key that cannot be opened cannot take settings either.
        if (machine.openKey(QString::fromLatin1(qor::productRegistryKey), true)) {
            machine.writeString(QStringLiteral("WriteTest"), QStringLiteral("Test"));
            machine.deleteValue(QStringLiteral("WriteTest"));
            return qor::RootKey::LocalMachine;
        }
    } catch (const std::exception &) {
        // An unwritable machine hive is the normal case for a user without rights.
    }
    return qor::RootKey::CurrentUser;
}

void RegistryString(const QString &keyPath, const QString &valueName, const QString &value,
                    QString &result, bool read)
{
    result.clear();
    qor::Registry registry(ProductRegistryRoot());
    if (read) {
        if (registry.openKeyReadOnly(keyPath) && registry.valueExists(valueName))
            result = registry.readString(valueName);
    } else if (registry.openKey(keyPath, true)) {
        registry.writeString(valueName, value);
    }
    registry.closeKey();
}
