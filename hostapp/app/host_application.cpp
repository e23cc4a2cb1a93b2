/*
 * Wraps Qt event delivery so that escaping exceptions reach the platform Application's handler,
 * and tells whether a display exists before windows are opened.
 */
#include "hostapp/app/host_application.h"

#include "platform/core/application.h"

#include <exception>

namespace qor::hostapp
{

HostApplication::HostApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool HostApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        // Only exceptions derived from std::exception are caught here. Returning false reports the
        // event as unhandled.
        Application::instance()->handleException(receiver, error);
    }
    return false;
}

QString missingDisplayText(const QString &program)
{
    // Any of the three variables counts as a display, including QT_QPA_PLATFORM set to a platform
    // such as offscreen. The advice text is returned only when all three are empty.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    return QStringLiteral(
               "%1 is a desktop program and there is no display to open its window on\n"
               "(neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
               "Run it from a desktop session, or on a virtual display:\n"
               "    xvfb-run -a %1 [options]\n"
               "(xvfb-run comes with Debian's xvfb package.) See docs/host-application.md.")
        .arg(program);
}

} // namespace qor::hostapp
