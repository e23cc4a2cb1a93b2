/*
 * Turns colour texts into numeric colour values and those values into QColor. A text is first
 * matched, trimmed and ignoring case, against the identifier table, and only when no row matches
 * is it read as a number by parseNumber. colorFromValue then sorts the value: the no-colour values
 * give an invalid QColor, values with the high byte 0xFF look up a palette role through
 * systemRole, and all other values are read as 00BBGGRR.
 */
#include "controls/color_text.h"

#include "platform/core/exceptions.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>
#include <limits>
#include <utility>

namespace
{

// Marks a system colour: the identifier table ORs a SystemIndex into the low byte, so clWindowText
// is systemColor | 8.
constexpr qint32 systemColor = qint32(0xFF000000);
// These two are the values of clNone and clDefault; colorFromValue maps both to an invalid QColor.
constexpr qint32 noColor = 0x1FFFFFFF;
constexpr qint32 defaultColor = 0x20000000;

// System colour indexes in the order the original platform numbers them.
enum SystemIndex {
    ScrollBar = 0,
    Background,
    ActiveCaption,
    InactiveCaption,
    Menu,
    Window,
    WindowFrame,
    MenuText,
    WindowText,
    CaptionText,
    ActiveBorder,
    InactiveBorder,
    AppWorkSpace,
    Highlight,
    HighlightText,
    BtnFace,
    BtnShadow,
    GrayText,
    BtnText,
    InactiveCaptionText,
    BtnHighlight,
    DkShadow3D,
    Light3D,
    InfoText,
    InfoBk,
    // Index 25 has no enumerator, so systemRole gives NoRole for it; the entries after HotLight go
    // on from 27.
    HotLight = 26,
    GradientActiveCaption,
    GradientInactiveCaption,
    MenuHighlight,
    MenuBar,
    SystemIndexCount
};

// One table row: the identifier colorTextToValue compares against and the value it returns for it.
struct NamedColor {
    const char *name;
    qint32 value;
};

// Named colours (value 00BBGGRR) and the system colours (0xFF000000 + index).
constexpr std::array namedColors{
    NamedColor{"clBlack", 0x000000},
    NamedColor{"clMaroon", 0x000080},
    NamedColor{"clGreen", 0x008000},
    NamedColor{"clOlive", 0x008080},
    NamedColor{"clNavy", 0x800000},
    NamedColor{"clPurple", 0x800080},
    NamedColor{"clTeal", 0x808000},
    NamedColor{"clGray", 0x808080},
    NamedColor{"clSilver", 0xC0C0C0},
    NamedColor{"clRed", 0x0000FF},
    NamedColor{"clLime", 0x00FF00},
    NamedColor{"clYellow", 0x00FFFF},
    NamedColor{"clBlue", 0xFF0000},
    NamedColor{"clFuchsia", 0xFF00FF},
    NamedColor{"clAqua", 0xFFFF00},
    NamedColor{"clWhite", 0xFFFFFF},
    NamedColor{"clMoneyGreen", 0xC0DCC0},
    NamedColor{"clSkyBlue", 0xF0CAA6},
    NamedColor{"clCream", 0xF0FBFF},
    NamedColor{"clMedGray", 0xA4A0A0},
    NamedColor{"clLtGray", 0xC0C0C0},
    NamedColor{"clDkGray", 0x808080},
    NamedColor{"clNone", noColor},
    NamedColor{"clDefault", defaultColor},
    NamedColor{"clScrollBar", systemColor | ScrollBar},
    NamedColor{"clBackground", systemColor | Background},
    NamedColor{"clActiveCaption", systemColor | ActiveCaption},
    NamedColor{"clInactiveCaption", systemColor | InactiveCaption},
    NamedColor{"clMenu", systemColor | Menu},
    NamedColor{"clWindow", systemColor | Window},
    NamedColor{"clWindowFrame", systemColor | WindowFrame},
    NamedColor{"clMenuText", systemColor | MenuText},
    NamedColor{"clWindowText", systemColor | WindowText},
    NamedColor{"clCaptionText", systemColor | CaptionText},
    NamedColor{"clActiveBorder", systemColor | ActiveBorder},
    NamedColor{"clInactiveBorder", systemColor | InactiveBorder},
    NamedColor{"clAppWorkSpace", systemColor | AppWorkSpace},
    NamedColor{"clHighlight", systemColor | Highlight},
    NamedColor{"clHighlightText", systemColor | HighlightText},
    NamedColor{"clBtnFace", systemColor | BtnFace},
    NamedColor{"clBtnShadow", systemColor | BtnShadow},
    NamedColor{"clGrayText", systemColor | GrayText},
    NamedColor{"clBtnText", systemColor | BtnText},
    NamedColor{"clInactiveCaptionText", systemColor | InactiveCaptionText},
    NamedColor{"clBtnHighlight", systemColor | BtnHighlight},
    NamedColor{"cl3DDkShadow", systemColor | DkShadow3D},
    NamedColor{"cl3DLight", systemColor | Light3D},
    NamedColor{"clInfoText", systemColor | InfoText},
    NamedColor{"clInfoBk", systemColor | InfoBk},
    NamedColor{"clHotLight", systemColor | HotLight},
    NamedColor{"clGradientActiveCaption", systemColor | GradientActiveCaption},
    NamedColor{"clGradientInactiveCaption", systemColor | GradientInactiveCaption},
    NamedColor{"clMenuHighlight", systemColor | MenuHighlight},
    NamedColor{"clMenuBar", systemColor | MenuBar},
};

// The palette role standing for each system colour, with the colour group to read it from.
std::pair<QPalette::ColorGroup, QPalette::ColorRole> systemRole(int index)
{
    using P = QPalette;
    // Several system colours share one role; ScrollBar, BtnFace, Menu and MenuBar all read Button.
    // The inactive caption colours read the Inactive group and GrayText reads the Disabled group's
    // Text.
    switch (index) {
    case ScrollBar:
    case ActiveBorder:
    case InactiveBorder:
    case BtnFace:
    case Menu:
    case MenuBar:
        return {P::Active, P::Button};
    case Background:
    case AppWorkSpace:
        return {P::Active, P::Window};
    case ActiveCaption:
    case GradientActiveCaption:
    case Highlight:
    case MenuHighlight:
        return {P::Active, P::Highlight};
    case InactiveCaption:
    case GradientInactiveCaption:
        return {P::Inactive, P::Highlight};
    case HotLight:
        return {P::Active, P::Link};
    case Window:
        return {P::Active, P::Base};
    case WindowFrame:
    case DkShadow3D:
        return {P::Active, P::Shadow};
    case MenuText:
    case BtnText:
        return {P::Active, P::ButtonText};
    case WindowText:
        return {P::Active, P::Text};
    case CaptionText:
    case HighlightText:
        return {P::Active, P::HighlightedText};
    case InactiveCaptionText:
        return {P::Inactive, P::HighlightedText};
    case BtnShadow:
        return {P::Active, P::Mid};
    case GrayText:
        return {P::Disabled, P::Text};
    case BtnHighlight:
        return {P::Active, P::Light};
    case Light3D:
        return {P::Active, P::Midlight};
    case InfoText:
        return {P::Active, P::ToolTipText};
    case InfoBk:
        return {P::Active, P::ToolTipBase};
    // Any index without a case, such as 25 or anything from 31 up to 255 after the low-byte mask,
    // gives NoRole, which colorFromValue turns into an invalid QColor.
    default:
        return {P::Active, P::NoRole};
    }
}

// Reads the text into value and returns false, leaving value untouched, when the digits do not
// parse or the number is out of range. Parsing goes through 64 bits so that the range checks below
// can catch numbers too large for 32 bits.
bool parseNumber(const QString &text, qint32 &value)
{
    bool ok = false;
    qint64 number = 0;
    if (text.startsWith(QLatin1Char('$')))
        number = text.mid(1).toLongLong(&ok, 16);
    else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        number = text.mid(2).toLongLong(&ok, 16);
    else
        number = text.toLongLong(&ok, 10);
    if (!ok)
        return false;
    // Hexadecimal texts are 32-bit patterns ("$FFFFFFFF" is −1); decimal ones must fit.
    const bool hex = !text.isEmpty() && !text.at(0).isDigit() && text.at(0) != QLatin1Char('-') &&
                     text.at(0) != QLatin1Char('+');
    // A '$' text is a bit pattern: '$80000000' parses to 2147483648 and is stored as the negative
    // qint32 with that pattern, while a negative number or one wider than 32 bits is refused.
    if (hex) {
        if (number < 0 || number > 0xFFFFFFFFLL)
            return false;
        value = qint32(quint32(number));
        return true;
    }
    // A decimal text must fit qint32 as written, so '-1' gives -1 but '4294967295' fails.
    if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
        return false;
    value = qint32(number);
    return true;
}

} // namespace

