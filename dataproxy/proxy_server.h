#pragma once

#include "dataproxy/database_link.h"
#include "dataproxy/provider_definition.h"
#include "dataproxy/select_statement.h"
#include "platform/data/app_server.h"
#include "platform/data/data_packet.h"

#include <memory>
#include <optional>

namespace qor::dataproxy
{

// One column the provider's SELECT yields and where it comes from.
struct FieldSource {
    QString name;       // the field name clients see
    QString expression; // the SQL that yields it (TABLE.COLUMN for table columns)
    QString table;      // catalogue name of the source table; empty for computed columns
    int column = -1;    // index into that table's columns
    bool inBaseTable = false;
};

// The application server behind "DataProxy.Proxy": one provider, "dspProxy", over the
// table that the Metaphor definition (ProviderMetaData) describes, in the database that
// ConnectionString names.
class ProxyServer : public AppServer
{
public:
    static constexpr const char *ProviderName = "dspProxy";

    ProxyServer();
    ~ProxyServer() override;

    QByteArray dataRequest(const QString &provider, const QVariant &request) override;
    QByteArray getRecords(const QString &provider, int count, int &recordsOut) override;
    QByteArray applyUpdates(const QString &provider, const QByteArray &delta, int maxErrors,
                            int &errorCount) override;

    QVariant property(const QString &name) const override;
    void setProperty(const QString &name, const QVariant &value) override;
    QVariant invoke(const QString &method, const QVariantList &args) override;

private:
    struct Request {
        QString filter;
        QString order;
        qint64 sent = 0;
        bool more = false;
    };

    void checkProvider(const QString &provider) const;
    void prepare(); // resolves the field table against the catalogue, once per definition
    // The packet's bytes are written while the query is read; `limitIsCap` marks a packet
    // that the limit cut as cut by the caller's row limit.
    struct Selected {
        QByteArray bytes;
        qsizetype rows = 0;
        bool more = false;
    };
    Selected runSelect(const QString &filter, const QString &order, qint64 limit, qint64 offset,
                       bool limitIsCap);
    QList<FieldDefinition> fieldDefinitions(const class QSqlRecord &record) const;
    QString applyRow(const DataPacket &delta, const QList<int> &baseColumns, const PacketRow &row,
                     class QSqlQuery &q);

    QString m_connectionString;
    QString m_metaData;
    std::unique_ptr<DatabaseLink> m_link;
    std::optional<ProviderDefinition> m_definition;
    std::optional<SelectStatement> m_statement;
    QList<FieldSource> m_fields;
    QString m_baseTable; // catalogue name
    bool m_prepared = false;
    std::optional<Request> m_request;
    QList<FieldDefinition> m_lastFields;
};

} // namespace qor::dataproxy
