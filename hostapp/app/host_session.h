#pragma once

#include "hostapp/app/context_document.h"
#include "hostapp/app/host_settings.h"

#include <QObject>
#include <memory>

namespace qor::host
{
class HostCore;
}

namespace qor::hostapp
{

class FormOpener;
class FormParams;
class HostMainWindow;
class PluginCatalog;
class ProgramLauncher;
struct HostProgramContext;
struct LookupRequest;
struct LookupTable;
struct PluginInfo;

// One run of the host: the database core answering OnLoadData, the main window with its
// events, the program menu from the plug-ins folder, and opening programs with a context
// document built from the settings.
class HostSession : public QObject
{
    Q_OBJECT
public:
    // Opens the database the settings name: their connection string, or the demo database,
    // created on first run. Raises qor::Exception when it cannot.
    explicit HostSession(HostSettings settings, QObject *parent = nullptr);
    // Over a core the caller opened; connectString is what programs are handed.
    HostSession(HostSettings settings, std::unique_ptr<host::HostCore> core, QString connectString,
                QObject *parent = nullptr);
    ~HostSession() override;

    HostMainWindow *mainWindow() const { return m_window.get(); }
    host::HostCore &core() const { return *m_core; }
    const PluginCatalog &catalog() const { return *m_catalog; }
    const HostSettings &settings() const { return m_settings; }
    const QString &connectString() const { return m_connectString; }

    // The context document a program is started with.
    QString contextFor(const PluginInfo &program, const QList<ReceivedValue> &received) const;

    // Opens a program of the menu as an MDI child, with the command line's parameters.
    // Problems are shown to the user, never raised. Returns the form, or null.
    QWidget *openProgram(const QString &module);

    // Shows the main window and opens the start program, if one is set.
    void start();

    // The rows behind a lookup window, from the coded-query catalogue.
    LookupTable lookupRows(const LookupRequest &request) const;
    // What the host's own program windows (memo, attachments, layout copy) work with.
    HostProgramContext hostProgramContext() const;
    // Opens a host program window for the active program window (or the start program)
    // through OnLoadForm, as a program's own call-out would; the attachments window asks
    // for the record's key first. Problems are shown to the user.
    void openHostWindowForActiveProgram(const QString &window);
    // The program name (AppInfo "Name") and caption of the active program window.
    void activeProgram(QString &name, QString &caption) const;

private:
    void setUp();
    bool callOut(const QString &module, const FormParams &params, QString &reply, int &result);

    HostSettings m_settings;
    QString m_connectString;
    // Declared before the window so it outlives every program window.
    std::unique_ptr<host::HostCore> m_core;
    std::unique_ptr<PluginCatalog> m_catalog;
    std::unique_ptr<HostMainWindow> m_window;
    std::unique_ptr<ProgramLauncher> m_launcher;
    std::unique_ptr<FormOpener> m_forms;
};

} // namespace qor::hostapp