namespace qor
{

qint32 colorTextToValue(const QString &text)
{
    // Surrounding whitespace is ignored for identifiers and numbers alike, but the error message
    // quotes the text as it was passed in.
    const QString trimmed = text.trimmed();
    // Identifiers are tried before numbers, and the first row whose name matches is the one used.
    for (const NamedColor &named : namedColors) {
        if (trimmed.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
            return named.value;
    }
    qint32 value = 0;
    // An empty or whitespace-only text skips parsing and reaches the throw.
    if (!trimmed.isEmpty() && parseNumber(trimmed, value))
        return value;
    throw EConvertError(QStringLiteral("'%1' is not a valid colour").arg(text));
}

QColor colorFromValue(qint32 value)
{
    // -1 is tested before the system check because its high byte is also 0xFF, and it would
    // otherwise be read as system index 255.
    if (value == -1 || value == noColor || value == defaultColor)
        return {};
    if ((quint32(value) & 0xFF000000u) == 0xFF000000u) {
        // Only the low byte picks the role, and the middle bytes of a system value are ignored.
        // For example, 0xFF000008 gives index 8 (WindowText), which reads the active Text colour
        // of the application palette.
        const auto [group, role] = systemRole(int(quint32(value) & 0xFFu));
        if (role == QPalette::NoRole)
            return {};
        return QGuiApplication::palette().color(group, role);
    }
    // A plain colour keeps its low 24 bits as 00BBGGRR, so $00204080 gives red 0x80, green 0x40
    // and blue 0x20. A top byte other than the cases above is dropped.
    const quint32 bgr = quint32(value) & 0x00FFFFFFu;
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

QColor colorFromText(const QString &text)
{
    return colorFromValue(colorTextToValue(text));
}

} // namespace qor
