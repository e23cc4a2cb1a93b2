/*
 * Parses persisted recordset XML into a fresh RecordsetContent in one forward pass over
 * QXmlStreamReader. The root <xml> must hold exactly one s:Schema, followed by any number of
 * rs:data sections. The order matters because readColumn fills m_columnByAttribute, which every
 * row uses to find its columns. Rows become Unchanged, Inserted, Deleted or Modified according to
 * the element that holds them. Every problem, from XML errors to bad values, throws EDatabaseError
 * with the line and column where reading stood.
 */
#include "platform/core/exceptions.h"
#include "platform/recordset/recordset_content.h"
#include "platform/recordset/recordset_types.h"

#include <QHash>
#include <QXmlStreamReader>

namespace qor
{

namespace
{

using namespace rowset;

// Reads the persisted text in one pass. Everything goes into a fresh content, so a
// failure leaves nothing half-loaded with the caller.
class RecordsetXmlReader
{
public:
    // Emptiness is checked on the trimmed input, so blank-only text gets its own message at
    // position 1,1 instead of a parser error.
    explicit RecordsetXmlReader(const QByteArray &utf8)
        : m_xml(utf8), m_empty(utf8.trimmed().isEmpty())
    {
    }

    RecordsetContent read()
    {
        if (m_empty)
            failAt(1, 1, QStringLiteral("the text is empty"));
        if (!nextStartElement())
            fail(QStringLiteral("the text holds no XML element"));
        // The root must be an unqualified element named "xml".
        if (!m_xml.namespaceUri().isEmpty() || m_xml.name() != QLatin1String("xml"))
            fail(QStringLiteral("the root element must be <xml>, not <%1>")
                     .arg(m_xml.qualifiedName()));
        bool schema = false;
        while (nextChild()) {
            // A second schema, data before the schema, or any other element is rejected. Data
            // sections may repeat.
            if (is(SchemaNs, "Schema") && !schema) {
                readSchema();
                schema = true;
            } else if (is(RowsetNs, "data") && schema) {
                readData();
            } else {
                unexpected();
            }
        }
        if (!schema)
            fail(QStringLiteral("the schema (s:Schema) is missing"));
        // Anything after the root is a well-formedness matter for the parser.
        while (!m_xml.atEnd())
            next();
        return std::move(m_content);
    }

private:
    QXmlStreamReader m_xml;
    bool m_empty = false;
    RecordsetContent m_content;
    // Maps each column's XML attribute name to its index in m_content.columns. Rows resolve their
    // attributes through it, so it must be filled before any data is read.
    QHash<QString, int> m_columnByAttribute; // XML attribute name → column

    [[noreturn]] static void failAt(qint64 line, qint64 column, const QString &what)
    {
        throw EDatabaseError(QStringLiteral("Recordset text, line %1, column %2: %3")
                                 .arg(line)
                                 .arg(column)
                                 .arg(what));
    }

    [[noreturn]] void fail(const QString &what) const
    {
        failAt(m_xml.lineNumber(), m_xml.columnNumber(), what);
    }

    [[noreturn]] void unexpected() const
    {
        fail(QStringLiteral("unexpected element <%1>").arg(m_xml.qualifiedName()));
    }

    // All reading goes through here. Each token is checked for parser errors, and a DTD anywhere
    // fails at once.
    QXmlStreamReader::TokenType next()
    {
        const auto token = m_xml.readNext();
        if (m_xml.hasError())
            fail(m_xml.errorString());
        if (token == QXmlStreamReader::DTD)
            fail(QStringLiteral("document type declarations are not accepted"));
        return token;
    }

    // Skips the prolog, such as the XML declaration, comments and blank text, until the first
    // element.
    bool nextStartElement()
    {
        while (!m_xml.atEnd()) {
            const auto token = next();
            if (token == QXmlStreamReader::StartElement)
                return true;
        }
        return false;
    }

