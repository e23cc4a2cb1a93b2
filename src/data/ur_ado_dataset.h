#pragma once

#include "platform/recordset/recordset_data_set.h"

#include <QIODevice>
#include <QString>
#include <memory>

// The dataset the framework uses for its own tables and for lookup results: it opens the
// recordset text the host replies with, without a connection of its own. After every open
// it marks which fields a provider may write and use to find rows (ApplyUpdateFlags), and
// it locates and looks up records on a read-only clone of its recordset.
//
// The update table name comes from the published property `UpdateTableName`, set by the
// code that creates the dataset; nothing sets it otherwise, and while it is blank the
// fields keep the provider flags they were created with.
class TurADODataSet : public qor::RecordsetDataSet
{
    Q_OBJECT
    Q_PROPERTY(QString UpdateTableName READ updateTableName WRITE setUpdateTableName)

public:
    enum class PersistFormat { XML };

    explicit TurADODataSet(QObject *owner = nullptr);
    ~TurADODataSet() override;

    QString updateTableName() const { return m_updateTableName; }
    void setUpdateTableName(const QString &name) { m_updateTableName = name; }

    // Empty text: false, nothing done. Otherwise opens the recordset the text holds (as
    // UTF-8) and returns true; malformed text raises qor::EDatabaseError and leaves the
    // dataset closed.
    bool LoadFromString(const QString &text);
    // Closes the dataset, reads the recordset text from the start of the stream and opens
    // the dataset on it. Malformed text raises qor::EDatabaseError; the dataset stays
    // closed.
    void LoadFromStream(QIODevice &stream);
    // When there is a recordset: writes it, pending changes included, from the start of the
    // stream (which ends after it) and rewinds the stream.
    void SaveToStream(QIODevice &stream, PersistFormat format = PersistFormat::XML);

    // Sets the provider flags of the fields from their columns' base table, base column and
    // key properties and the audit-column rule; nothing when the update table name is blank.
    void ApplyUpdateFlags();

    // Moves to the record whose key fields hold exactly these values; see locateRecord.
    bool locate(const QString &keyFields, const QVariant &keyValues,
                qor::LocateOptions options = {}) override;
    // The result fields' values ("A;B" gives a list) of the record whose key fields hold
    // exactly these values, without moving; Null when there is none.
    QVariant lookup(const QString &keyFields, const QVariant &keyValues,
                    const QString &resultFields) override;

    // One filter term for a field and a value: "(name=value)" with the quoting of the
    // field's type; partial makes a text "like" with a trailing "*".
    static QString FilterTerm(const qor::Field *field, const QVariant &value, bool partial);

    // The lookup cursor (for diagnosis and tests): null until the first locate or lookup
    // and after it was discarded.
    const qor::Recordset *lookupCursor() const { return m_lookupCursor.get(); }

protected:
    void internalOpen() override;
    void destroyLookupCursor() override;

private:
    // Finds the record on the lookup cursor: the key fields' filter narrows the candidates,
    // then the first row whose key text equals the wanted text exactly (case-sensitive) is
    // the result. Returns the stored row, or null.
    qor::DataRow *locateRecord(const QString &keyFields, const QVariant &keyValues,
                               qor::LocateOptions options);
    qor::ProviderFlags updateFlagsFor(const QString &fieldName, int column,
                                      const QString &table) const;

    QString m_updateTableName;
    std::unique_ptr<qor::Recordset> m_lookupCursor;
};
