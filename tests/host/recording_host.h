/*
 * The handlers capture this host, so a copy read through the OnLoadData or OnLoadForm property and
 * set on another object still records on, and answers from, this host, which must outlive such
 * copies. Each handler first appends a record of its arguments and only then writes the reply, so
 * a test sets dataReply, formReply or formResult before the call and reads dataCalls, formCalls or
 * exceptions after it. The properties are declared so the by-name property routines can read and
 * replace the handlers.
 */
#pragma once

#include "platform/core/host_events.h"

#include <QList>
#include <QWidget>

// A host main window for tests: publishes the three host events and records every call, so
// tests can assert the exact texts a decoder sends. Replies come from the reply members.
class RecordingHost : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(TLoadDataEvent OnLoadData READ onLoadData WRITE setOnLoadData)
    Q_PROPERTY(TLoadFormEvent OnLoadForm READ onLoadForm WRITE setOnLoadForm)
    Q_PROPERTY(TExceptionEvent onAppExcep READ onAppExcep WRITE setOnAppExcep)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
public:
    // replyOnEntry keeps the reply's content as it was passed in, before the handler overwrote it.
    struct DataCall {
        QObject *sender;
        int kind;
        QString request;
        QString replyOnEntry;
    };
    // Fields follow a different order from the handler's arguments: params and flag come after
    // sender here.
    struct FormCall {
        QString formName;
        QObject *sender;
        QString params;
        int flag;
        QString replyOnEntry;
    };

    RecordingHost()
    {
        // Registered before the handlers are set, so the event types are known to Qt's property
        // system.
        qor::registerHostEventTypes();
        m_onLoadData = [this](QObject *sender, int kind, const QString &request, QString &reply) {
            // The record is taken before the reply is written, so its reply field holds what the
            // caller passed in.
            dataCalls.append({sender, kind, request, reply});
            reply = dataReply;
        };
        m_onLoadForm = [this](const QString &name, QObject *sender, QString &reply,
                              const QString &params, int flag) {
            formCalls.append({name, sender, params, flag, reply});
            reply = formReply;
            // The form handler's result is whatever formResult holds at the time of the call, 0
            // unless a test sets it.
            return formResult;
        };
        m_onAppExcep = [this](QObject *, const std::exception &e) {
            // Only the exception's what() text is kept, read as UTF-8.
            exceptions.append(QString::fromUtf8(e.what()));
        };
    }

    TLoadDataEvent onLoadData() const { return m_onLoadData; }
    void setOnLoadData(const TLoadDataEvent &e) { m_onLoadData = e; }
    TLoadFormEvent onLoadForm() const { return m_onLoadForm; }
    void setOnLoadForm(const TLoadFormEvent &e) { m_onLoadForm = e; }
    TExceptionEvent onAppExcep() const { return m_onAppExcep; }
    void setOnAppExcep(const TExceptionEvent &e) { m_onAppExcep = e; }
    QString caption() const { return m_caption; }
    void setCaption(const QString &c) { m_caption = c; }

    QList<DataCall> dataCalls;
    QList<FormCall> formCalls;
    QStringList exceptions;
    QString dataReply;
    QString formReply;
    int formResult = 0;

private:
    TLoadDataEvent m_onLoadData;
    TLoadFormEvent m_onLoadForm;
    TExceptionEvent m_onAppExcep;
    QString m_caption;
};
