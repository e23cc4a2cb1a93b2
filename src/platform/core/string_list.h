#pragma once

#include "platform/core/exceptions.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qor
{

// A line index outside the list (reading, changing or removing a line that is not there).
class EStringListError : public Exception
{
public:
    using Exception::Exception;
};

// The platform's string list: ordered lines, each with an optional object (any value: a
// widget pointer, a nested list, ...). Lines of the form "Name=Value" can be read and written
// by name. Name lookups and sorting ignore case unless the list is made case-sensitive.
//
// assign(), setText() and clear() are the replace-everything operations; they are virtual so
// that a derived list can react to a whole new content (it calls the base first and then sees
// the complete new lines). Single-line changes are not virtual and never call them.
class StringList
{
public:
    StringList() = default;
    StringList(std::initializer_list<QString> lines);
    StringList(const StringList &other) = default;
    StringList &operator=(const StringList &other) = default;
    virtual ~StringList() = default;

    static StringList fromQStringList(const QStringList &lines);
    QStringList toQStringList() const { return m_lines; }

    // Replace-everything operations.
    virtual void assign(const StringList &source);
    virtual void setText(const QString &text);
    virtual void clear();

    // Every line followed by a line feed ("a\nb\n"); an empty list gives "".
    QString text() const;

    int count() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    const QString &at(int index) const;
    const QString &operator[](int index) const { return at(index); }
    void set(int index, const QString &line);

    // Returns the index of the new line.
    int add(const QString &line);
    int addObject(const QString &line, const QVariant &object);
    void addStrings(const StringList &source);
    void insert(int index, const QString &line);
    void insertObject(int index, const QString &line, const QVariant &object);
    void removeAt(int index);
    void move(int from, int to);

    QVariant object(int index) const;
    void setObject(int index, const QVariant &object);
    // Index of the first line carrying an object equal to the one given, or -1.
    int indexOfObject(const QVariant &object) const;

    // Index of the first line equal to text (case rule of the list), or -1.
    int indexOf(const QString &line) const;
    bool contains(const QString &line) const { return indexOf(line) >= 0; }

    // "Name=Value" lines: the name is the text before the first "=", the value all after it.
    // A line without "=" has an empty name and value.
    QString name(int index) const;
    QString valueFromIndex(int index) const;
    int indexOfName(const QString &name) const;
    QString value(const QString &name) const;
    // Changes the first line with that name, or adds "name=value". An empty value removes
    // the line, as callers of the platform list expect.
    void setValue(const QString &name, const QString &value);

    // Joined lines; an item containing the delimiter, the quote character, a blank or a
    // control character is quoted (quotes inside doubled).
    QString delimitedText(QChar delimiter = QLatin1Char(','),
                          QChar quoteChar = QLatin1Char('"')) const;
    // Replaces the lines (non-virtual: a list that reacts to new content is not told).
    // Unless strict, unquoted blanks separate items as the delimiter does.
    void setDelimitedText(const QString &text, QChar delimiter = QLatin1Char(','),
                          QChar quoteChar = QLatin1Char('"'), bool strictDelimiter = false);
    QString commaText() const { return delimitedText(QLatin1Char(','), QLatin1Char('"')); }
    void setCommaText(const QString &text)
    {
        setDelimitedText(text, QLatin1Char(','), QLatin1Char('"'), false);
    }

    // Stable sort by the case rule of the list; objects move with their lines.
    void sort();

    bool caseSensitive() const { return m_caseSensitive; }
    void setCaseSensitive(bool on) { m_caseSensitive = on; }

    QStringList::const_iterator begin() const { return m_lines.cbegin(); }
    QStringList::const_iterator end() const { return m_lines.cend(); }

    // Same lines and objects (the case rule is not compared).
    bool operator==(const StringList &other) const;

protected:
    // Replaces lines and objects without calling the virtual operations.
    void replaceContent(const QStringList &lines, const QList<QVariant> &objects);
    void checkIndex(int index) const;

private:
    Qt::CaseSensitivity caseRule() const
    {
        return m_caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    }

    QStringList m_lines;
    QList<QVariant> m_objects; // parallel to m_lines
    bool m_caseSensitive = false;
};

// Splits text into lines on CR LF, LF or CR; a final line break adds no empty line.
QStringList splitLines(const QString &text);

} // namespace qor
