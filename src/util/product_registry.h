#pragma once

#include "platform/settings/registry_store.h"

#include <QString>

namespace qor
{
// The product's registry key under either hive.
inline constexpr auto productRegistryKey = "Software\\Brellix\\QOR";
} // namespace qor

// The hive where product settings may be written: the machine hive when a test value can
// be written to the product key there, otherwise the current user's hive.
qor::RootKey ProductRegistryRoot();

// Reads (`read` true) or writes one text value of a key under ProductRegistryRoot.
// `result` is empty unless a read finds the value. Reading opens the key read-only and
// creates nothing; writing creates the key when missing and raises when it cannot be
// saved.
void RegistryString(const QString &keyPath, const QString &valueName, const QString &value,
                    QString &result, bool read);
