/*
 * Implements the base plug-in window. Its constructor builds the decoder first, because all host
 * traffic (context values, SQL, messages, help) passes through it. Once the descendant exists,
 * FormCreate styles the window and, in a stand-alone run, loads the host context. An
 * application-wide event filter previews each key press aimed at the window's own controls. The
 * key is mapped to a virtual code and passed through FormKeyDown and, for Enter, FormKeyPress; a
 * handler that clears the key consumes the event. Closing with a loaded context removes the
 * window's running row and writes a usage-log entry; the close action then frees, hides or
 * minimises the window.
 */
#include "forms/frm_radical.h"

#include "controls/color_scheme.h"
#include "data/dm_radical.h"
#include "data/ur_ado_dataset.h"
#include "forms/control_styling.h"
#include "forms/tutorial_files.h"
#include "host/property_routines.h"
#include "host/ur_decoder.h"
#include "platform/core/application.h"
#include "platform/core/components.h"
#include "platform/core/text_format.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "util/terminal_session.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>

namespace
{

// The virtual key code of a Qt key, 0 for keys the handlers do not know.
quint16 virtualKeyOf(int key)
{
    // Function keys follow the platform's codes from 112 on: F1 gives 112, F2 gives 113 (vkF2),
    // F12 gives 123 (vkF12).
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return quint16(112 + (key - Qt::Key_F1));
    // Letters map to their upper-case ASCII codes whatever the Shift state, so Key_V gives 'V'
    // (vkV).
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return quint16('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return quint16('0' + (key - Qt::Key_0));
    switch (key) {
    case Qt::Key_Escape:
        return TfrmRadical::vkEscape;
    // Navigation and editing keys reach the descendants' handlers (the toolbar's shortcuts).
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return TfrmRadical::vkReturn;
    case Qt::Key_Tab:
        return TfrmRadical::vkTab;
    // A 0 result makes previewKey skip FormKeyDown for this key.
    default:
        return 0;
    }
}

// Values go into the statement's single-quoted literals with inner quotes doubled, so no
// key, user ID or machine name can end the literal and change the statement.
QString quoteDoubled(const QString &text)
{
    QString result = text;
    // Example: it's becomes it''s, which the server reads back as it's.
    result.replace(QLatin1Char('\''), QLatin1String("''"));
    return result;
}

// Finds the usage-log procedure and table by name; WriteUsageLog logs nothing while fewer than two
// rows come back.
const char *const kUsageLogCheck =
    "SELECT * FROM  sysobjects WHERE (name = 'SaveToQORBUE' or  name = 'QORBUE' )";
// The nine %s slots are filled in order by the nine usage-log texts after quote doubling.
const char *const kUsageLogStatement =
    " exec dbo.SaveToQORBUE @BUE002='%s',@BUE003='%s',@BUE004='%s',@BUE005='%s',  "
    "@BUE006='%s', @BUE007='%s', @BUE008='%s',@BUE901='%s',@BUE903='%s' ";
// Removes the running-program row keyed by machine, user and program name; FormClose runs it.
const char *const kRunningRowDelete =
    "delete from QORBWA where (BWA001='%s' and BWA002='%s' and BWA003='%s')";

} // namespace

// Without a parent widget the window starts top-level; the owner is recorded separately through
// qor::setOwner.
TfrmRadical::TfrmRadical(QObject *owner) : QWidget(nullptr)
{
    qor::setOwner(this, owner);
    setWindowTitle(QStringLiteral("frmRadical"));
    resize(607, 457);
    QFont font(QStringLiteral("細明體"));
    font.setPixelSize(12);
    setFont(font);
    // The window previews the keys of every control it holds.
    qApp->installEventFilter(this);
    // Runs before any descendant's constructor body, so the decoder and starting values already
    // exist there.
    createOwnParts();
}

TfrmRadical::~TfrmRadical()
{
    // Removed first, so no key or resize reaches the filter of a window being destroyed.
    qApp->removeEventFilter(this);
    FormDestroy(this);
}

void TfrmRadical::FormCreate(QObject *)
{
    // The descendant's controls exist by now, so the styling reaches them.
    StyleForm(this);
    // A plug-in module stops after styling, since the host supplies the context through Metaphor;
    // the base InitHelp always returns true.
    if (IsRunningInDll() || !InitHelp())
        return;
    WriteStandAloneContext();
    // Even the empty text reads caption, rights, match table and product settings from the context
    // just written.
    SetMetaphor(QString());
    InitForm();
}

void TfrmRadical::createOwnParts()
{
    // The host's show request lands in ShowForm; result is the caller's string, filled by
    // reference.
    m_onVxShowIt = [this](int style, QString &result) { ShowForm(style, result); };
    m_decoder = new TurDecoder(this);
    // Installs the decoder's handler as the application's exception handler.
    qor::Application::instance()->setExceptionHandler(m_decoder->onAppExcep());
    m_getExcep = [this](QObject *sender) {
        QString text;
        GetExceptionText(sender, text);
        return text;
    };
    FreeOnClose = true;
    m_mode = 3;
    UsageLogReady = false;
}

void TfrmRadical::FormDestroy(QObject *)
{
    // QPointer::data() is null when the object is already gone, and deleting null does nothing.
    CaptionBitmap = QPixmap();
    delete m_captionButton.data();
    delete m_decoder.data();
}

void TfrmRadical::SetMetaphor(const QString &value)
{
    m_metaphor = value;
    // An empty value loads no context, yet the steps below still run against the context the
    // decoder already holds.
    if (!value.isEmpty())
        m_decoder->LoadContext(value);
    setWindowTitle(m_decoder->ReadValue(QStringLiteral("AppInfo"), QStringLiteral("Caption")));
    Rights = TPowerSet::FromAppPower(
        m_decoder->ReadValue(QStringLiteral("AppInfo"), QStringLiteral("AppPower")));
    m_decoder->LoadMatch();
    m_decoder->OpenProductIni();
}

bool TfrmRadical::InitHelp()
{
    // A HelpContext that is not a whole number gives 0.
    bool numeric = false;
    const qint64 context =
        m_decoder->ReadValue(QStringLiteral("AppInfo"), QStringLiteral("HelpContext"))
            .toLongLong(&numeric);
    HelpContext = numeric ? context : 0;
    // The application tag selects the edition; any other tag leaves HelpFile unchanged.
    switch (qor::Application::instance()->tag()) {
    case 0: {
        // Three characters from the fourth of the object name: "frmWEQ01" gives "WEQ" and so
        // YUN.Chm, "frmABC01" gives "ABC.chm".
        const QString code = objectName().mid(3, 3);
        HelpFile = code.compare(QLatin1String("WEQ"), Qt::CaseInsensitive) == 0
                       ? QStringLiteral("YUN.Chm")
                       : code + QStringLiteral(".chm");
        break;
    }
    case 1:
        HelpFile = QStringLiteral("VMKLite.chm");
        break;
    case 2:
        HelpFile = QStringLiteral("NWFLite.chm");
        break;
    case 3:
        HelpFile = QStringLiteral("DsvLite.chm");
        break;
    default:
        break;
    }
    return true;
}

bool TfrmRadical::InitForm()
{
    const QString separator =
        m_decoder->ReadValue(QStringLiteral("CommonInfo"), QStringLiteral("CAA003"));
    // Only "/" or "-" replace the date separator; any other value, empty included, keeps the
    // current one.
    if (separator == QLatin1String("/") || separator == QLatin1String("-"))
        qor::formatSettings().dateSeparator = separator.at(0);
    // The base creates no data module, so a window without an override skips the field table.
    m_dataModule = CreateDataModule();
    if (m_dataModule)
        m_dataModule->GetFieldTableFromServer();
    QString machine;
    ClientMachineName(DefaultMachineName(), machine);
    const QString user = m_decoder->ReadValue(QStringLiteral("UsrInfo"), QStringLiteral("ID"));
    // Code "2A" marks the opening; FormClose writes "2C" in the same layout (program, machine,
    // user twice).
    WriteUsageLog({ProgramId(), QString(), QString(), machine, QStringLiteral("2A"), QString(),
                   QString(), user, user});
    // Controls use the system's input method rather than one fixed at design time.
    for (QWidget *control : findChildren<QWidget *>())
        if (HasPropByName(control, QStringLiteral("ImeName")))
            SetStrPropByName(control, QStringLiteral("ImeName"), QString());
    FindTutorialFiles(m_decoder, TutorialFile);
    updateCaptionButton();
    return true;
}

void TfrmRadical::GetExceptionText(QObject *, QString &text)
{
    text.clear();
}

void TfrmRadical::GetProgramName(QString &text)
{
    text = m_decoder->ReadValue(QStringLiteral("AppInfo"), QStringLiteral("Name"));
}

void TfrmRadical::GetDoProcDll(QObject *component, QString &text)
{
    text = component && HasPropByName(component, QStringLiteral("DoProcDll"))
               ? GetStrPropByName(component, QStringLiteral("DoProcDll"))
               : QString();
}

void TfrmRadical::LookupHook(const QString &, const QString &) {}

void TfrmRadical::SetItemVisible(QObject *item, bool visible)
{
    if (auto *field = qobject_cast<qor::Field *>(item))
        field->setVisible(visible);
    else if (auto *control = qobject_cast<QWidget *>(item))
        control->setVisible(visible);
}

void TfrmRadical::FormHook(qor::Field *) {}

QObject *TfrmRadical::GetComponentObject(QObject *component, const QString &propertyName,
                                         const QMetaObject *cls)
{
    if (!component || !HasPropByName(component, propertyName))
        return nullptr;
    // A property value that is not a QObject pointer converts to null, so null is returned.
    QObject *object = component->property(propertyName.toLatin1().constData()).value<QObject *>();
    // A null cls accepts any class.
    if (!object || (cls && !object->metaObject()->inherits(cls)))
        return nullptr;
    return object;
}

void TfrmRadical::OnLookupKey(quint16 &, QWidget *) {}
void TfrmRadical::OnF3Key(quint16 &, QWidget *) {}
void TfrmRadical::OnF12Key(quint16 &, QWidget *) {}

QString TfrmRadical::DefaultMachineName()
{
    return QStringLiteral("PC");
}

QString TfrmRadical::ProgramId() const
{
    // Example: class TfrmQORSC01 drops its first four characters and gives QORSC01.
    return QString::fromLatin1(metaObject()->className()).mid(4).toUpper();
}

bool TfrmRadical::InheritsFromName(const QMetaObject *metaObject, const QString &className)
{
    // Starts at the class itself and climbs through each superclass; a null metaObject gives
    // false.
    for (const QMetaObject *m = metaObject; m; m = m->superClass())
        if (QString::fromLatin1(m->className()).compare(className, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int TfrmRadical::ShowMessageById(const QString &id, const QVariantList &arguments, int flags,
                                 const QString &caption)
{
    QString text;
    m_decoder->AskMessage(id, text);
    // Without a host text the ID is formatted into the fallback and the arguments are not used.
    text = text.isEmpty() ? qor::format(QStringLiteral("Message ID[%s] not define"), {id})
                          : qor::format(text, arguments);
    return qor::Application::instance()->messageBox(
        text, caption.isEmpty() ? windowTitle() : caption, flags);
}

void TfrmRadical::WriteUsageLog(const QStringList &texts)
{
    // The check repeats on each call until it succeeds once; until then nothing is logged.
    if (!UsageLogReady) {
        QString reply;
        m_decoder->QuerySql(QString::fromLatin1(kUsageLogCheck), 0, reply);
        TurADODataSet check;
        check.LoadFromString(reply);
        if (!check.active() || check.recordCount() < 2)
            return;
        UsageLogReady = true;
    }
    // Texts beyond nine are dropped and missing ones become empty.
    QStringList t = texts.mid(0, 9);
    while (t.size() < 9)
        t.append(QString());
    // The lambda reads t at each call, so later changes to t[1], t[2] and t[4] show in the next
    // statement.
    const auto run = [this, &t] {
        QVariantList arguments;
        for (const QString &text : t)
            arguments.append(quoteDoubled(text));
        QString reply;
        m_decoder->QuerySql(qor::format(QString::fromLatin1(kUsageLogStatement), arguments), 0,
                            reply);
    };
    run();
    // Only QORSC programs whose code starts with '4' also log the master record, one entry per
    // field.
    if (!t[0].startsWith(QLatin1String("QORSC")) || !t[4].startsWith(QLatin1Char('4')))
        return;
    // Example: "4A" becomes "6A"; "4B" or a plain "4" becomes "6B".
    t[4] = t[4].endsWith(QLatin1Char('A')) ? QStringLiteral("6A") : QStringLiteral("6B");
    if (!m_dataModule || !m_dataModule->cdsMaster())
        return;
    qor::DataSet *master = m_dataModule->cdsMaster();
    // t[1] and t[2] carry each field's name and display text; a master with no fields adds nothing
    // beyond the entry above.
    for (int i = 0; i < master->fieldCount(); ++i) {
        t[1] = master->field(i)->fieldName();
        t[2] = master->field(i)->text();
        run();
    }
}

void TfrmRadical::ColourDataControls(qor::DataSource *dataSource)
{
    if (!dataSource)
        return;
    const TdmRadical *module = m_dataModule;
    // Climbs from the dataset through its parents to the first data module, whose required list
    // can differ from the window's own module's.
    for (QObject *o = dataSource->dataSet(); o; o = o->parent())
        if (auto *owner = qobject_cast<TdmRadical *>(o)) {
            module = owner;
            break;
        }
    // Without any module the list is empty, so only a field's Required flag marks it required.
    ColorDataControls(this, dataSource, qor::schemeColor(QStringLiteral("KeyFieldColor")),
                      qor::schemeColor(QStringLiteral("RequireFieldColor")),
                      module ? module->RequiredFields : QStringList());
}

void TfrmRadical::FormClose(QObject *, TCloseAction &action)
{
    // With FreeOnClose the action becomes caFree, whatever default closeEvent chose.
    if (FreeOnClose)
        action = caFree;
    // Without a host context nothing is deleted or logged; the action set above still stands.
    if (m_decoder->ContextText().trimmed().isEmpty())
        return;
    QString name;
    // A failing read counts as no name, so the program ID is used below instead.
    try {
        name = m_decoder->ReadValue(QStringLiteral("AppInfo"), QStringLiteral("Name")).toUpper();
    } catch (const std::exception &) {
        name.clear();
    }
    QString machine;
    ClientMachineName(DefaultMachineName(), machine);
    const QString user = m_decoder->ReadValue(QStringLiteral("UsrInfo"), QStringLiteral("ID"));
    QString reply;
    m_decoder->QuerySql(qor::format(QString::fromLatin1(kRunningRowDelete),
                                    {quoteDoubled(machine), quoteDoubled(user),
                                     quoteDoubled(name.isEmpty() ? ProgramId() : name)}),
                        0, reply);
    WriteUsageLog({ProgramId(), QString(), QString(), machine, QStringLiteral("2C"), QString(),
                   QString(), user, user});
}

void TfrmRadical::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize(this);
}

void TfrmRadical::closeEvent(QCloseEvent *event)
{
    // The platform's action for a window that is not freed: an MDI child is minimised (its
    // frame would otherwise stay behind empty), any other window is hidden.
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    // The close action starts as minimise for an MDI child and hide otherwise, before FormClose
    // adjusts it.
    TCloseAction action = frame ? caMinimize : caHide;
    FormClose(this, action);
    // A window in a modal loop only hides, unless the handler chose caNone.
    if (m_modalLoop && action != caNone) {
        // A modal window only hides; ShowForm frees it once its loop has ended.
        event->accept();
        // Closing without an explicit result counts as Cancel, so ShowForm hands back no
        // ResultText.
        if (m_modalResult == mrNone)
            m_modalResult = mrCancel;
        hide();
        m_modalLoop->quit();
        return;
    }
    switch (action) {
    case caNone:
        event->ignore();
        return;
    case caFree:
        event->accept();
        // Deleted from the event loop after the close handling returns.
        deleteLater();
        return;
    case caMinimize:
        event->ignore();
        if (frame)
            frame->showMinimized();
        else
            showMinimized();
        return;
    case caHide:
        // Accepting hides the window itself; an MDI frame is hidden with it.
        event->accept();
        if (frame)
            frame->hide();
        return;
    }
}

QWidget *TfrmRadical::activeControl() const
{
    // Null when focus lies outside this window, so the key handlers never act on another window's
    // controls.
    QWidget *focus = QApplication::focusWidget();
    return focus && isAncestorOf(focus) ? focus : nullptr;
}

void TfrmRadical::FormKeyDown(QObject *, quint16 &key, Qt::KeyboardModifiers shift)
{
    // Each handled key is cleared to 0, which makes previewKey consume the event before the
    // focused control sees it.
    switch (key) {
    case vkF2:
        OnLookupKey(key, activeControl());
        key = 0;
        return;
    case vkF3:
        OnF3Key(key, activeControl());
        key = 0;
        return;
    case vkF10:
        runTutorial();
        key = 0;
        return;
    case vkF12:
        OnF12Key(key, activeControl());
        key = 0;
        return;
    case vkEscape:
        // Closing goes through closeEvent, so FormClose and the close action apply.
        close();
        key = 0;
        return;
    case vkV:
        // Exactly Ctrl+Alt: with Shift (or any other modifier) the key is left alone.
        if ((shift & ~Qt::KeypadModifier) == (Qt::ControlModifier | Qt::AltModifier)) {
            // The version box arrives through event() as a system command.
            qor::Application::instance()->sendMessage(this, wmSysCommand, scProgramVersion, 0);
            key = 0;
        }
        return;
    default:
        return;
    }
}

void TfrmRadical::FormKeyPress(QObject *, QChar &key)
{
    QWidget *control = activeControl();
    // Only Enter in a control that is not multi-line acts as Tab; memos and text edits keep Enter
    // for new lines.
    if (key != QChar(vkReturn) || !control ||
        InheritsFromName(control->metaObject(), QStringLiteral("TCustomMemo")) ||
        qobject_cast<QTextEdit *>(control) || qobject_cast<QPlainTextEdit *>(control))
        return;
    // Cleared before anything moves, so previewKey consumes the Enter even where focus stays.
    key = QChar(0);
    if (!HasPropByName(control, QStringLiteral("Scrollbars")) &&
        !HasPropByName(control, QStringLiteral("Options"))) {
        QWidget *parent = control->parentWidget();
        // An item view holds its in-place editor in its viewport: the grid is the editor's
        // parent in every sense that matters here.
        if (auto *view =
                parent ? qobject_cast<QAbstractScrollArea *>(parent->parentWidget()) : nullptr;
            view && view->viewport() == parent)
            parent = view;
        // Inside a TwwDBGrid editor the Enter is swallowed and focus does not move.
        if (parent && InheritsFromName(parent->metaObject(), QStringLiteral("TwwDBGrid")))
            return;
        // Moves focus to the next control in the window's tab chain.
        focusNextChild();
        return;
    }
    // Controls with Scrollbars or Options get a Tab key instead and move within themselves; the
    // base FormKeyDown leaves vkTab alone, so this Tab passes the filter unchanged.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(control, &tab);
}

void TfrmRadical::urDBButtonEditDialog(QObject *sender)
{
    // F2 is the default, so a button without HotKey opens the lookup through OnLookupKey.
    quint16 key = vkF2;
    if (sender && HasPropByName(sender, QStringLiteral("HotKey"))) {
        key = quint16(GetOrdPropByName(sender, QStringLiteral("HotKey")));
        auto *control = qobject_cast<QWidget *>(sender);
        if (control && control->isEnabled() && control->isVisible() &&
            control->focusPolicy() != Qt::NoFocus)
            control->setFocus();
    }
    FormKeyDown(sender, key, Qt::NoModifier);
}

void TfrmRadical::runTutorial()
{
    // Without a tutorial list, or without the player in the install path, F10 does nothing.
    if (TutorialFile.isEmpty())
        return;
    const QString player =
        m_decoder->ReadValue(QStringLiteral("PathInfo"), QStringLiteral("Install")) +
        QStringLiteral("/HelpMediaPlayer.exe");
    if (!QFileInfo::exists(player))
        return;
    // Everything after the last dot; a list without a dot has no extension at all.
    const qsizetype dot = TutorialFile.lastIndexOf(QLatin1Char('.'));
    // Example: the list "C:\T\intro.exe"; gives the extension EXE"; which contains EXE, so the
    // tutorial starts directly; a list ending in .avi"; goes to the player.
    const QString extension = dot < 0 ? QString() : TutorialFile.mid(dot + 1).toUpper();
    if (!extension.contains(QLatin1String("EXE")))
        LaunchTutorial(player, TutorialFile);
    else
        LaunchTutorial(QString(), TutorialFile);
}

void TfrmRadical::LaunchTutorial(const QString &program, const QString &parameter)
{
    // The tutorial list holds each path in double quotes followed by ";"; a program is
    // started by the first path it names.
    if (program.isEmpty()) {
        // Example: "C:\T\a.exe";"C:\T\b.exe"; gives C:\T\a.exe; the later paths are ignored.
        const QString first = parameter.section(QLatin1Char(';'), 0, 0).remove(QLatin1Char('"'));
        if (!first.isEmpty())
            QProcess::startDetached(first, {});
    } else
        QProcess::startDetached(program, {parameter});
}

void TfrmRadical::showProgramVersion()
{
    QString name;
    // AskHelp fills name from the program name; the help context follows it with no separator.
    m_decoder->AskHelp(m_decoder->ReadValue(QStringLiteral("AppInfo"), QStringLiteral("Name")),
                       name);
    const QString text =
        name + QStringLiteral("HelpContextID=") +
        m_decoder->ReadValue(QStringLiteral("AppInfo"), QStringLiteral("HelpContext"));
    qor::Application::instance()->messageBox(text, QCoreApplication::applicationName(), qor::mbOk);
}

bool TfrmRadical::event(QEvent *event)
{
    // Only wmSysCommand messages are consumed here; every other message goes on to QWidget.
    if (event->type() == qor::WindowMessageEvent::eventType()) {
        auto *message = static_cast<qor::WindowMessageEvent *>(event);
        if (message->message() == wmSysCommand) {
            if (message->wParam() == scProgramVersion)
                showProgramVersion();
            else
                runSystemCommand(int(message->wParam()));
            return true;
        }
    }
    if (event->type() == QEvent::WindowActivate)
        updateCaptionButton();
    return QWidget::event(event);
}

bool TfrmRadical::previewKey(QWidget *target, QKeyEvent *event)
{
    quint16 key = virtualKeyOf(event->key());
    // The handlers see a key only when it maps to a virtual code; a cleared key stops the event
    // here.
    if (key != 0) {
        FormKeyDown(target, key, event->modifiers());
        if (key == 0)
            return true;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A focused push button takes a plain Enter as its click (the platform's dialog key)
        // before any character exists, so the form never sees that Enter.
        auto *button = qobject_cast<QPushButton *>(activeControl());
        // The keypad flag is masked, so the numeric pad's Enter counts as plain; a disabled button
        // still swallows the key.
        if (button && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (button->isEnabled())
                button->click();
            return true;
        }
        // The keyboard gives a carriage return for Enter and Shift+Enter; with Control held
        // it gives a line feed, which is no Enter for the form.
        QChar character(event->modifiers() & Qt::ControlModifier ? QChar(10) : QChar(vkReturn));
        FormKeyPress(target, character);
        // Consumed only when FormKeyPress cleared the character; otherwise the control receives
        // the Enter.
        return character.isNull();
    }
    // Every other key reaches the control unchanged.
    return false;
}

bool TfrmRadical::eventFilter(QObject *watched, QEvent *event)
{
    // The MDI frame can change its width without the window's own width changing first.
    if (event->type() == QEvent::Resize && watched == parentWidget() && m_captionButton)
        updateCaptionButton();
    // The filter sees the whole application, so key presses aimed at other windows pass through
    // untouched.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *target = static_cast<QWidget *>(watched);
        if (target == this || isAncestorOf(target))
            return previewKey(target, static_cast<QKeyEvent *>(event));
    }
    return QWidget::eventFilter(watched, event);
}
