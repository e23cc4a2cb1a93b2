/*
 * Tests FormOpener, which answers the programs' load-form requests. A name is routed to a lookup
 * dialog fed by a LookupSource, to the calculator, or to an optional call-out for program modules;
 * any other name shows a not-found message box and returns 0. Parameters arrive as text made of
 * CDATA elements and are parsed into FormParams, and a malformed block throws to the caller. The
 * fixture answers message boxes with OK and logs them, while whenModal drives keys into the dialog
 * once the blocking call's modal loop starts.
 */
#include "hostapp/app/calculator_dialog.h"
#include "hostapp/app/form_opener.h"
#include "hostapp/app/form_params.h"
#include "hostapp/app/host_main_window.h"
#include "hostapp/app/lookup_dialog.h"
#include "platform/core/application.h"
#include "platform/core/exceptions.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace qor::hostapp;

namespace
{

class FormOpenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The box log is cleared so each test counts only its own message boxes, and the responder
        // answers OK so that no box blocks the test.
        qor::Application::instance()->clearBoxLogs();
        qor::Application::instance()->setMessageBoxResponder(
            [](const qor::MessageBoxRequest &) { return qor::idOk; });
    }
    // Removing the responder keeps later tests from inheriting automatic answers.
    void TearDown() override { qor::Application::instance()->setMessageBoxResponder({}); }

    // Runs keys against the modal window the call opens, once its event loop runs.
    static void whenModal(std::function<void(QWidget *)> keys)
    {
        // A zero-delay timer fires only once an event loop runs, here the modal loop entered
        // inside open(), so the keys reach the dialog while that call is still waiting.
        QTimer::singleShot(0, [keys] {
            QWidget *modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            keys(modal);
        });
    }

    // Builds a lookup parameter block for table VMKNDA, sequence 1, one tab-terminated parameter
    // and two return fields; value is the starting filter text and multi is the MultiSelected
    // flag.
    QString block(const QString &value, const QString &multi = QStringLiteral("False"))
    {
        return QStringLiteral(
                   "<TableName><![CDATA[VMKNDA]]></TableName><SeqID><![CDATA[1]]></SeqID>"
                   "<ParamValues><![CDATA[P1\t]]></ParamValues>"
                   "<ReturnFields><![CDATA[KND001\tKND002\t]]></ReturnFields>"
                   "<MultiSelected><![CDATA[%1]]></MultiSelected>"
                   "<MPowerKind><![CDATA[TTTTTTTTTT]]></MPowerKind>"
                   "<Value><![CDATA[%2]]></Value>")
            .arg(multi, value);
    }

    QList<LookupRequest> asked;
    // Records each request so tests can check what the opener asked for, and returns the same
    // three rows every time.
    LookupSource source = [this](const LookupRequest &request) {
        asked.append(request);
        return LookupTable{{"KND001", "KND002"},
                           {{"1101", "現金"}, {"1102", "銀行存款"}, {"2101", "應付帳款"}}};
    };
};

} // namespace

TEST_F(FormOpenerTest, AnUnknownWindowNameTellsTheUserAndAnswersZero)
{
    HostMainWindow window;
    FormOpener opener(&window, source);
    QString reply = QStringLiteral("left over");
    // qorfc07 matches no built-in window and no call-out is given, so a box names it, the source
    // is never asked and the result is 0.
    EXPECT_EQ(opener.open(QStringLiteral("qorfc07"), nullptr, reply, QString(), 1), 0);
    const auto &boxes = qor::Application::instance()->messageBoxLog();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("找不到程式：qorfc07"));
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(FormOpenerTest, ALookupThroughTheOnLoadFormPropertyReturnsThePickedRow)
{
    HostMainWindow window;
    FormOpener opener(&window, source);
    // Wiring the opener through setOnLoadForm and reading it back as a property shows that a
    // program reaches the lookup the same way it reaches any other handler.
    window.setOnLoadForm(
        [&opener](const QString &name, QObject *sender, QString &reply, const QString &params,
                  int flag) { return opener.open(name, sender, reply, params, flag); });
    const auto onLoadForm = window.property("OnLoadForm").value<TLoadFormEvent>();
    ASSERT_TRUE(onLoadForm);

    whenModal([](QWidget *modal) {
        auto *dialog = qobject_cast<LookupDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("廠商查詢"));
        EXPECT_EQ(dialog->visibleRowCount(), 2); // "110" matches 1101 and 1102
        // Down moves from the first match to the second, so Enter picks the 1102 row, and the
        // reply joins its two return fields with a tab.
        QTest::keyClick(dialog->filterEdit(), Qt::Key_Down);
        QTest::keyClick(dialog->filterEdit(), Qt::Key_Return);
    });
    QString reply;
    EXPECT_EQ(
        onLoadForm(QStringLiteral("UWSUPPLY-RVT"), nullptr, reply, block(QStringLiteral("110")), 1),
        1);
    EXPECT_EQ(reply, QStringLiteral("1102\t銀行存款"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].tableName, QStringLiteral("VMKNDA"));
    EXPECT_EQ(asked[0].seqId, QStringLiteral("1"));
    // ParamValues "P1" with a trailing tab arrives as a one-item list.
    EXPECT_EQ(asked[0].paramValues, QStringList{QStringLiteral("P1")});
}

