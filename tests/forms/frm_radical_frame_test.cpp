/*
 * Exercises the frame-level behaviour of TfrmRadical: the entries it adds to an MDI child's system
 * menu, system commands sent as messages, the tutorial button in the title area, the stand-alone
 * start through CreatePlugForm, styling of a descendant's controls and some published-property
 * helpers. A FrameHost main window with an MDI area is made the application's main form; its
 * OnLoadData answers help requests with a version line and records every other request. Forms come
 * from newForm, which passes a metaphor naming the temporary install directory and a help context,
 * and showAsChild shows them with style 2 through the onVxShowIt event.
 */
#include "controls/color_scheme.h"
#include "forms/frm_radical.h"
#include "host/plug_entry.h"
#include "host/ur_decoder.h"
#include "platform/core/application.h"
#include "platform/core/components.h"
#include "platform/data/field_classes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// A host main window with an MDI area, answering help requests (kind 8) and recording SQL.
class FrameHost : public QMainWindow
{
    Q_OBJECT
    Q_PROPERTY(TLoadDataEvent OnLoadData READ onLoadData)

public:
    FrameHost() { setCentralWidget(area = new QMdiArea(this)); }
    TLoadDataEvent onLoadData() const
    {
        // The callback captures this, so it is valid only while the host lives; the help kind
        // fills reply with the version line, every other kind only appends its request and leaves
        // reply untouched. The const_cast is needed because the READ accessor is const while the
        // log must grow.
        return [this](QObject *, int kind, const QString &request, QString &reply) {
            if (kind == TurDecoder::kindHelp)
                reply = QStringLiteral("進口常用分錄 1.0.3\n");
            else
                const_cast<FrameHost *>(this)->requests.append(request);
        };
    }
    QMdiArea *area = nullptr;
    QStringList requests;
};

// A window with a tutorial list that records what the tutorial key would start.
class TfrmFrm01 : public TfrmRadical
{
    Q_OBJECT
public:
    using TfrmRadical::TfrmRadical;
    // Counts each call, and assigns TutorialFile only after the base InitForm has returned.
    bool InitForm() override
    {
        ++initForms;
        const bool ok = TfrmRadical::InitForm();
        TutorialFile = tutorial;
        return ok;
    }
    // With helpReady false the base InitHelp is never reached.
    bool InitHelp() override { return helpReady && TfrmRadical::InitHelp(); }
    // Returns no module, so the window runs without a data module; the counter lets the
    // stand-alone test check it was asked exactly once.
    TdmRadical *CreateDataModule() override
    {
        ++dataModules;
        return nullptr;
    }

    QString tutorial;
    bool helpReady = true;
    int initForms = 0;
    int dataModules = 0;
    QStringList launches;

protected:
    // Records the program and parameter joined by a bar instead of starting a process, so the
    // tutorial test can compare the exact pair.
    void LaunchTutorial(const QString &program, const QString &parameter) override
    {
        launches.append(program + QLatin1Char('|') + parameter);
    }
};

// A control with the published properties the window reads by name.
class ProcLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString DoProcDll MEMBER doProcDll)
    Q_PROPERTY(QObject *Buddy MEMBER buddy)
public:
    using QLabel::QLabel;
    QString doProcDll;
    QObject *buddy = nullptr;
};

