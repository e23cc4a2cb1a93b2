#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

// The module-wide colour scheme: one colour text per name (the registry value names), set
// to its default when the module loads. Every window, data module and toolbar of the
// plug-in takes its colours from here by name and parses the text when it applies it, so a
// bad text fails there and not while loading.
namespace qor
{

// The 26 names, in the order the registry values are read.
const QStringList &colorSchemeNames();
// The built-in default text of a name; empty for a name that is not in the scheme.
QString colorSchemeDefault(const QString &name);
// The current text of a name (names compare ignoring case); empty for an unknown name.
QString colorSchemeText(const QString &name);
// Changes one text; an unknown name is refused with an Exception, so a misspelt name in a
// caller cannot go unnoticed.
void setColorSchemeText(const QString &name, const QString &text);
// Back to the defaults (module load).
void resetColorScheme();
// The current text of a name as a colour (colorFromText); raises EConvertError when the
// text is not a colour.
QColor schemeColor(const QString &name);

} // namespace qor

// Reads the scheme from the registry key "\Software\Brellix\QOR\Colors\" of the current
// user. Returns false, changing nothing, when the key does not exist; otherwise overwrites
// the text of every name whose value is present and returns true. A value that is not a
// string value raises the registry's error; the values read before it keep their new texts.
bool LoadColors();
