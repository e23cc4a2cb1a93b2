#pragma once

#include "platform/core/method_ref.h"

#include <QObject>
#include <QString>

// Published properties (Q_PROPERTY) read and written by name. An event is a property whose
// type is registered as a method type; the plain-value routines leave events alone and
// GetMethodPropByName / SetMethodPropByName see nothing else.
//
// A null object, an empty name or a missing property gives the empty value (or does
// nothing) instead of failing.

qor::MethodRef GetMethodPropByName(const QObject *object, const QString &name);
QString GetStrPropByName(const QObject *object, const QString &name);
qint32 GetOrdPropByName(const QObject *object, const QString &name);
bool HasPropByName(const QObject *object, const QString &name);
void SetStrPropByName(QObject *object, const QString &name, const QString &value);
void SetOrdPropByName(QObject *object, const QString &name, qint32 value);
// An empty reference clears the event. A null object raises qor::Exception: it is a
// caller's mistake that must not pass unnoticed.
void SetMethodPropByName(QObject *object, const QString &name, const qor::MethodRef &method);
