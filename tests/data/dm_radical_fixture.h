#pragma once

// The data module's test bench: a little SQL host standing for the host's main window, the
// plug-in's window as the module sees it, and a module on a temporary SQLite file reached
// through the real "DataProxy.Proxy".

#include "data/dm_radical.h"
#include "data/ur_ado_dataset.h"
#include "host/ur_decoder.h"
#include "hostapp/core/host_core.h"
#include "hostapp/core/host_requests.h"
#include "platform/core/application.h"
#include "platform/core/exceptions.h"
#include "platform/data/client_data_set.h"
#include "platform/data/field.h"
#include "platform/recordset/recordset.h"
#include "platform/server/server_connection.h"
#include "util/terminal_session.h"

#include <QDomDocument>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

// The host's main window: the reference host's core answers every request from the test's
// SQLite file, translating the statements the module writes for the original server's
// dialect exactly as the host application does. Message texts come from the file's QORMSG
// table. Every request is kept in the core's request log.
class SqlHost : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(TLoadDataEvent OnLoadData READ onLoadData WRITE setOnLoadData)
public:
    SqlHost()
    {
        qor::registerHostEventTypes();
        m_onLoadData = [this](QObject *sender, int kind, const QString &request, QString &reply) {
            core->onLoadData(sender, kind, request, reply);
            if (afterSql && kind == TurDecoder::kindSql)
                afterSql(qor::host::parseSqlPack(request).sql);
        };
    }
    TLoadDataEvent onLoadData() const { return m_onLoadData; }
    void setOnLoadData(const TLoadDataEvent &e) { m_onLoadData = e; }

    // Starts answering from the open connection of that name.
    void open(const QString &name)
    {
        connectionName = name;
        core = std::make_unique<qor::host::HostCore>(QSqlDatabase::database(name));
    }
    void close() { core.reset(); }

    // The SQL texts of the requests answered so far, in order.
    QStringList sqls() const
    {
        QStringList texts;
        for (const qor::host::RequestLogEntry &e : core->requestLog().entries())
            if (e.kind == TurDecoder::kindSql)
                texts.append(qor::host::parseSqlPack(e.request).sql);
        return texts;
    }
    // Gives a message ID its text in the host's message table.
    void setMessage(const QString &id, const QString &text)
    {
        QSqlQuery q(QSqlDatabase::database(connectionName));
        q.prepare("INSERT OR REPLACE INTO QORMSG (MSG001, MSG002) VALUES (?, ?)");
        q.addBindValue(id);
        q.addBindValue(text);
        if (!q.exec())
            throw qor::EDatabaseError(q.lastError().text());
    }
    // Declares the document number column DOC002 with this width, keeping its rows; the
    // width is what the host reports for the column of a max() over it.
    void setDocumentNumberWidth(int width)
    {
        QSqlQuery q(QSqlDatabase::database(connectionName));
        for (const QString &sql :
             {QStringLiteral("ALTER TABLE NWFDOC RENAME TO NWFDOC_OLD"),
              QStringLiteral("CREATE TABLE NWFDOC (DOC001 VARCHAR(4) NOT NULL, DOC002 "
                             "VARCHAR(%1) NOT NULL, DOC003 VARCHAR(8), PRIMARY KEY (DOC001, "
                             "DOC002))")
                  .arg(width),
              QStringLiteral("INSERT INTO NWFDOC SELECT * FROM NWFDOC_OLD"),
              QStringLiteral("DROP TABLE NWFDOC_OLD")})
            if (!q.exec(sql))
                throw qor::EDatabaseError(q.lastError().text());
        core->catalog().forget();
    }

    QString connectionName;
    std::unique_ptr<qor::host::HostCore> core;
    // Runs after each SQL request has been answered: what other clients do meanwhile.
    std::function<void(const QString &sql)> afterSql;

private:
    TLoadDataEvent m_onLoadData;
};

// The plug-in's window as the data module sees it.
class TfrmRvtpx42 : public QWidget, public TRadicalOwner
{
    Q_OBJECT
public:
    explicit TfrmRvtpx42(const QString &context)
    {
        setWindowTitle("進口常用分錄");
        m_decoder = new TurDecoder(this);
        m_decoder->LoadContext(context);
    }
    TurDecoder *Decoder() const override { return m_decoder; }
    int Mode() const override { return mode; }
    void WriteUsageLog(const QStringList &texts) override { usageLog.append(texts); }

    int mode = 0;
    QList<QStringList> usageLog;

private:
    TurDecoder *m_decoder;
};

class TdmRvtpx42 : public TdmRadical
{
    Q_OBJECT
public:
    TdmRvtpx42(QObject *owner, const QString &metaphor) : TdmRadical(owner)
    {
        ipMaster()->setMetaphorLines(metaphor.split('\n'));
    }
};

