#pragma once

#include <QDomDocument>
#include <QDomNode>
#include <QString>

// XML routines of the host link and the project-definition interpreter.
//
// Values live in two shapes. Attribute shape: an attribute with "<" and ">" written as
// "#x3c;" and "#x3e;". Element shape: the CDATA text of a child element, scrambled when a
// comment "Encrypt" sits among the element's children. Paths are backslash-separated
// element names from the given node (from a document the root's name comes first).

// The fixed key of scrambled element values.
inline constexpr quint32 kElementScrambleKey = 6257;

// Parses XML text; malformed text raises qor::Exception naming the error, line and column.
QDomDocument LoadXmlText(const QString &text);

// The element at path below node, or null. With create set, missing elements are built.
QDomNode FindNode(const QDomNode &node, const QString &path, bool create = false);

// The element value at path (created empty when missing): the first non-empty CDATA text,
// joined with the sections that continue it when cdataSafe split a "]]>" in the value,
// trimmed, unscrambled when the element carries the "Encrypt" comment.
QString ReadElementText(const QDomNode &node, const QString &path);

// Attribute `name` (angles unescaped) if non-empty, else ReadElementText(node, name).
QString ReadNodeValue(const QDomNode &node, const QString &name);

// Writes value as attribute `name` (scrambled clear) or as a scrambled CDATA child element
// `name` marked "Encrypt" (scrambled set). A null node is left alone.
void WriteNodeValue(const QDomNode &node, const QString &name, const QString &value,
                    bool scrambled = false);

// The node's XML text; empty for a null node.
QString NodeXmlText(const QDomNode &node);

// "<" -> "#x3c;", ">" -> "#x3e;" and back.
QString EscapeAngles(const QString &text);
QString UnescapeAngles(const QString &text);

// "&", "<", ">", '"' to their XML entities, ampersand first.
QString EscapeXmlText(const QString &text);
