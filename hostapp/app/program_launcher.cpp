#include "hostapp/app/program_launcher.h"

#include "hostapp/app/plugin_catalog.h"
#include "platform/core/application.h"
#include "platform/core/host_events.h"

#include <QLibrary>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaProperty>
#include <QPointer>
#include <QWidget>

namespace qor::hostapp
{

namespace
{

// StartPlug(owner, length-prefixed name) -> the created form or null.
using StartPlugFunction = QObject *(*)(QObject *owner, const unsigned char *name);

// The name as a length byte followed by at most 255 bytes.
QByteArray lengthPrefixed(const QString &name)
{
    QByteArray bytes = name.toUtf8().left(255);
    bytes.prepend(static_cast<char>(bytes.size()));
    return bytes;
}

bool hasProperty(const QObject *object, const char *name)
{
    return object->metaObject()->indexOfProperty(name) >= 0;
}

void tellNotStarted(const PluginInfo &plugin, const QString &reason)
{
    QString text = QStringLiteral("無法啟動程式：%1").arg(plugin.caption);
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    Application::instance()->messageBox(text, plugin.caption, mbOk);
}

} // namespace

ProgramLauncher::ProgramLauncher(QWidget *owner, QMdiArea *area) : m_owner(owner), m_area(area) {}

QWidget *ProgramLauncher::open(const PluginInfo &plugin, const QString &context, int style,
                               QString &result)
{
    result.clear();
    // The library stays loaded for the life of the process: its forms and their code live
    // on after this call.
    QLibrary library(plugin.path);
    auto startPlug = reinterpret_cast<StartPlugFunction>(library.resolve("StartPlug"));
    if (!startPlug) {
        tellNotStarted(plugin, library.errorString());
        return nullptr;
    }
    const QByteArray name = lengthPrefixed(plugin.module);
    QObject *created = startPlug(m_owner, reinterpret_cast<const unsigned char *>(name.data()));
    if (!created) {
        // A module made with the framework keeps the message of what stopped its window.
        using FailureFunction = const char *(*)();
        const auto failure = reinterpret_cast<FailureFunction>(library.resolve("StartPlugFailure"));
        tellNotStarted(plugin, failure && failure() ? QString::fromUtf8(failure()) : QString());
        return nullptr;
    }
    QPointer<QWidget> form = qobject_cast<QWidget *>(created);
    if (!form) {
        delete created;
        tellNotStarted(plugin, QStringLiteral("The module did not return a window."));
        return nullptr;
    }

    if (hasProperty(form, "Metaphor"))
        form->setProperty("Metaphor", context);

    const TShowItEvent show = hasProperty(form, "onVxShowIt")
                                  ? form->property("onVxShowIt").value<TShowItEvent>()
                                  : TShowItEvent();
    if (show)
        show(style, result);
    else if (style != showMdiChild)
        form->show();

    if (!form)
        return nullptr; // the program freed itself (styles 0, 1 and 3)
    if (style == showMdiChild && m_area && !m_area->isAncestorOf(form)) {
        QMdiSubWindow *window = m_area->addSubWindow(form);
        // Once the program frees its window, the empty frame goes too.
        // When the frame itself is being destroyed it takes the program's window with it; it
        // is then no longer a QMdiSubWindow, so it is looked at through qobject_cast only.
        QObject::connect(form, &QObject::destroyed, m_area, [frame = QPointer<QWidget>(window)] {
            auto *window = qobject_cast<QMdiSubWindow *>(frame.data());
            if (window && !window->widget())
                window->deleteLater();
        });
        window->show();
    }
    return form;
}

} // namespace qor::hostapp