TEST_F(FormOpenerTest, ACancelledLookupAnswersZeroWithAnEmptyReply)
{
    HostMainWindow window;
    FormOpener opener(&window, source);
    whenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    // Cancelling must empty the reply as well as return 0.
    QString reply = QStringLiteral("stale");
    EXPECT_EQ(opener.open(QStringLiteral("UWcommon"), nullptr, reply, block(QString()), 1), 0);
    EXPECT_TRUE(reply.isEmpty());
}

TEST_F(FormOpenerTest, TheCalculatorAnswersOneNumber)
{
    HostMainWindow window;
    FormOpener opener(&window, source);
    whenModal([](QWidget *modal) {
        auto *calculator = qobject_cast<CalculatorDialog *>(modal);
        ASSERT_NE(calculator, nullptr);
        EXPECT_EQ(calculator->expressionEdit()->text(), QStringLiteral("250"));
        QTest::keyClick(calculator->expressionEdit(), Qt::Key_End);
        QTest::keyClicks(calculator->expressionEdit(), QStringLiteral("/4"));
        QTest::keyClick(calculator->expressionEdit(), Qt::Key_Return);
    });
    QString reply;
    // The calculator starts from _ParamValue1; appending /4 gives 250/4, which is 62.5.
    EXPECT_EQ(opener.open(QStringLiteral("UWCALCULATOR"), nullptr, reply,
                          QStringLiteral("<_ParamCount><![CDATA[1]]></_ParamCount>"
                                         "<_ParamValue1><![CDATA[250]]></_ParamValue1>"),
                          1),
              1);
    EXPECT_EQ(reply, QStringLiteral("62.5"));
}

TEST_F(FormOpenerTest, AMalformedParameterBlockRaisesToTheCaller)
{
    HostMainWindow window;
    FormOpener opener(&window, source);
    QString reply;
    // TableName has no closing tag, so parsing fails and the exception comes out of open.
    EXPECT_THROW(opener.open(QStringLiteral("UWcommon"), nullptr, reply,
                             QStringLiteral("<TableName><![CDATA[X]]>"), 1),
                 qor::Exception);
}

TEST_F(FormOpenerTest, AProgramNameGoesToTheCallOutBeforeBeingCalledUnknown)
{
    HostMainWindow window;
    QStringList called;
    // The call-out gets the module name and parsed params; it returns true when it handled the
    // request, after writing reply and result, and false to pass the name on.
    FormOpener opener(
        &window, source,
        [&called](const QString &module, const FormParams &params, QString &reply, int &result) {
            if (module != QLatin1String("qorgc30"))
                return false;
            called.append(params.value(QStringLiteral("_Parent")));
            reply = QStringLiteral("done");
            result = 1;
            return true;
        });
    QString reply;
    EXPECT_EQ(opener.open(QStringLiteral("qorgc30"), nullptr, reply,
                          QStringLiteral("<_Parent><![CDATA[RVTPX42]]></_Parent>"), 1),
              1);
    EXPECT_EQ(called, QStringList{QStringLiteral("RVTPX42")});
    EXPECT_EQ(reply, QStringLiteral("done"));
    // No not-found box appears, which shows the call-out is asked before the name is reported as
    // unknown.
    EXPECT_TRUE(qor::Application::instance()->messageBoxLog().isEmpty());
}
