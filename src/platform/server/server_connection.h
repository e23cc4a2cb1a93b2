#pragma once

#include "platform/data/app_server.h"

#include <QObject>
#include <QString>
#include <memory>

namespace qor
{

// A connection to an application server named by program ID, standing where a DCOM
// connection stood. Servers are activated in-process through the ServerRegistry; only
// this machine serves, so a computer name is refused when the connection opens.
class ServerConnection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ComputerName READ computerName WRITE setComputerName)
    Q_PROPERTY(QString ServerName READ serverName WRITE setServerName)
    Q_PROPERTY(bool Connected READ connected WRITE setConnected)

public:
    explicit ServerConnection(QObject *owner = nullptr);
    ~ServerConnection() override;

    QString computerName() const { return m_computerName; }
    void setComputerName(const QString &name);
    QString serverName() const { return m_serverName; }
    void setServerName(const QString &name);

    // Creates the server object; qor::EServerError when a computer name is set, the
    // program ID is empty or unknown, or the server cannot be created. Opening an open
    // connection does nothing.
    void open();
    // Destroys the server object. Closing a closed connection does nothing.
    void close();
    bool connected() const { return m_server != nullptr; }
    void setConnected(bool value);

    // The server object while connected, else null; owned by the connection.
    AppServer *appServer() const { return m_server.get(); }

signals:
    void afterConnect();
    void afterDisconnect();

private:
    void refuseWhileConnected(const char *property) const;

    QString m_computerName;
    QString m_serverName;
    std::unique_ptr<AppServer> m_server;
};

} // namespace qor