    // The next child element of the current element; false at its end tag. Text between
    // elements must be blank.
    bool nextChild()
    {
        // Comments and processing instructions fall to the default case and are skipped. CDATA
        // arrives as Characters and must be blank too. The loop ends only by returning or by fail
        // throwing.
        for (;;) {
            switch (next()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::EndElement:
                return false;
            case QXmlStreamReader::Characters:
                if (!m_xml.isWhitespace())
                    fail(QStringLiteral("unexpected text \"%1\"")
                             .arg(m_xml.text().trimmed().left(40)));
                break;
            case QXmlStreamReader::EndDocument:
            case QXmlStreamReader::Invalid:
                fail(QStringLiteral("the text ends too early"));
            default:
                break;
            }
        }
    }

    // Recurses through nested children and returns after the current element's end tag. Non-blank
    // text inside a skipped element still fails.
    void skipElement()
    {
        while (nextChild())
            skipElement();
    }

    bool is(const QString &ns, const char *name) const
    {
        return m_xml.namespaceUri() == ns && m_xml.name() == QLatin1String(name);
    }

    QString attribute(const QString &ns, const char *name) const
    {
        return m_xml.attributes().value(ns, QLatin1String(name)).toString();
    }

    bool hasAttribute(const QString &ns, const char *name) const
    {
        return m_xml.attributes().hasAttribute(ns, QLatin1String(name));
    }

    // A missing attribute gives the fallback. A present one must be a non-negative whole number,
    // so "-1" and "2.5" fail.
    int number(const QString &ns, const char *name, int fallback) const
    {
        if (!hasAttribute(ns, name))
            return fallback;
        bool ok = false;
        const int n = attribute(ns, name).toInt(&ok);
        if (!ok || n < 0)
            fail(QStringLiteral("%1 must be a whole number, not \"%2\"")
                     .arg(QLatin1String(name), attribute(ns, name)));
        return n;
    }

    // Returns nullopt when the attribute is absent, so callers can tell "not given" from false.
    // Accepts true/false in any case, or 1/0.
    std::optional<bool> boolean(const QString &ns, const char *name) const
    {
        if (!hasAttribute(ns, name))
            return std::nullopt;
        const QString v = attribute(ns, name).trimmed();
        if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1"))
            return true;
        if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || v == QLatin1String("0"))
            return false;
        fail(QStringLiteral("%1 must be true or false, not \"%2\"").arg(QLatin1String(name), v));
    }

    // Exactly one s:ElementType, named "row", is allowed. Its s:AttributeType children define the
    // columns in order, s:extends is skipped, and anything else fails.
    void readSchema()
    {
        bool elementType = false;
        while (nextChild()) {
            if (!is(SchemaNs, "ElementType") || elementType)
                unexpected();
            if (attribute(QString(), "name") != QLatin1String("row"))
                fail(QStringLiteral("the row element type must be named \"row\""));
            elementType = true;
            while (nextChild()) {
                if (is(SchemaNs, "AttributeType"))
                    readColumn();
                else if (is(SchemaNs, "extends"))
                    skipElement();
                else
                    unexpected();
            }
        }
        if (!elementType)
            fail(QStringLiteral("the schema has no row element type (s:ElementType)"));
    }

    // The data type facts may stand on the AttributeType itself or on its s:datatype.
    struct TypeFacts {
        // The facts live across the AttributeType and its s:datatype child. readTypeFacts
        // overwrites only what is present, so values on s:datatype win over those on the
        // AttributeType.
        QString dtType, dbType;
        int size = 0, precision = 0, scale = 0;
        std::optional<bool> fixedLength, isLong, maybeNull;
    };

    void readTypeFacts(TypeFacts &f) const
    {
        if (hasAttribute(DataTypeNs, "type"))
            f.dtType = attribute(DataTypeNs, "type");
        if (hasAttribute(RowsetNs, "dbtype"))
            f.dbType = attribute(RowsetNs, "dbtype");
        f.size = number(DataTypeNs, "maxLength", f.size);
        f.precision = number(RowsetNs, "precision", f.precision);
        f.scale = number(RowsetNs, "scale", f.scale);
        if (auto b = boolean(RowsetNs, "fixedlength"))
            f.fixedLength = b;
        if (auto b = boolean(RowsetNs, "long"))
            f.isLong = b;
        if (auto b = boolean(RowsetNs, "maybenull"))
            f.maybeNull = b;
    }

