/*
 * Loads XML text into a QDomDocument and walks or builds element paths written with backslashes,
 * such as config\window. Each step takes the first child element of that name; from a document,
 * the first step has to match the root element. putNodeValue builds any missing elements through
 * selectOrCreateNode, then writes either an attribute named after "@" or the element's text.
 */
#include "platform/xml/dom_utils.h"

#include "platform/core/exceptions.h"

#include <QStringList>
#include <QTextStream>

namespace qor
{

namespace
{

QStringList pathSegments(const QString &path)
{
    // Empty segments are dropped, so a leading, trailing or doubled backslash changes nothing.
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

// One step down from node: the root element for a document, else the first child element
// of that name.
QDomNode childElement(const QDomNode &node, const QString &name)
{
    if (node.isDocument()) {
        QDomElement root = node.toDocument().documentElement();
        return root.tagName() == name ? QDomNode(root) : QDomNode();
    }
    return node.firstChildElement(name);
}

QDomDocument ownerDocumentOf(const QDomNode &node)
{
    return node.isDocument() ? node.toDocument() : node.ownerDocument();
}

} // namespace

QDomDocument loadXmlDocument(const QString &text)
{
    QDomDocument document;
    QString error;
    int line = 0;
    int column = 0;
    // A parse failure throws with Qt's message and position instead of returning an empty
    // document.
    if (!document.setContent(text, &error, &line, &column))
        throw Exception(QStringLiteral("The XML text is not well-formed: %1 (line %2, column %3)")
                            .arg(error)
                            .arg(line)
                            .arg(column));
    return document;
}

QDomNode selectNode(const QDomNode &start, const QString &path)
{
    QDomNode node = start;
    for (const QString &name : pathSegments(path)) {
        // Once a step misses, the rest of the path is skipped and a null node comes back; an empty
        // path returns start.
        if (node.isNull())
            break;
        node = childElement(node, name);
    }
    return node;
}

QDomNode selectOrCreateNode(const QDomNode &start, const QString &path)
{
    if (start.isNull())
        return {};
    QDomDocument document = ownerDocumentOf(start);
    QDomNode node = start;
    for (const QString &name : pathSegments(path)) {
        QDomNode next = childElement(node, name);
        if (next.isNull()) {
            // A document that already has a root of another name cannot take a second root, so the
            // path fails. An empty document gets its root created.
            if (node.isDocument() && !node.toDocument().documentElement().isNull())
                return {};
            next = node.appendChild(document.createElement(name));
        }
        node = next;
    }
    return node;
}

QString nodeAttribute(const QDomNode &node, const QString &name)
{
    return node.isElement() ? node.toElement().attribute(name) : QString();
}

void setNodeAttribute(const QDomNode &node, const QString &name, const QString &value)
{
    if (node.isElement())
        node.toElement().setAttribute(name, value);
}

void putNodeValue(const QDomNode &node, const QString &path, const QString &value)
{
    if (node.isNull())
        return;
    // "a\b@id" creates a and b if needed and sets id on b; with nothing before "@", the start
    // element itself gets the attribute.
    const qsizetype at = path.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        const QDomNode owner = selectOrCreateNode(node, path.left(at));
        setNodeAttribute(owner, path.mid(at + 1), value);
        return;
    }
    QDomNode element = selectOrCreateNode(node, path);
    if (element.isNull())
        return;
    // All old children are removed, so the element ends with one text node holding value.
    while (!element.firstChild().isNull())
        element.removeChild(element.firstChild());
    element.appendChild(ownerDocumentOf(node).createTextNode(value));
}

QString nodeXml(const QDomNode &node)
{
    if (node.isNull())
        return {};
    QString text;
    QTextStream stream(&text);
    // An indent of -1 writes the XML with no added whitespace.
    node.save(stream, -1);
    return text;
}

} // namespace qor
