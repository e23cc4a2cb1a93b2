/*
 * Builds the host's main window and keeps its menus, busy state and exception display. The
 * constructor creates the MDI area, the program, tools and window menus, and the status bar. It
 * installs showException as the default onAppExcep and registers the window as the main form. Menu
 * entries emit programRequested or hostWindowRequested instead of opening anything themselves, and
 * busy changes arrive as window messages through event.
 */
#include "hostapp/app/host_main_window.h"

#include "hostapp/app/plugin_catalog.h"
#include "platform/core/application.h"
#include "platform/core/exceptions.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace qor::hostapp
{

QString busyStatusText()
{
    return QStringLiteral("查詢中…");
}

HostMainWindow::HostMainWindow(QWidget *parent) : QMainWindow(parent)
{
    // This is done first, before anything can deliver a host window message to event.
    registerHostEventTypes();
    setObjectName(QStringLiteral("HostMainWindow"));
    setWindowTitle(QStringLiteral("QOR"));
    resize(1024, 720);

    m_area = new QMdiArea(this);
    m_area->setObjectName(QStringLiteral("mdiArea"));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_area);

    m_programMenu = menuBar()->addMenu(QStringLiteral("程式(&P)"));
    m_toolsMenu = menuBar()->addMenu(QStringLiteral("工具(&T)"));
    const auto addTool = [this](const QString &text, const QString &window) {
        QAction *action = m_toolsMenu->addAction(text);
        action->setData(window);
        // The window name is copied into the lambda, so each entry emits its own name.
        connect(action, &QAction::triggered, this,
                [this, window] { emit hostWindowRequested(window); });
    };
    addTool(QStringLiteral("備忘錄(&M)…"), QStringLiteral("qorgc30"));
    addTool(QStringLiteral("附件(&A)…"), QStringLiteral("qorfc07"));
    addTool(QStringLiteral("複製欄位設定(&C)…"), QStringLiteral("DispatchFieldVisSet"));
    QMenu *windowMenu = menuBar()->addMenu(QStringLiteral("視窗(&W)"));
    windowMenu->addAction(QStringLiteral("並排(&T)"), m_area, &QMdiArea::tileSubWindows);
    windowMenu->addAction(QStringLiteral("重疊(&C)"), m_area, &QMdiArea::cascadeSubWindows);
    windowMenu->addAction(QStringLiteral("下一個(&N)"), QKeySequence(Qt::CTRL | Qt::Key_F6), m_area,
                          &QMdiArea::activateNextSubWindow);
    // The call creates the status bar now, so setBusy always has one to write to.
    statusBar();
    // An empty list shows the disabled placeholder and the exit entry until the real programs are
    // set.
    setPrograms({});

    // Programs may replace this handler through the onAppExcep property; until then, uncaught
    // errors show as message boxes.
    m_onAppExcep = [this](QObject *sender, const std::exception &error) {
        showException(sender, error);
    };
    Application::instance()->setMainForm(this);
}

void HostMainWindow::setPrograms(const QList<PluginInfo> &programs)
{
    // Clearing first makes each call replace the whole menu, and the exit entry always ends it.
    m_programMenu->clear();
    for (const PluginInfo &program : programs) {
        QAction *action = m_programMenu->addAction(program.caption);
        action->setData(program.module);
        action->setToolTip(program.module);
        connect(action, &QAction::triggered, this,
                [this, module = program.module] { emit programRequested(module); });
    }
    if (programs.isEmpty())
        m_programMenu->addAction(QStringLiteral("（找不到程式模組）"))->setEnabled(false);
    m_programMenu->addSeparator();
    m_programMenu->addAction(QStringLiteral("結束(&X)"), this, &QWidget::close);
}

void HostMainWindow::setBusy(bool busy)
{
    m_busy = busy;
    // Both the cursor and the status text follow the flag, and isBusy reads the flag itself.
    Application::instance()->setScreenCursor(busy ? Qt::WaitCursor : Qt::ArrowCursor);
    if (busy)
        statusBar()->showMessage(busyStatusText());
    else
        statusBar()->clearMessage();
}

void HostMainWindow::showException(QObject *, const std::exception &error)
{
    // EAbort is the silent abort, so nothing is shown for it.
    if (dynamic_cast<const EAbort *>(&error))
        return;
    Application::instance()->messageBox(exceptionMessage(error), windowTitle(), mbOk);
}

bool HostMainWindow::event(QEvent *event)
{
    if (event->type() == WindowMessageEvent::eventType()) {
        auto *message = static_cast<WindowMessageEvent *>(event);
        if (message->message() == queryBusyMessage) {
            // Any other first argument is ignored, but the message is still taken as handled.
            if (message->wParam() == 0)
                setBusy(true);
            else if (message->wParam() == 1)
                setBusy(false);
            return true;
        }
    }
    // Other events, including other window messages, go to the base class.
    return QMainWindow::event(event);
}

} // namespace qor::hostapp
