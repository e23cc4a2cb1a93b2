/*
 * Keeps a control's Color and FontColor in its own palette so the style paints them, and reads
 * them back from the Active group.
 */
#include "platform/widgets/widget_colors.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace qor
{

void setBackgroundColor(QWidget *widget, const QColor &colour)
{
    if (!widget)
        return;
    QPalette palette = widget->palette();
    const QPalette standard = QApplication::palette(widget);
    // Base, Window and Button are set in every colour group, so the fill is the same whichever of
    // these roles the widget paints with and whether it is active, inactive or disabled.
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button}) {
        for (const QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, role, colour.isValid() ? colour : standard.color(group, role));
    }
    widget->setPalette(palette);
}

QColor backgroundColor(const QWidget *widget)
{
    // Reads the role the widget paints its background with; a null widget gives an invalid colour.
    return widget ? widget->palette().color(QPalette::Active, widget->backgroundRole()) : QColor();
}

void setTextColor(QWidget *widget, const QColor &colour)
{
    if (!widget)
        return;
    QPalette palette = widget->palette();
    const QPalette standard = QApplication::palette(widget);
    // A disabled control keeps the platform's greyed text whatever its font colour is.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (const QPalette::ColorRole role :
             {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            palette.setColor(group, role, colour.isValid() ? colour : standard.color(group, role));
    }
    widget->setPalette(palette);
}

QColor textColor(const QWidget *widget)
{
    return widget ? widget->palette().color(QPalette::Active, widget->foregroundRole()) : QColor();
}

} // namespace qor
