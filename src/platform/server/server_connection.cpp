/*
 * Holds the server object whose presence alone defines the connected state. open asks
 * ServerRegistry for a new object, close destroys it, and setConnected maps onto those two calls.
 * ComputerName and ServerName can change only while closed, though assigning an equal value
 * succeeds at any time.
 */
#include "platform/server/server_connection.h"

#include "platform/core/exceptions.h"
#include "platform/server/server_registry.h"

namespace qor
{

ServerConnection::ServerConnection(QObject *owner) : QObject(owner) {}

ServerConnection::~ServerConnection()
{
    // The server is destroyed here without emitting afterDisconnect.
    m_server.reset();
}

void ServerConnection::refuseWhileConnected(const char *property) const
{
    if (connected())
        throw EServerError(QStringLiteral("Cannot change %1 of an open server connection")
                               .arg(QLatin1String(property)));
}

void ServerConnection::setComputerName(const QString &name)
{
    if (name == m_computerName)
        return;
    refuseWhileConnected("ComputerName");
    m_computerName = name;
}

void ServerConnection::setServerName(const QString &name)
{
    if (name == m_serverName)
        return;
    refuseWhileConnected("ServerName");
    m_serverName = name;
}

void ServerConnection::open()
{
    if (connected())
        return;
    // A computer name made only of whitespace counts as none.
    if (!m_computerName.trimmed().isEmpty())
        throw EServerError(QStringLiteral("Remote computer '%1' is not supported: servers run "
                                          "on this machine only")
                               .arg(m_computerName));
    if (m_serverName.trimmed().isEmpty())
        throw EServerError(QStringLiteral("No server name is set for the server connection"));
    // An exception from the registry propagates before m_server changes, so a failed open leaves
    // the connection closed and afterConnect unsent.
    m_server = ServerRegistry::instance().create(m_serverName.trimmed());
    emit afterConnect();
}

void ServerConnection::close()
{
    if (!connected())
        return;
    // The object is gone before afterDisconnect fires, so handlers see connected() as false.
    m_server.reset();
    emit afterDisconnect();
}

void ServerConnection::setConnected(bool value)
{
    if (value)
        open();
    else
        close();
}

} // namespace qor
