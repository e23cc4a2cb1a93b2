/*
 * Reads the settings text line by line into a flat list of section, key and value entries.
 * contains and value then search that list linearly, matching section and key without regard to
 * letter case.
 */
#include "hostapp/app/settings_file.h"

#include "platform/core/exceptions.h"

#include <QFile>
#include <QStringConverter>
#include <QTextStream>

namespace qor::hostapp
{

SettingsFile SettingsFile::load(const QString &path)
{
    QFile file(path);
    // A missing file yields an empty object, so every value call on it returns its fallback.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Exception(
            QStringLiteral("Cannot read the settings file %1: %2").arg(path, file.errorString()));
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    return parse(in.readAll());
}

SettingsFile SettingsFile::parse(const QString &text)
{
    SettingsFile result;
    QString section;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Trimming also drops the "\r" of Windows line ends, since lines are split at "\n" only.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Example: "[ Db ]" sets the section to "Db" for the lines after it; keys before any
            // section line get an empty section.
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line without "=", or one starting with it such as "=x", has no key and is skipped.
        if (eq <= 0)
            continue;
        // Only the first "=" splits the line, so "Conn=Provider=SQLite;Data Source=a.db" keeps
        // "Provider=SQLite;Data Source=a.db" as its value.
        Entry entry{section, line.left(eq).trimmed(), line.mid(eq + 1).trimmed()};
        // A later line for the same key replaces the earlier one.
        bool replaced = false;
        for (Entry &existing : result.m_entries) {
            if (existing.section.compare(entry.section, Qt::CaseInsensitive) == 0 &&
                existing.key.compare(entry.key, Qt::CaseInsensitive) == 0) {
                // The entry keeps its first position and its first spelling of section and key;
                // only the value changes.
                existing.value = entry.value;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            result.m_entries.append(entry);
    }
    return result;
}

bool SettingsFile::contains(const QString &section, const QString &key) const
{
    for (const Entry &entry : m_entries) {
        if (entry.section.compare(section, Qt::CaseInsensitive) == 0 &&
            entry.key.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString SettingsFile::value(const QString &section, const QString &key,
                            const QString &fallback) const
{
    for (const Entry &entry : m_entries) {
        if (entry.section.compare(section, Qt::CaseInsensitive) == 0 &&
            entry.key.compare(key, Qt::CaseInsensitive) == 0)
            return entry.value;
    }
    return fallback;
}

} // namespace qor::hostapp
