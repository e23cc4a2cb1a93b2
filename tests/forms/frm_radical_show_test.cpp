/*
 * Covers how TfrmRadical gets ready and shows itself for each show style. TfrmShow01 counts
 * InitForm calls, records the caption and column-layout steps, can make either throw or make
 * InitHelp fail, and runs a hook during InitHelp. An MdiHost main window logs every OnLoadData
 * request so the usage-log lookup can be seen. Styles are driven both through ShowForm and through
 * the onVxShowIt event looked up by name, checking the result text, when the form is freed, the
 * cursor and, for style 2, the MDI frame. Two further tests cover the stand-alone connection
 * string and context.
 */
#include "forms/frm_radical.h"
#include "host/property_routines.h"
#include "host/ur_decoder.h"
#include "platform/core/application.h"
#include "platform/core/exceptions.h"
#include "platform/core/method_ref.h"
#include "platform/settings/registry_store.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// A host main window: an MDI area as its central widget and OnLoadData recording every
// request the window sends.
class MdiHost : public QMainWindow
{
    Q_OBJECT
    Q_PROPERTY(TLoadDataEvent OnLoadData READ onLoadData)

public:
    MdiHost() { setCentralWidget(area = new QMdiArea(this)); }
    TLoadDataEvent onLoadData() const
    {
        return [this](QObject *, int, const QString &request, QString &) {
            // Every request is appended whatever its kind, and reply is never set.
            const_cast<MdiHost *>(this)->requests.append(request);
        };
    }
    // The usage log of InitForm starts by looking for its procedure.
    bool sawUsageLogCheck() const
    {
        // Any single request containing sysobjects is enough.
        for (const QString &r : requests)
            if (r.contains(QLatin1String("sysobjects")))
                return true;
        return false;
    }

    QMdiArea *area = nullptr;
    QStringList requests;
};

// A window that records what the showing asked of it and can be made to fail.
class TfrmShow01 : public TfrmRadical
{
    Q_OBJECT
public:
    using TfrmRadical::TfrmRadical;
    bool InitHelp() override
    {
        // The hook runs before the helpReady check, so it observes preparation state such as the
        // cursor even when help then fails.
        if (helpHook)
            helpHook();
        return helpReady && TfrmRadical::InitHelp();
    }
    bool InitForm() override
    {
        ++initForms;
        return TfrmRadical::InitForm();
    }
    void ApplyFieldCaptions() override
    {
        // The call is recorded before any throw, so a failing step still shows it was reached.
        calls.append(QStringLiteral("captions"));
        if (failCaptions)
            throw qor::Exception("captions");
    }
    void LoadColumnLayout(QWidget *grid) override
    {
        // A null grid means the layout for all grids, which is the only form the tests expect.
        calls.append(grid ? QStringLiteral("layout:grid") : QStringLiteral("layout:all"));
        if (failLayout)
            throw qor::Exception("layout");
    }

    std::function<void()> helpHook;
    bool helpReady = true;
    bool failCaptions = false;
    bool failLayout = false;
    int initForms = 0;
    QStringList calls;
};

class FrmRadicalShowTest : public ::testing::Test
{
protected:
    void SetUp() override { qor::Application::instance()->setMainForm(&host); }
    void TearDown() override
    {
        delete form.data();
        auto *app = qor::Application::instance();
        app->setMainForm(nullptr);
        app->setExceptionHandler({});
    }
    TfrmShow01 *newForm()
    {
        auto *f = new TfrmShow01;
        f->SetMetaphor(QStringLiteral("<QOR><ConnectInfo/><UsrInfo ID=\"u1\"/><CompanyInfo/>"
                                      "<PathInfo/><AppInfo Caption=\"Show\"/></QOR>"));
        // ResultText is what style 3, or a modal showing ended with OK, hands back.
        f->ResultText = QStringLiteral("KEY-01");
        form = f;
        return f;
    }
    // Calls the show event by name, the way a host does.
    QString showByName(int style)
    {
        // The event is fetched by property name, and a null result fails the test without being
        // called.
        const auto show =
            GetMethodPropByName(form, QStringLiteral("onVxShowIt")).as<TShowItEvent>();
        EXPECT_TRUE(static_cast<bool>(show));
        // Starting from stale shows whether each style overwrites the result.
        QString result = QStringLiteral("stale");
        if (show)
            show(style, result);
        return result;
    }
    static void runDeferredDeletes()
    {
        // Deferred deletes are only carried out when these events are delivered; tests that free a
        // form together with its frame call this twice.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    MdiHost host;
    QPointer<TfrmShow01> form;
};

} // namespace

