/*
 * Reads the recordset XML in one forward pass: each AttributeType adds a column and remembers the
 * attribute name that rows are keyed by, and each row is then read against those names in column
 * order.
 */
#include "hostapp/app/recordset_table.h"

#include "platform/core/exceptions.h"

#include <QXmlStreamReader>

namespace qor::hostapp
{

LookupTable tableFromRecordset(const QString &text)
{
    LookupTable table;
    QStringList attributeNames; // the names the rows use, which may be encoded
    bool sawSchema = false;
    QXmlStreamReader xml(text);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("Schema")) {
            sawSchema = true;
        } else if (name == QLatin1String("AttributeType")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            const QString attributeName = attributes.value(QLatin1String("name")).toString();
            // rs:name, when present, is the real column name, while name stays the key of the row
            // attributes, so both are kept.
            const QString realName = attributes.value(QLatin1String("rs:name")).toString();
            attributeNames.append(attributeName);
            table.columns.append(realName.isEmpty() ? attributeName : realName);
        } else if (name == QLatin1String("row")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            QStringList row;
            for (const QString &column : attributeNames)
                row.append(attributes.value(column).toString());
            table.rows.append(row);
        }
    }
    // Well-formed XML without a Schema element is refused as well.
    if (xml.hasError() || !sawSchema)
        throw Exception(QStringLiteral("The host's reply is not a recordset: %1")
                            .arg(xml.hasError() ? xml.errorString() : QStringLiteral("no schema")));
    return table;
}

} // namespace qor::hostapp
