/*
 * Gives a registry-style API with an open current key, backed by one hive file per root key. No
 * tree is held between calls: every read loads the hive file again, and every write loads it,
 * changes it and saves it at once, so other processes' changes are seen and kept. Values are read
 * and written only once openKey() or openKeyReadOnly() has set the current key. Paths are resolved
 * relative to that key unless they start with a backslash. A read-only open makes every write
 * method throw, though deleteKey() checks this only when the key was opened read-only.
 */
#include "platform/settings/registry_store.h"

#include "platform/core/exceptions.h"
#include "platform/settings/registry_hive.h"

#include <QDir>

namespace qor
{

namespace
{

QStringList splitPath(const QString &path)
{
    const QStringList pieces = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        // A line break in a key name would split the header line in the hive file.
        if (piece.contains(QLatin1Char('\n')) || piece.contains(QLatin1Char('\r')))
            throw Exception(
                QStringLiteral("The registry key name \"%1\" contains a line break.").arg(piece));
    }
    return pieces;
}

} // namespace

Registry::Registry(RootKey root) : m_root(root) {}

void Registry::setRootKey(RootKey root)
{
    // The open path belongs to the old root's file, so it is dropped.
    closeKey();
    m_root = root;
}

QString Registry::hiveFile(RootKey root)
{
    if (root == RootKey::LocalMachine) {
        // An environment variable, when set and not empty, replaces the default file location.
        const QString over = qEnvironmentVariable("QOR_REGISTRY_MACHINE");
        return over.isEmpty() ? QStringLiteral("/etc/brellix/registry.ini") : over;
    }
    const QString over = qEnvironmentVariable("QOR_REGISTRY_USER");
    if (!over.isEmpty())
        return over;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // Following the XDG convention, an empty or relative XDG_CONFIG_HOME is ignored and the home
    // directory's .config folder is used instead.
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/brellix/registry.ini");
}

QStringList Registry::resolve(const QString &path) const
{
    QStringList pieces = splitPath(path);
    // With "Software\App" open, "Sub" resolves to Software, App, Sub, while "\Sub" resolves to Sub
    // directly under the root.
    if (m_open && !path.startsWith(QLatin1Char('\\')))
        pieces = splitPath(m_current) + pieces;
    return pieces;
}

bool Registry::openKey(const QString &path, bool create)
{
    const QStringList pieces = resolve(path);
    RegistryHive hive = RegistryHive::load(fileName());
    if (hive.find(pieces) == nullptr) {
        if (!create)
            return false;
        hive.create(pieces);
        // The file is rewritten only when a key had to be created.
        hive.save(fileName());
    }
    // The path is kept in the case stored in the file, which is also the case used in later error
    // messages.
    m_current = hive.storedPath(pieces).join(QLatin1Char('\\'));
    m_open = true;
    m_readOnly = false;
    return true;
}

bool Registry::openKeyReadOnly(const QString &path)
{
    const QStringList pieces = resolve(path);
    const RegistryHive hive = RegistryHive::load(fileName());
    if (hive.find(pieces) == nullptr)
        return false;
    m_current = hive.storedPath(pieces).join(QLatin1Char('\\'));
    m_open = true;
    m_readOnly = true;
    return true;
}

void Registry::closeKey()
{
    m_open = false;
    m_readOnly = false;
    m_current.clear();
}

bool Registry::keyExists(const QString &path) const
{
    return RegistryHive::load(fileName()).find(resolve(path)) != nullptr;
}

bool Registry::valueExists(const QString &name) const
{
    if (!m_open)
        return false;
    const RegistryHive hive = RegistryHive::load(fileName());
    const RegistryKey *key = hive.find(splitPath(m_current));
    return key != nullptr && key->value(name) != nullptr;
}

