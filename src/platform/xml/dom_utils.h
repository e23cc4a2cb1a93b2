#pragma once

#include <QDomDocument>
#include <QDomNode>
#include <QString>

// DOM helpers on Qt's QDomDocument: load from text, backslash path selection,
// select-or-create, attribute access and serialisation.
//
// Paths are element names separated by backslashes. From a document the first name is the
// root element's name ("QOR\ConnectInfo"); from an element the names are its descendants'.
// Empty segments are skipped, so an empty path selects the node itself. A last segment
// "@name" addresses attribute `name` where a function says so (putNodeValue).
namespace qor
{

// Parses text into a document. Malformed text raises qor::Exception naming the parse
// error with its line and column.
QDomDocument loadXmlDocument(const QString &text);

// The first element along the path, or a null node when any step is missing.
QDomNode selectNode(const QDomNode &start, const QString &path);

// Like selectNode, but builds the missing elements along the path. A document without a
// root element gets one; a document whose root has another name gives a null node (a
// document holds one root only). A null start gives a null node.
QDomNode selectOrCreateNode(const QDomNode &start, const QString &path);

// The attribute's value; empty when the node is no element or lacks the attribute.
QString nodeAttribute(const QDomNode &node, const QString &name);
void setNodeAttribute(const QDomNode &node, const QString &name, const QString &value);

// Writes value at path: "@name" sets that attribute of the node, "a\b\@name" an attribute
// of the selected-or-created element a\b, and a path without "@" replaces the text of the
// selected-or-created element. A null node is left alone.
void putNodeValue(const QDomNode &node, const QString &path, const QString &value);

// The node and everything below it as XML text, without indentation; empty for a null node.
QString nodeXml(const QDomNode &node);

} // namespace qor
