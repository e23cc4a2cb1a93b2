/*
 * Keeps a settings text in memory as blocks of raw lines, so reading and editing preserve
 * comments, blank lines and layout. MemIniFile parses text with setText into m_blocks: block 0
 * holds everything before the first section header, and each later block holds one header and its
 * lines. Entries carry a parsed key and value beside their raw text, and text() rebuilds the file
 * from the raw lines. Lookups compare names without regard to case and take the first match in
 * file order. IniFile works on the MemIniFile that current() returns: its reads strip matching
 * quotes, and each write changes a copy and saves it with updateFile.
 */
#include "platform/settings/ini_file.h"

#include "platform/core/exceptions.h"
#include "platform/core/text_format.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace qor
{

namespace
{

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int toInteger(const QString &text, int defaultValue)
{
    return strToIntDef(text, defaultValue);
}

bool toBool(const QString &text, bool defaultValue)
{
    // "TRUE" and "false" are matched by word; otherwise any integer counts, so "2" gives true, "0"
    // false, and "yes" the default.
    if (sameName(text, QStringLiteral("true")))
        return true;
    if (sameName(text, QStringLiteral("false")))
        return false;
    int number = 0;
    if (tryStrToInt(text, number))
        return number != 0;
    return defaultValue;
}

QString decodeSettingsText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8); // skips a byte-order mark
    QString text = utf8.decode(bytes);
    // Any invalid UTF-8 sequence makes the whole byte array be decoded again as Big5.
    if (!utf8.hasError())
        return text;
    QStringDecoder big5("Big5");
    return big5.decode(bytes);
}

bool hasLineBreak(const QString &s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

void checkWritable(const QString &section, const QString &key, const QString &value)
{
    // Rejects names and values that could not be read back as written. A key holding '=' would
    // split at that character, a section name holding ']' would end its header early, and a key
    // starting with ';', '#' or '[' would read as a comment or a header.
    const QString name = section.trimmed();
    const QString k = key.trimmed();
    QString problem;
    // Emptiness is judged on the trimmed name, but line breaks and ']' are looked for in the text
    // as given.
    if (name.isEmpty() || hasLineBreak(section) || section.contains(QLatin1Char(']')))
        problem = QStringLiteral("section name");
    else if (k.isEmpty() || hasLineBreak(key) || key.contains(QLatin1Char('=')) ||
             k.startsWith(QLatin1Char('[')) || k.startsWith(QLatin1Char(';')) ||
             k.startsWith(QLatin1Char('#')))
        problem = QStringLiteral("key");
    else if (hasLineBreak(value))
        problem = QStringLiteral("value");
    if (!problem.isEmpty())
        throw Exception(
            QStringLiteral("Invalid settings %1 in [%2] %3").arg(problem, section, key));
}

QString unquoted(const QString &value)
{
    // Only a matching pair is removed: "\"abc\"" gives abc, while "'abc\"" and a lone "\"" stay
    // unchanged.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

// ---------------------------------------------------------------------------------------
// MemIniFile

MemIniFile::MemIniFile(const QString &fileName) : m_fileName(fileName)
{
    // Loading in the constructor means a missing file gives an empty store rather than an error.
    load();
}

MemIniFile MemIniFile::fromText(const QString &text)
{
    MemIniFile store;
    store.setText(text);
    return store;
}

void MemIniFile::rename(const QString &fileName, bool reload)
{
    m_fileName = fileName;
    if (reload)
        load();
}

void MemIniFile::load()
{
    QFile file(m_fileName);
    // Both an empty file name and a file that cannot be opened give a cleared store without an
    // exception.
    if (m_fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        clear();
        return;
    }
    setText(decodeSettingsText(file.readAll()));
}

void MemIniFile::clear()
{
    // m_blocks always holds at least block 0; setText relies on this when it appends to the last
    // block.
    m_blocks = {Block()};
    m_crlf = false;
}

void MemIniFile::setText(const QString &text)
{
    clear();
    // A single "\r\n" anywhere makes text() use CRLF for every line.
    m_crlf = text.contains(QLatin1String("\r\n"));
    for (const QString &raw : splitLines(text)) {
        const QString t = raw.trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            const qsizetype close = t.indexOf(QLatin1Char(']'));
            // close > 0 also accepts "[]", giving a section with an empty name. Text after ']' is
            // ignored for the name but kept in the raw header, so "[Main] ; note" is section Main.
            // A '[' line without ']' falls through as an ordinary line.
            if (close > 0) {
                m_blocks.append(Block{t.mid(1, close - 1).trimmed(), raw, {}});
                continue;
            }
        }
        Line line{raw, {}, {}};
        // Entries before the first section are kept as text but never read.
        const bool comment =
            t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
        const qsizetype eq = t.indexOf(QLatin1Char('='));
        // eq > 0 keeps a line such as "=x", with an empty key, from becoming an entry.
        if (m_blocks.size() > 1 && !comment && eq > 0) {
            line.key = t.left(eq).trimmed();
            line.value = t.mid(eq + 1).trimmed();
        }
        m_blocks.last().lines.append(line);
    }
}

QString MemIniFile::text() const
{
    const QString lineBreak = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString out;
    for (qsizetype b = 0; b < m_blocks.size(); ++b) {
        const Block &block = m_blocks.at(b);
        // Block 0 has no header. A block created by writeString has an empty header and gets
        // "[name]" built from its name. Every line, the last included, is followed by a line
        // break.
        if (b > 0)
            out += (block.header.isEmpty() ? QLatin1Char('[') + block.name + QLatin1Char(']')
                                           : block.header) +
                   lineBreak;
        for (const Line &line : block.lines)
            out += line.raw + lineBreak;
    }
    return out;
}

QStringList MemIniFile::sections() const
{
    QStringList names;
    // A section split across several blocks is listed once, under the spelling of its first block.
    for (qsizetype b = 1; b < m_blocks.size(); ++b) {
        const QString &name = m_blocks.at(b).name;
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    return names;
}

bool MemIniFile::sectionExists(const QString &section) const
{
    return sections().contains(section.trimmed(), Qt::CaseInsensitive);
}

const MemIniFile::Line *MemIniFile::findEntry(const QString &section, const QString &key) const
{
    const QString s = section.trimmed();
    const QString k = key.trimmed();
    for (qsizetype b = 1; b < m_blocks.size(); ++b) {
        const Block &block = m_blocks.at(b);
        if (!sameName(block.name, s))
            continue;
        for (const Line &line : block.lines) {
            // With "a=1" and later "A=2" in the same section, or in a repeated block of it, the
            // first line found is the one read and rewritten.
            if (line.isEntry() && sameName(line.key, k))
                return &line;
        }
    }
    return nullptr;
}

MemIniFile::Line *MemIniFile::findEntry(const QString &section, const QString &key)
{
    // The const search is reused here; the object this call works on is itself non-const.
    return const_cast<Line *>(std::as_const(*this).findEntry(section, key));
}

bool MemIniFile::valueExists(const QString &section, const QString &key) const
{
    return findEntry(section, key) != nullptr;
}

QString MemIniFile::readString(const QString &section, const QString &key,
                               const QString &defaultValue) const
{
    const Line *line = findEntry(section, key);
    return line ? line->value : defaultValue;
}

int MemIniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const Line *line = findEntry(section, key);
    return line ? toInteger(line->value, defaultValue) : defaultValue;
}

bool MemIniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    const Line *line = findEntry(section, key);
    return line ? toBool(line->value, defaultValue) : defaultValue;
}

