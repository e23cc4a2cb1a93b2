// What the window adds to the frame around it: the system-menu entries of an MDI child and
// the tutorial button in the title area.
#include "forms/caption_button.h"
#include "forms/frm_radical.h"
#include "host/ur_decoder.h"
#include "platform/core/application.h"

#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionTitleBar>

void TfrmRadical::addSystemMenuEntries(QMdiSubWindow *frame)
{
    QMenu *menu = frame->systemMenu();
    if (!menu)
        return;
    // The frame's own "Stay on Top" entry (the only checkable one) has no place in the
    // product's window menu and would share its letter T with "next window".
    for (QAction *action : menu->actions())
        if (action->isCheckable())
            menu->removeAction(action);
    menu->addSeparator();
    QAction *next = menu->addAction(QStringLiteral("下一個(&T)\tCtrl+F6"));
    next->setObjectName(QStringLiteral("actNextWindow"));
    connect(next, &QAction::triggered, this, [this] {
        qor::Application::instance()->sendMessage(this, wmSysCommand, scNextWindow, 0);
    });
    // The platform's own key for the next window, which the entry names; it works anywhere
    // inside the window.
    if (!findChild<QAction *>(QStringLiteral("actNextWindowKey"), Qt::FindDirectChildrenOnly)) {
        auto *key = new QAction(this);
        key->setObjectName(QStringLiteral("actNextWindowKey"));
        key->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6));
        key->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(key, &QAction::triggered, next, &QAction::trigger);
        addAction(key);
    }
    menu->addSeparator();
    QAction *version = menu->addAction(QStringLiteral("程式版號(&V)\tCtrl+Alt+V"));
    version->setObjectName(QStringLiteral("actProgramVersion"));
    connect(version, &QAction::triggered, this, [this] {
        qor::Application::instance()->sendMessage(this, wmSysCommand, scProgramVersion, 0);
    });
}

bool TfrmRadical::captionButtonWanted()
{
    if (TutorialFile.isEmpty() || !Decoder() || !Decoder()->Matcher())
        return false;
    const QString image =
        Decoder()->ReadValue(QStringLiteral("PathInfo"), QStringLiteral("Install")) +
        QStringLiteral("/Cdrom.bmp");
    if (!QFileInfo::exists(image))
        return false;
    if (CaptionBitmap.isNull())
        CaptionBitmap.load(image);
    return true;
}

void TfrmRadical::updateCaptionButton()
{
    if (!captionButtonWanted()) {
        if (m_captionButton)
            m_captionButton->hide();
        return;
    }
    // A window manager draws the title bars of top-level windows, so the button goes into
    // the title area of the MDI frame when there is one, else into the window's own corner.
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    QWidget *holder = frame ? static_cast<QWidget *>(frame) : this;
    QRect place;
    if (frame) {
        QStyleOptionTitleBar option;
        option.initFrom(frame);
        const int by = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, frame);
        const int bx = by;
        // The frame above the contents that the title does not take (the frame's own border).
        const int fy = mapTo(frame, QPoint(0, 0)).y() - by;
        if (fy < 0 || frame->isMaximized() || frame->isMinimized()) {
            if (m_captionButton)
                m_captionButton->hide();
            return;
        }
        const int w = frame->width();
        place = QRect(w - 4 * bx - (bx / 2 - 5), fy + 2, bx - 1, by - 3);
    } else {
        const int by = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
        place = QRect(width() - by - 2, 2, by - 1, by - 3);
    }
    CaptionButtonRect = place;
    if (!m_captionButton || m_captionButton->parentWidget() != holder) {
        delete m_captionButton.data();
        auto *button = new CaptionButton(holder);
        button->setObjectName(QStringLiteral("CaptionButton"));
        connect(button, &QAbstractButton::clicked, this, [this] {
            quint16 key = vkF10;
            FormKeyDown(this, key, Qt::NoModifier);
        });
        m_captionButton = button;
    }
    static_cast<CaptionButton *>(m_captionButton.data())->setImage(CaptionBitmap);
    m_captionButton->setGeometry(place);
    m_captionButton->raise();
    m_captionButton->show();
}

void TfrmRadical::FormResize(QObject *)
{
    updateCaptionButton();
}

void TfrmRadical::runSystemCommand(int command)
{
    // What the platform does with the standard commands, for the frame that holds the
    // window (the window itself when it stands alone).
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    QWidget *window = frame ? static_cast<QWidget *>(frame) : this;
    switch (command & 0xFFF0) {
    case scNextWindow:
        if (QMdiArea *area = frame ? frame->mdiArea() : nullptr)
            area->activateNextSubWindow();
        break;
    case scClose:
        close();
        break;
    case scMinimize:
        window->showMinimized();
        break;
    case scMaximize:
        window->showMaximized();
        break;
    case scRestore:
        window->showNormal();
        break;
    default:
        break;
    }
}