// Each test gets a fresh temporary install directory and a shown host set as main form; message
// boxes are answered with OK and logged, and the log is cleared at both ends so a test sees only
// its own boxes.
class FrmRadicalFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body; every metaphor depends on the install path.
        ASSERT_TRUE(install.isValid());
        auto *app = qor::Application::instance();
        app->setMainForm(&host);
        app->clearBoxLogs();
        app->setMessageBoxResponder([](const qor::MessageBoxRequest &) { return qor::idOk; });
        host.resize(1200, 900);
        host.show();
    }
    void TearDown() override
    {
        // Forms are held through QPointer, so ones already freed by closing come back null and
        // deleting them does nothing.
        for (const QPointer<TfrmFrm01> &f : forms)
            delete f.data();
        auto *app = qor::Application::instance();
        app->setMainForm(nullptr);
        app->setExceptionHandler({});
        app->setMessageBoxResponder({});
        app->clearBoxLogs();
    }
    TfrmFrm01 *newForm(const QString &tutorial = QString())
    {
        auto *f = new TfrmFrm01;
        f->tutorial = tutorial;
        // HelpContext 3106 is the number the version box later reports as HelpContextID=3106.
        f->SetMetaphor(QStringLiteral("<QOR><ConnectInfo/><UsrInfo ID=\"u1\"/><CompanyInfo/>"
                                      "<PathInfo Install=\"%1\"/><AppInfo Caption=\"框\" "
                                      "Name=\"rvtpx42\" HelpContext=\"3106\"/></QOR>")
                           .arg(install.path()));
        forms.append(f);
        return f;
    }
    void showAsChild(TfrmFrm01 *f)
    {
        // Fetches the show event from the form and calls it with style 2, which places the form in
        // the host's MDI area; the result text is discarded.
        const auto show = f->onVxShowIt();
        QString result;
        show(2, result);
    }
    void putInstallFile(const QString &name)
    {
        // Bitmap names get a real 16 by 16 image so it can be loaded; any other name only has to
        // exist, so an empty file is created.
        if (name.endsWith(QLatin1String(".bmp"))) {
            QImage image(16, 16, QImage::Format_RGB32);
            image.fill(Qt::darkBlue);
            ASSERT_TRUE(image.save(install.filePath(name), "BMP"));
        } else {
            QFile file(install.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    static QAbstractButton *captionButton(QWidget *holder)
    {
        // Only direct children named CaptionButton count, so a button among the form's own
        // controls is not taken for the title button.
        return holder->findChild<QAbstractButton *>(QStringLiteral("CaptionButton"),
                                                    Qt::FindDirectChildrenOnly);
    }
    static QMdiSubWindow *frameOf(QWidget *f)
    {
        // Null when the form is not inside an MDI subwindow, as for a top-level window.
        return qobject_cast<QMdiSubWindow *>(f->parentWidget());
    }

    QTemporaryDir install;
    FrameHost host;
    QList<QPointer<TfrmFrm01>> forms;
};

} // namespace

TEST_F(FrmRadicalFrameTest, SystemMenuOfAChildHasNextWindowAndProgramVersion)
{
    TfrmFrm01 *first = newForm();
    TfrmFrm01 *second = newForm();
    showAsChild(first);
    showAsChild(second);
    QMdiSubWindow *frame = frameOf(second);
    ASSERT_NE(frame, nullptr);
    const QList<QAction *> actions = frame->systemMenu()->actions();
    ASSERT_GE(actions.size(), 4);
    // The window's own entries are the last four actions: separator, next window, separator,
    // program version; earlier actions belong to the subwindow's standard menu.
    const QList<QAction *> added = actions.mid(actions.size() - 4);
    EXPECT_TRUE(added[0]->isSeparator());
    EXPECT_EQ(added[1]->text(), QStringLiteral("下一個(&T)\tCtrl+F6"));
    EXPECT_TRUE(added[2]->isSeparator());
    EXPECT_EQ(added[3]->text(), QStringLiteral("程式版號(&V)\tCtrl+Alt+V"));

    // The entries are chosen from the open menu by their letters, as a user would.
    host.area->setActiveSubWindow(frame);
    frame->showSystemMenu();
    QMenu *menu = frame->systemMenu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // V chooses the version entry, which asks the host for help text and shows it with the help
    // context appended on its own line.
    QTest::keyClick(menu, Qt::Key_V);
    const auto &boxes = qor::Application::instance()->messageBoxLog();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("進口常用分錄 1.0.3\nHelpContextID=3106"));

    frame->showSystemMenu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // T activates the next child; with two children, moving on from the second activates the
    // first.
    QTest::keyClick(menu, Qt::Key_T);
    EXPECT_EQ(host.area->activeSubWindow(), frameOf(first));

    // Ctrl+F6, the key the entry names, does the same from inside a window.
    auto *edit = new QLineEdit(first);
    // An edit inside the first window checks that Ctrl+F6 from a focused control also moves on,
    // here back to the second window's frame.
    edit->show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(host.area->activeSubWindow(), frame);
}

