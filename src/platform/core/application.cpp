/*
 * Provides the process-wide application object: a custom event type for window messages sent or
 * posted to objects, exception reporting, a screen cursor, and message and input boxes. Both kinds
 * of box can be answered by installed responders instead of dialogs, and every box is logged until
 * clearBoxLogs.
 */
#include "platform/core/application.h"

#include "platform/core/exceptions.h"

#include <QApplication>
#include <QCoreApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace qor
{

QEvent::Type WindowMessageEvent::eventType()
{
    // Registered on the first call only; every later event of this class reuses the same type.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

WindowMessageEvent::WindowMessageEvent(int message, qintptr wParam, qintptr lParam)
    : QEvent(eventType()), m_message(message), m_wParam(wParam), m_lParam(lParam)
{
}

Application::Application() = default;

Application *Application::instance()
{
    // Lives as long as the shared library, so the host and every plug-in see one object.
    static Application app;
    return &app;
}

void Application::handleException(QObject *sender, const std::exception &error)
{
    // EAbort is silent: neither the installed handler nor a message box sees it.
    if (dynamic_cast<const EAbort *>(&error))
        return;
    if (m_exceptionHandler) {
        m_exceptionHandler(sender, error);
        return;
    }
    messageBox(exceptionMessage(error), QCoreApplication::applicationName(), mbOk);
}

void Application::processMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Application::setScreenCursor(Qt::CursorShape shape)
{
    if (shape == m_cursor)
        return;
    // Only a GUI application has override cursors; elsewhere just the stored shape changes.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // At most one override is on the stack: e.g. Wait then Busy restores Wait before setting
        // Busy, and a later Arrow only restores.
        if (m_cursor != Qt::ArrowCursor)
            QApplication::restoreOverrideCursor();
        if (shape != Qt::ArrowCursor)
            QApplication::setOverrideCursor(QCursor(shape));
    }
    m_cursor = shape;
}

qintptr Application::sendMessage(QObject *target, int message, qintptr wParam, qintptr lParam)
{
    if (!target)
        return 0;
    WindowMessageEvent event(message, wParam, lParam);
    QCoreApplication::sendEvent(target, &event);
    // sendEvent delivers synchronously, so the handler's result is already in the event when it
    // returns.
    return event.result();
}

void Application::postMessage(QObject *target, int message, qintptr wParam, qintptr lParam)
{
    if (!target)
        return;
    // Qt takes ownership of a posted event and deletes it after delivery.
    QCoreApplication::postEvent(target, new WindowMessageEvent(message, wParam, lParam));
}

int Application::messageBox(const QString &text, const QString &caption, int flags)
{
    MessageBoxRequest request{text, caption, flags, idOk};
    if (m_messageBoxResponder) {
        request.result = m_messageBoxResponder(request);
    } else {
        QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::NoButton, m_mainForm);
        switch (flags) {
        case mbOkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case mbYesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
        }
        switch (box.exec()) {
        case QMessageBox::Cancel:
            request.result = idCancel;
            break;
        case QMessageBox::Yes:
            request.result = idYes;
            break;
        case QMessageBox::No:
            request.result = idNo;
            break;
        default:
            // For OK/Cancel, a close with no clicked button counts as Cancel; every other
            // unmatched return is OK.
            request.result = flags == mbOkCancel ? (box.clickedButton() ? idOk : idCancel) : idOk;
        }
    }
    // Every box is logged, whether a responder or the dialog answered it.
    m_messageBoxes.append(request);
    return request.result;
}

bool Application::inputQuery(const QString &caption, const QString &prompt, QString &value)
{
    // The request starts with the incoming value as both the default and the answer, not yet
    // accepted.
    InputBoxRequest request{caption, prompt, value, value, false};
    if (m_inputBoxResponder) {
        QString answer = value;
        request.accepted = m_inputBoxResponder(request, answer);
        request.value = answer;
    } else {
        bool ok = false;
        const QString answer =
            QInputDialog::getText(m_mainForm, caption, prompt, QLineEdit::Normal, value, &ok);
        request.accepted = ok;
        request.value = ok ? answer : value;
    }
    m_inputBoxes.append(request);
    // The caller's value changes only on acceptance; a cancelled box leaves it as it was.
    if (request.accepted)
        value = request.value;
    return request.accepted;
}

void Application::setMessageBoxResponder(MessageBoxResponder responder)
{
    m_messageBoxResponder = std::move(responder);
}

void Application::setInputBoxResponder(InputBoxResponder responder)
{
    m_inputBoxResponder = std::move(responder);
}

void Application::clearBoxLogs()
{
    m_messageBoxes.clear();
    m_inputBoxes.clear();
}

} // namespace qor
