/*
 * Stores a tree of registry keys and typed values in a line-based text file, and reads it back.
 * Each key is written as a "[path]" header with backslash-separated names, followed by one
 * quoted-name "=" line per value: either a quoted, backslash-escaped text or "dword:" with eight
 * hex digits. Loading rebuilds the tree through create(), so repeated headers merge into one key.
 * Lines that cannot be parsed are skipped, but the first one's number is kept so that save()
 * refuses to overwrite the file and silently drop them. Name lookups along the tree ignore letter
 * case, and the first match wins.
 */
#include "platform/settings/registry_hive.h"

#include "platform/core/exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace qor
{

namespace
{

// Key and value names are compared without regard to letter case.
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Escapes the characters that unquote() decodes, so a name or text always stays on one line; for
// example a\b"c becomes "a\\b\"c".
QString quoted(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            out += c;
        }
    }
    return out + QLatin1Char('"');
}

// Reads a quoted text starting at `pos`; on success `pos` is just past the closing quote.
bool unquote(const QString &line, qsizetype &pos, QString &out)
{
    // Fails unless a quote opens at pos; callers rely on this to reject lines in the wrong shape.
    if (pos >= line.size() || line[pos] != QLatin1Char('"'))
        return false;
    out.clear();
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line[pos];
        if (c == QLatin1Char('"')) {
            ++pos;
            return true;
        }
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        // A backslash at the very end of the line has nothing to escape, so the text is
        // unterminated.
        if (++pos >= line.size())
            return false;
        switch (line[pos].unicode()) {
        case '\\':
            out += QLatin1Char('\\');
            break;
        case '"':
            out += QLatin1Char('"');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        // Any escape that quoted() does not produce makes the whole line unreadable.
        default:
            return false;
        }
    }
    // The line ended before a closing quote.
    return false;
}

bool parseValue(const QString &line, RegistryValue &value)
{
    qsizetype pos = 0;
    if (!unquote(line, pos, value.name))
        return false;
    if (pos >= line.size() || line[pos] != QLatin1Char('='))
        return false;
    ++pos;
    // An integer needs exactly eight hex digits after "dword:"; "dword:0000002a" gives 42, and
    // "dword:ffffffff" gives -1 after the cast to int.
    if (line.mid(pos).startsWith(QLatin1String("dword:"))) {
        const QString digits = line.mid(pos + 6);
        bool ok = false;
        const uint number = digits.toUInt(&ok, 16);
        if (!ok || digits.size() != 8)
            return false;
        value.type = RegistryValue::Type::Integer;
        value.number = static_cast<int>(number);
        return true;
    }
    value.type = RegistryValue::Type::String;
    // Anything else must be one quoted text that runs to the end of the line, with nothing after
    // it.
    return unquote(line, pos, value.text) && pos == line.size();
}

void writeKey(const RegistryKey &key, const QString &path, QString &out)
{
    // An empty path gives "[]"; load() turns that header into an empty path list, which create()
    // maps to the root.
    out += QLatin1Char('[') + path + QStringLiteral("]\n");
    for (const RegistryValue &v : key.values) {
        out += quoted(v.name) + QLatin1Char('=');
        if (v.type == RegistryValue::Type::Integer)
            out += QStringLiteral("dword:%1")
                       .arg(static_cast<uint>(v.number), 8, 16, QLatin1Char('0'));
        else
            out += quoted(v.text);
        out += QLatin1Char('\n');
    }
    for (const auto &k : key.keys) {
        out += QLatin1Char('\n');
        // Child paths build on the parent's path, so a deep key is written as A\B\C under its own
        // header, after a blank line.
        writeKey(*k, path.isEmpty() ? k->name : path + QLatin1Char('\\') + k->name, out);
    }
}

} // namespace

RegistryKey *RegistryKey::child(const QString &childName) const
{
    for (const auto &k : keys)
        if (sameName(k->name, childName))
            return k.get();
    return nullptr;
}

RegistryKey &RegistryKey::addChild(const QString &childName)
{
    // Does not check for an existing name; callers use child() first to avoid duplicates.
    keys.push_back(std::make_unique<RegistryKey>());
    keys.back()->name = childName;
    return *keys.back();
}

RegistryValue *RegistryKey::value(const QString &valueName)
{
    for (RegistryValue &v : values)
        if (sameName(v.name, valueName))
            return &v;
    return nullptr;
}

const RegistryValue *RegistryKey::value(const QString &valueName) const
{
    for (const RegistryValue &v : values)
        if (sameName(v.name, valueName))
            return &v;
    return nullptr;
}

bool RegistryKey::removeValue(const QString &valueName)
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (sameName(values[i].name, valueName)) {
            // Only the first matching value is removed.
            values.removeAt(i);
            return true;
        }
    }
    return false;
}