TEST_F(FrmRadicalFrameTest, StandardSystemCommandsActOnTheFrame)
{
    TfrmFrm01 *f = newForm();
    showAsChild(f);
    QMdiSubWindow *frame = frameOf(f);
    ASSERT_NE(frame, nullptr);
    auto *app = qor::Application::instance();
    // Commands go through the application's sendMessage, so the window's own message handling must
    // map each one onto its subwindow.
    app->sendMessage(f, TfrmRadical::wmSysCommand, TfrmRadical::scMaximize, 0);
    EXPECT_TRUE(frame->isMaximized());
    app->sendMessage(f, TfrmRadical::wmSysCommand, TfrmRadical::scRestore, 0);
    EXPECT_FALSE(frame->isMaximized());
    app->sendMessage(f, TfrmRadical::wmSysCommand, TfrmRadical::scMinimize, 0);
    EXPECT_TRUE(frame->isMinimized());
    app->sendMessage(f, TfrmRadical::wmSysCommand, TfrmRadical::scRestore, 0);
    EXPECT_FALSE(frame->isMinimized());
    // None of these commands may show a message box.
    EXPECT_TRUE(app->messageBoxLog().isEmpty());

    // Closing goes through the window's own close: the running-program row is removed.
    QPointer<TfrmFrm01> watched = f;
    app->sendMessage(f, TfrmRadical::wmSysCommand, TfrmRadical::scClose, 0);
    // The form is freed through a deferred delete, so those events must be delivered before the
    // QPointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    ASSERT_FALSE(host.requests.isEmpty());
    // The requests are joined so the delete statement is found however many requests the close
    // sent.
    EXPECT_TRUE(host.requests.join(QString()).contains(QLatin1String("delete from QORBWA")));
}

TEST_F(FrmRadicalFrameTest, TutorialButtonSitsInTheChildsTitleAndActsAsF10)
{
    putInstallFile(QStringLiteral("Cdrom.bmp"));
    // Both the caption bitmap and the player executable sit in the install directory; the launch
    // is expected to use the player path from there.
    putInstallFile(QStringLiteral("HelpMediaPlayer.exe"));
    const QString tutorial = QStringLiteral("\"/videos/rvtpx42.mp4\";");
    TfrmFrm01 *f = newForm(tutorial);
    f->resize(500, 300);
    showAsChild(f);
    QMdiSubWindow *frame = frameOf(f);
    ASSERT_NE(frame, nullptr);
    QAbstractButton *button = captionButton(frame);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(f->CaptionBitmap.isNull());
    EXPECT_EQ(button->geometry(), f->CaptionButtonRect);
    // Inside the title area: left of the frame's own buttons, above the window's contents.
    const int title = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame);
    const int contentsTop = f->mapTo(frame, QPoint(0, 0)).y();
    EXPECT_LE(f->CaptionButtonRect.bottom(), contentsTop);
    EXPECT_GE(f->CaptionButtonRect.top(), 0);
    // Worked example: with a 20-pixel title metric the left edge is the frame width minus 80 minus
    // 5, which leaves room for the frame's own buttons.
    EXPECT_EQ(f->CaptionButtonRect.left(), frame->width() - 4 * title - (title / 2 - 5));

    // Clicking the button runs the tutorial step: the install directory's player with the tutorial
    // list as its parameter.
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(f->launches.size(), 1);
    EXPECT_EQ(f->launches[0], install.filePath(QStringLiteral("HelpMediaPlayer.exe")) +
                                  QLatin1Char('|') + tutorial);

    // A wider window takes its button along.
    f->resize(700, 300);
    // Widening the frame by 200 pixels must move the button so it keeps the same offset from the
    // right edge.
    frame->resize(frame->size() + QSize(200, 0));
    EXPECT_EQ(f->CaptionButtonRect.left(), frame->width() - 4 * title - (title / 2 - 5));
    EXPECT_EQ(button->geometry(), f->CaptionButtonRect);
}

