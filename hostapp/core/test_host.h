#pragma once

#include "hostapp/core/database.h"
#include "hostapp/core/host_core.h"
#include "platform/core/host_events.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

namespace qor::host
{

// A host main window for tests: publishes OnLoadData, OnLoadForm and onAppExcep as
// method-kind properties, answers OnLoadData from a temporary database (a SQLite file, or a
// PostgreSQL database made on the server that QOR_PG_HOST, QOR_PG_PORT, QOR_PG_USER,
// QOR_PG_PASSWORD and QOR_PG_DATABASE name, dropped again at the end) loaded with
// the product's schema (and, by default, messages, coded queries and demo data), records
// every request and reply, answers OnLoadForm from scripted answers, and records the
// exceptions reported to it. While alive it is the application's main form.
class TestHost : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(TLoadDataEvent OnLoadData READ onLoadData WRITE setOnLoadData)
    Q_PROPERTY(TLoadFormEvent OnLoadForm READ onLoadForm WRITE setOnLoadForm)
    Q_PROPERTY(TExceptionEvent onAppExcep READ onAppExcep WRITE setOnAppExcep)

public:
    // One OnLoadForm call as the module made it.
    struct FormCall {
        QString formName;
        QString params;
        int flag = 0;
    };
    // What OnLoadForm answers for a window name.
    struct FormAnswer {
        QString reply;
        int result = 1;
    };
    // An exception reported through onAppExcep.
    struct ReportedException {
        QPointer<QObject> sender;
        QString message;
        bool silentAbort = false;
    };

    enum class Engine { SQLite, PostgreSQL };

    explicit TestHost(Database::Contents contents = Database::everything(),
                      QWidget *parent = nullptr);
    // PostgreSQL raises EDatabaseError when QOR_PG_HOST names no server.
    explicit TestHost(Engine engine, Database::Contents contents = Database::everything(),
                      QWidget *parent = nullptr);
    // True when QOR_PG_HOST names a PostgreSQL server to test on.
    static bool postgreSqlAvailable();
    ~TestHost() override;

    HostCore &core() { return *m_core; }
    RequestLog &requestLog() { return m_core->requestLog(); }
    QSqlDatabase database() const { return m_core->database(); }
    // The host connection string of the temporary database, for context documents:
    // "Provider=SQLite;Data Source=<file>" or "Provider=PostgreSQL;Host=..;Port=..;
    // Database=..;User ID=..;Password=..".
    QString connectionString() const { return m_connection; }
    // The SQLite file; empty on PostgreSQL.
    QString databasePath() const { return m_path; }
    Engine engine() const { return m_engine; }

    void setFormAnswer(const QString &formName, const QString &reply, int result = 1);
    const QList<FormCall> &formCalls() const { return m_formCalls; }
    const QList<ReportedException> &exceptions() const { return m_exceptions; }
    void clearRecords();

    TLoadDataEvent onLoadData() const { return m_loadData; }
    void setOnLoadData(const TLoadDataEvent &e) { m_loadData = e; }
    TLoadFormEvent onLoadForm() const { return m_loadForm; }
    void setOnLoadForm(const TLoadFormEvent &e) { m_loadForm = e; }
    TExceptionEvent onAppExcep() const { return m_appExcep; }
    void setOnAppExcep(const TExceptionEvent &e) { m_appExcep = e; }

private:
    void createPostgreSqlDatabase(Database::Contents contents);
    void dropPostgreSqlDatabase();

    Engine m_engine = Engine::SQLite;
    QString m_pgDatabase;
    QTemporaryDir m_dir;
    QString m_path;
    QString m_connection;
    std::unique_ptr<HostCore> m_core;
    QPointer<QWidget> m_previousMainForm;
    QMap<QString, FormAnswer> m_answers;
    QList<FormCall> m_formCalls;
    QList<ReportedException> m_exceptions;
    TLoadDataEvent m_loadData;
    TLoadFormEvent m_loadForm;
    TExceptionEvent m_appExcep;
};

} // namespace qor::host
