/*
 * Implements the platform combo box on top of QComboBox. The program-side setters raise
 * m_programChange around their own changes, so changedByUser, reached from the activated and
 * editTextChanged signals, raises OnChange only for what the user does. The style alone decides
 * whether the box is editable, and the colours go through the shared widget colour helpers.
 */
#include "platform/widgets/combo_box.h"

#include "platform/widgets/widget_colors.h"

#include <QLineEdit>

namespace qor
{

ComboBox::ComboBox(QWidget *parent) : QComboBox(parent)
{
    setComboStyle(csDropDown);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, [this] { changedByUser(); });
    // editTextChanged also fires for text the program sets, so only a line edit marked modified
    // (typed by the user) counts as a change.
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (lineEdit() && lineEdit()->isModified())
            changedByUser();
    });
}

QStringList ComboBox::items() const
{
    QStringList result;
    for (int i = 0; i < count(); ++i)
        result.append(itemText(i));
    return result;
}

void ComboBox::setItems(const QStringList &items)
{
    const QString current = currentText();
    m_programChange = true;
    clear();
    addItems(items);
    // The list style cannot show free text, so nothing stays selected after a reload. The editable
    // styles get their text back, because clear() wipes it.
    if (m_style == csDropDownList)
        setCurrentIndex(-1);
    else
        setEditText(current);
    m_programChange = false;
}

void ComboBox::setItemIndex(int index)
{
    m_programChange = true;
    // An index outside the items, such as 5 with three items, becomes -1, which leaves nothing
    // selected.
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
    m_programChange = false;
}

void ComboBox::setText(const QString &text)
{
    m_programChange = true;
    if (isEditable()) {
        setEditText(text);
        // Marks the set text as not typed, because the editTextChanged handler decides on a user
        // change by this flag.
        if (lineEdit())
            lineEdit()->setModified(false);
    } else {
        // findText gives -1 when no item matches, so an unknown text clears the selection.
        setCurrentIndex(findText(text));
    }
    m_programChange = false;
}

void ComboBox::setComboStyle(TComboBoxStyle style)
{
    m_style = style;
    setEditable(style != csDropDownList);
}

QColor ComboBox::color() const
{
    return palette().color(QPalette::Active, QPalette::Base);
}

void ComboBox::setColor(const QColor &colour)
{
    setBackgroundColor(this, colour);
}

QColor ComboBox::fontColor() const
{
    return palette().color(QPalette::Active, QPalette::Text);
}

void ComboBox::setFontColor(const QColor &colour)
{
    setTextColor(this, colour);
}

void ComboBox::changedByUser()
{
    if (!m_programChange && m_onChange)
        m_onChange(this);
}

} // namespace qor