    void readColumn()
    {
        RecordsetColumn c;
        const QString xmlName = attribute(QString(), "name");
        if (xmlName.isEmpty())
            fail(QStringLiteral("a column (s:AttributeType) has no name"));
        // rs:name gives the column's name, while the plain name stays the key that row attributes
        // use.
        c.name = hasAttribute(RowsetNs, "name") ? attribute(RowsetNs, "name") : xmlName;
        if (c.name.isEmpty())
            fail(QStringLiteral("column \"%1\" has an empty rs:name").arg(xmlName));
        const int position = int(m_content.columns.size()) + 1;
        // rs:number is optional, but if given it must equal the 1-based position. A third column
        // declaring 2 fails.
        const int declared = number(RowsetNs, "number", position);
        if (declared != position)
            fail(QStringLiteral("column \"%1\" is numbered %2 but stands at place %3")
                     .arg(c.name)
                     .arg(declared)
                     .arg(position));
        c.baseTable = attribute(RowsetNs, "basetable");
        c.baseColumn = attribute(RowsetNs, "basecolumn");
        c.keyColumn = boolean(RowsetNs, "keycolumn");
        c.autoIncrement = boolean(RowsetNs, "autoincrement").value_or(false);
        // rs:maybenull from the type facts takes precedence over rs:nullable. With neither
        // present, the column is nullable.
        const std::optional<bool> nullable = boolean(RowsetNs, "nullable");

        TypeFacts facts;
        readTypeFacts(facts);
        while (nextChild()) {
            if (!is(SchemaNs, "datatype"))
                unexpected();
            readTypeFacts(facts);
            // Facts are taken from the s:datatype's attributes only. Its content is skipped.
            skipElement();
        }
        if (facts.dtType.isEmpty())
            fail(QStringLiteral("column \"%1\" has no type (dt:type)").arg(c.name));
        c.fixedLength = facts.fixedLength.value_or(false);
        c.isLong = facts.isLong.value_or(false);
        c.nullable = facts.maybeNull.value_or(nullable.value_or(true));
        c.size = facts.size;
        c.precision = facts.precision;
        c.scale = facts.scale;
        // A type-name error is rethrown with the column name and the reader's current position.
        try {
            c.type = fieldTypeFromPersisted(facts.dtType, facts.dbType, c.fixedLength, c.isLong,
                                            c.precision);
        } catch (const EDatabaseError &e) {
            fail(QStringLiteral("column \"%1\": %2").arg(c.name, e.message()));
        }
        // Only Integer columns turn into AutoInc. An autoincrement flag on another type is kept
        // but leaves the type alone.
        if (c.type == FieldType::Integer && c.autoIncrement)
            c.type = FieldType::AutoInc;

        // Column names must be unique regardless of case, while XML attribute names must be unique
        // exactly as written.
        for (const auto &other : std::as_const(m_content.columns))
            if (other.name.compare(c.name, Qt::CaseInsensitive) == 0)
                fail(QStringLiteral("column \"%1\" appears twice").arg(c.name));
        if (m_columnByAttribute.contains(xmlName))
            fail(QStringLiteral("the column name \"%1\" appears twice").arg(xmlName));
        m_columnByAttribute.insert(xmlName, int(m_content.columns.size()));
        m_content.columns << c;
    }

    void readData()
    {
        while (nextChild()) {
            if (is(RowNs, "row")) {
                // Plain z:row elements are Unchanged. rs:insert and rs:delete wrap any number of
                // rows, and each rs:update holds one changed row.
                addRow(RowStatus::Unchanged, readRow());
            } else if (is(RowsetNs, "insert") || is(RowsetNs, "delete")) {
                const RowStatus status =
                    is(RowsetNs, "insert") ? RowStatus::Inserted : RowStatus::Deleted;
                while (nextChild()) {
                    if (!is(RowNs, "row"))
                        unexpected();
                    addRow(status, readRow());
                }
            } else if (is(RowsetNs, "update")) {
                readUpdate();
            } else {
                unexpected();
            }
        }
    }