QString Registry::readString(const QString &name) const
{
    if (!m_open)
        return {};
    const RegistryHive hive = RegistryHive::load(fileName());
    const RegistryKey *key = hive.find(splitPath(m_current));
    const RegistryValue *value = key != nullptr ? key->value(name) : nullptr;
    if (value == nullptr)
        return {};
    // A missing value reads as an empty text, but an integer value raises an Exception.
    if (value->type != RegistryValue::Type::String)
        throw Exception(QStringLiteral("The registry value \"%1\" of key \"%2\" is not a text.")
                            .arg(name, m_current));
    return value->text;
}

int Registry::readInteger(const QString &name) const
{
    const RegistryHive hive = RegistryHive::load(fileName());
    const RegistryKey *key = m_open ? hive.find(splitPath(m_current)) : nullptr;
    const RegistryValue *value = key != nullptr ? key->value(name) : nullptr;
    // Unlike readString(), a missing value is an error, since no integer result can stand for
    // "missing".
    if (value == nullptr || value->type != RegistryValue::Type::Integer)
        throw Exception(
            QStringLiteral("The registry value \"%1\" of key \"%2\" is missing or not a number.")
                .arg(name, m_current));
    return value->number;
}

void Registry::requireWritableKey() const
{
    if (!m_open)
        throw Exception(
            QStringLiteral("No registry key is open for writing in \"%1\".").arg(fileName()));
    if (m_readOnly)
        throw Exception(
            QStringLiteral("The registry key \"%1\" in \"%2\" is open for reading only.")
                .arg(m_current, fileName()));
}

void Registry::writeString(const QString &name, const QString &value)
{
    requireWritableKey();
    RegistryHive hive = RegistryHive::load(fileName());
    // create() adds the key back if it was removed from the file after it was opened.
    RegistryKey &key = hive.create(splitPath(m_current));
    RegistryValue *stored = key.value(name);
    if (stored == nullptr) {
        RegistryValue added;
        added.name = name;
        key.values.append(added);
        stored = &key.values.last();
    }
    stored->type = RegistryValue::Type::String;
    stored->text = value;
    hive.save(fileName());
}

void Registry::writeInteger(const QString &name, int value)
{
    requireWritableKey();
    RegistryHive hive = RegistryHive::load(fileName());
    RegistryKey &key = hive.create(splitPath(m_current));
    RegistryValue *stored = key.value(name);
    if (stored == nullptr) {
        RegistryValue added;
        added.name = name;
        key.values.append(added);
        stored = &key.values.last();
    }
    stored->type = RegistryValue::Type::Integer;
    stored->text.clear();
    stored->number = value;
    hive.save(fileName());
}

bool Registry::deleteValue(const QString &name)
{
    requireWritableKey();
    RegistryHive hive = RegistryHive::load(fileName());
    RegistryKey *key = hive.find(splitPath(m_current));
    // Nothing is written when the key or value is not found.
    if (key == nullptr || !key->removeValue(name))
        return false;
    hive.save(fileName());
    return true;
}

bool Registry::deleteKey(const QString &path)
{
    // When no key is open, the path resolves from the root, and the delete goes ahead.
    if (m_readOnly)
        requireWritableKey();
    RegistryHive hive = RegistryHive::load(fileName());
    if (!hive.remove(resolve(path)))
        return false;
    hive.save(fileName());
    return true;
}

QStringList Registry::valueNames() const
{
    QStringList names;
    if (!m_open)
        return names;
    const RegistryHive hive = RegistryHive::load(fileName());
    if (const RegistryKey *key = hive.find(splitPath(m_current)))
        for (const RegistryValue &v : key->values)
            names << v.name;
    return names;
}

QStringList Registry::keyNames() const
{
    QStringList names;
    if (!m_open)
        return names;
    const RegistryHive hive = RegistryHive::load(fileName());
    if (const RegistryKey *key = hive.find(splitPath(m_current)))
        for (const auto &k : key->keys)
            names << k->name;
    return names;
}

} // namespace qor