inline QString entriesMetaphor()
{
    return "<Projects Version=\"0.19\"><Project ProjectName=\"RVTPX42\">\n"
           "<TableInfo Unique_Table=\"NWFJDF\" Unique_Keys=\"JDF001\">\n"
           "<SQL><![CDATA[select NWFJDF.*, NDA02.NDA002 as JDF002C from NWFJDF\n"
           "left join VMKNDA as NDA02 on (NDA02.NDA001=JDF002)]]></SQL>\n"
           "</TableInfo></Project></Projects>";
}

inline QString documentsMetaphor()
{
    return "<Projects Version=\"0.19\"><Project ProjectName=\"RVTPX42\">\n"
           "<TableInfo Unique_Table=\"NWFDOC\" Unique_Keys=\"DOC001;DOC002\">\n"
           "<SQL><![CDATA[select NWFDOC.* from NWFDOC]]></SQL>\n"
           "</TableInfo></Project></Projects>";
}

class DataModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static int counter = 0;
        const QString name = QStringLiteral("dm-radical-%1").arg(++counter);
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath("entries.sqlite");
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        host.open(name);
        exec("CREATE TABLE VMKNDA (NDA001 VARCHAR(10) NOT NULL PRIMARY KEY, NDA002 VARCHAR(20))");
        exec("CREATE TABLE NWFJDF (JDF001 VARCHAR(6) NOT NULL PRIMARY KEY, JDF002 VARCHAR(10), "
             "JDF003 VARCHAR(10), JDF901 VARCHAR(8), JDF902 VARCHAR(24), JDF903 VARCHAR(8), "
             "JDF904 VARCHAR(24))");
        exec("CREATE TABLE NWFDOC (DOC001 VARCHAR(4) NOT NULL, DOC002 VARCHAR(13) NOT NULL, "
             "DOC003 VARCHAR(8), PRIMARY KEY (DOC001, DOC002))");
        exec("CREATE TABLE QORBGA (BGA001 VARCHAR(20), BGA002 VARCHAR(60))");
        exec("CREATE TABLE QORMSG (MSG001 VARCHAR(9) NOT NULL PRIMARY KEY, MSG002 VARCHAR(255) "
             "NOT NULL)");
        exec("INSERT INTO VMKNDA VALUES ('1101', '現金')");
        exec("INSERT INTO VMKNDA VALUES ('2101', '應付帳款')");
        exec("INSERT INTO NWFJDF VALUES ('A01', '1101', NULL, 'amy', '', 'amy', '')");
        exec("INSERT INTO NWFJDF VALUES ('A02', '2101', NULL, 'amy', '', 'amy', '')");
        exec("INSERT INTO NWFJDF VALUES ('B01', NULL, NULL, NULL, NULL, NULL, NULL)");
        qputenv("QOR_SERVER_PATH", qgetenv("QOR_BINARY_DIR") + "/bin");
        qor::Application::instance()->setMainForm(&host);
        qor::Application::instance()->clearBoxLogs();
        qor::Application::instance()->setMessageBoxResponder(
            [](const qor::MessageBoxRequest &) { return int(qor::idOk); });
        form = std::make_unique<TfrmRvtpx42>(
            QStringLiteral("<QOR><ConnectInfo ConnectString=\"Provider=SQLite;Data Source=%1\"/>"
                           "<UsrInfo ID=\"amy\"/><CommonInfo CAA002=\"T\" CAA003=\"/\"/>"
                           "<AppInfo Name=\"RVTPX42\"/></QOR>")
                .arg(file));
    }
    void TearDown() override
    {
        form.reset();
        qor::Application::instance()->setMessageBoxResponder({});
        qor::Application::instance()->setInputBoxResponder({});
        qor::Application::instance()->setMainForm(nullptr);
        host.close();
        QSqlDatabase::database(host.connectionName).close();
        QSqlDatabase::removeDatabase(host.connectionName);
    }

    void exec(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(host.connectionName));
        ASSERT_TRUE(q.exec(sql)) << qPrintable(sql) << ": " << qPrintable(q.lastError().text());
    }
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(host.connectionName));
        if (!q.exec(sql) || !q.next())
            return QVariant();
        return q.value(0);
    }

    // The entries module, created and connected to the server.
    TdmRvtpx42 *createEntries()
    {
        auto *module = new TdmRvtpx42(form.get(), entriesMetaphor());
        module->DataModuleCreate();
        module->GetFieldTableFromServer();
        return module;
    }
    QStringList masterKeys(TdmRadical *module)
    {
        QStringList keys;
        qor::ClientDataSet *cds = module->cdsMaster();
        const qor::DataSet::Bookmark at = cds->getBookmark();
        for (cds->first(); !cds->eof(); cds->next())
            keys.append(cds->fieldByName("JDF001")->asString());
        cds->gotoBookmark(at);
        return keys;
    }
    QStringList boxTexts()
    {
        QStringList texts;
        for (const qor::MessageBoxRequest &r : qor::Application::instance()->messageBoxLog())
            texts.append(r.text);
        return texts;
    }

    SqlHost host;
    QTemporaryDir dir;
    QString file;
    std::unique_ptr<TfrmRvtpx42> form;
};
