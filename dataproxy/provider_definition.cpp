/*
 * Reads the provider definition out of a Metaphor XML project: the base table name, its key
 * columns and the SELECT text, taken from the first Projects/Project/TableInfo element. Each value
 * may be an attribute or a child element of TableInfo, and a missing table or SQL raises
 * EServerError.
 */
#include "dataproxy/provider_definition.h"

#include "platform/core/exceptions.h"

#include <QDomDocument>
#include <QDomElement>

namespace qor::dataproxy
{

namespace
{

// An attribute wins over a child element of the same name; with neither the result is an empty
// string.
QString nodeValue(const QDomElement &element, const QString &name)
{
    if (element.hasAttribute(name))
        return element.attribute(name);
    return element.firstChildElement(name).text();
}

} // namespace

ProviderDefinition ProviderDefinition::parse(const QString &metaphor)
{
    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    if (!document.setContent(metaphor.trimmed(), &error, &line, &column))
        throw EServerError(QStringLiteral("ProviderMetaData is not valid XML: %1 (line %2, "
                                          "column %3)")
                               .arg(error)
                               .arg(line)
                               .arg(column));
    const QDomElement root = document.documentElement();
    // Only the first Project and its first TableInfo are read.
    const QDomElement info = root.tagName() == QLatin1String("Projects")
                                 ? root.firstChildElement(QStringLiteral("Project"))
                                       .firstChildElement(QStringLiteral("TableInfo"))
                                 : QDomElement();
    if (info.isNull())
        throw EServerError(
            QStringLiteral("ProviderMetaData has no Projects/Project/TableInfo element"));

    ProviderDefinition definition;
    definition.table = nodeValue(info, QStringLiteral("Unique_Table")).trimmed();
    // "ID; Code;;" gives the keys ID and Code.
    for (const QString &key :
         nodeValue(info, QStringLiteral("Unique_Keys")).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!key.trimmed().isEmpty())
            definition.keys.append(key.trimmed());
    definition.sql = nodeValue(info, QStringLiteral("SQL")).trimmed();
    if (definition.table.isEmpty())
        throw EServerError(QStringLiteral("ProviderMetaData names no Unique_Table"));
    if (definition.sql.isEmpty())
        throw EServerError(
            QStringLiteral("ProviderMetaData holds no SQL for table %1").arg(definition.table));
    return definition;
}

} // namespace qor::dataproxy
