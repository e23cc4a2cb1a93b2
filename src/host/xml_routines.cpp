/*
 * Reads and writes values on a DOM tree in the two shapes the header describes, on top of the
 * platform DOM helpers. ReadNodeValue tries the attribute shape and falls back to ReadElementText.
 * WriteNodeValue picks the shape by its scrambled flag. Both element paths go through FindNode
 * with create set, so reading a missing value adds an empty element to the document.
 */
#include "host/xml_routines.h"

#include "host/text_routines.h"
#include "platform/xml/dom_utils.h"

QDomDocument LoadXmlText(const QString &text)
{
    return qor::loadXmlDocument(text);
}

QDomNode FindNode(const QDomNode &node, const QString &path, bool create)
{
    QDomNode found = qor::selectNode(node, path);
    if (found.isNull() && create)
        found = qor::selectOrCreateNode(node, path);
    return found;
}

QString ReadElementText(const QDomNode &node, const QString &path)
{
    const QDomNode element = FindNode(node, path, true);
    QString result;
    bool scrambled = false;
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isCDATASection()) {
            // Once a non-empty value is taken, later CDATA sections are skipped, but comments are
            // still scanned, so an "Encrypt" comment after the text still counts.
            if (!result.isEmpty())
                continue;
            // A value holding "]]>" travels as adjacent sections split between "]]" and ">"
            // (cdataSafe): they are one value.
            QString data = child.toCDATASection().data();
            for (QDomNode next = child.nextSibling();
                 data.endsWith(QLatin1String("]]")) && next.isCDATASection() &&
                 next.toCDATASection().data().startsWith(u'>');
                 next = next.nextSibling()) {
                data += next.toCDATASection().data();
                // Example: sections "a]]" and ">b" join to "a]]>b"; child moves to the last joined
                // section so the outer loop resumes after it.
                child = next;
            }
            // Trimming can leave an empty result, in which case a later CDATA section can still
            // supply the value.
            result = data.trimmed();
        } else if (child.isComment()) {
            if (child.toComment().data() == QLatin1String("Encrypt"))
                scrambled = true;
        }
    }
    if (scrambled)
        result = Unscramble(result, kElementScrambleKey);
    return result;
}

QString ReadNodeValue(const QDomNode &node, const QString &name)
{
    const QString value = UnescapeAngles(qor::nodeAttribute(node, name));
    if (!value.isEmpty())
        return value;
    return ReadElementText(node, name);
}

void WriteNodeValue(const QDomNode &node, const QString &name, const QString &value, bool scrambled)
{
    if (node.isNull())
        return;
    if (!scrambled) {
        qor::putNodeValue(node, QLatin1Char('@') + name, EscapeAngles(value));
        return;
    }
    QDomNode element = FindNode(node, name, true);
    if (element.isNull())
        return;
    // Earlier text, comments and sections are removed, so exactly one comment and one section
    // remain.
    while (!element.lastChild().isNull())
        element.removeChild(element.lastChild());
    QDomDocument document = element.ownerDocument();
    // The comment goes before the section; ReadElementText accepts it in any position among the
    // children.
    element.appendChild(document.createComment(QStringLiteral("Encrypt")));
    element.appendChild(document.createCDATASection(Scramble(value, kElementScrambleKey)));
}

QString NodeXmlText(const QDomNode &node)
{
    return qor::nodeXml(node);
}

QString EscapeAngles(const QString &text)
{
    QString result = text;
    result.replace(QLatin1Char('<'), QLatin1String("#x3c;"));
    result.replace(QLatin1Char('>'), QLatin1String("#x3e;"));
    return result;
}

QString UnescapeAngles(const QString &text)
{
    QString result = text;
    result.replace(QLatin1String("#x3c;"), QLatin1String("<"));
    result.replace(QLatin1String("#x3e;"), QLatin1String(">"));
    return result;
}

QString EscapeXmlText(const QString &text)
{
    QString result = text;
    // Ampersands are replaced first so the "&" of the entities added next is not escaped again:
    // "<" gives "&lt;", not "&amp;lt;".
    result.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    result.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    result.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    result.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return result;
}