TEST_F(FrmRadicalShowTest, StylesWithoutAWindowReturnTheirResultAndFreeTheForm)
{
    struct Case {
        int style;
        QString result;
        bool freed;
    };
    // Style 0 returns empty and frees the form, style 3 returns ResultText and frees it, style 7
    // returns empty and keeps the form; none leaves it visible.
    const Case cases[] = {{0, {}, true}, {3, QStringLiteral("KEY-01"), true}, {7, {}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.style);
        host.requests.clear();
        TfrmShow01 *f = newForm();
        EXPECT_EQ(showByName(c.style), c.result);
        EXPECT_EQ(f->ShowStyle, c.style);
        EXPECT_EQ(f->initForms, 1);
        // Every style runs InitForm once, then captions, then the layout for all grids, and the
        // usage-log lookup reaches the host.
        EXPECT_EQ(f->calls, (QStringList{"captions", "layout:all"}));
        EXPECT_TRUE(host.sawUsageLogCheck());
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(qor::Application::instance()->screenCursor(), Qt::ArrowCursor);
        runDeferredDeletes();
        EXPECT_EQ(form.isNull(), c.freed);
        // Deletes the kept style-7 form; for freed forms data() is null and the delete does
        // nothing.
        delete form.data();
    }
}

TEST_F(FrmRadicalShowTest, FailingCaptionsOrLayoutDoNotStopTheShowing)
{
    // Each pair fails captions, layout or both; both steps must still run, and ShowForm must
    // neither throw nor leave the wait cursor on.
    const bool failures[][2] = {{true, false}, {false, true}, {true, true}};
    for (const auto &failure : failures) {
        TfrmShow01 *f = newForm();
        f->failCaptions = failure[0];
        f->failLayout = failure[1];
        QString result;
        EXPECT_NO_THROW(f->ShowForm(3, result));
        EXPECT_EQ(result, "KEY-01");
        EXPECT_EQ(f->calls, (QStringList{"captions", "layout:all"}));
        EXPECT_EQ(qor::Application::instance()->screenCursor(), Qt::ArrowCursor);
        runDeferredDeletes();
        EXPECT_TRUE(form.isNull());
    }
}

TEST_F(FrmRadicalShowTest, WithoutHelpTheWindowClosesInsteadOfShowing)
{
    TfrmShow01 *f = newForm();
    f->helpReady = false;
    QString result = QStringLiteral("stale");
    // Style 1 is the modal style; with help not ready the result is cleared, InitForm is skipped
    // and the form is freed later.
    f->ShowForm(1, result);
    EXPECT_EQ(result, QString());
    EXPECT_EQ(f->initForms, 0);
    EXPECT_TRUE(f->calls.isEmpty());
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(qor::Application::instance()->screenCursor(), Qt::ArrowCursor);
    runDeferredDeletes();
    EXPECT_TRUE(form.isNull());
}

