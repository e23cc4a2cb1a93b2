#pragma once

#include "platform/data/client_data_set.h"

// The module's in-memory dataset. It changes one thing about the client dataset: locating
// and looking up records by key values goes through a filter expression in which string key
// values have their single quotes doubled, after every outstanding packet has been fetched.
class TurClientDataSet : public qor::ClientDataSet
{
    Q_OBJECT
public:
    explicit TurClientDataSet(QObject *owner = nullptr);

    bool locate(const QString &keyFields, const QVariant &keyValues,
                qor::LocateOptions options = {}) override;
    QVariant lookup(const QString &keyFields, const QVariant &keyValues,
                    const QString &resultFields) override;

    // The filter expression a location by these keys runs (exposed for diagnosis and tests).
    QString locateExpression(const QString &keyFields, const QVariant &keyValues,
                             qor::LocateOptions options) const;

private:
    // Returns the 0-based position of the first matching record, or -1; moves to it when
    // asked.
    int locateRecord(const QString &keyFields, const QVariant &keyValues,
                     qor::LocateOptions options, bool moveCursor);
};
