/*
 * Maps program IDs to server objects. Each entry either calls a factory registered in code, or
 * names a module file that is searched for, loaded once through QLibrary and asked for the server
 * through its exported QorCreateServer. Program IDs are reduced to a trimmed, lower-case key
 * everywhere, so registration, lookup and removal agree however the ID is spelled. Loaded
 * libraries are kept in m_loaded and are never unloaded here; the single static instance holds
 * them until the process ends.
 */
#include "platform/server/server_registry.h"

#include "platform/core/exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace qor
{

namespace
{

using CreateServerFunction = AppServer *(*)(const char *progId);

QString key(const QString &progId)
{
    // " DataProxy.Proxy " and "dataproxy.proxy" both yield the key "dataproxy.proxy".
    return progId.trimmed().toLower();
}

QString platformLibraryFolder()
{
    Dl_info info{};
    // dladdr on a function of this file gives the path of the shared object that contains it. On
    // failure, the empty text returned is skipped by searchFolders.
    if (dladdr(reinterpret_cast<void *>(&platformLibraryFolder), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

} // namespace

ServerRegistry &ServerRegistry::instance()
{
    // The function-local static is created on first use, and its constructor registers the
    // built-in entry before any lookup.
    static ServerRegistry registry;
    return registry;
}

ServerRegistry::ServerRegistry()
{
    registerModule(QStringLiteral("DataProxy.Proxy"), QStringLiteral("DataProxy"));
}

ServerRegistry::~ServerRegistry() = default;

void ServerRegistry::registerModule(const QString &progId, const QString &moduleBaseName)
{
    // insert replaces an existing entry with the same key, so a later factory registration for a
    // program ID supersedes its module, and the reverse.
    m_entries.insert(key(progId), Entry{moduleBaseName, {}});
}

void ServerRegistry::registerFactory(const QString &progId, Factory factory)
{
    m_entries.insert(key(progId), Entry{{}, std::move(factory)});
}

void ServerRegistry::unregister(const QString &progId)
{
    m_entries.remove(key(progId));
}

bool ServerRegistry::isRegistered(const QString &progId) const
{
    return m_entries.contains(key(progId));
}

QStringList ServerRegistry::searchFolders()
{
    QStringList folders;
    auto add = [&folders](const QString &folder) {
        if (folder.isEmpty())
            return;
        // Folders are compared after being made absolute and cleaned, so "bin/" and "./bin" count
        // once; the first occurrence keeps its place in the order.
        const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
        if (!folders.contains(clean))
            folders.append(clean);
    };
    // applicationDirPath needs an application object; without one, that folder is skipped.
    if (QCoreApplication::instance())
        add(QCoreApplication::applicationDirPath());
    add(platformLibraryFolder());
    const QString extra = qEnvironmentVariable("QOR_SERVER_PATH");
    // Splitting uses the platform list separator, so "/opt/a::/opt/b" gives two folders and the
    // empty part is dropped.
    for (const QString &folder : extra.split(QDir::listSeparator(), Qt::SkipEmptyParts))
        add(folder);
    return folders;
}

QString ServerRegistry::findModule(const QString &moduleBaseName)
{
    // A base name is a name, never a path: a registration cannot point outside the folders.
    if (moduleBaseName.isEmpty() || moduleBaseName.contains(QLatin1Char('/')) ||
        moduleBaseName.contains(QLatin1Char('\\')) || moduleBaseName.startsWith(QLatin1Char('.')))
        return {};
    // Folders outrank file names: "DataProxy.so" in the program folder wins over "libDataProxy.so"
    // in the platform library folder, while within one folder the lib-prefixed name is tried
    // first.
    const QStringList fileNames = {QStringLiteral("lib%1.so").arg(moduleBaseName),
                                   QStringLiteral("%1.so").arg(moduleBaseName)};
    for (const QString &folder : searchFolders()) {
        for (const QString &fileName : fileNames) {
            const QFileInfo file(QDir(folder), fileName);
            if (file.isFile())
                return file.absoluteFilePath();
        }
    }
    return {};
}

std::unique_ptr<AppServer> ServerRegistry::create(const QString &progId)
{
    const auto found = m_entries.constFind(key(progId));
    if (found == m_entries.cend())
        throw EServerError(
            QStringLiteral("Server '%1' is not registered on this machine").arg(progId));
    const Entry &entry = *found;
    // A factory entry has an empty module name, and a module entry has an empty factory, so this
    // test decides which path is taken.
    if (entry.factory) {
        std::unique_ptr<AppServer> server = entry.factory();
        if (!server)
            throw EServerError(QStringLiteral("Server '%1' could not be created").arg(progId));
        return server;
    }

    const QString path = findModule(entry.moduleBaseName);
    if (path.isEmpty())
        throw EServerError(
            QStringLiteral("The module '%1' of server '%2' was not found in: %3")
                .arg(entry.moduleBaseName, progId, searchFolders().join(QStringLiteral(", "))));
    // value gives a null pointer for an uncached path. A library that fails to load is not cached,
    // so the next create tries again.
    std::shared_ptr<QLibrary> library = m_loaded.value(path);
    if (!library) {
        library = std::make_shared<QLibrary>(path);
        if (!library->load())
            throw EServerError(QStringLiteral("The module '%1' of server '%2' could not be "
                                              "loaded: %3")
                                   .arg(path, progId, library->errorString()));
        m_loaded.insert(path, library);
    }
    // The symbol is resolved on every call; the library stays cached even when the symbol is
    // missing.
    auto createServer = reinterpret_cast<CreateServerFunction>(library->resolve("QorCreateServer"));
    if (!createServer)
        throw EServerError(QStringLiteral("The module '%1' of server '%2' does not export "
                                          "QorCreateServer")
                               .arg(path, progId));
    // The byte array lives through the call so the char pointer stays valid; the unique_ptr then
    // takes ownership of the returned object.
    const QByteArray id = progId.toUtf8();
    std::unique_ptr<AppServer> server(createServer(id.constData()));
    if (!server)
        throw EServerError(
            QStringLiteral("The module '%1' does not provide server '%2'").arg(path, progId));
    return server;
}

} // namespace qor