bool RegistryKey::removeChild(const QString &childName)
{
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (sameName((*it)->name, childName)) {
            keys.erase(it);
            return true;
        }
    }
    return false;
}

RegistryHive RegistryHive::load(const QString &fileName)
{
    RegistryHive hive;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return hive;
    // Each line is decoded on its own, so one bad line does not spoil the rest; a trailing CR is
    // removed afterwards so that CR LF files read the same.
    const QList<QByteArray> lines = file.readAll().split('\n');
    RegistryKey *key = nullptr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A line that is not UTF-8 would come back from a save with its bytes replaced:
        // it counts as unreadable, so the save refuses instead.
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString line = utf8(lines[i]);
        if (utf8.hasError()) {
            // Only the first bad line's 1-based number is kept, for the error message in save().
            if (hive.m_unreadableLine == 0)
                hive.m_unreadableLine = static_cast<int>(i + 1);
            continue;
        }
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) ||
            trimmed.startsWith(QLatin1Char('#')))
            continue;
        // The header test uses the untrimmed line, so a header needs its brackets at the very
        // start and end; a value line with leading spaces fails parseValue() and counts as
        // unreadable.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            key = &hive.create(
                line.mid(1, line.size() - 2).split(QLatin1Char('\\'), Qt::SkipEmptyParts));
            continue;
        }
        RegistryValue value;
        // A value before any header has no key to belong to.
        if (key == nullptr || !parseValue(line, value)) {
            if (hive.m_unreadableLine == 0)
                hive.m_unreadableLine = static_cast<int>(i + 1);
            continue;
        }
        // If the same name appears twice within a key, the later line replaces the earlier one.
        if (RegistryValue *existing = key->value(value.name))
            *existing = value;
        else
            key->values.append(value);
    }
    return hive;
}

void RegistryHive::save(const QString &fileName) const
{
    if (m_unreadableLine > 0)
        throw Exception(QStringLiteral("The registry file \"%1\" cannot be read at line %2; "
                                       "correct or remove that line before changing settings.")
                            .arg(fileName)
                            .arg(m_unreadableLine));
    const QFileInfo info(fileName);
    const auto fail = [&](const QString &reason) {
        throw Exception(
            QStringLiteral("The registry file \"%1\" cannot be written: %2").arg(fileName, reason));
    };
    // QSaveFile writes to a temporary file and renames it over the target only on commit(), so a
    // failed write leaves the old file intact.
    if (!QDir().mkpath(info.absolutePath()))
        fail(QStringLiteral("its folder cannot be created"));
    // Replacing the file through a new one would get round a read-only file, so its
    // protection is honoured here.
    if (info.exists() && !info.isWritable())
        fail(QStringLiteral("the file is read-only"));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    file.write(toText().toUtf8());
    if (!file.commit())
        fail(file.errorString());
}

QString RegistryHive::toText() const
{
    QString out = QStringLiteral("; Brellix registry hive, UTF-8\n");
    if (!m_root->values.isEmpty()) {
        out += QLatin1Char('\n');
        QString rootOnly;
        // A copy that holds only the root's values, so the root's subkeys are not written here as
        // well as in the loop below.
        RegistryKey bare;
        bare.values = m_root->values;
        writeKey(bare, QString(), rootOnly);
        out += rootOnly;
    }
    for (const auto &k : m_root->keys) {
        out += QLatin1Char('\n');
        writeKey(*k, k->name, out);
    }
    return out;
}

RegistryKey *RegistryHive::find(const QStringList &path) const
{
    // With an empty path the loop does not run and the root is returned.
    RegistryKey *key = m_root.get();
    for (const QString &piece : path) {
        key = key->child(piece);
        if (key == nullptr)
            return nullptr;
    }
    return key;
}

RegistryKey &RegistryHive::create(const QStringList &path)
{
    RegistryKey *key = m_root.get();
    for (const QString &piece : path) {
        RegistryKey *next = key->child(piece);
        // Existing keys keep their stored case; missing ones are added with the case given in the
        // path.
        key = next != nullptr ? next : &key->addChild(piece);
    }
    return *key;
}

bool RegistryHive::remove(const QStringList &path)
{
    // The root has no parent, so it cannot be removed.
    if (path.isEmpty())
        return false;
    RegistryKey *parent = find(path.first(path.size() - 1));
    return parent != nullptr && parent->removeChild(path.last());
}

QStringList RegistryHive::storedPath(const QStringList &path) const
{
    QStringList stored;
    const RegistryKey *key = m_root.get();
    for (const QString &piece : path) {
        key = key != nullptr ? key->child(piece) : nullptr;
        // Once a key is missing, the remaining pieces keep the caller's case; with stored
        // "Software\App", the path software\app\new gives Software\App\new.
        stored << (key != nullptr ? key->name : piece);
    }
    return stored;
}

} // namespace qor
