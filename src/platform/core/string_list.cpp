/*
 * Holds a list of lines and a parallel list of QVariant objects, and every member keeps the two
 * the same length and order. Changes to the whole content go through replaceContent, which pads
 * the objects, and single-line edits touch both lists together. On top of that it reads lines as
 * name=value pairs, writes and parses delimited text with doubled quotes, and sorts through an
 * index permutation so objects follow their lines. Bad indexes raise EStringListError through
 * checkIndex.
 */
#include "platform/core/string_list.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace qor
{

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // A "\r\n" pair is one break, and a break at the very end adds no empty line, so "a\r\nb\n"
    // gives "a","b" while "a\n\nb" keeps the empty middle line. Empty text gives no lines.
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

StringList::StringList(std::initializer_list<QString> lines)
    : m_lines(lines), m_objects(m_lines.size())
{
}

StringList StringList::fromQStringList(const QStringList &lines)
{
    StringList list;
    list.replaceContent(lines, QList<QVariant>(lines.size()));
    return list;
}

void StringList::assign(const StringList &source)
{
    if (&source == this)
        return;
    replaceContent(source.m_lines, source.m_objects);
}

void StringList::setText(const QString &text)
{
    const QStringList lines = splitLines(text);
    replaceContent(lines, QList<QVariant>(lines.size()));
}

void StringList::clear()
{
    replaceContent({}, {});
}

void StringList::replaceContent(const QStringList &lines, const QList<QVariant> &objects)
{
    m_lines = lines;
    m_objects = objects;
    // Pads missing objects with invalid variants, or cuts extra ones, so both lists stay the same
    // length.
    m_objects.resize(m_lines.size());
}

QString StringList::text() const
{
    QString result;
    // Every line ends with "\n", the last one included, so ["a","b"] gives "a\nb\n", which setText
    // reads back as the same two lines; an empty list gives an empty text.
    for (const QString &line : m_lines) {
        result += line;
        result += QLatin1Char('\n');
    }
    return result;
}

void StringList::checkIndex(int index) const
{
    if (index < 0 || index >= count())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

const QString &StringList::at(int index) const
{
    checkIndex(index);
    return m_lines.at(index);
}

void StringList::set(int index, const QString &line)
{
    checkIndex(index);
    m_lines[index] = line;
}

int StringList::add(const QString &line)
{
    return addObject(line, QVariant());
}

int StringList::addObject(const QString &line, const QVariant &object)
{
    m_lines.append(line);
    m_objects.append(object);
    // Returns the new line's index, which is the last one.
    return count() - 1;
}

void StringList::addStrings(const StringList &source)
{
    const QStringList lines = source.m_lines; // source may be this list
    const QList<QVariant> objects = source.m_objects;
    m_lines += lines;
    m_objects += objects;
}

void StringList::insert(int index, const QString &line)
{
    insertObject(index, line, QVariant());
}

void StringList::insertObject(int index, const QString &line, const QVariant &object)
{
    // An index equal to count() is allowed and appends.
    if (index < 0 || index > count())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    m_lines.insert(index, line);
    m_objects.insert(index, object);
}

void StringList::removeAt(int index)
{
    checkIndex(index);
    m_lines.removeAt(index);
    m_objects.removeAt(index);
}

void StringList::move(int from, int to)
{
    // Both ends must be existing indexes, unlike insertObject's.
    checkIndex(from);
    checkIndex(to);
    m_lines.move(from, to);
    m_objects.move(from, to);
}

QVariant StringList::object(int index) const
{
    checkIndex(index);
    return m_objects.at(index);
}

void StringList::setObject(int index, const QVariant &object)
{
    checkIndex(index);
    m_objects[index] = object;
}

int StringList::indexOfObject(const QVariant &object) const
{
    // The first match by QVariant equality; -1 when there is none.
    return int(m_objects.indexOf(object));
}

int StringList::indexOf(const QString &line) const
{
    for (int i = 0; i < count(); ++i) {
        if (m_lines.at(i).compare(line, caseRule()) == 0)
            return i;
    }
    return -1;
}

QString StringList::name(int index) const
{
    const QString &line = at(index);
    // Splits at the first '=': "a=b=c" has name "a" and value "b=c", and a line without '=' has an
    // empty name and value.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.left(eq);
}

QString StringList::valueFromIndex(int index) const
{
    const QString &line = at(index);
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

int StringList::indexOfName(const QString &name) const
{
    for (int i = 0; i < count(); ++i) {
        const QString &line = m_lines.at(i);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines without '=' never match, and the name compares by caseRule() as in indexOf.
        if (eq >= 0 && QStringView(line).left(eq).compare(name, caseRule()) == 0)
            return i;
    }
    return -1;
}

QString StringList::value(const QString &name) const
{
    const int i = indexOfName(name);
    return i < 0 ? QString() : valueFromIndex(i);
}

void StringList::setValue(const QString &name, const QString &value)
{
    const int i = indexOfName(name);
    // An empty value removes the pair instead of storing "name="; replacing keeps the line's
    // position and object.
    if (value.isEmpty()) {
        if (i >= 0)
            removeAt(i);
        return;
    }
    const QString line = name + QLatin1Char('=') + value;
    if (i >= 0)
        m_lines[i] = line;
    else
        add(line);
}

QString StringList::delimitedText(QChar delimiter, QChar quoteChar) const
{
    if (count() == 1 && m_lines.first().isEmpty())
        return QString(2, quoteChar); // one empty line must not read back as no line
    QString result;
    for (int i = 0; i < count(); ++i) {
        const QString &item = m_lines.at(i);
        // Quotes items that hold the delimiter, the quote or any character up to space, doubling
        // inner quotes: with ',' and '"', the items a, b c and x"y give a,"b c","x""y". An empty
        // item is written as nothing, so ["a",""] gives "a,".
        const bool needsQuotes = std::any_of(item.cbegin(), item.cend(), [&](QChar c) {
            return c == delimiter || c == quoteChar || c.unicode() <= ' ';
        });
        if (i > 0)
            result += delimiter;
        if (needsQuotes) {
            QString quoted = item;
            quoted.replace(quoteChar, QString(2, quoteChar));
            result += quoteChar + quoted + quoteChar;
        } else {
            result += item;
        }
    }
    return result;
}

void StringList::setDelimitedText(const QString &text, QChar delimiter, QChar quoteChar,
                                  bool strictDelimiter)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Without strictDelimiter, spaces and control characters also end an item and are skipped
    // around delimiters, so an unquoted a b reads as two items; with it, only the delimiter
    // splits.
    auto isBlank = [&](qsizetype at) {
        return !strictDelimiter && at < n && text.at(at).unicode() <= ' ';
    };
    auto skipBlanks = [&] {
        while (isBlank(i))
            ++i;
    };

    skipBlanks();
    // Empty or all-blank text gives an empty list rather than one empty item.
    if (i >= n) {
        replaceContent({}, {});
        return;
    }
    while (true) {
        QString item;
        if (i < n && text.at(i) == quoteChar) {
            ++i;
            while (i < n) {
                if (text.at(i) == quoteChar) {
                    // A doubled quote inside quotes is one literal quote.
                    if (i + 1 < n && text.at(i + 1) == quoteChar) {
                        item += quoteChar;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
            // Text glued to a closing quote belongs to the same item.
            while (i < n && text.at(i) != delimiter && !isBlank(i))
                item += text.at(i++);
        } else {
            while (i < n && text.at(i) != delimiter && !isBlank(i))
                item += text.at(i++);
        }
        lines.append(item);
        skipBlanks();
        if (i >= n)
            break;
        if (text.at(i) == delimiter) {
            ++i;
            skipBlanks();
            if (i >= n) {
                lines.append(QString()); // "a," ends with an empty item
                break;
            }
        }
    }
    // Parsed lines get fresh empty objects.
    replaceContent(lines, QList<QVariant>(lines.size()));
}

void StringList::sort()
{
    std::vector<int> order(m_lines.size());
    std::iota(order.begin(), order.end(), 0);
    // stable_sort keeps lines that are equal under caseRule() in their old order, and sorting
    // indexes lets each object move with its line.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return m_lines.at(a).compare(m_lines.at(b), caseRule()) < 0;
    });
    QStringList lines;
    QList<QVariant> objects;
    lines.reserve(count());
    objects.reserve(count());
    for (int i : order) {
        lines.append(m_lines.at(i));
        objects.append(m_objects.at(i));
    }
    m_lines = lines;
    m_objects = objects;
}

bool StringList::operator==(const StringList &other) const
{
    // Two lists with the same lines but different objects are unequal.
    return m_lines == other.m_lines && m_objects == other.m_objects;
}

} // namespace qor
