/*
 * Serializes a RecordsetContent into recordset XML text: a Schema section describing each column,
 * then an rs:data section with one z:row per row. Rows are wrapped in rs:insert, rs:update or
 * rs:delete according to their status. writeRecordsetXml drives the pass. attributeNames first
 * fixes one attribute name per column, and that same list feeds writeColumn, which records the
 * real name when it differs, and RowWriter, which writes the values under those names. Every
 * column name and value text passes checkCharacters before it is written, so a character XML 1.0
 * cannot hold raises EDatabaseError instead of producing an unreadable text.
 */
#include "platform/core/exceptions.h"
#include "platform/recordset/recordset_content.h"
#include "platform/recordset/recordset_types.h"

#include <QSet>
#include <QXmlStreamWriter>

namespace qor
{

namespace
{

using namespace rowset;

// XML 1.0 cannot carry control characters other than tab, line feed and carriage return,
// nor unpaired surrogates; such a value would make the whole text unreadable.
void checkCharacters(const QString &text, const QString &what)
{
    // Walks UTF-16 code units. A valid surrogate pair is accepted as one character, and the extra
    // increment skips its low half. For example, a text ending in a lone high surrogate D83D fails
    // because the pair test finds no partner, and the message shows D83D.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // 0xFFFE and 0xFFFF fall outside this range and are refused; for the surrogate codes
        // inside it, the branches below decide.
        bool ok = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xFFFD);
        if (QChar::isHighSurrogate(c)) {
            ok = i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode());
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            ok = false;
        }
        // The code is printed as four zero-padded hex digits, so 0x1 appears as U+0001.
        if (!ok)
            throw EDatabaseError(QStringLiteral("%1 holds the character U+%2, which a recordset "
                                                "text cannot carry")
                                     .arg(what)
                                     .arg(int(c), 4, 16, QLatin1Char('0')));
    }
}

bool isNameStart(QChar c)
{
    // QChar::isLetter accepts letters of any script, not only ASCII.
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') ||
           c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_SpacingCombining;
}

