#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qor
{

// One named value of a registry key: a text or a 32-bit integer.
struct RegistryValue {
    enum class Type { String, Integer };
    QString name;
    Type type = Type::String;
    QString text;
    int number = 0;
};

// A registry key with its values and subkeys, both kept in creation order.
struct RegistryKey {
    QString name;
    QList<RegistryValue> values;
    std::vector<std::unique_ptr<RegistryKey>> keys;

    RegistryKey *child(const QString &name) const;
    RegistryKey &addChild(const QString &name);
    RegistryValue *value(const QString &name);
    const RegistryValue *value(const QString &name) const;
    bool removeValue(const QString &name);
    bool removeChild(const QString &name);
};

// The whole key tree of one hive file, read and written in one go.
class RegistryHive
{
public:
    // A missing or unreadable file gives an empty tree. Lines that cannot be read are
    // skipped and counted, so a later save can refuse to drop them.
    static RegistryHive load(const QString &fileName);
    // Writes the tree atomically; raises qor::Exception naming the file on any failure,
    // including a file that had unreadable lines when it was loaded.
    void save(const QString &fileName) const;

    // Null when a key of the path is missing. An empty path is the root.
    RegistryKey *find(const QStringList &path) const;
    RegistryKey &create(const QStringList &path);
    bool remove(const QStringList &path);
    // The path with the letter case the keys were stored with.
    QStringList storedPath(const QStringList &path) const;

    QString toText() const;
    int unreadableLine() const { return m_unreadableLine; }

private:
    std::unique_ptr<RegistryKey> m_root = std::make_unique<RegistryKey>();
    int m_unreadableLine = 0;
};

} // namespace qor