    // A Deleted row keeps its values as the original too, and a Modified row gets the given
    // original. Other rows have no original.
    void addRow(RowStatus status, const QVariantList &values, const QVariantList &original = {})
    {
        auto row = std::make_shared<RecordsetRow>();
        row->status = status;
        row->values = values;
        if (status == RowStatus::Deleted)
            row->original = values;
        else if (status == RowStatus::Modified)
            row->original = original;
        m_content.rows.push_back(std::move(row));
    }

    // The values of a plain z:row: every non-Null column is an attribute.
    QVariantList readRow()
    {
        // Every column starts Null, so columns with no attribute stay Null.
        QVariantList values(m_content.columns.size());
        // The position is taken now, before reading past the element, so value errors point at the
        // row itself.
        applyAttributes(values, m_xml.attributes(), false, m_xml.lineNumber(),
                        m_xml.columnNumber());
        // A z:row must have no child elements. Blank text inside it is allowed.
        if (nextChild())
            unexpected();
        return values;
    }

    // Sets the columns a row's attributes name. A changed row (rs:update) lists only what
    // differs from the original and names the columns that became Null in rs:forcenull.
    void applyAttributes(QVariantList &values, const QXmlStreamAttributes &attributes,
                         bool changedRow, qint64 line, qint64 column) const
    {
        // Unqualified attributes are column values, and rs:forcenull lists columns to set Null.
        // Other namespaced attributes are ignored.
        for (const auto &a : attributes) {
            if (a.namespaceUri().isEmpty()) {
                const QString name = a.name().toString();
                const auto it = m_columnByAttribute.constFind(name);
                if (it == m_columnByAttribute.constEnd())
                    failAt(line, column,
                           QStringLiteral("the row has a value for \"%1\", which is no column")
                               .arg(name));
                try {
                    // Conversion errors are rethrown at the row's position with the message from
                    // textToValue.
                    values[*it] = textToValue(m_content.columns.at(*it), a.value().toString());
                } catch (const EDatabaseError &e) {
                    failAt(line, column, e.message());
                }
            } else if (a.namespaceUri() == RowsetNs && a.name() == QLatin1String("forcenull")) {
                if (!changedRow)
                    failAt(line, column,
                           QStringLiteral("rs:forcenull belongs to changed rows only"));
                const QStringList names =
                    a.value().toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
                for (const QString &name : names) {
                    const auto it = m_columnByAttribute.constFind(name);
                    if (it == m_columnByAttribute.constEnd())
                        failAt(line, column,
                               QStringLiteral("rs:forcenull names \"%1\", which is no column")
                                   .arg(name));
                    values[*it] = QVariant();
                }
            }
        }
    }

    // rs:update: the original row in rs:original and the changed row, in either order.
    void readUpdate()
    {
        // Each part may appear once, in either order. The changed row's attributes are kept and
        // applied only after both parts are read. Example: original a=1 b=2, changed b=3 with
        // forcenull "a" gives a Null and b 3, with the original kept beside it.
        std::optional<QVariantList> original;
        std::optional<QXmlStreamAttributes> changed;
        qint64 line = 0, column = 0;
        while (nextChild()) {
            if (is(RowsetNs, "original") && !original) {
                // rs:original must hold exactly one z:row. The check after readRow rejects a
                // second child.
                if (!nextChild() || !is(RowNs, "row"))
                    fail(QStringLiteral("rs:original must hold one row"));
                original = readRow();
                if (nextChild())
                    unexpected();
            } else if (is(RowNs, "row") && !changed) {
                changed = m_xml.attributes();
                line = m_xml.lineNumber();
                column = m_xml.columnNumber();
                if (nextChild())
                    unexpected();
            } else {
                unexpected();
            }
        }
        if (!original || !changed)
            fail(QStringLiteral("rs:update needs the original row and the changed row"));
        QVariantList values = *original;
        // The changed row starts from the original's values, so columns it does not list keep
        // their original values.
        applyAttributes(values, *changed, true, line, column);
        addRow(RowStatus::Modified, values, *original);
    }
};

} // namespace

// Builds a new reader for each call, so no state carries over between texts.
RecordsetContent readRecordsetXml(const QByteArray &utf8)
{
    return RecordsetXmlReader(utf8).read();
}

} // namespace qor