IniPairs MemIniFile::entries(const QString &section) const
{
    IniPairs pairs;
    const QString s = section.trimmed();
    QStringList seen;
    for (qsizetype b = 1; b < m_blocks.size(); ++b) {
        const Block &block = m_blocks.at(b);
        if (!sameName(block.name, s))
            continue;
        for (const Line &line : block.lines) {
            // The first occurrence of a key wins, matching what findEntry returns for reads.
            if (!line.isEntry() || seen.contains(line.key, Qt::CaseInsensitive))
                continue;
            seen.append(line.key);
            pairs.append({line.key, line.value});
        }
    }
    return pairs;
}

QStringList MemIniFile::readSection(const QString &section) const
{
    QStringList keys;
    for (const auto &[key, value] : entries(section))
        keys.append(key);
    return keys;
}

QStringList MemIniFile::readSectionValues(const QString &section) const
{
    QStringList lines;
    for (const auto &[key, value] : entries(section))
        lines.append(key + QLatin1Char('=') + value);
    return lines;
}

void MemIniFile::readSection(const QString &section, StringList &target) const
{
    target.clear();
    for (const QString &key : readSection(section))
        target.add(key);
}

void MemIniFile::readSectionValues(const QString &section, StringList &target) const
{
    target.clear();
    for (const QString &line : readSectionValues(section))
        target.add(line);
}

IniPairs MemIniFile::sectionPairs(const QString &section) const
{
    return entries(section);
}

void MemIniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    checkWritable(section, key, value);
    const QString k = key.trimmed();
    const QString v = value.trimmed();
    // The existing line is rebuilt as "key=value" with the stored key spelling; its spacing and
    // any trailing text are lost.
    if (Line *line = findEntry(section, key)) {
        line->value = v;
        line->raw = line->key + QLatin1Char('=') + v;
        return;
    }
    const QString s = section.trimmed();
    Block *target = nullptr;
    for (qsizetype b = 1; b < m_blocks.size() && !target; ++b) {
        if (sameName(m_blocks.at(b).name, s))
            target = &m_blocks[b];
    }
    if (!target) {
        // The empty header makes text() write "[section]" for this new block at the end of the
        // file.
        m_blocks.append(Block{s, {}, {}});
        target = &m_blocks.last();
    }
    // A new key goes before the blank lines that separate the section from the next one.
    qsizetype at = target->lines.size();
    // With lines "a=1", "", "" the search stops at index 1, so the new key follows "a=1" and the
    // blank lines stay after it.
    while (at > 0 && target->lines.at(at - 1).raw.trimmed().isEmpty())
        --at;
    target->lines.insert(at, Line{k + QLatin1Char('=') + v, k, v});
}

void MemIniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void MemIniFile::writeBool(const QString &section, const QString &key, bool value)
{
    // 1 and 0 are read back as true and false by toBool.
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void MemIniFile::deleteKey(const QString &section, const QString &key)
{
    const QString s = section.trimmed();
    const QString k = key.trimmed();
    // Every matching entry in every block of that name is removed, whereas reads see only the
    // first.
    for (qsizetype b = 1; b < m_blocks.size(); ++b) {
        Block &block = m_blocks[b];
        if (sameName(block.name, s))
            block.lines.removeIf(
                [&k](const Line &line) { return line.isEntry() && sameName(line.key, k); });
    }
}

void MemIniFile::eraseSection(const QString &section)
{
    const QString s = section.trimmed();
    // Walking backwards keeps removeAt from shifting blocks not yet visited.
    for (qsizetype b = m_blocks.size() - 1; b >= 1; --b) {
        if (sameName(m_blocks.at(b).name, s))
            m_blocks.removeAt(b);
    }
}

void MemIniFile::updateFile() const
{
    if (m_fileName.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves the old file in place. The text is always written as UTF-8, even when it was loaded
    // as Big5.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(text().toUtf8()) < 0 || !file.commit())
        throw Exception(QStringLiteral("Cannot write the settings file %1: %2")
                            .arg(m_fileName, file.errorString()));
}

// ---------------------------------------------------------------------------------------
// IniFile

QStringList IniFile::sections() const
{
    return current().sections();
}

bool IniFile::sectionExists(const QString &section) const
{
    return current().sectionExists(section);
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return current().valueExists(section, key);
}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    const MemIniFile store = current();
    if (!store.valueExists(section, key))
        return defaultValue;
    // valueExists is checked first, so a missing key returns the default unchanged, while a
    // present value loses one pair of matching quotes.
    return unquoted(store.readString(section, key, defaultValue));
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    // Going through readString strips quotes first, so a stored "\"42\"" reads as 42.
    return valueExists(section, key) ? toInteger(readString(section, key, {}), defaultValue)
                                     : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return valueExists(section, key) ? toBool(readString(section, key, {}), defaultValue)
                                     : defaultValue;
}

QStringList IniFile::readSection(const QString &section) const
{
    return current().readSection(section);
}

QStringList IniFile::readSectionValues(const QString &section) const
{
    return current().readSectionValues(section);
}

void IniFile::readSection(const QString &section, StringList &target) const
{
    current().readSection(section, target);
}

void IniFile::readSectionValues(const QString &section, StringList &target) const
{
    current().readSectionValues(section, target);
}

IniPairs IniFile::sectionPairs(const QString &section) const
{
    return current().sectionPairs(section);
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // Each write saves the whole text back, so an unchanged file is rewritten too.
    MemIniFile store = current();
    store.writeString(section, key, value);
    store.updateFile();
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    MemIniFile store = current();
    store.writeInteger(section, key, value);
    store.updateFile();
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    MemIniFile store = current();
    store.writeBool(section, key, value);
    store.updateFile();
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    MemIniFile store = current();
    // Returning early means the file is neither rewritten nor created when there is nothing to
    // delete.
    if (!store.valueExists(section, key))
        return; // nothing to change: leave the file untouched
    store.deleteKey(section, key);
    store.updateFile();
}

void IniFile::eraseSection(const QString &section)
{
    MemIniFile store = current();
    // A missing section likewise leaves the file untouched.
    if (!store.sectionExists(section))
        return;
    store.eraseSection(section);
    store.updateFile();
}

} // namespace qor
