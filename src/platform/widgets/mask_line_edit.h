#pragma once

#include "platform/core/host_events.h"

#include <QColor>
#include <QLineEdit>
#include <QString>

namespace qor
{

// The platform's mask edit: a line edit whose text follows an edit mask written the
// platform's way ("!9999/99/99;1;_": mask, keep-literals flag, blank character; 0 a
// required digit, 9 an optional digit, L/l letters, A/a letters or digits, C/c any
// character, > upper case, < lower case, \ the next character as it is).
//
// Leaving the control after the user changed the text checks it: a text with required
// places still blank, or (when DateFormat is set) a complete text that is no real date in
// that format, raises EConvertError to the application's exception handler; the user's
// text stays, is selected and keeps the focus. A text left entirely blank is accepted.
// Escape with changed text brings back the text the control had when it was entered.
class MaskLineEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ objectName WRITE setObjectName)
    Q_PROPERTY(QString EditMask READ editMask WRITE setEditMask)
    Q_PROPERTY(QString Text READ text WRITE setControlText)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setControlReadOnly)
    Q_PROPERTY(int MaxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(QString DateFormat READ dateFormat WRITE setDateFormat)
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    Q_PROPERTY(QColor FontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(bool Visible READ isVisibleToParent WRITE setVisible)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(TNotifyEvent OnEnter READ onEnter WRITE setOnEnter)
    Q_PROPERTY(TNotifyEvent OnExit READ onExit WRITE setOnExit)
    Q_PROPERTY(TNotifyEvent OnChange READ onChange WRITE setOnChange)

public:
    explicit MaskLineEdit(QWidget *parent = nullptr);

    QString editMask() const { return m_editMask; }
    void setEditMask(const QString &mask);
    // The text set by program (not a change by the user; Escape comes back to it);
    // descendants also remember it.
    virtual void setControlText(const QString &text);
    virtual void setControlReadOnly(bool readOnly) { setReadOnly(readOnly); }
    // A QDate format ("yyyy/MM/dd"); empty: the text is not checked as a date.
    QString dateFormat() const { return m_dateFormat; }
    void setDateFormat(const QString &format) { m_dateFormat = format; }
    QColor color() const;
    void setColor(const QColor &colour);
    QColor fontColor() const;
    void setFontColor(const QColor &colour);
    bool isVisibleToParent() const { return !isHidden(); }

    // OnEnter: the control got the focus. OnExit: the user left it with an acceptable
    // text (not raised when the text was refused). OnChange: the text changed.
    TNotifyEvent onEnter() const { return m_onEnter; }
    void setOnEnter(const TNotifyEvent &handler) { m_onEnter = handler; }
    TNotifyEvent onExit() const { return m_onExit; }
    void setOnExit(const TNotifyEvent &handler) { m_onExit = handler; }
    TNotifyEvent onChange() const { return m_onChange; }
    void setOnChange(const TNotifyEvent &handler) { m_onChange = handler; }

    // Raises EConvertError when the text is incomplete or no valid date.
    void validateEdit() const;
    // True when nothing but literals and blanks is in the text.
    bool isBlank() const;

    // The Qt input mask of a platform edit mask.
    static QString toInputMask(const QString &editMask);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString m_editMask;
    QString m_dateFormat;
    QString m_textAtEntry;
    bool m_keepingFocus = false;
    TNotifyEvent m_onEnter;
    TNotifyEvent m_onExit;
    TNotifyEvent m_onChange;
};

} // namespace qor