TEST_F(FrmRadicalShowTest, ModalShowingHandsBackTheResultOnlyForOk)
{
    enum Ending { okResult, cancelResult, closed };
    struct Case {
        Ending ending;
        QString result;
    };
    const Case cases[] = {{okResult, QStringLiteral("KEY-01")}, {cancelResult, {}}, {closed, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.ending));
        TfrmShow01 *f = newForm();
        bool shownModally = false;
        // Answers from inside the modal loop, as the user would.
        QTimer::singleShot(0, f, [&, f] {
            shownModally = f->isVisible() && f->isModal();
            if (c.ending == okResult)
                f->SetModalResult(TfrmRadical::mrOk);
            else if (c.ending == cancelResult)
                f->SetModalResult(TfrmRadical::mrCancel);
            else
                f->close();
        });
        QString result = QStringLiteral("stale");
        f->ShowForm(1, result);
        EXPECT_TRUE(shownModally);
        EXPECT_EQ(result, c.result);
        // The form is still alive when ShowForm returns; only delivering the deferred deletes
        // frees it.
        ASSERT_FALSE(form.isNull()); // freed from the event loop, not under the caller
        EXPECT_FALSE(f->isVisible());
        runDeferredDeletes();
        EXPECT_TRUE(form.isNull());
    }
}

// The hourglass covers the preparation of the window, not the user's work in a modal one.
TEST_F(FrmRadicalShowTest, ModalWindowIsWorkedWithTheNormalCursor)
{
    TfrmShow01 *f = newForm();
    Qt::CursorShape whilePreparing = Qt::ArrowCursor;
    Qt::CursorShape whileShown = Qt::WaitCursor;
    // The hook runs inside InitHelp, during preparation, when the wait cursor must be on.
    f->helpHook = [&] { whilePreparing = qor::Application::instance()->screenCursor(); };
    QTimer::singleShot(0, f, [&, f] {
        // Read from inside the modal loop, where the cursor must already be back to the arrow.
        whileShown = qor::Application::instance()->screenCursor();
        f->SetModalResult(TfrmRadical::mrOk);
    });
    QString result;
    f->ShowForm(1, result);
    EXPECT_EQ(whilePreparing, Qt::WaitCursor);
    EXPECT_EQ(whileShown, Qt::ArrowCursor);
    EXPECT_EQ(qor::Application::instance()->screenCursor(), Qt::ArrowCursor);
    EXPECT_EQ(result, "KEY-01");
    runDeferredDeletes();
}

// A child window kept on close (FreeOnClose off) is minimised, as the platform does with
// MDI children, rather than leaving an empty frame behind; by default it goes with its frame.
TEST_F(FrmRadicalShowTest, ClosingAChildFreesItOrMinimisesItsFrame)
{
    host.resize(1000, 800);
    host.show();
    for (const bool freeOnClose : {false, true}) {
        SCOPED_TRACE(freeOnClose);
        TfrmShow01 *f = newForm();
        auto *edit = new QLineEdit(f);
        // FreeOnClose decides whether Escape frees the form with its subwindow or only minimises
        // the subwindow.
        f->FreeOnClose = freeOnClose;
        showByName(2);
        QPointer<QMdiSubWindow> child = host.area->subWindowList().value(0);
        ASSERT_FALSE(child.isNull());
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        edit->setFocus();
        // Escape in an edit of the child closes the window.
        QTest::keyClick(edit, Qt::Key_Escape);
        runDeferredDeletes();
        runDeferredDeletes();
        if (freeOnClose) {
            EXPECT_TRUE(form.isNull());
            EXPECT_TRUE(child.isNull());
        } else {
            ASSERT_FALSE(form.isNull());
            ASSERT_FALSE(child.isNull());
            EXPECT_TRUE(child->isMinimized());
            child->showNormal(); // restoring it brings the window back as it was
            // The form is still the subwindow's content and visible within it.
            EXPECT_TRUE(f->isVisibleTo(child));
            delete child.data();
        }
    }
}

