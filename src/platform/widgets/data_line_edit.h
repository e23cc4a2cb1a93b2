#pragma once

#include "platform/core/host_events.h"
#include "platform/data/data_source.h"

#include <QColor>
#include <QLineEdit>
#include <QString>

namespace qor
{

class Field;

// The platform's data-aware edit: shows one field of the current record of its data source
// and edits it through the dataset's rules.
//
// - It follows the data source: a record, field or state change shows the field again
//   (its edit text while the control has the focus, its display text otherwise). Without
//   a field (no source, closed dataset, unknown name) the text is empty.
// - Typing, deleting, cutting or pasting first asks the link to edit: the data source puts
//   the dataset into edit state (AutoEdit). A key that cannot change the field (read-only
//   control or field, dataset that cannot be modified) is refused and the text stays; a
//   change made without a key (context menu, drop) is undone the same way.
// - The text goes into the field (Field::setText) when the dataset posts or the control
//   loses the focus. A text the field refuses (too long for a string field, not a number,
//   a value OnValidate rejects) raises its error there: on leaving, the error goes to the
//   application's exception handler, the user's text stays in place, is selected and keeps
//   the focus; on posting, the post stops before anything is stored.
// - Escape with changed text shows the field's value again.
// String fields limit the text to their size.
class DataLineEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ objectName WRITE setObjectName)
    Q_PROPERTY(qor::DataSource *DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool ReadOnly READ isDataReadOnly WRITE setDataReadOnly)
    Q_PROPERTY(QString Text READ text)
    Q_PROPERTY(int MaxLength READ maxLength WRITE setMaxLength)
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    Q_PROPERTY(QColor FontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(bool Visible READ isVisibleToParent WRITE setVisible)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(TNotifyEvent OnEnter READ onEnter WRITE setOnEnter)
    Q_PROPERTY(TNotifyEvent OnExit READ onExit WRITE setOnExit)
    Q_PROPERTY(TNotifyEvent OnChange READ onChange WRITE setOnChange)

public:
    explicit DataLineEdit(QWidget *parent = nullptr);
    ~DataLineEdit() override;

    qor::DataSource *dataSource() const { return m_link.dataSource(); }
    virtual void setDataSource(qor::DataSource *source);
    QString dataField() const { return m_link.fieldName(); }
    virtual void setDataField(const QString &name);
    bool isDataReadOnly() const { return isReadOnly(); }
    void setDataReadOnly(bool readOnly);
    QColor color() const;
    void setColor(const QColor &colour);
    QColor fontColor() const;
    void setFontColor(const QColor &colour);
    bool isVisibleToParent() const { return !isHidden(); }

    // OnEnter: the control got the focus. OnExit: the user left it and its text went into
    // the field (not raised when the field refused it). OnChange: the text changed.
    TNotifyEvent onEnter() const { return m_onEnter; }
    void setOnEnter(const TNotifyEvent &handler) { m_onEnter = handler; }
    TNotifyEvent onExit() const { return m_onExit; }
    void setOnExit(const TNotifyEvent &handler) { m_onExit = handler; }
    TNotifyEvent onChange() const { return m_onChange; }
    void setOnChange(const TNotifyEvent &handler) { m_onChange = handler; }

    // The field shown, or null.
    Field *field() const { return m_link.field(); }
    FieldDataLink &dataLink() { return m_link; }
    // True when the text differs from the field and was not written yet.
    bool fieldModified() const { return m_link.modified(); }
    // Writes a changed text into the field now; raises what the field raises.
    void updateRecord();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Shows the field's value (the link's data-change notification).
    virtual void showField();

private:
    bool changesText(const QKeyEvent *event) const;
    void writeField();

    FieldDataLink m_link;
    bool m_keepingFocus = false;
    TNotifyEvent m_onEnter;
    TNotifyEvent m_onExit;
    TNotifyEvent m_onChange;
};

} // namespace qor
