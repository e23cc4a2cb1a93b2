#pragma once

#include "platform/core/method_ref.h"

#include <QObject>
#include <QString>
#include <exception>
#include <functional>

// The events a host's main window publishes and a plug-in's form reads by name. Host and
// plug-ins share this library, so both sides speak exactly these types.

// OnLoadData(sender, kind, request, reply): the host fills reply before returning.
using TLoadDataEvent =
    std::function<void(QObject *sender, int kind, const QString &request, QString &reply)>;
// OnLoadForm(window name, sender, reply, parameters, flag) -> result.
using TLoadFormEvent = std::function<int(const QString &formName, QObject *sender, QString &reply,
                                         const QString &params, int flag)>;
// The application exception event: sender and the exception nobody caught.
using TExceptionEvent = std::function<void(QObject *sender, const std::exception &error)>;
// A form's show event: style and result text.
using TShowItEvent = std::function<void(int style, QString &result)>;
// getExcep(sender) -> text.
using TGetExcepEvent = std::function<QString(QObject *sender)>;
// A plain notification: sender only.
using TNotifyEvent = std::function<void(QObject *sender)>;

Q_DECLARE_METATYPE(TLoadDataEvent)
Q_DECLARE_METATYPE(TLoadFormEvent)
Q_DECLARE_METATYPE(TExceptionEvent)
Q_DECLARE_METATYPE(TShowItEvent)
Q_DECLARE_METATYPE(TGetExcepEvent)
Q_DECLARE_METATYPE(TNotifyEvent)

namespace qor
{
// Registers the event types above as method types; safe to call more than once.
void registerHostEventTypes();
} // namespace qor
