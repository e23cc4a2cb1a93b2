#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace qor
{

// What a client dataset and its owner talk to: an application-server object reached by
// program ID. Providers are named; data travels as data packets (data_packet.h) in their
// byte form, exactly as it would cross a process boundary.
class AppServer
{
public:
    virtual ~AppServer() = default;

    // Runs the provider's query for a request (the ServerPack text) and returns the packet
    // of the first rows (all rows unless the provider packs them in parts).
    virtual QByteArray dataRequest(const QString &provider, const QVariant &request) = 0;
    // The next rows of the last request: count rows, -1 for all that remain. recordsOut
    // receives how many the packet holds.
    virtual QByteArray getRecords(const QString &provider, int count, int &recordsOut) = 0;
    // Resolves a change packet (delta) in one transaction; more errors than maxErrors
    // (0 = any error) roll everything back. Returns a packet of the rows that failed, each
    // with its error message, and sets errorCount.
    virtual QByteArray applyUpdates(const QString &provider, const QByteArray &delta, int maxErrors,
                                    int &errorCount) = 0;

    // Late-bound access, as a dispatch interface offers it: properties and methods by name.
    // Unknown names raise qor::EServerError naming the member.
    virtual QVariant property(const QString &name) const = 0;
    virtual void setProperty(const QString &name, const QVariant &value) = 0;
    virtual QVariant invoke(const QString &method, const QVariantList &args) = 0;
};

} // namespace qor
