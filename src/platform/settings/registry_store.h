#pragma once

#include <QString>
#include <QStringList>

namespace qor
{

// The two hives of the registry. Both hold the same key paths and value names; the
// machine hive is shared by every user of the computer, the user hive is private.
enum class RootKey { CurrentUser, LocalMachine };

// A key tree kept in a text file per hive (format in docs/registry.md).
//
// Key paths are separated by "\" as on the original platform ("Software\Brellix\QOR").
// A path with a leading "\" starts at the root of the hive; a path without one is relative
// to the open key (or to the root when no key is open). Empty path pieces are ignored, so
// "\Software\Brellix\QOR\Colors\" names the same key as "Software\Brellix\QOR\Colors".
// Key and value names compare without regard to letter case; the case they were created
// with is kept.
//
// Every call reads the hive file afresh and every change rewrites it atomically, so
// several Registry objects (and processes) see one another's changes. A change that
// cannot be saved raises qor::Exception naming the file.
class Registry
{
public:
    explicit Registry(RootKey root = RootKey::CurrentUser);

    RootKey rootKey() const { return m_root; }
    // Changing the root closes the open key.
    void setRootKey(RootKey root);

    // The file behind a hive: QOR_REGISTRY_USER / QOR_REGISTRY_MACHINE when set, otherwise
    // $XDG_CONFIG_HOME/brellix/registry.ini (default ~/.config/...) for the current user
    // and /etc/brellix/registry.ini for the machine.
    static QString hiveFile(RootKey root);
    QString fileName() const { return hiveFile(m_root); }

    // Opens a key for reading and writing. A missing key is created when `create` is true
    // (which writes the hive and may raise); otherwise the result is false.
    bool openKey(const QString &path, bool create);
    // Opens an existing key for reading only; false when it does not exist.
    bool openKeyReadOnly(const QString &path);
    void closeKey();
    bool hasOpenKey() const { return m_open; }
    // The open key's full path with its stored letter case, without a leading "\".
    QString currentPath() const { return m_current; }

    bool keyExists(const QString &path) const;
    bool valueExists(const QString &name) const;
    // A missing value reads as an empty text. A value of another type raises.
    QString readString(const QString &name) const;
    void writeString(const QString &name, const QString &value);
    // A missing value or a value of another type raises.
    int readInteger(const QString &name) const;
    void writeInteger(const QString &name, int value);
    // False when the value did not exist.
    bool deleteValue(const QString &name);
    // Deletes a key with everything below it; false when it did not exist.
    bool deleteKey(const QString &path);
    // Names of the open key's values and subkeys, in the order they were created.
    QStringList valueNames() const;
    QStringList keyNames() const;

private:
    QStringList resolve(const QString &path) const;
    void requireWritableKey() const;

    RootKey m_root;
    bool m_open = false;
    bool m_readOnly = false;
    QString m_current;
};

} // namespace qor
