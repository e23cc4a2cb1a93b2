#include "hostapp/app/form_params.h"

#include "platform/core/exceptions.h"

#include <QDomDocument>

namespace qor::hostapp
{

FormParams FormParams::parse(const QString &block)
{
    FormParams result;
    if (block.trimmed().isEmpty())
        return result;
    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    if (!document.setContent(QStringLiteral("<Params>") + block + QStringLiteral("</Params>"),
                             &error, &line, &column))
        throw Exception(QStringLiteral("The window parameters are not well-formed XML "
                                       "(line %1, column %2: %3).")
                            .arg(line)
                            .arg(column)
                            .arg(error));
    for (QDomElement element = document.documentElement().firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
        // The value is the element's character data; a value split over several CDATA
        // sections or written as plain text reads the same.
        result.m_entries.append({element.tagName(), element.text()});
    }
    return result;
}

bool FormParams::contains(const QString &name) const
{
    for (const Entry &entry : m_entries) {
        if (entry.name == name)
            return true;
    }
    return false;
}

QString FormParams::value(const QString &name) const
{
    for (const Entry &entry : m_entries) {
        if (entry.name == name)
            return entry.value;
    }
    return {};
}

QStringList splitTabList(const QString &text)
{
    QStringList items = text.split(QLatin1Char('\t'));
    // Every item is followed by a tab, so the last piece is the empty tail.
    if (!items.isEmpty() && items.last().isEmpty())
        items.removeLast();
    return items;
}

} // namespace qor::hostapp