TEST_F(FrmRadicalShowTest, StyleTwoPutsTheWindowIntoTheHostsMdiArea)
{
    host.resize(1000, 800);
    host.show();
    TfrmShow01 *f = newForm();
    f->resize(320, 200);
    f->show(); // a visible window is hidden before it becomes a child
    EXPECT_EQ(showByName(2), QString());
    const QList<QMdiSubWindow *> children = host.area->subWindowList();
    ASSERT_EQ(children.size(), 1);
    QMdiSubWindow *child = children.first();
    EXPECT_EQ(child->widget(), f);
    EXPECT_TRUE(child->isVisible());
    EXPECT_TRUE(f->isVisible());
    // The subwindow is sized around the form, so the form keeps 320 by 200.
    EXPECT_EQ(f->size(), QSize(320, 200));
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // Worked example: on a 1920 by 1080 screen with a 340 by 230 frame the expected position is
    // (790, 365); the extra 120 lifts the frame above the vertical centre.
    EXPECT_EQ(child->pos(), QPoint((screen.width() - child->width()) / 2,
                                   (screen.height() - child->height() - 120) / 2));
    runDeferredDeletes();
    ASSERT_FALSE(form.isNull()); // a child stays open

    // Closing the window frees it together with its frame.
    QPointer<QMdiSubWindow> frame = child;
    f->close();
    runDeferredDeletes();
    runDeferredDeletes();
    EXPECT_TRUE(form.isNull());
    EXPECT_TRUE(frame.isNull());
}

// The stand-alone connection takes its password from the user's registry, the product's
// own password when nothing is set.
TEST(FrmRadicalStandAloneTest, ConnectionPasswordComesFromTheRegistryOrItsDefault)
{
    // The registry file is redirected through QOR_REGISTRY_USER into a temporary directory, and
    // the previous value is restored at the end.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray previous = qgetenv("QOR_REGISTRY_USER");
    qputenv("QOR_REGISTRY_USER", dir.filePath(QStringLiteral("registry.ini")).toLocal8Bit());
    const QString tail = QStringLiteral(
        ";Persist Security Info=True;User ID=sa;Initial Catalog=DEMO;Data Source=localhost");
    // With no registry value the string carries the built-in password; the rest of the string is
    // fixed.
    EXPECT_EQ(TfrmRadical::StandAloneConnectString(),
              QStringLiteral("Provider=SQLOLEDB.1;Password=kzw40927") + tail);
    {
        // The registry object is scoped so it goes away before the connection string is read
        // again.
        qor::Registry registry(qor::RootKey::CurrentUser);
        ASSERT_TRUE(registry.openKey(QStringLiteral("Software\\Brellix\\QOR"), true));
        registry.writeString(QStringLiteral("StandAlonePassword"), QStringLiteral("n3w-Secret"));
    }
    EXPECT_EQ(TfrmRadical::StandAloneConnectString(),
              QStringLiteral("Provider=SQLOLEDB.1;Password=n3w-Secret") + tail);

    TfrmRadical form;
    form.setWindowTitle(QStringLiteral("單機"));
    // Fills the decoder with the default user, the registry-based connection string, the window
    // title as caption, the rights string and the application directory as both install and system
    // path.
    form.WriteStandAloneContext();
    TurDecoder *decoder = form.Decoder();
    const QString dirPath = QCoreApplication::applicationDirPath();
    const QString expected[][3] = {
        {"UsrInfo", "ID", "QA"},
        {"ConnectInfo", "ConnectString", "Provider=SQLOLEDB.1;Password=n3w-Secret" + tail},
        {"AppInfo", "Caption", QStringLiteral("單機")},
        {"AppInfo", "AppPower", "TTTTTTTTTT"},
        {"PathInfo", "Install", dirPath},
        {"PathInfo", "System", dirPath}};
    for (const auto &row : expected)
        EXPECT_EQ(decoder->ReadValue(row[0], row[1]), row[2]) << row[0].toStdString();
    qor::Application::instance()->setExceptionHandler({});
    // A variable that was unset before is removed rather than set to empty.
    if (previous.isNull())
        qunsetenv("QOR_REGISTRY_USER");
    else
        qputenv("QOR_REGISTRY_USER", previous);
}

TEST(FrmRadicalStandAloneTest, CodeLinkedIntoAnExecutableIsNotInAModule)
{
    // Code linked straight into the test executable must report that it is not running in a
    // module.
    EXPECT_FALSE(TfrmRadical::IsRunningInDll());
}

#include "frm_radical_show_test.moc"
