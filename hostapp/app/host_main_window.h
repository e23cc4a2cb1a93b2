#pragma once

#include "platform/core/host_events.h"

#include <QList>
#include <QMainWindow>

class QMdiArea;
class QMenu;

namespace qor::hostapp
{

struct PluginInfo;

// Window message the programs send around every query: first argument 0 before, 1 after.
inline constexpr int queryBusyMessage = 1125;
// The status-bar text while a query runs.
QString busyStatusText();

// The host's main window: an MDI area for the programs, the program menu, and the three
// events the programs read by name (OnLoadData, OnLoadForm, onAppExcep). It makes itself
// the application's main form, so the programs find it.
class HostMainWindow : public QMainWindow
{
    Q_OBJECT
    Q_PROPERTY(TLoadDataEvent OnLoadData READ onLoadData WRITE setOnLoadData)
    Q_PROPERTY(TLoadFormEvent OnLoadForm READ onLoadForm WRITE setOnLoadForm)
    Q_PROPERTY(TExceptionEvent onAppExcep READ onAppExcep WRITE setOnAppExcep)

public:
    explicit HostMainWindow(QWidget *parent = nullptr);

    // The events as published: each forwards to the handler set below.
    TLoadDataEvent onLoadData() const { return m_onLoadData; }
    void setOnLoadData(TLoadDataEvent handler) { m_onLoadData = std::move(handler); }
    TLoadFormEvent onLoadForm() const { return m_onLoadForm; }
    void setOnLoadForm(TLoadFormEvent handler) { m_onLoadForm = std::move(handler); }
    TExceptionEvent onAppExcep() const { return m_onAppExcep; }
    void setOnAppExcep(TExceptionEvent handler) { m_onAppExcep = std::move(handler); }

    QMdiArea *mdiArea() const { return m_area; }
    QMenu *programMenu() const { return m_programMenu; }
    // The host's own program windows for the active program: memo, attachments, layout copy.
    QMenu *toolsMenu() const { return m_toolsMenu; }

    // Fills the program menu; choosing an entry emits programRequested.
    void setPrograms(const QList<PluginInfo> &programs);

    // Busy while a query runs (message 1125 with 0) until it ends (1125 with 1).
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);

    // Shows an exception nobody caught; the silent abort shows nothing.
    void showException(QObject *sender, const std::exception &error);

signals:
    void programRequested(const QString &module);
    // A tools entry was chosen: "qorgc30", "qorfc07" or "DispatchFieldVisSet".
    void hostWindowRequested(const QString &window);

protected:
    bool event(QEvent *event) override;

private:
    QMdiArea *m_area = nullptr;
    QMenu *m_programMenu = nullptr;
    QMenu *m_toolsMenu = nullptr;
    bool m_busy = false;
    TLoadDataEvent m_onLoadData;
    TLoadFormEvent m_onLoadForm;
    TExceptionEvent m_onAppExcep;
};

} // namespace qor::hostapp
