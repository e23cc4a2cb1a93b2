/*
 * Tests HostMainWindow, the window that hosts programs. It publishes OnLoadData, OnLoadForm and
 * onAppExcep as method-kind properties that return the handlers set on it, and it registers as the
 * application's main form. A busy message switches a busy state together with the wait cursor and
 * status text. The exception handler shows a message box for each exception except a silent abort,
 * and the program menu emits programRequested with a program's name. The fixture answers message
 * boxes with OK and restores the arrow cursor, so a failed busy test cannot leave the wait cursor
 * behind.
 */
#include "hostapp/app/host_main_window.h"
#include "hostapp/app/plugin_catalog.h"
#include "platform/core/application.h"
#include "platform/core/exceptions.h"
#include "platform/core/method_ref.h"

#include <QAction>
#include <QMenu>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QStatusBar>
#include <gtest/gtest.h>

using namespace qor::hostapp;

namespace
{

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qor::Application::instance()->clearBoxLogs();
        qor::Application::instance()->setMessageBoxResponder(
            [](const qor::MessageBoxRequest &) { return qor::idOk; });
    }
    void TearDown() override
    {
        qor::Application::instance()->setMessageBoxResponder({});
        qor::Application::instance()->setScreenCursor(Qt::ArrowCursor);
    }
};

} // namespace

TEST_F(MainWindowTest, PublishesTheThreeEventsAsMethodKindPropertiesAndIsTheMainForm)
{
    HostMainWindow window;
    EXPECT_EQ(qor::Application::instance()->mainForm(), &window);
    for (const char *name : {"OnLoadData", "OnLoadForm", "onAppExcep"}) {
        // indexOfProperty finds only properties declared on the meta-object, so the events must be
        // declared there, not set as dynamic properties, and be of method type.
        const int index = window.metaObject()->indexOfProperty(name);
        ASSERT_GE(index, 0) << name;
        EXPECT_TRUE(qor::isMethodType(window.metaObject()->property(index).metaType())) << name;
    }
    // What a program reads by name is the handler the host set.
    QString seen;
    window.setOnLoadData([&seen](QObject *, int kind, const QString &request, QString &reply) {
        seen = QStringLiteral("%1:%2").arg(kind).arg(request);
        reply = QStringLiteral("answer");
    });
    // Reading the property back returns the handler set just above, so calling it runs that lambda
    // with the program's arguments.
    const auto handler = window.property("OnLoadData").value<TLoadDataEvent>();
    ASSERT_TRUE(handler);
    QString reply;
    handler(nullptr, 9, QStringLiteral("110001005"), reply);
    EXPECT_EQ(seen, QStringLiteral("9:110001005"));
    EXPECT_EQ(reply, QStringLiteral("answer"));
}

TEST_F(MainWindowTest, Message1125TogglesTheBusyState)
{
    HostMainWindow window;
    auto *app = qor::Application::instance();
    // With the busy message, argument 0 turns busy on and 1 turns it off; each change updates the
    // cursor and the status bar together.
    app->sendMessage(&window, queryBusyMessage, 0, 0);
    EXPECT_TRUE(window.isBusy());
    EXPECT_EQ(app->screenCursor(), Qt::WaitCursor);
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("查詢中…"));
    app->sendMessage(&window, queryBusyMessage, 1, 0);
    EXPECT_FALSE(window.isBusy());
    EXPECT_EQ(app->screenCursor(), Qt::ArrowCursor);
    EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty());
    // Other messages and other arguments leave the state alone.
    app->sendMessage(&window, 1133, 0, 0);
    app->sendMessage(&window, queryBusyMessage, 5, 0);
    EXPECT_FALSE(window.isBusy());
}

TEST_F(MainWindowTest, OnAppExcepShowsTheMessageAndIgnoresTheSilentAbort)
{
    HostMainWindow window;
    const auto handler = window.property("onAppExcep").value<TExceptionEvent>();
    ASSERT_TRUE(handler);
    handler(&window, qor::EDatabaseError(QStringLiteral("資料庫無法連線")));
    // EAbort adds no box, so only the database error's message is logged, with an OK button.
    handler(&window, qor::EAbort());
    const auto &boxes = qor::Application::instance()->messageBoxLog();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("資料庫無法連線"));
    EXPECT_EQ(boxes[0].flags, qor::mbOk);
}

TEST_F(MainWindowTest, ProgramMenuListsProgramsAndAsksToOpenThem)
{
    HostMainWindow window;
    // programCaption gives rvtpx42 its caption and falls back to the bare name for other, as the
    // last check shows; the menu entry is then found by caption.
    window.setPrograms({{QStringLiteral("rvtpx42"), programCaption(QStringLiteral("rvtpx42")),
                         QStringLiteral("/x/librvtpx42.so")},
                        {QStringLiteral("other"), programCaption(QStringLiteral("other")),
                         QStringLiteral("/x/libother.so")}});
    QSignalSpy requested(&window, &HostMainWindow::programRequested);
    QAction *entry = nullptr;
    for (QAction *action : window.programMenu()->actions()) {
        if (action->text() == QStringLiteral("進口常用分錄"))
            entry = action;
    }
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    ASSERT_EQ(requested.size(), 1);
    EXPECT_EQ(requested[0][0].toString(), QStringLiteral("rvtpx42"));
    EXPECT_EQ(programCaption(QStringLiteral("other")), QStringLiteral("other"));
}