TEST_F(FrmRadicalFrameTest, NoTutorialButtonWithoutItsImageListOrMatcher)
{
    struct Case {
        const char *name;
        bool image;
        QString tutorial;
    };
    // Each case lacks exactly one of the two prerequisites; a missing button and a hidden one both
    // count as no button.
    const Case cases[] = {
        {"no image file", false, QStringLiteral("\"/v/a.mp4\";")},
        {"no tutorial list", true, QString()},
    };
    for (const Case &c : cases) {
        // The bitmap is removed before every case because all cases share one install directory.
        QFile::remove(install.filePath(QStringLiteral("Cdrom.bmp")));
        if (c.image)
            putInstallFile(QStringLiteral("Cdrom.bmp"));
        TfrmFrm01 *f = newForm(c.tutorial);
        showAsChild(f);
        QAbstractButton *button = captionButton(frameOf(f));
        EXPECT_TRUE(!button || !button->isVisible()) << c.name;
    }
}

TEST_F(FrmRadicalFrameTest, TopLevelWindowPutsTheButtonInItsOwnCorner)
{
    putInstallFile(QStringLiteral("Cdrom.bmp"));
    TfrmFrm01 *f = newForm(QStringLiteral("\"/v/a.mp4\";"));
    f->resize(400, 250);
    f->show();
    // Calling InitForm by hand assigns the tutorial list through the override.
    f->InitForm();
    f->resize(420, 250); // the list arrived after the base set-up; the resize places it
    QAbstractButton *button = captionButton(f);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->geometry(), f->CaptionButtonRect);
    // A top-level window places the button 4 pixels in from its right edge and 2 from its top, so
    // at width 420 the right edge is 416.
    EXPECT_EQ(f->CaptionButtonRect.right(), 420 - 4);
    EXPECT_EQ(f->CaptionButtonRect.top(), 2);
    // The button never takes the focus from the control the user is in.
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
}

// Outside a plug-in module the window starts on its own: a default context, all rights, and
// the window set up at once — once, however often the step is reached.
TEST_F(FrmRadicalFrameTest, StandAloneRunWritesTheDefaultContextAndSetsUpTheWindow)
{
    // The test executable links the form directly, so it is not in a plug-in module and
    // CreatePlugForm takes the stand-alone path.
    ASSERT_FALSE(TfrmRadical::IsRunningInDll());
    QObject owner;
    QPointer<QObject> created = CreatePlugForm<TfrmFrm01>(&owner);
    ASSERT_FALSE(created.isNull());
    auto *f = qobject_cast<TfrmFrm01 *>(created.data());
    ASSERT_NE(f, nullptr);
    // The owner object becomes the form's owner but not its parent widget, so the form is a
    // top-level window.
    EXPECT_EQ(qor::owner(f), &owner);
    EXPECT_EQ(f->parentWidget(), nullptr);
    EXPECT_EQ(f->initForms, 1);
    EXPECT_EQ(f->dataModules, 1);
    // QA is the user ID of the default stand-alone context, and frmRadical the default caption.
    EXPECT_EQ(f->Decoder()->ReadValue(QStringLiteral("UsrInfo"), QStringLiteral("ID")),
              QStringLiteral("QA"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("frmRadical"));
    EXPECT_EQ(f->Rights.Bits(), 0x3FF);
    // A second AfterConstruction must not repeat the set-up, so initForms stays 1.
    f->AfterConstruction();
    EXPECT_EQ(f->initForms, 1);

    // A window whose help is not ready does not start by itself.
    auto *quiet = new TfrmFrm01(&owner);
    quiet->helpReady = false;
    // With InitHelp false, AfterConstruction neither writes the context nor calls InitForm, so the
    // user ID reads back empty.
    quiet->AfterConstruction();
    EXPECT_EQ(quiet->initForms, 0);
    EXPECT_TRUE(
        quiet->Decoder()->ReadValue(QStringLiteral("UsrInfo"), QStringLiteral("ID")).isEmpty());
}

// An edit publishing its background colour, as the framework's edits do.
class ColourEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QColor Color MEMBER color)
public:
    using QLineEdit::QLineEdit;
    QColor color;
};

