/*
 * Implements the DataProxy.Proxy server's properties, its GetFieldTable method and its read
 * requests. Setting ConnectionString opens a DatabaseLink and setting ProviderMetaData parses the
 * definition; whichever is set second parses the SELECT for the link's dialect, and either clears
 * the prepared field map and the open request. prepare resolves each select item to a FieldSource
 * naming its catalogue table and column, which fieldDefinitions turns into packet field types and
 * flags. dataRequest runs the first read and records a Request that getRecords continues by
 * offset, fetching one extra row each time to learn whether more remain.
 */
#include "dataproxy/proxy_server.h"

#include "platform/core/exceptions.h"

#include <QDomDocument>
#include <QDomElement>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace qor::dataproxy
{

ProxyServer::ProxyServer() = default;
ProxyServer::~ProxyServer() = default;

void ProxyServer::checkProvider(const QString &provider) const
{
    // Only the provider named ProviderName is accepted, compared case-insensitively.
    if (provider.compare(QLatin1String(ProviderName), Qt::CaseInsensitive) != 0)
        throw EServerError(QStringLiteral("Provider \"%1\" does not exist on server "
                                          "DataProxy.Proxy (its provider is %2)")
                               .arg(provider, QLatin1String(ProviderName)));
}

QVariant ProxyServer::property(const QString &name) const
{
    if (name.compare(QLatin1String("ConnectionString"), Qt::CaseInsensitive) == 0)
        return ConnectionSettings::masked(m_connectionString);
    if (name.compare(QLatin1String("ProviderMetaData"), Qt::CaseInsensitive) == 0)
        return m_metaData;
    throw EServerError(QStringLiteral("Server DataProxy.Proxy has no property \"%1\"").arg(name));
}

void ProxyServer::setProperty(const QString &name, const QVariant &value)
{
    if (name.compare(QLatin1String("ConnectionString"), Qt::CaseInsensitive) == 0) {
        const QString text = value.toString();
        // Parsed before anything is reset, so a malformed string keeps the current connection;
        // once parsing succeeds the old link is dropped first, and if opening the new one throws
        // the server has no link and no ConnectionString.
        const ConnectionSettings settings = ConnectionSettings::parse(text);
        m_link.reset();
        m_prepared = false;
        m_request.reset();
        m_connectionString.clear();
        m_link = std::make_unique<DatabaseLink>(settings);
        m_connectionString = text;
        // The statement is parsed again because composing and quoting depend on the new link's
        // dialect.
        if (m_definition)
            m_statement = SelectStatement::parse(m_definition->sql, m_link->dialect());
        return;
    }
    if (name.compare(QLatin1String("ProviderMetaData"), Qt::CaseInsensitive) == 0) {
        const QString text = value.toString();
        // Both the definition and, when a link exists, its statement are parsed before any member
        // changes, so a failure keeps the previous definition.
        ProviderDefinition definition = ProviderDefinition::parse(text);
        std::optional<SelectStatement> statement;
        if (m_link)
            statement = SelectStatement::parse(definition.sql, m_link->dialect());
        m_definition = std::move(definition);
        m_statement = std::move(statement);
        m_metaData = text;
        m_prepared = false;
        m_request.reset();
        return;
    }
    throw EServerError(QStringLiteral("Server DataProxy.Proxy has no property \"%1\"").arg(name));
}

QVariant ProxyServer::invoke(const QString &method, const QVariantList &args)
{
    // Returns one [name, expression] pair per prepared field, in select order.
    if (method.compare(QLatin1String("GetFieldTable"), Qt::CaseInsensitive) == 0) {
        if (!args.isEmpty())
            throw EServerError(QStringLiteral("GetFieldTable takes no arguments"));
        prepare();
        QVariantList rows;
        rows.reserve(m_fields.size());
        for (const FieldSource &f : m_fields)
            rows.append(QVariant(QVariantList{f.name, f.expression}));
        return rows;
    }
    throw EServerError(QStringLiteral("Server DataProxy.Proxy has no method \"%1\"").arg(method));
}

// The result stays valid until a property change clears m_prepared.
void ProxyServer::prepare()
{
    if (m_prepared)
        return;
    if (!m_link)
        throw EServerError(QStringLiteral("Server DataProxy.Proxy has no ConnectionString"));
    if (!m_definition || !m_statement)
        throw EServerError(QStringLiteral("Server DataProxy.Proxy has no ProviderMetaData"));
    const SelectStatement &s = *m_statement;
    // The catalogue spelling is kept so later case-insensitive comparisons with FieldSource::table
    // match; an unknown table fails here, before any select item is resolved.
    m_baseTable = m_link->tableColumns(m_definition->table).name;

    QList<FieldSource> fields;
    auto addTableColumns = [&](const QString &qualifier, const QString &table) {
        const TableColumns &columns = m_link->tableColumns(table);
        for (int i = 0; i < columns.columns.size(); ++i) {
            FieldSource f;
            f.name = m_link->presentedName(columns.columns[i].name);
            // The expression is the qualifier followed by the presented column name.
            f.expression = qualifier + QLatin1Char('.') + f.name;
            f.table = columns.name;
            f.column = i;
            fields.append(f);
        }
    };
    for (const SelectItem &item : s.items) {
        // A bare * expands to the columns of every FROM table, in FROM order, each qualified by
        // its alias.
        if (item.starQualifier == QLatin1String("*")) {
            for (const FromTable &t : s.tables)
                addTableColumns(t.alias, t.table);
            continue;
        }
        if (!item.starQualifier.isEmpty()) {
            const QString table = s.tableOf(item.starQualifier);
            if (table.isEmpty())
                throw EServerError(QStringLiteral("The table's SQL selects %1.* but names no "
                                                  "table %1 in its FROM clause")
                                       .arg(item.starQualifier));
            addTableColumns(item.starQualifier, table);
            continue;
        }
        FieldSource f;
        f.expression = item.expression;
        // A column with a qualifier is looked up in that qualifier's table, otherwise in each FROM
        // table in order until one declares it; items without a column, and columns no table
        // declares, get no table or column.
        if (!item.column.isEmpty()) {
            QStringList candidates;
            if (!item.qualifier.isEmpty()) {
                candidates.append(s.tableOf(item.qualifier));
            } else {
                for (const FromTable &t : s.tables)
                    candidates.append(t.table);
            }
            for (const QString &table : candidates) {
                if (table.isEmpty())
                    continue;
                const TableColumns &columns = m_link->tableColumns(table);
                const int index = columns.indexOf(item.column);
                if (index >= 0) {
                    f.table = columns.name;
                    f.column = index;
                    break;
                }
            }
        }
        // The field name is the alias, else the column name, else the expression text.
        f.name = !item.alias.isEmpty()    ? m_link->presentedName(item.alias)
                 : !item.column.isEmpty() ? m_link->presentedName(item.column)
                                          : item.expression;
        fields.append(f);
    }
    // Only fields whose table is the base table, compared case-insensitively, can later be written
    // or compared by applyUpdates.
    for (FieldSource &f : fields)
        f.inBaseTable = f.table.compare(m_baseTable, Qt::CaseInsensitive) == 0;
    m_fields = fields;
    m_prepared = true;
}

QList<FieldDefinition> ProxyServer::fieldDefinitions(const QSqlRecord &record) const
{
    QList<FieldDefinition> defs;
    // When the result has as many columns as the prepared fields they are matched by position;
    // otherwise by name, case-insensitively with the last match winning, and an unmatched column
    // takes the driver's name and type with no provider flags.
    const bool positional = record.count() == m_fields.size();
    for (int i = 0; i < record.count(); ++i) {
        const FieldSource *source = nullptr;
        if (positional) {
            source = &m_fields[i];
        } else {
            for (const FieldSource &f : m_fields)
                if (f.name.compare(record.fieldName(i), Qt::CaseInsensitive) == 0)
                    source = &f;
        }
        FieldDefinition d;
        d.name = source ? source->name : m_link->presentedName(record.fieldName(i));
        d.providerFlags = {};
        if (source && source->column >= 0) {
            const ColumnInfo &c = m_link->tableColumns(source->table).columns[source->column];
            d.type = c.type;
            d.size = c.size;
            d.precision = c.precision;
            d.scale = c.scale;
            if (source->inBaseTable) {
                d.required = c.notNull;
                // Every base-table column is writable and identifies the row; those listed in
                // Unique_Keys are also keys.
                d.providerFlags = ProviderFlags(ProviderFlag::InUpdate) | ProviderFlag::InWhere;
                for (const QString &key : m_definition->keys)
                    if (key.compare(c.name, Qt::CaseInsensitive) == 0)
                        d.providerFlags |= ProviderFlag::InKey;
            }
        } else {
            d.type = fieldTypeFromMetaType(record.field(i).metaType());
        }
        defs.append(d);
    }
    return defs;
}

ProxyServer::Selected ProxyServer::runSelect(const QString &filter, const QString &order,
                                             qint64 limit, qint64 offset, bool limitIsCap)
{
    // One more row than asked tells whether rows remain.
    const qint64 fetchLimit = limit > 0 ? limit + 1 : limit;
    const QString sql = m_statement->compose(filter, order, fetchLimit, offset, m_link->dialect());
    std::optional<DataPacketWriter> writer;
    QList<FieldType> types;
    QList<int> scales;
    QVariantList values;
    bool more = false;
    m_link->read(
        sql,
        [&](QSqlQuery &q) {
            writer.emplace(fieldDefinitions(q.record()));
            for (const FieldDefinition &f : writer->fields()) {
                types.append(f.type);
                scales.append(f.scale);
            }
            values.reserve(types.size());
        },
        [&](QSqlQuery &q) {
            // The extra row is not written, it only sets more. Example: limit 10 fetches up to 11
            // rows; an 11th row sets more and the packet holds 10.
            if (limit > 0 && writer->rowCount() >= limit) {
                more = true;
                return;
            }
            values.clear();
            for (int i = 0; i < types.size(); ++i)
                values.append(packetValue(q.value(i), types[i], scales[i]));
            writer->appendRow(values);
        });
    if (!writer)
        writer.emplace(QList<FieldDefinition>());
    // Kept so an empty getRecords reply still carries the field list.
    m_lastFields = writer->fields();
    Selected selected;
    selected.rows = writer->rowCount();
    selected.more = more;
    selected.bytes = writer->finish(!more, limitIsCap && more);
    return selected;
}

QByteArray ProxyServer::dataRequest(const QString &provider, const QVariant &request)
{
    checkProvider(provider);
    prepare();
    int maxRows = 0;
    QString filter;
    QString order;
    // An empty request means no filter, no order and MaxRows 0.
    const QString text = request.toString().trimmed();
    if (!text.isEmpty()) {
        QDomDocument document;
        QString error;
        if (!document.setContent(text, &error))
            throw EServerError(QStringLiteral("The data request is not valid XML: %1").arg(error));
        const QDomElement pack =
            document.documentElement().firstChildElement(QStringLiteral("ServerPack"));
        if (document.documentElement().tagName() != QLatin1String("QOR") || pack.isNull())
            throw EServerError(QStringLiteral("The data request has no QOR/ServerPack element"));
        if (pack.hasAttribute(QStringLiteral("MaxRows"))) {
            bool ok = false;
            maxRows = pack.attribute(QStringLiteral("MaxRows")).trimmed().toInt(&ok);
            // Accepted values are -1, 0 and any positive row count.
            if (!ok || maxRows < -1)
                throw EServerError(QStringLiteral("MaxRows \"%1\" of the data request is not -1, "
                                                  "0 or a row count")
                                       .arg(pack.attribute(QStringLiteral("MaxRows"))));
        }
        filter = pack.firstChildElement(QStringLiteral("Filter")).text();
        order = pack.firstChildElement(QStringLiteral("OrderBy")).text();
    }
    // The client's filter and order text go into the composed SELECT, so each is checked first.
    checkReadOnlyFragment(filter, m_link->dialect(), QStringLiteral("filter"));
    checkReadOnlyFragment(order, m_link->dialect(), QStringLiteral("order"));

    // MaxRows -1 becomes limit 0, MaxRows 0 becomes limit -1, and a positive count is passed
    // unchanged.
    const qint64 limit = maxRows == -1 ? 0 : maxRows == 0 ? -1 : maxRows;
    // A row limit is the caller's cap, not a first packet: the client learns that rows were
    // held back and fetches none of them. The rest stays reachable through getRecords for a
    // caller that asks for it explicitly.
    Selected selected = runSelect(filter, order, limit, 0, maxRows > 0);
    // Records the rows sent so getRecords continues after them with the same filter and order.
    m_request = Request{filter, order, selected.rows, selected.more};
    return std::move(selected.bytes);
}

QByteArray ProxyServer::getRecords(const QString &provider, int count, int &recordsOut)
{
    checkProvider(provider);
    recordsOut = 0;
    // With no request, no rows left or a count of 0, an empty packet carrying the last field list
    // is returned without reading; endOfData is false only when rows still remain.
    if (!m_request || !m_request->more || count == 0) {
        DataPacket empty;
        empty.fields = m_lastFields;
        empty.endOfData = !(m_request && m_request->more);
        return empty.toBytes();
    }
    prepare();
    // Reads from offset sent, so after a first packet of 10, getRecords(5) reads offset 10 and at
    // most 6 rows; a negative count becomes -1, and these packets are never marked as capped.
    Selected selected = runSelect(m_request->filter, m_request->order, count < 0 ? -1 : count,
                                  m_request->sent, false);
    m_request->sent += selected.rows;
    m_request->more = selected.more;
    recordsOut = int(selected.rows);
    return std::move(selected.bytes);
}

} // namespace qor::dataproxy
