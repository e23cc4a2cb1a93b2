#pragma once

#include "platform/core/string_list.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace qor
{

using IniPairs = QList<std::pair<QString, QString>>;

// An INI store held in memory: "[Section]" headers and "key=value" entries, kept in file
// order. Section and key lookups ignore case; keys and values are trimmed; lines starting
// with ";" or "#", blank lines, lines without "=" and entries before the first section are
// not entries (they are kept as they are when the file is written back). When a key occurs
// twice in a section the first one is read and written.
//
// Files are read as UTF-8 (a byte-order mark is skipped); a file that is not valid UTF-8 is
// read as Big5 (code page 950), as installed settings files may still be. updateFile()
// always writes UTF-8, keeping the file's line breaks (CR LF or LF).
class MemIniFile
{
public:
    // Loads the file when it exists; a missing file gives an empty store.
    explicit MemIniFile(const QString &fileName = QString());
    static MemIniFile fromText(const QString &text);

    QString fileName() const { return m_fileName; }
    // Changes the file written by updateFile(); reload reads the new file (or empties the
    // store when it is missing).
    void rename(const QString &fileName, bool reload);

    void setText(const QString &text);
    QString text() const;
    void clear();

    QStringList sections() const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;

    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue) const;
    // Decimal or hexadecimal ("$FF", "0xFF"); the default for a missing or non-numeric value.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // "0" and "False" are false, any other integer and "True" are true (letter case ignored);
    // anything else gives the default.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    // Keys of the section, in file order.
    QStringList readSection(const QString &section) const;
    // "key=value" lines of the section, in file order; the value is all after the first "=".
    QStringList readSectionValues(const QString &section) const;
    // The same into a string list (cleared first).
    void readSection(const QString &section, StringList &target) const;
    void readSectionValues(const QString &section, StringList &target) const;
    IniPairs sectionPairs(const QString &section) const;

    // Writes change the store only; updateFile() saves it. A section, key or value that
    // would break the file's line structure (a line break, a "]" in a section name, a "=" in
    // a key, a key starting with "[", ";" or "#") is refused with an Exception.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    void deleteKey(const QString &section, const QString &key);
    void eraseSection(const QString &section);

    // Saves the store to fileName() (UTF-8). Raises Exception when the file cannot be
    // written; does nothing for a store without a file name.
    void updateFile() const;

private:
    struct Line {
        QString raw; // the text as read; rewritten from key and value once changed
        QString key; // empty for a line that is not an entry
        QString value;
        bool isEntry() const { return !key.isEmpty(); }
    };
    struct Block {
        QString name;   // empty for the lines before the first section
        QString header; // the header line as read, or empty for a new section
        QList<Line> lines;
    };

    void load();
    const Line *findEntry(const QString &section, const QString &key) const;
    Line *findEntry(const QString &section, const QString &key);
    IniPairs entries(const QString &section) const;

    QString m_fileName;
    QList<Block> m_blocks; // the first block holds the lines before any section
    bool m_crlf = false;
};

// An INI file on disk with the reading API of MemIniFile: every read opens the file as it is
// now, every write changes the file at once. Missing files and sections read as empty.
// Like the operating system's own profile reader, readString() (and readInteger/readBool)
// drop one pair of quotes ('...' or "...") around a value.
class IniFile
{
public:
    explicit IniFile(const QString &fileName) : m_fileName(fileName) {}

    QString fileName() const { return m_fileName; }

    QStringList sections() const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;
    QStringList readSection(const QString &section) const;
    QStringList readSectionValues(const QString &section) const;
    void readSection(const QString &section, StringList &target) const;
    void readSectionValues(const QString &section, StringList &target) const;
    IniPairs sectionPairs(const QString &section) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    void deleteKey(const QString &section, const QString &key);
    void eraseSection(const QString &section);

private:
    MemIniFile current() const { return MemIniFile(m_fileName); }

    QString m_fileName;
};

} // namespace qor
