#include "util/terminal_session.h"

#include <QSysInfo>

// There is no terminal-services library to load on this platform; the members stay null
// so that every query reports the session as unavailable.
TWTSInfo::TWTSInfo() = default;

bool TWTSInfo::QuerySession(QString &clientAddress, QString &clientName, QString &userName) const
{
    clientAddress.clear();
    clientName.clear();
    userName.clear();
    // Without the session library nothing can describe a remote client.
    return false;
}

void ClientMachineName(const QString &defaultName, QString &result)
{
    const TWTSInfo session;
    QString address;
    QString client;
    QString user;
    if (session.QuerySession(address, client, user) && !client.isEmpty()) {
        result = client;
        return;
    }
    const QString host = QSysInfo::machineHostName();
    result = host.isEmpty() ? defaultName : host;
}
