#pragma once

#include <QColor>
#include <QStringList>

class QObject;
class QWidget;
class TurDecoder;

namespace qor
{
class DataSource;
}

// Three passes over the components a form owns (qor::components), in which the window takes
// its colours from the colour scheme and its field captions from the product settings file.
// Everything goes through published properties by name, so a component without a property
// is simply left alone:
//  - "Color" (QColor): the background;
//  - "FontColor" (QColor): the font colour; a widget without it gets the colour in the text
//    roles of its palette (Text, WindowText, ButtonText);
//  - "LabelColor" (QColor): the colour of a labelled control's caption;
//  - "EditLabel" (QObject *): the label bound to a labelled edit;
//  - "DataSource" (qor::DataSource * or QObject *) and "DataField" (QString): the binding;
//  - "Caption" (any letter case) and "Visible" (any letter case, e.g. QWidget's "visible").
// An invalid colour (the scheme's "$FFFFFFFF") means "no colour of its own": a palette role
// goes back to the application's, a property receives the invalid QColor.

// General styling when a form is created: loads the scheme (LoadColors), colours the form
// and its font, and gives every named edit and combo box that is not data-bound the
// ordinary-field colours. An exception while styling one component skips that component.
void StyleForm(QWidget *form);

// Data-aware styling when a form attaches its data source: every component bound to
// `dataSource` is coloured as a key field, a required field or an ordinary field by the
// class of control. A field is required when its Required flag is set or its component name
// (the dataset's name followed by the field name) is listed in `requiredFields`.
void ColorDataControls(QObject *form, qor::DataSource *dataSource, const QColor &keyColor,
                       const QColor &requiredColor, const QStringList &requiredFields = {});

// Caption and visibility overrides from section "FIELD" of the product settings file: key
// field name + "CAP" gives the caption (field display label and the bound control's
// caption), key field name + "VIS" the visibility ("TRUE" shows, anything else hides).
// Nothing happens without a product settings file.
void ApplyFieldCaptions(QObject *form, TurDecoder *decoder);
