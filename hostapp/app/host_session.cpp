/*
 * Builds one host run and wires its parts together: it picks the connection string, opens the
 * core, loads the plug-in catalogue, then creates the main window, the program launcher and the
 * form opener in that order, because the last two take the window's pointer. Every program start,
 * call-out and host window request ends in the launcher or in the form opener. Programs receive a
 * context document built from the settings plus received values: the command line's values for
 * menu starts, or the caller's parameter block for call-outs. The form opener calls back into this
 * session for lookup rows and for call-outs to other modules.
 */
#include "hostapp/app/host_session.h"

#include "hostapp/app/demo_database.h"
#include "hostapp/app/form_opener.h"
#include "hostapp/app/form_params.h"
#include "hostapp/app/host_main_window.h"
#include "hostapp/app/host_program_windows.h"
#include "hostapp/app/lookup_request.h"
#include "hostapp/app/plugin_catalog.h"
#include "hostapp/app/program_launcher.h"
#include "hostapp/app/program_stores.h"
#include "hostapp/app/recordset_table.h"
#include "hostapp/core/host_core.h"
#include "platform/core/application.h"
#include "platform/core/exceptions.h"

#include <QDomDocument>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace qor::hostapp
{

namespace
{

// A non-blank connection string wins and is handed on trimmed; a blank or whitespace-only one
// falls back to the demo database, which is created here if needed, before the core opens it.
QString connectStringFor(const HostSettings &settings)
{
    if (!settings.connectString.trimmed().isEmpty())
        return settings.connectString.trimmed();
    const QString path = demoDatabasePath();
    ensureDemoDatabase(path);
    return sqliteConnectString(path);
}

} // namespace

// m_connectString is initialised before m_core because the core is built from it; both depend on
// the member declaration order in the header.
HostSession::HostSession(HostSettings settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)),
      m_connectString(connectStringFor(m_settings)),
      m_core(std::make_unique<host::HostCore>(m_connectString))
{
    setUp();
}

