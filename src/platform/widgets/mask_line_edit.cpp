/*
 * Translates the platform's edit masks into Qt input masks and adds checks Qt does not make. On
 * leaving after a user change, validateEdit accepts an all-blank text, rejects one with required
 * places empty, and with DateFormat set rejects a text that is no date in that format.
 * setControlText and focus in record the text Escape returns to. On a refused text, focus out
 * takes the focus back without firing OnEnter, and OnExit follows only a passed check.
 */
#include "platform/widgets/mask_line_edit.h"

#include "platform/core/application.h"
#include "platform/core/exceptions.h"
#include "platform/widgets/widget_colors.h"

#include <QDate>
#include <QKeyEvent>

namespace qor
{

namespace
{

// The characters that carry meaning in a Qt input mask; any other is a literal.
bool isInputMaskSpecial(QChar c)
{
    return QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\;").contains(c);
}

} // namespace

MaskLineEdit::MaskLineEdit(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (m_onChange)
            m_onChange(this);
    });
}

QString MaskLineEdit::toInputMask(const QString &editMask)
{
    // An empty edit mask gives an empty input mask, which turns Qt's mask off.
    if (editMask.isEmpty())
        return {};
    // The second section, the keep-literals flag, is never read. A missing or empty third section
    // gives '_' as the blank.
    const QStringList sections = editMask.split(QLatin1Char(';'));
    const QString mask = sections.value(0);
    const QString blankSection = sections.value(2);
    const QChar blank = blankSection.isEmpty() ? QLatin1Char('_') : blankSection.at(0);
    QString result;
    // E.g. "!9999/99/99;1;_" gives "0000/00/00;_": '!' is dropped, each '9' becomes Qt's optional
    // digit '0', and '/' is no mask character, so it stays.
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        switch (c.unicode()) {
        case '!':
            break; // blanks trimmed at the front: Qt keeps them where they were typed
        case '<':
            // "<>" together switches case conversion off, which Qt writes as '!'.
            if (i + 1 < mask.size() && mask.at(i + 1) == QLatin1Char('>')) {
                result += QLatin1Char('!');
                ++i;
            } else {
                result += QLatin1Char('<');
            }
            break;
        case '>':
            result += QLatin1Char('>');
            break;
        case '\\':
            // A trailing backslash with nothing after it is dropped.
            if (i + 1 < mask.size()) {
                result += QLatin1Char('\\');
                result += mask.at(++i);
            }
            break;
        // Platform letters map onto Qt's: L/l a letter (A/a), A/a a letter or digit (N/n), C/c any
        // character (X/x); upper case is required, lower case optional.
        case 'L':
            result += QLatin1Char('A');
            break;
        case 'l':
            result += QLatin1Char('a');
            break;
        case 'A':
            result += QLatin1Char('N');
            break;
        case 'a':
            result += QLatin1Char('n');
            break;
        case 'C':
            result += QLatin1Char('X');
            break;
        case 'c':
            result += QLatin1Char('x');
            break;
        // The digit meanings swap: the platform's required 0 is Qt's 9, and its optional 9 is Qt's
        // 0.
        case '0':
            result += QLatin1Char('9');
            break;
        case '9':
            result += QLatin1Char('0');
            break;
        case '#':
            result += QLatin1Char('#');
            break;
        // '_' in the mask itself becomes a space literal.
        case '_':
            result += QLatin1Char(' ');
            break;
        default:
            // Any other character is a literal, and one Qt would read as a mask character is
            // escaped; e.g. 'H' becomes "\H".
            if (isInputMaskSpecial(c))
                result += QLatin1Char('\\');
            result += c;
        }
    }
    // The blank character goes after ';' as Qt's blank.
    return result + QLatin1Char(';') + blank;
}

void MaskLineEdit::setEditMask(const QString &mask)
{
    m_editMask = mask;
    setInputMask(toInputMask(mask));
}

void MaskLineEdit::setControlText(const QString &text)
{
    setText(text);
    setModified(false);
    // Text set by program is what Escape comes back to.
    m_textAtEntry = text;
}

QColor MaskLineEdit::color() const
{
    return palette().color(QPalette::Active, QPalette::Base);
}

void MaskLineEdit::setColor(const QColor &colour)
{
    setBackgroundColor(this, colour);
}

QColor MaskLineEdit::fontColor() const
{
    return palette().color(QPalette::Active, QPalette::Text);
}

void MaskLineEdit::setFontColor(const QColor &colour)
{
    setTextColor(this, colour);
}

bool MaskLineEdit::isBlank() const
{
    // Without a mask, only whitespace counts as blank.
    if (inputMask().isEmpty())
        return text().trimmed().isEmpty();
    // With a mask, text() leaves out the blanks: what remains are literals.
    QString mask = inputMask();
    // Drops the ';' and the blank character, leaving the pattern.
    mask.truncate(mask.lastIndexOf(QLatin1Char(';')));
    QString literals;
    // Collects the literals: escaped characters and characters that are not special.
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('\\') && i + 1 < mask.size())
            literals += mask.at(++i);
        else if (!isInputMaskSpecial(c))
            literals += c;
    }
    // E.g. mask "0000/00/00;_" with nothing typed: the literals remove the slashes from the text,
    // nothing remains, so the text is blank.
    QString remaining = text();
    for (const QChar c : literals)
        remaining.remove(c);
    return remaining.trimmed().isEmpty();
}

void MaskLineEdit::validateEdit() const
{
    // An all-blank text always passes, even with required places.
    if (isBlank())
        return;
    // hasAcceptableInput is Qt's check that every required place is filled.
    if (!inputMask().isEmpty() && !hasAcceptableInput())
        throw EConvertError(
            QStringLiteral("'%1' is incomplete: fill in every required place or press Escape")
                .arg(displayText()));
    // Parses the text with DateFormat; a day that does not exist in its month fails.
    if (!m_dateFormat.isEmpty() && !QDate::fromString(text(), m_dateFormat).isValid())
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text()));
}

void MaskLineEdit::keyPressEvent(QKeyEvent *event)
{
    // Escape undoes only a user change; otherwise QLineEdit handles it.
    if (event->key() == Qt::Key_Escape && isModified()) {
        setText(m_textAtEntry);
        setModified(false);
        selectAll();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void MaskLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // An unfinished change survives leaving and re-entering, so Escape still goes back to the text
    // from before that change.
    if (!isModified())
        m_textAtEntry = text();
    // A focus returned by a window switch, a popup or a refused exit does not fire OnEnter.
    if (m_onEnter && !m_keepingFocus && event->reason() != Qt::ActiveWindowFocusReason &&
        event->reason() != Qt::PopupFocusReason)
        m_onEnter(this);
}

void MaskLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Another window or a popup taking the focus skips both the check and OnExit.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // Only a user-changed text is checked; setControlText clears the flag, so a text set by
    // program leaves unchecked.
    if (isModified()) {
        try {
            validateEdit();
        } catch (const std::exception &error) {
            selectAll();
            // Taking the focus back is no new entry.
            m_keepingFocus = true;
            setFocus(Qt::OtherFocusReason);
            m_keepingFocus = false;
            // The handler runs once the focus is back and the text is selected.
            Application::instance()->handleException(this, error);
            return;
        }
    }
    // Reached only when the text passed the check or was never changed.
    if (m_onExit)
        m_onExit(this);
}

} // namespace qor
