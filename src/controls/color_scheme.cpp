/*
 * Holds one colour scheme for the whole process. A fixed table gives each entry's name and default
 * text, and a parallel list holds the current texts at the same indexes. Names are found
 * case-blind by a linear scan, and every read, write and reset goes through that index.
 * schemeColor converts the current text with colorFromText. LoadColors replaces current texts with
 * values stored under a registry key of the current user.
 */
#include "controls/color_scheme.h"

#include "controls/color_text.h"
#include "platform/core/exceptions.h"
#include "platform/settings/registry_store.h"

#include <QHash>
#include <array>

namespace
{

struct SchemeEntry {
    const char *name;
    const char *defaultText;
};

// Order matters. An entry's index is also its index in texts() and in colorSchemeNames(), and
// LoadColors relies on that.
constexpr std::array schemeEntries{
    SchemeEntry{"tbBtnFontColor", "clWindowText"},
    SchemeEntry{"tbColor", "$00DFD8D2"},
    SchemeEntry{"tbSearchLabelColor", "$FFFFFFFF"},
    SchemeEntry{"tbSearchEditColor", "$00DEEFEF"},
    SchemeEntry{"FormColor", "$00D6DFCC"},
    SchemeEntry{"KeyFieldColor", "$00B9FFFF"},
    SchemeEntry{"FontColor", "$00292F22"},
    SchemeEntry{"RequireFieldColor", "$00C4FFC4"},
    SchemeEntry{"CommonFieldFontColor", "$FFFFFFFF"},
    SchemeEntry{"CommonFieldColor", "clWhite"},
    SchemeEntry{"GridOddRowColor", "$00E3E9DE"},
    SchemeEntry{"GridEvenRowColor", "$00F0F3F7"},
    SchemeEntry{"GridActiveRowColor", "$00BAC2AB"},
    SchemeEntry{"GridTitleColor", "$00969278"},
    SchemeEntry{"GridIndexFieldColor", "$00BAC2AB"},
    SchemeEntry{"GridFixFieldColor", "$008B8C64"},
    SchemeEntry{"GridFontColor", "$00333E28"},
    SchemeEntry{"GridIndicatorIconColor", "$00222C39"},
    SchemeEntry{"GridDataLineColor", "$00F0F3F7"},
    SchemeEntry{"GridTitleLineColor", "$00DDFEFF"},
    SchemeEntry{"GridTitleFontColor", "$00E3E9DE"},
    SchemeEntry{"GridTitleLBColor", "$00D6DFCC"},
    SchemeEntry{"GridReadOnlyFieldColor", "$005C5949"},
    SchemeEntry{"KeyFieldFontColor", "$FFFFFFFF"},
    SchemeEntry{"RequiredFieldFontColor", "$FFFFFFFF"},
    SchemeEntry{"RelativeFieldFontColor", "$FFFFFFFF"},
};

// Index of a name in schemeEntries, or -1.
int entryIndex(const QString &name)
{
    for (std::size_t i = 0; i < schemeEntries.size(); ++i) {
        if (name.compare(QLatin1String(schemeEntries[i].name), Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QStringList &texts()
{
    // Built from the defaults on first use. Writes through the returned reference are seen by
    // every later caller.
    static QStringList current = [] {
        QStringList defaults;
        for (const SchemeEntry &entry : schemeEntries)
            defaults << QString::fromLatin1(entry.defaultText);
        return defaults;
    }();
    return current;
}

} // namespace

namespace qor
{

const QStringList &colorSchemeNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const SchemeEntry &entry : schemeEntries)
            list << QString::fromLatin1(entry.name);
        return list;
    }();
    return names;
}

QString colorSchemeDefault(const QString &name)
{
    // An unknown name gives an empty text here. setColorSchemeText and schemeColor throw for it
    // instead.
    const int index = entryIndex(name);
    return index < 0 ? QString()
                     : QString::fromLatin1(schemeEntries[std::size_t(index)].defaultText);
}

QString colorSchemeText(const QString &name)
{
    const int index = entryIndex(name);
    return index < 0 ? QString() : texts().at(index);
}

void setColorSchemeText(const QString &name, const QString &text)
{
    const int index = entryIndex(name);
    if (index < 0)
        throw Exception(QStringLiteral("\"%1\" is not a colour of the colour scheme").arg(name));
    // The text is stored as given; whether it parses as a colour is not checked here.
    texts()[index] = text;
}

void resetColorScheme()
{
    for (std::size_t i = 0; i < schemeEntries.size(); ++i)
        texts()[int(i)] = QString::fromLatin1(schemeEntries[i].defaultText);
}

QColor schemeColor(const QString &name)
{
    // This check is needed because colorSchemeText returns an empty text for an unknown name
    // rather than failing.
    if (entryIndex(name) < 0)
        throw Exception(QStringLiteral("\"%1\" is not a colour of the colour scheme").arg(name));
    return colorFromText(colorSchemeText(name));
}

} // namespace qor

bool LoadColors()
{
    qor::Registry registry(qor::RootKey::CurrentUser);
    // If the key cannot be opened, false is returned and the scheme is left as it is.
    if (!registry.openKeyReadOnly(QStringLiteral("\\Software\\Brellix\\QOR\\Colors\\")))
        return false;
    const QStringList &names = qor::colorSchemeNames();
    for (int i = 0; i < names.size(); ++i) {
        // Only names with a stored value are replaced. The others keep their current text, whether
        // that is a default or an earlier setting.
        if (registry.valueExists(names.at(i)))
            texts()[i] = registry.readString(names.at(i));
    }
    registry.closeKey();
    return true;
}
