#pragma once

#include "hostapp/core/host_requests.h"
#include "hostapp/core/request_log.h"
#include "hostapp/core/schema_catalog.h"
#include "hostapp/core/sql_compatibility.h"
#include "platform/core/host_events.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <memory>

namespace qor::host
{

// The reference host's answer to a module's OnLoadData requests, from one database:
//   kind 0  SQL in a ServerPack envelope, run through the compatibility layer;
//   kind 1  a coded query from the catalogue (QORCQD) with its values and filter;
//   kind 8  the help text of a program (QORHLP), empty when it has none;
//   kind 9  the text of a message ID (QORMSG), empty when it has none.
// Statements that return rows answer with a recordset text, others with "TRUE"; a missing
// table answers with a recordset whose first field holds "TABLE NO EXIST"; any other
// database error raises EDatabaseError with the database's message. A connection the driver
// closed after losing the server is opened again at the next request. Every request is
// recorded in the request log.
class HostCore : public QObject
{
    Q_OBJECT
public:
    // Over an open connection the caller keeps.
    explicit HostCore(QSqlDatabase db, QObject *parent = nullptr);
    // Over a connection of its own, opened from a host connection string (see
    // openConnection); EDatabaseError when it cannot be opened.
    explicit HostCore(const QString &connectionString, QObject *parent = nullptr);
    ~HostCore() override;

    // Matches TLoadDataEvent: the reply is set before returning; exceptions propagate.
    void onLoadData(QObject *sender, int kind, const QString &request, QString &reply);
    // A handler bound to this object, for publishing as a main window's OnLoadData.
    TLoadDataEvent loadDataEvent();

    QString querySql(const QString &sql, int maxRows);
    QString queryCode(const CodeRequest &request);
    QString helpText(const QString &program);
    QString messageText(const QString &id);

    RequestLog &requestLog() { return m_log; }
    QSqlDatabase database() const { return m_db; }
    SqlDialect dialect() const { return m_compat.dialect(); }
    SchemaCatalog &catalog() { return *m_catalog; }

    static const QString &trueReply();
    static const QString &tableMissingText();

private:
    QSqlDatabase m_db;
    QString m_ownConnection;
    SqlCompatibility m_compat;
    std::unique_ptr<SchemaCatalog> m_catalog;
    RequestLog m_log;

    // Runs one statement; returns true and fills reply when it returned rows.
    bool runStatement(const TranslatedStatement &statement, int maxRows, QString &reply);
    bool exists(const TranslatedStatement &condition);
    QString lookupText(const QString &sql, const QString &key);
};

} // namespace qor::host
