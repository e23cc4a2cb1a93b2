#pragma once

#include "forms/power_set.h"
#include "forms/tool_button_name.h"
#include "forms/toolbar_items.h"
#include "platform/data/data_source.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <utility>

// The event through which a toolbar reports a button to its form.
using TToolButtonEvent = std::function<void(QObject *sender, TToolButtonName button)>;
// A key handler: clears key to 0 when it consumed the key.
using TToolbarKeyEvent = std::function<void(QObject *sender, quint16 &key, Qt::KeyboardModifiers)>;

// Buttons by name, in the order they were registered. A name may stand without a button
// (a settings file suppressed it); lookups pass over such names.
class TToolButtonList
{
public:
    void Add(const QString &name, TurToolButton *button);
    // The button registered under the name (exact text), null when there is none.
    TurToolButton *Find(const QString &name) const;
    bool Contains(const QString &name) const;
    int Count() const { return int(m_entries.size()); }
    const QString &Name(int index) const { return m_entries.at(index).first; }
    TurToolButton *Button(int index) const { return m_entries.at(index).second; }

private:
    QList<std::pair<QString, QPointer<TurToolButton>>> m_entries;
};

// The frame every toolbar descends from: the button lists, the form's state, the user's
// rights and data source, the click event and the layout. It creates no buttons itself.
class TfraToolbar : public QFrame
{
    Q_OBJECT

public:
    explicit TfraToolbar(QWidget *owner = nullptr);

    // --- members
    quint8 State = 0;
    TPowerSet Rights = TPowerSet::Default();
    qor::DataSource *DataSource() const { return m_dataSource; }
    TToolButtonEvent OnButtonClick;
    qint32 ExtraCount = 0;
    TToolButtonList Buttons;
    TToolButtonList ExtraButtons;
    bool MinguoCalendar = false;
    qint32 DropDownCount = 0;
    // Installed by the toolbar the first time it gets a state; the form hands it its keys.
    TToolbarKeyEvent OnKeyDown;

    // --- overridable operations
    virtual void SetMinguoCalendar(bool minguo) { MinguoCalendar = minguo; }
    // Stores the state (3 is not stored) and applies the enabling rules again.
    virtual void SetState(quint8 state);
    virtual void SetRights(TPowerSet rights);
    virtual void SetDataSource(qor::DataSource *dataSource);
    // Calls OnButtonClick; a toolbar frame as sender is disabled for the call and enabled
    // again afterwards, even when the handler raises (the error then continues).
    virtual void DoButtonClick(QObject *sender, TToolButtonName button);
    // A settings-file definition of the button for program: true when the settings decided
    // (button may then be null: suppressed). The base has no settings and answers false.
    virtual bool ConfigureFromSettings(const QString &program, int glyph, TurToolButton *&button,
                                       TToolButtonName identity);
    virtual TurToolButton *AddButton(const QString &caption, TToolButtonName identity, int glyph,
                                     TPowerSetElement limite, int group, const QString &hint,
                                     bool isButton, const QString &program, bool create);
    virtual void AddDateField(const QString &fieldName) { (void)fieldName; }
    // Gives the focus to the toolbar's own focus target (none in the base).
    virtual void SetFocus() {}

    // --- plain operations
    // Places the visible buttons of Buttons, then of ExtraButtons, left to right from 0;
    // hidden buttons take no room.
    void Layout();
    TurToolButton *ButtonByName(const QString &name) const { return Buttons.Find(name); }

private:
    QPointer<qor::DataSource> m_dataSource;
};
