#pragma once

#include "platform/data/app_server.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QLibrary;

namespace qor
{

// Finds the server object behind a program ID, as the system's class registry did for
// out-of-process servers. A program ID maps either to a loadable module (its base name,
// searched in the folder of the running program, then the folder of the platform library,
// then the folders of QOR_SERVER_PATH) whose exported factory
//     extern "C" qor::AppServer *QorCreateServer(const char *progId)
// returns a new server object, or to a factory registered in code (tests, built-ins).
// Loaded modules stay loaded for the life of the process: their server objects and the
// code of their destructors must outlive every caller.
class ServerRegistry
{
public:
    using Factory = std::function<std::unique_ptr<AppServer>()>;

    static ServerRegistry &instance();

    ServerRegistry();
    ~ServerRegistry();
    ServerRegistry(const ServerRegistry &) = delete;
    ServerRegistry &operator=(const ServerRegistry &) = delete;

    // Program IDs compare without regard to case.
    void registerModule(const QString &progId, const QString &moduleBaseName);
    void registerFactory(const QString &progId, Factory factory);
    void unregister(const QString &progId);
    bool isRegistered(const QString &progId) const;

    // A new server object; qor::EServerError naming the program ID or the module when it
    // cannot be created.
    std::unique_ptr<AppServer> create(const QString &progId);

    // The folders searched for server modules, in order.
    static QStringList searchFolders();
    // The full path of a module's file, or an empty text when no folder holds it.
    static QString findModule(const QString &moduleBaseName);

private:
    struct Entry {
        QString moduleBaseName;
        Factory factory;
    };
    QHash<QString, Entry> m_entries;                    // key: program ID in lower case
    QHash<QString, std::shared_ptr<QLibrary>> m_loaded; // key: module file path
};

} // namespace qor
