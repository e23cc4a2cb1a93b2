/*
 * Binds a QLineEdit to one field through a FieldDataLink, whose callbacks redraw the text from the
 * field or write the text back into it. A key that would change the text, or a change made without
 * a key, first asks the link to start an edit, and a refused edit puts the field's text back.
 * Focus in shows the edit text. Focus out writes a changed text into the field; if the field
 * throws, the control takes the focus back with its text selected. The link's callbacks capture
 * this, so the destructor clears them.
 */
#include "platform/widgets/data_line_edit.h"

#include "platform/core/application.h"
#include "platform/core/exceptions.h"
#include "platform/data/field.h"
#include "platform/data/field_types.h"
#include "platform/widgets/widget_colors.h"

#include <QApplication>
#include <QKeyEvent>

namespace qor
{

namespace
{
// The maxLength Qt gives a new QLineEdit, used whenever no string field limits the text.
constexpr int kUnlimitedLength = 32767;
}

DataLineEdit::DataLineEdit(QWidget *parent) : QLineEdit(parent)
{
    // A data or active change redraws the text, and a data update writes it into the field. A
    // focus request moves the focus here only when the control can take it.
    m_link.onDataChange = [this] { showField(); };
    m_link.onUpdateData = [this] { writeField(); };
    m_link.onActiveChange = [this] { showField(); };
    m_link.onFocus = [this] {
        if (isEnabled() && isVisible())
            setFocus(Qt::OtherFocusReason);
    };
    // OnChange fires on every text change, including those made by showField and by program, not
    // only on user edits.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (m_onChange)
            m_onChange(this);
    });
    connect(this, &QLineEdit::textEdited, this, [this] {
        // A change that did not come through a key (the context menu's paste, a drop) still
        // goes through the link; starting the edit must not throw the new text away.
        if (!m_link.dataSource() || m_link.modified())
            return;
        // Saved before modify(), because starting the edit may redraw the control with the field's
        // value; the check below puts the user's text and cursor back.
        const QString changed = text();
        const int cursor = cursorPosition();
        bool allowed = false;
        try {
            // A missing field counts as refused. An exception from modify() goes to the
            // application's handler and also counts as refused, since allowed stays false.
            allowed = m_link.field() && m_link.modify();
        } catch (const std::exception &error) {
            Application::instance()->handleException(this, error);
        }
        // Refused: the field's value replaces the user's text, which undoes the change.
        if (!allowed) {
            showField();
            return;
        }
        if (text() != changed) {
            setText(changed);
            setCursorPosition(cursor);
        }
        // setText cleared the modified flag, so the text is marked as user-changed again.
        setModified(true);
    });
}

DataLineEdit::~DataLineEdit()
{
    // The callbacks capture this; clearing them keeps the link from calling back into a control
    // being destroyed.
    m_link.onDataChange = nullptr;
    m_link.onUpdateData = nullptr;
    m_link.onActiveChange = nullptr;
    m_link.onFocus = nullptr;
}

void DataLineEdit::setDataSource(qor::DataSource *source)
{
    m_link.setDataSource(source);
    // Each change of source or field redraws at once, so the text never shows the previous field's
    // value.
    showField();
}

void DataLineEdit::setDataField(const QString &name)
{
    m_link.setFieldName(name);
    showField();
}

void DataLineEdit::setDataReadOnly(bool readOnly)
{
    // The widget's and the link's read-only flags are kept in step; isDataReadOnly reads only the
    // widget's.
    setReadOnly(readOnly);
    m_link.setReadOnly(readOnly);
}

QColor DataLineEdit::color() const
{
    return palette().color(QPalette::Active, QPalette::Base);
}

void DataLineEdit::setColor(const QColor &colour)
{
    setBackgroundColor(this, colour);
}

QColor DataLineEdit::fontColor() const
{
    return palette().color(QPalette::Active, QPalette::Text);
}

void DataLineEdit::setFontColor(const QColor &colour)
{
    setTextColor(this, colour);
}

void DataLineEdit::updateRecord()
{
    // Errors from the field reach the caller, unlike on focus out, where they are caught.
    m_link.updateRecord();
}

