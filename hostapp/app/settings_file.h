#pragma once

#include <QList>
#include <QString>

namespace qor::hostapp
{

// The host's own settings file: "[Section]" lines, "Key=Value" lines, and comment lines
// starting with ";" or "#". Values are taken verbatim after the first "=" (no quoting, no list
// splitting), so connection strings with ";" and "," survive intact. Section and key names
// are matched without regard to letter case. The file is UTF-8.
class SettingsFile
{
public:
    // An absent file reads as empty; an unreadable existing one raises qor::Exception.
    static SettingsFile load(const QString &path);
    static SettingsFile parse(const QString &text);

    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key,
                  const QString &fallback = QString()) const;

private:
    struct Entry {
        QString section;
        QString key;
        QString value;
    };
    QList<Entry> m_entries;
};

} // namespace qor::hostapp
