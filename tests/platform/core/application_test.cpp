/*
 * Exercises the application singleton's message passing, message and input box hooks, and
 * exception routing without showing real dialogs. A widget subclass records each custom message
 * event it receives and answers with the sum of its two arguments, so tests can check both
 * delivery and the returned value. The dialog and exception tests install callbacks, check what
 * the application returns or logs, and then reset the callbacks to empty so later tests on the
 * shared instance are unaffected.
 */
#include "platform/core/application.h"
#include "platform/core/exceptions.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace qor;

namespace
{
class MessageSink : public QWidget
{
public:
    QList<WindowMessageEvent> received;
    // Only the application's custom message event type is handled here; returning true marks it
    // consumed, and any other event falls through to normal widget handling.
    bool event(QEvent *e) override
    {
        if (e->type() == WindowMessageEvent::eventType()) {
            auto *m = static_cast<WindowMessageEvent *>(e);
            received.append(*m);
            // The sum lets the caller see both arguments in one value: sending wParam 0 and lParam
            // 7 yields 7.
            m->setResult(m->wParam() + m->lParam());
            return true;
        }
        return QWidget::event(e);
    }
};
} // namespace

TEST(Application, SendMessageDeliversBothArgumentsAndReturnsResult)
{
    MessageSink sink;
    // sendMessage delivers at once, so the result and the recorded event are both visible right
    // after the call.
    EXPECT_EQ(Application::instance()->sendMessage(&sink, 1125, 0, 7), 7);
    ASSERT_EQ(sink.received.size(), 1);
    EXPECT_EQ(sink.received[0].message(), 1125);
    EXPECT_EQ(sink.received[0].lParam(), 7);
}

TEST(Application, PostedMessageArrivesOnlyThroughTheEventLoop)
{
    MessageSink sink;
    Application::instance()->postMessage(&sink, 1133, 3, 4);
    // Posting only queues the event, so nothing has arrived until the event loop is run.
    EXPECT_TRUE(sink.received.isEmpty());
    Application::instance()->processMessages();
    ASSERT_EQ(sink.received.size(), 1);
    EXPECT_EQ(sink.received[0].message(), 1133);
    EXPECT_EQ(sink.received[0].wParam(), 3);
}

TEST(Application, MessageBoxUsesResponderAndRecordsOriginalNumbers)
{
    auto *app = Application::instance();
    app->clearBoxLogs();
    app->setMessageBoxResponder(
        [](const MessageBoxRequest &r) { return r.flags == mbYesNo ? idNo : idOk; });
    EXPECT_EQ(app->messageBox("刪除?", "確認", mbYesNo), idNo);
    EXPECT_EQ(app->messageBox("完成", "", mbOk), idOk);
    ASSERT_EQ(app->messageBoxLog().size(), 2);
    EXPECT_EQ(app->messageBoxLog()[0].text, QString("刪除?"));
    EXPECT_EQ(app->messageBoxLog()[0].result, 7);
    app->setMessageBoxResponder({});
}

TEST(Application, InputQueryKeepsValueWhenCancelled)
{
    auto *app = Application::instance();
    app->setInputBoxResponder([](const InputBoxRequest &, QString &v) {
        v = "changed";
        return false;
    });
    QString value = "start";
    EXPECT_FALSE(app->inputQuery("c", "p", value));
    EXPECT_EQ(value, "start");
    app->setInputBoxResponder([](const InputBoxRequest &, QString &v) {
        v = "新值";
        return true;
    });
    EXPECT_TRUE(app->inputQuery("c", "p", value));
    EXPECT_EQ(value, QString("新值"));
    app->setInputBoxResponder({});
}

TEST(Application, ExceptionHandlerReceivesErrorsButNotTheSilentAbort)
{
    auto *app = Application::instance();
    QStringList seen;
    app->setExceptionHandler(
        [&](QObject *, const std::exception &e) { seen << exceptionMessage(e); });
    // EAbort is expected to be swallowed, so only the database error reaches the handler.
    app->handleException(nullptr, EAbort());
    app->handleException(nullptr, EDatabaseError("資料庫錯誤"));
    EXPECT_EQ(seen, QStringList{QString("資料庫錯誤")});
    app->setExceptionHandler({});
}
