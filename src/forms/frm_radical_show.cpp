#include "forms/control_styling.h"
#include "forms/forms_log.h"
#include "forms/frm_radical.h"
#include "platform/core/application.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

namespace
{

// Puts the hourglass up for the whole showing, whichever way it ends.
class HourglassCursor
{
public:
    HourglassCursor() { qor::Application::instance()->setScreenCursor(Qt::WaitCursor); }
    ~HourglassCursor() { qor::Application::instance()->setScreenCursor(Qt::ArrowCursor); }
    HourglassCursor(const HourglassCursor &) = delete;
    HourglassCursor &operator=(const HourglassCursor &) = delete;
};

QSize screenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

} // namespace

void TfrmRadical::ShowForm(int style, QString &result)
{
    result.clear();
    const HourglassCursor cursor;
    ShowStyle = style;
    if (!InitHelp()) {
        close();
        return;
    }
    InitForm();
    // Captions and layouts only dress the window; failing to read them must not stop it.
    try {
        ApplyFieldCaptions();
    } catch (const std::exception &error) {
        qCInfo(qorFormsLog) << "Field captions not applied:" << error.what();
    }
    try {
        LoadColumnLayout(nullptr);
    } catch (const std::exception &error) {
        qCInfo(qorFormsLog) << "Column layout not loaded:" << error.what();
    }
    switch (style) {
    case 0:
        deleteLater();
        break;
    case 1: {
        const QSize screen = screenSize();
        move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
        m_modalResult = mrNone;
        // A modal showing hands the user the normal cursor for as long as the window is
        // up; the hourglass only covers the preparation.
        qor::Application::instance()->setScreenCursor(Qt::ArrowCursor);
        setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        m_modalLoop = &loop;
        show();
        if (m_modalResult == mrNone)
            loop.exec();
        m_modalLoop = nullptr;
        hide();
        if (m_modalResult == mrOk)
            result = ResultText;
        deleteLater();
        break;
    }
    case 2:
        ShowAsChild();
        break;
    case 3:
        result = ResultText;
        deleteLater();
        break;
    default:
        break;
    }
}

void TfrmRadical::ShowAsChild()
{
    if (isVisible())
        hide();
    QWidget *host = qor::Application::instance()->mainForm();
    QMdiArea *area = host ? host->findChild<QMdiArea *>() : nullptr;
    const QSize screen = screenSize();
    if (!area) {
        // A host without an MDI area still gets the window, as a window of its own.
        move((screen.width() - width()) / 2, (screen.height() - height() - 120) / 2);
        show();
        return;
    }
    const QSize size = this->size();
    QMdiSubWindow *child = area->addSubWindow(this);
    addSystemMenuEntries(child);
    // A window freed by its own close takes its frame with it.
    connect(this, &QObject::destroyed, child, &QObject::deleteLater);
    show(); // hidden above on purpose; the frame would not show it again by itself
    child->show();
    // The frame grows by its borders and title so the window keeps its own size.
    child->resize(size + (child->size() - this->size()));
    child->move((screen.width() - child->width()) / 2,
                (screen.height() - child->height() - 120) / 2);
    updateCaptionButton();
}

void TfrmRadical::SetModalResult(int result)
{
    m_modalResult = result;
    if (m_modalLoop && result != mrNone) {
        hide();
        m_modalLoop->quit();
    }
}

void TfrmRadical::ApplyFieldCaptions()
{
    ::ApplyFieldCaptions(this, Decoder());
}