void DataLineEdit::showField()
{
    Field *field = m_link.field();
    // With no field the text is emptied and the length limit lifted.
    if (!field) {
        setMaxLength(kUnlimitedLength);
        setText(QString());
    } else {
        // Only a string field with a positive size limits the length. E.g. a string field of size
        // 10 sets maxLength 10, while an integer field or a string of size 0 leaves 32767.
        const bool stringField = isStringType(field->dataType()) && field->size() > 0;
        setMaxLength(stringField ? field->size() : kUnlimitedLength);
        // While focused and editable the raw edit text is shown, otherwise the formatted display
        // text.
        setText(hasFocus() && m_link.canModify() ? field->text() : field->displayText());
    }
    setModified(false);
}

// Judges from the key alone, before Qt handles it, whether it would change the text: edit
// shortcuts, Backspace, Delete, or a printable character without Ctrl or Alt. E.g. 'a' gives true,
// Ctrl+A false, and Left false because its text is empty.
bool DataLineEdit::changesText(const QKeyEvent *event) const
{
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
        event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
        event->matches(QKeySequence::DeleteEndOfWord) ||
        event->matches(QKeySequence::DeleteStartOfWord) ||
        event->matches(QKeySequence::DeleteEndOfLine))
        return true;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return true;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint() &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

void DataLineEdit::keyPressEvent(QKeyEvent *event)
{
    // Escape undoes only when the link holds an unwritten change; otherwise QLineEdit handles it
    // as usual.
    if (event->key() == Qt::Key_Escape && m_link.modified()) {
        m_link.reset();
        selectAll();
        event->accept();
        return;
    }
    // Without a data source nothing is asked, and the control behaves as a plain line edit.
    if (m_link.dataSource() && changesText(event)) {
        bool allowed = false;
        // Starting the edit shows the field again; the user's selection and cursor stay.
        const QString before = text();
        // Captured because modify() may redraw the text, and setText drops the selection and moves
        // the cursor.
        const int selectionFrom = selectionStart();
        const qsizetype selectionLength = selectedText().size();
        const int cursor = cursorPosition();
        try {
            allowed = m_link.modify();
        } catch (const std::exception &error) {
            Application::instance()->handleException(this, error);
        }
        // They are restored only when the text came back the same; a different text means the
        // field changed, and the old positions would not fit it.
        if (text() == before) {
            if (selectionFrom >= 0)
                setSelection(selectionFrom, int(selectionLength));
            else
                setCursorPosition(cursor);
        }
        // A refused key is eaten with a beep, so the text stays as it was.
        if (!allowed) {
            QApplication::beep();
            event->accept();
            return;
        }
    }
    // An allowed key reaches QLineEdit, which applies it.
    QLineEdit::keyPressEvent(event);
}

void DataLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // The edit text replaces the display text while the user works in the control.
    if (!m_link.modified() && m_link.field())
        showField();
    // A focus returned by a window switch or a popup, or taken back after a refused exit, does not
    // fire OnEnter.
    if (m_onEnter && !m_keepingFocus && event->reason() != Qt::ActiveWindowFocusReason &&
        event->reason() != Qt::PopupFocusReason)
        m_onEnter(this);
}

void DataLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Another window or a popup taking the focus is no leaving of the control.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // The write goes through the link. If it throws, the focus is taken back and OnExit is
    // skipped, so OnExit fires only after a successful write.
    if (m_link.modified()) {
        try {
            m_link.updateRecord();
        } catch (const std::exception &error) {
            selectAll();
            // Taking the focus back is no new entry.
            m_keepingFocus = true;
            setFocus(Qt::OtherFocusReason);
            m_keepingFocus = false;
            Application::instance()->handleException(this, error);
            return;
        }
    } else if (m_link.field()) {
        showField();
    }
    if (m_onExit)
        m_onExit(this);
}

void DataLineEdit::writeField()
{
    Field *field = m_link.field();
    // Called when the link updates data; without a field there is nothing to write.
    if (!field)
        return;
    const QString value = text();
    // A string field would cut a longer text silently: refuse it so nothing is lost.
    if (isStringType(field->dataType()) && field->size() > 0 && value.size() > field->size())
        throw EDatabaseError(QStringLiteral("'%1' is longer than the %2 characters field '%3' "
                                            "can hold")
                                 .arg(value)
                                 .arg(field->size())
                                 .arg(field->displayName()));
    // Field::setText does its own conversion and may throw too; callers handle that like the
    // length error.
    field->setText(value);
}

} // namespace qor
