#pragma once

#include "platform/core/host_events.h"

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace qor
{

// Message box flags and results keep the original numbers, because callers compare them.
enum MessageBoxFlags { mbOk = 0, mbOkCancel = 1, mbYesNo = 4 };
enum MessageBoxResult { idOk = 1, idCancel = 2, idYes = 6, idNo = 7 };

struct MessageBoxRequest {
    QString text;
    QString caption;
    int flags = mbOk;
    int result = idOk;
};

struct InputBoxRequest {
    QString caption;
    QString prompt;
    QString initial;
    QString value;
    bool accepted = false;
};

// A window message with its two arguments, sent or posted to a window.
class WindowMessageEvent : public QEvent
{
public:
    static QEvent::Type eventType();
    WindowMessageEvent(int message, qintptr wParam, qintptr lParam);

    int message() const { return m_message; }
    qintptr wParam() const { return m_wParam; }
    qintptr lParam() const { return m_lParam; }
    qintptr result() const { return m_result; }
    void setResult(qintptr result) { m_result = result; }

private:
    int m_message;
    qintptr m_wParam;
    qintptr m_lParam;
    qintptr m_result = 0;
};

// The process-wide application object shared by the host and every plug-in: main form,
// edition tag, the exception handler, the screen cursor, window messages, and the message
// and input boxes (which tests answer and record instead of showing).
class Application : public QObject
{
    Q_OBJECT
public:
    static Application *instance();

    QWidget *mainForm() const { return m_mainForm; }
    void setMainForm(QWidget *form) { m_mainForm = form; }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // The handler every uncaught exception goes to; empty = show the message in a box.
    const TExceptionEvent &exceptionHandler() const { return m_exceptionHandler; }
    void setExceptionHandler(TExceptionEvent handler) { m_exceptionHandler = std::move(handler); }
    // Reports an exception nobody caught: the silent abort is ignored.
    void handleException(QObject *sender, const std::exception &error);

    void processMessages();

    // Screen cursor: Qt::ArrowCursor is the default, Qt::WaitCursor the hourglass.
    Qt::CursorShape screenCursor() const { return m_cursor; }
    void setScreenCursor(Qt::CursorShape shape);

    // Delivers a window message at once and returns the receiver's result.
    qintptr sendMessage(QObject *target, int message, qintptr wParam, qintptr lParam);
    // Queues a window message for the event loop.
    void postMessage(QObject *target, int message, qintptr wParam, qintptr lParam);

    // Message box with the original flags; returns the original result numbers.
    int messageBox(const QString &text, const QString &caption, int flags);
    // Asks for a text; false when the user cancels. value holds the initial text on entry.
    bool inputQuery(const QString &caption, const QString &prompt, QString &value);

    // Tests answer boxes through responders instead of showing windows; every box asked
    // for is recorded either way.
    using MessageBoxResponder = std::function<int(const MessageBoxRequest &)>;
    using InputBoxResponder = std::function<bool(const InputBoxRequest &, QString &value)>;
    void setMessageBoxResponder(MessageBoxResponder responder);
    void setInputBoxResponder(InputBoxResponder responder);
    const QList<MessageBoxRequest> &messageBoxLog() const { return m_messageBoxes; }
    const QList<InputBoxRequest> &inputBoxLog() const { return m_inputBoxes; }
    void clearBoxLogs();

private:
    Application();

    QPointer<QWidget> m_mainForm;
    int m_tag = 0;
    TExceptionEvent m_exceptionHandler;
    Qt::CursorShape m_cursor = Qt::ArrowCursor;
    MessageBoxResponder m_messageBoxResponder;
    InputBoxResponder m_inputBoxResponder;
    QList<MessageBoxRequest> m_messageBoxes;
    QList<InputBoxRequest> m_inputBoxes;
};

} // namespace qor