// A name usable as an unprefixed attribute: no colon, not starting with "xml" (reserved,
// and "xmlns" would declare a namespace).
bool isPlainXmlName(const QString &name)
{
    // "xml" is matched without regard to case, so "XMLData" or "Xmlns" also gets an encoded name.
    if (name.isEmpty() || !isNameStart(name.at(0)) ||
        name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
        return false;
    return std::all_of(name.begin(), name.end(), isNameChar);
}

// Returns one attribute name per column, in column order. Plain names are reserved first so that
// an encoded name cannot collide with a later column's real name. With columns "id", "order date"
// and "c1", the second column tries "c1", finds it taken by the third column, and becomes "c1_".
QStringList attributeNames(const QList<RecordsetColumn> &columns)
{
    QSet<QString> taken;
    for (const auto &c : columns)
        if (isPlainXmlName(c.name))
            taken.insert(c.name);
    QStringList names;
    for (int i = 0; i < columns.size(); ++i) {
        const QString &name = columns.at(i).name;
        if (isPlainXmlName(name)) {
            names << name;
            continue;
        }
        // The index here is zero-based, while rs:number counts from one.
        QString encoded = QStringLiteral("c%1").arg(i);
        while (taken.contains(encoded))
            encoded += QLatin1Char('_');
        taken.insert(encoded);
        names << encoded;
    }
    return names;
}

QString flag(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// number is the one-based column number; it is written to rs:number and also names the column in
// the error message.
void writeColumn(QXmlStreamWriter &w, const RecordsetColumn &c, const QString &xmlName, int number)
{
    checkCharacters(c.name, QStringLiteral("The name of column %1").arg(number));
    const PersistedType type = persistedTypeOf(c);
    w.writeStartElement(SchemaNs, QStringLiteral("AttributeType"));
    w.writeAttribute(QStringLiteral("name"), xmlName);
    // rs:name carries the real column name only when the attribute name had to be encoded.
    if (xmlName != c.name)
        w.writeAttribute(RowsetNs, QStringLiteral("name"), c.name);
    w.writeAttribute(RowsetNs, QStringLiteral("number"), QString::number(number));
    if (!c.baseTable.isEmpty())
        w.writeAttribute(RowsetNs, QStringLiteral("basetable"), c.baseTable);
    if (!c.baseColumn.isEmpty())
        w.writeAttribute(RowsetNs, QStringLiteral("basecolumn"), c.baseColumn);
    // keyColumn is optional: when unset nothing is written, and when set its value is written
    // explicitly as true or false.
    if (c.keyColumn)
        w.writeAttribute(RowsetNs, QStringLiteral("keycolumn"), flag(*c.keyColumn));
    // autoincrement, fixedlength and long are written only when true; an absent attribute means
    // false.
    if (c.autoIncrement)
        w.writeAttribute(RowsetNs, QStringLiteral("autoincrement"), flag(true));

    // datatype is an empty child of AttributeType; the attributes below attach to it until the
    // next element or end call.
    w.writeEmptyElement(SchemaNs, QStringLiteral("datatype"));
    w.writeAttribute(DataTypeNs, QStringLiteral("type"), type.dtType);
    if (!type.dbType.isEmpty())
        w.writeAttribute(RowsetNs, QStringLiteral("dbtype"), type.dbType);
    if (c.size > 0)
        w.writeAttribute(DataTypeNs, QStringLiteral("maxLength"), QString::number(c.size));
    if (c.precision > 0)
        w.writeAttribute(RowsetNs, QStringLiteral("precision"), QString::number(c.precision));
    if (c.scale > 0)
        w.writeAttribute(RowsetNs, QStringLiteral("scale"), QString::number(c.scale));
    if (c.fixedLength)
        w.writeAttribute(RowsetNs, QStringLiteral("fixedlength"), flag(true));
    if (c.isLong)
        w.writeAttribute(RowsetNs, QStringLiteral("long"), flag(true));
    // maybenull is always written, unlike the other flags.
    w.writeAttribute(RowsetNs, QStringLiteral("maybenull"), flag(c.nullable));
    w.writeEndElement(); // AttributeType
}

// Keeps references to the writer, the columns and the names, so all three must outlive it, as they
// do within writeRecordsetXml. Each values list passed to write must hold at least one entry per
// column.
class RowWriter
{
public:
    RowWriter(QXmlStreamWriter &w, const RecordsetContent &content, const QStringList &names)
        : m_w(w), m_columns(content.columns), m_names(names)
    {
    }

    // Every non-Null value; or, with original given, only what differs from it, the
    // columns that became Null listed in rs:forcenull.
    void write(const QVariantList &values, const QVariantList *original = nullptr)
    {
        // The z:row is opened as an empty element so that the attributes written below land on it;
        // it closes at the next element or end call.
        m_w.writeEmptyElement(RowNs, QStringLiteral("row"));
        QStringList forcedNull;
        for (int i = 0; i < m_columns.size(); ++i) {
            const QVariant &v = values.at(i);
            // Both comparisons are needed: the isNull test keeps a change between Null and a
            // non-Null value that compares equal from being skipped.
            if (original && v == original->at(i) && v.isNull() == original->at(i).isNull())
                continue;
            // Without original, a Null value is simply left out, since an absent attribute reads
            // as Null. With original, a column that became Null must be named explicitly, because
            // leaving it out would mean "unchanged".
            if (v.isNull()) {
                if (original)
                    forcedNull << m_names.at(i);
                continue;
            }
            const QString text = valueToText(m_columns.at(i), v);
            checkCharacters(text,
                            QStringLiteral("The value of column \"%1\"").arg(m_columns.at(i).name));
            m_w.writeAttribute(m_names.at(i), text);
        }
        // Encoded names are joined by spaces, e.g. columns "a" and "c2" becoming Null give
        // rs:forcenull="a c2". The attribute follows the values on the same row element.
        if (!forcedNull.isEmpty())
            m_w.writeAttribute(RowsetNs, QStringLiteral("forcenull"),
                               forcedNull.join(QLatin1Char(' ')));
    }

private:
    QXmlStreamWriter &m_w;
    const QList<RecordsetColumn> &m_columns;
    const QStringList &m_names;
};

} // namespace

// Returns UTF-8 bytes with no XML declaration, since writeStartDocument is never called;
// auto-formatting indents each level by one space.
QByteArray writeRecordsetXml(const RecordsetContent &content)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);

    // The root element declares the four prefixes s, dt, rs and z once, so all later namespaced
    // names use them.
    w.writeStartElement(QStringLiteral("xml"));
    w.writeNamespace(SchemaNs, QStringLiteral("s"));
    w.writeNamespace(DataTypeNs, QStringLiteral("dt"));
    w.writeNamespace(RowsetNs, QStringLiteral("rs"));
    w.writeNamespace(RowNs, QStringLiteral("z"));

    // The names are computed once so that the schema and every row agree on them.
    const QStringList names = attributeNames(content.columns);
    w.writeStartElement(SchemaNs, QStringLiteral("Schema"));
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("RowsetSchema"));
    w.writeStartElement(SchemaNs, QStringLiteral("ElementType"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("row"));
    w.writeAttribute(QStringLiteral("content"), QStringLiteral("eltOnly"));
    w.writeAttribute(RowsetNs, QStringLiteral("updatable"), QStringLiteral("true"));
    for (int i = 0; i < content.columns.size(); ++i)
        writeColumn(w, content.columns.at(i), names.at(i), i + 1);
    // s:extends follows all the AttributeType elements, closing the column list with the
    // rs:rowbase type.
    w.writeEmptyElement(SchemaNs, QStringLiteral("extends"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("rs:rowbase"));
    w.writeEndElement(); // ElementType
    w.writeEndElement(); // Schema

    w.writeStartElement(RowsetNs, QStringLiteral("data"));
    RowWriter rows(w, content, names);
    for (const auto &row : content.rows) {
        // The status chooses the wrapper element; an Unchanged row is written bare inside rs:data.
        switch (row->status) {
        case RowStatus::Unchanged:
            rows.write(row->values);
            break;
        case RowStatus::Inserted:
            w.writeStartElement(RowsetNs, QStringLiteral("insert"));
            rows.write(row->values);
            w.writeEndElement();
            break;
        case RowStatus::Modified:
            w.writeStartElement(RowsetNs, QStringLiteral("update"));
            // A Modified row writes its full original values inside rs:original, then a second row
            // with only the columns that differ from them.
            w.writeStartElement(RowsetNs, QStringLiteral("original"));
            rows.write(row->original);
            w.writeEndElement();
            rows.write(row->values, &row->original);
            w.writeEndElement();
            break;
        // A deleted row is identified by its original values, not its current ones.
        case RowStatus::Deleted:
            w.writeStartElement(RowsetNs, QStringLiteral("delete"));
            rows.write(row->original);
            w.writeEndElement();
            break;
        }
    }
    w.writeEndElement(); // data
    w.writeEndElement(); // xml
    w.writeEndDocument();
    // The writer emits a line break before the first element when auto-formatting, so the text
    // would otherwise begin with an empty line.
    if (out.startsWith('\n')) // auto-formatting starts with a line break
        out.remove(0, 1);
    return out;
}

} // namespace qor