// A window made by its constructor's code and then started: the styling sees the controls
// the descendant's constructor made.
class TfrmStyled01 : public TfrmRadical
{
    Q_OBJECT
public:
    explicit TfrmStyled01(QObject *owner = nullptr) : TfrmRadical(owner)
    {
        // The edit is made in the descendant's constructor, before CreatePlugForm starts the
        // window, so styling only reaches it if it runs after construction.
        name = new ColourEdit(this);
        name->setObjectName(QStringLiteral("edName"));
        qor::setOwner(name, this);
    }
    bool InitHelp() override { return false; } // not started as a stand-alone program
    ColourEdit *name = nullptr;
};

TEST(FrmRadicalCreation, StylingReachesTheControlsOfTheDescendant)
{
    qor::resetColorScheme();
    QObject owner;
    auto *form = qobject_cast<TfrmStyled01 *>(CreatePlugForm<TfrmStyled01>(&owner));
    ASSERT_NE(form, nullptr);
    // An edit with neither a key nor a required role gets the scheme's common field colour.
    EXPECT_EQ(form->name->color, qor::schemeColor(QStringLiteral("CommonFieldColor")));
    qor::Application::instance()->setExceptionHandler({});
}

TEST(FrmRadicalSlots, ComponentObjectsDoProcDllAndItemVisibility)
{
    TfrmRadical form;
    ProcLabel label(&form);
    label.doProcDll = QStringLiteral("RVTPR01");
    QString text = QStringLiteral("stale");
    // GetDoProcDll copies a control's DoProcDll property into text, and clears text when the
    // object lacks the property or is null, as the stale start value shows.
    form.GetDoProcDll(&label, text);
    EXPECT_EQ(text, QStringLiteral("RVTPR01"));
    form.GetDoProcDll(&form, text);
    EXPECT_EQ(text, QString());
    form.GetDoProcDll(nullptr, text);
    EXPECT_EQ(text, QString());

    qor::StringField field;
    // SetItemVisible sets a field's visible flag and a widget's visibility; the form is shown
    // first so the label's isVisible can report true.
    form.SetItemVisible(&field, false);
    EXPECT_FALSE(field.visible());
    form.SetItemVisible(&field, true);
    EXPECT_TRUE(field.visible());
    form.show();
    form.SetItemVisible(&label, false);
    EXPECT_FALSE(label.isVisible());
    form.SetItemVisible(&label, true);
    EXPECT_TRUE(label.isVisible());
    QObject other;
    form.SetItemVisible(&other, false); // neither field nor control: ignored

    label.buddy = &field;
    // GetComponentObject reads an object-valued property and returns it only if it inherits from
    // the given meta-object: the Field buddy passes for Field but not for QWidget, and an unknown
    // property or a null component gives null.
    EXPECT_EQ(TfrmRadical::GetComponentObject(&label, QStringLiteral("Buddy"),
                                              &qor::Field::staticMetaObject),
              &field);
    EXPECT_EQ(TfrmRadical::GetComponentObject(&label, QStringLiteral("Buddy"),
                                              &QWidget::staticMetaObject),
              nullptr);
    EXPECT_EQ(TfrmRadical::GetComponentObject(&label, QStringLiteral("Missing"),
                                              &QObject::staticMetaObject),
              nullptr);
    EXPECT_EQ(TfrmRadical::GetComponentObject(nullptr, QStringLiteral("Buddy"),
                                              &QObject::staticMetaObject),
              nullptr);
    qor::Application::instance()->setExceptionHandler({});
}

#include "frm_radical_frame_test.moc"