HostSession::HostSession(HostSettings settings, std::unique_ptr<host::HostCore> core,
                         QString connectString, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_connectString(std::move(connectString)),
      m_core(std::move(core))
{
    setUp();
}

HostSession::~HostSession()
{
    // Program windows go first: closing them may still ask the core for data.
    m_forms.reset();
    // The launcher and the window follow the form opener, leaving the catalogue and the core to be
    // destroyed last as members.
    m_launcher.reset();
    m_window.reset();
}

void HostSession::setUp()
{
    // The edition becomes the application tag before any window or program exists.
    Application::instance()->setTag(m_settings.edition);
    m_catalog = std::make_unique<PluginCatalog>(m_settings.pluginsDir);
    m_window = std::make_unique<HostMainWindow>();
    m_window->setWindowTitle(
        QStringLiteral("QOR — %1 / %2").arg(m_settings.companyId, m_settings.userId));
    // The launcher needs the window's MDI area, so the window must exist first.
    m_launcher = std::make_unique<ProgramLauncher>(m_window.get(), m_window->mdiArea());
    // The two callbacks capture this, so the form opener must not outlive the session; the
    // destructor resets it first.
    m_forms = std::make_unique<FormOpener>(
        m_window.get(), [this](const LookupRequest &request) { return lookupRows(request); },
        [this](const QString &module, const FormParams &params, QString &reply, int &result) {
            return callOut(module, params, reply, result);
        });

    // A database made by an earlier host gets the tables of the host's program windows.
    try {
        // A failed upgrade is reported but does not stop the session from being set up.
        upgradeProgramTables(m_core->database());
    } catch (const std::exception &error) {
        Application::instance()->handleException(nullptr, error);
    }
    m_window->setOnLoadData(m_core->loadDataEvent());
    // Every OnLoadForm a program raises goes to the form opener; openHostWindowForActiveProgram
    // reuses this same handler.
    m_window->setOnLoadForm(
        [this](const QString &formName, QObject *sender, QString &reply, const QString &params,
               int flag) { return m_forms->open(formName, sender, reply, params, flag); });
    m_window->setPrograms(m_catalog->plugins());
    connect(m_window.get(), &HostMainWindow::programRequested, this,
            [this](const QString &module) { openProgram(module); });
    connect(m_window.get(), &HostMainWindow::hostWindowRequested, this,
            [this](const QString &window) { openHostWindowForActiveProgram(window); });
}

QString HostSession::contextFor(const PluginInfo &program,
                                const QList<ReceivedValue> &received) const
{
    // The module name is upper-cased for the context, so "rvtpx42" is handed on as "RVTPX42".
    return buildContextDocument(m_settings, m_connectString,
                                {program.module.toUpper(), program.caption}, received);
}

QWidget *HostSession::openProgram(const QString &module)
{
    const PluginInfo *program = m_catalog->find(module);
    // An unknown module is only reported in a message box; nothing is raised.
    if (!program) {
        Application::instance()->messageBox(FormOpener::notFoundText(module),
                                            m_window->windowTitle(), mbOk);
        return nullptr;
    }
    try {
        QString result;
        // Menu starts always receive the command line's --param and --key values, whatever module
        // is opened.
        return m_launcher->open(*program, contextFor(*program, commandLineReceived(m_settings)),
                                showMdiChild, result);
    } catch (const std::exception &error) {
        Application::instance()->handleException(m_window.get(), error);
        return nullptr;
    }
}

bool HostSession::callOut(const QString &module, const FormParams &params, QString &reply,
                          int &result)
{
    // Host program windows are checked before the catalogue, so they are matched ahead of any
    // catalogue module.
    if (isHostProgramWindow(module))
        return openHostProgramWindow(module, params, hostProgramContext(), reply, result);
    const PluginInfo *program = m_catalog->find(module);
    // Returning false leaves the unknown module to the caller; no message is shown here.
    if (!program)
        return false;
    // The caller's block becomes the called program's received parameters, as it is.
    QList<ReceivedValue> received;
    for (const FormParams::Entry &entry : params.entries())
        received.append({entry.name, entry.value});
    QString text;
    // The call-out opens modally, so reply is only filled once the called program closes.
    m_launcher->open(*program, contextFor(*program, received), showModal, text);
    reply = text;
    // Result is set to 1 whenever the module was found and opened.
    result = 1;
    return true;
}

HostProgramContext HostSession::hostProgramContext() const
{
    HostProgramContext context;
    context.db = m_core->database();
    context.userId = m_settings.userId;
    // The cast to qint64 comes before multiplying, so a large limit does not overflow int: 20 MB
    // gives 20971520 bytes, and 3000 MB gives 3145728000.
    context.attachmentLimitBytes = qint64(m_settings.attachmentLimitMb) * 1024 * 1024;
    context.parent = m_window.get();
    return withDesktopServices(std::move(context));
}

void HostSession::activeProgram(QString &name, QString &caption) const
{
    // Without an active form, or without an AppInfo Name in its context, the start program's name
    // is used and the caption stays empty.
    name = m_settings.startProgram.toUpper();
    caption.clear();
    QMdiSubWindow *frame = m_window->mdiArea()->activeSubWindow();
    QWidget *form = frame ? frame->widget() : nullptr;
    if (!form)
        return;
    QDomDocument context;
    // The form's "Metaphor" property is read as its context document; text that does not parse
    // leaves the default name but still takes the caption.
    if (context.setContent(form->property("Metaphor").toString())) {
        const QDomElement app =
            context.documentElement().firstChildElement(QStringLiteral("AppInfo"));
        if (!app.attribute(QStringLiteral("Name")).isEmpty())
            name = app.attribute(QStringLiteral("Name"));
    }
    caption = form->windowTitle();
}

void HostSession::openHostWindowForActiveProgram(const QString &window)
{
    QString program, caption;
    activeProgram(program, caption);
    // The name is empty only when no active form supplies one and no start program is set.
    if (program.isEmpty()) {
        Application::instance()->messageBox(QStringLiteral("請先開啟一個程式。"),
                                            m_window->windowTitle(), mbOk);
        return;
    }
    // Each value is wrapped as <name><![CDATA[value]]></name>; for example "a]]>b" becomes
    // "a]]]]><![CDATA[>b", which reads back as "a]]>b".
    const auto cdata = [](const QString &name, QString value) {
        // A "]]>" typed in a key is split across two sections, so it cannot end the value.
        value.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
        return QStringLiteral("<%1><![CDATA[%2]]></%1>").arg(name, value);
    };
    QStringList values;
    // qorgc30 gets the program and caption, qorfc07 gets the typed key and the rights string, and
    // any other window gets only the program.
    if (window == QLatin1String("qorgc30")) {
        values = {program, caption};
    } else if (window == QLatin1String("qorfc07")) {
        QString key;
        // Cancelling the prompt or entering only spaces stops here without opening anything.
        if (!Application::instance()->inputQuery(
                QStringLiteral("附件"), QStringLiteral("資料的鍵值（例如分錄代號）："), key) ||
            key.trimmed().isEmpty())
            return;
        values = {key.trimmed(), m_settings.appPower};
    } else {
        values = {program};
    }
    // For qorgc30 the block ends up as _Parent, _ParentLimit, _KeyCount 0, _ParamCount 2, then
    // _ParamValue1 and _ParamValue2.
    QString block = cdata(QStringLiteral("_Parent"), program) +
                    cdata(QStringLiteral("_ParentLimit"), m_settings.appPower) +
                    cdata(QStringLiteral("_KeyCount"), QStringLiteral("0")) +
                    cdata(QStringLiteral("_ParamCount"), QString::number(values.size()));
    for (qsizetype i = 0; i < values.size(); ++i)
        block += cdata(QStringLiteral("_ParamValue%1").arg(i + 1), values.at(i));
    try {
        QString reply;
        // The handler is the one set in setUp, so this opens the window exactly as a program's own
        // OnLoadForm would, with flag 1.
        m_window->onLoadForm()(window, m_window.get(), reply, block, 1);
    } catch (const std::exception &error) {
        Application::instance()->handleException(m_window.get(), error);
    }
}

LookupTable HostSession::lookupRows(const LookupRequest &request) const
{
    host::CodeRequest code;
    code.name = request.tableName;
    code.id = request.seqId;
    code.maxRows = -1;
    code.values = request.paramValues;
    // The core's answer for a missing table is a single row whose first cell is its
    // tableMissingText; that case becomes an exception, so it is never shown as data.
    LookupTable table = tableFromRecordset(m_core->queryCode(code));
    if (table.rows.size() == 1 && !table.rows.first().isEmpty() &&
        table.rows.first().first() == host::HostCore::tableMissingText())
        throw Exception(QStringLiteral("The lookup's table for %1 does not exist in the database.")
                            .arg(request.tableName));
    return table;
}

void HostSession::start()
{
    // The window is shown before the start program opens, and a failed start program does not
    // close it.
    m_window->show();
    if (!m_settings.startProgram.isEmpty())
        openProgram(m_settings.startProgram);
}

} // namespace qor::hostapp
