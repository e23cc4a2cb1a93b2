#pragma once

#include "platform/data/data_packet.h"
#include "platform/data/data_set.h"

#include <QStringList>

namespace qor
{

class AppServer;
class DataSetField;

// The in-memory dataset with a provider link: rows arrive as data packets from an
// application server (or by assigning Data), are kept in order of an index, and every
// change is logged with the original values until it is applied to the provider or merged.
class ClientDataSet : public DataSet
{
    Q_OBJECT
    Q_PROPERTY(QString ProviderName READ providerName WRITE setProviderName)
    Q_PROPERTY(QString IndexFieldNames READ indexFieldNames WRITE setIndexFieldNames)
    Q_PROPERTY(QString IndexName READ indexName WRITE setIndexName)
    Q_PROPERTY(int PacketRecords READ packetRecords WRITE setPacketRecords)
    Q_PROPERTY(bool FetchOnDemand READ fetchOnDemand WRITE setFetchOnDemand)
    Q_PROPERTY(bool LogChanges READ logChanges WRITE setLogChanges)
    Q_PROPERTY(bool StoreDefs READ storeDefs WRITE setStoreDefs)
    Q_PROPERTY(QVariant Data READ data WRITE setData)
    Q_PROPERTY(QVariant Delta READ delta)
    Q_PROPERTY(int ChangeCount READ changeCount)
    Q_PROPERTY(
        qor::ReconcileErrorEvent OnReconcileError READ onReconcileError WRITE setOnReconcileError)

public:
    explicit ClientDataSet(QObject *parent = nullptr);
    ~ClientDataSet() override;

    // --- provider
    AppServer *appServer() const { return m_appServer; }
    void setAppServer(AppServer *server) { m_appServer = server; }
    QString providerName() const { return m_providerName; }
    void setProviderName(const QString &name) { m_providerName = name; }
    bool hasAppServer() const { return m_appServer != nullptr; }
    // Sends a request to the provider and returns the packet it answers with (QByteArray
    // in the QVariant). Raises EDatabaseError without a provider.
    QVariant dataRequest(const QVariant &request);
    // -1 = all records in one packet.
    int packetRecords() const { return m_packetRecords; }
    void setPacketRecords(int count) { m_packetRecords = count; }
    bool fetchOnDemand() const { return m_fetchOnDemand; }
    void setFetchOnDemand(bool on) { m_fetchOnDemand = on; }
    // True when the provider has delivered every row of the last request.
    bool endOfData() const { return m_endOfData; }
    // The request's row limit held back further rows (the provider said so); endOfData()
    // is then true, so neither locating nor scrolling fetches past the limit.
    bool rowLimitReached() const { return m_rowLimitReached; }
    // Fetches the next PacketRecords rows (all when -1); returns how many arrived.
    int getNextPacket();
    // Fetches every row the provider still holds.
    void fetchAll();
    // Applies the change log through the provider; returns the number of refused rows.
    // With no error the log is merged; refused rows stay in the log with their error text
    // (rowError()) and go through OnReconcileError; when the provider rolled the whole
    // change back (more errors than maxErrors, -1 = no limit) nothing is merged.
    int applyUpdates(int maxErrors);

    // --- definitions and data
    bool storeDefs() const { return m_storeDefs; }
    void setStoreDefs(bool on) { m_storeDefs = on; }
    // Opens an empty dataset with the current field definitions (or those of persistent
    // fields when there are none).
    void createDataSet();
    // Deletes every row without logging changes.
    void emptyDataSet();
    // The whole data as packet bytes (QByteArray in the QVariant); assigning replaces field
    // definitions (fields too when none are persistent) and rows, clears the change log and
    // opens the dataset. Assigning an invalid QVariant closes it and drops the rows.
    QVariant data() const;
    void setData(const QVariant &data);
    DataPacket packet() const;
    void setPacket(const DataPacket &packet);
    // Adds the rows of a packet (matching field order) at the end.
    void appendPacket(const DataPacket &packet);
    // Replaces definitions and rows with a copy of another dataset's (fields in its
    // order; current values, no change log).
    void copyFrom(DataSet &source);

    // --- change log
    bool logChanges() const { return m_logChanges; }
    void setLogChanges(bool on) { m_logChanges = on; }
    int changeCount() const;
    QVariant delta() const; // change packet bytes
    DataPacket deltaPacket() const;
    void mergeChangeLog();
    void cancelUpdates();
    // Undoes the changes of the current record; false when it has none.
    bool revertRecord();
    UpdateStatus updateStatus() const;
    // The provider's reason for refusing the current record's change (empty when none).
    QString rowError() const;

    // --- order
    QString indexFieldNames() const { return m_indexFieldNames; }
    void setIndexFieldNames(const QString &names);
    QString indexName() const { return m_indexName; }
    void setIndexName(const QString &name);
    IndexDefs &indexDefs() { return m_indexDefs; }
    const IndexDefs &indexDefs() const { return m_indexDefs; }

    // The master's field when this dataset shows nested rows; its posts and deletes are
    // written back into the master's current record.
    DataSetField *dataSetField() const { return m_dataSetField; }
    void setDataSetField(DataSetField *field) { m_dataSetField = field; }

    ReconcileErrorEvent onReconcileError() const { return m_onReconcileError; }
    void setOnReconcileError(const ReconcileErrorEvent &handler) { m_onReconcileError = handler; }

    std::optional<std::pair<int, int>> textKeyRange(const Field *field, const QString &text,
                                                    bool prefix,
                                                    bool caseInsensitive) const override;

protected:
    void internalOpen() override;
    void internalClose() override;
    void rowPosted(DataRow &row, bool inserted, const QVariantList &before) override;
    void rowDeleted(std::unique_ptr<DataRow> row) override;
    int compareRows(const DataRow &a, const DataRow &b) const override;
    bool hasOrder() const override { return !m_sortKeys.isEmpty(); }
    void prepareLocate() override;
    bool fetchMore() override;

private:
    struct SortKey {
        int column;
        bool descending;
        bool caseInsensitive;
    };
    void loadPacket(const DataPacket &packet, bool replaceDefs);
    void appendRows(const QList<PacketRow> &rows);
    void updateSortKeys();
    void checkProvider() const;
    void clearLog();

    AppServer *m_appServer = nullptr;
    QString m_providerName;
    int m_packetRecords = -1;
    bool m_fetchOnDemand = true;
    bool m_endOfData = true;
    bool m_rowLimitReached = false;
    bool m_storeDefs = false;
    bool m_logChanges = true;
    bool m_hasData = false;
    QString m_indexFieldNames;
    QString m_indexName;
    IndexDefs m_indexDefs;
    QList<SortKey> m_sortKeys;
    std::vector<std::unique_ptr<DataRow>> m_deleted; // deleted rows kept for the log
    std::unique_ptr<DataPacket> m_pending;           // data assigned while inactive
    DataSetField *m_dataSetField = nullptr;
    ReconcileErrorEvent m_onReconcileError;
};

} // namespace qor
