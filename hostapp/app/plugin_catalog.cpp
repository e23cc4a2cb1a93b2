/*
 * Lists the program modules in a folder and finds them by name. The constructor walks readable
 * lib*.so files in name order and keeps each library that loads and exports StartPlug. It pairs
 * each module name with its menu caption from the knownPrograms table, matched without regard to
 * letter case.
 */
#include "hostapp/app/plugin_catalog.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace qor::hostapp
{

namespace
{

struct KnownProgram {
    const char *module;
    const char *caption;
};

const KnownProgram knownPrograms[] = {
    {"rvtpx42", "進口常用分錄"},
};

} // namespace

QString programCaption(const QString &module)
{
    for (const KnownProgram &program : knownPrograms) {
        if (module.compare(QLatin1String(program.module), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(program.caption);
    }
    return module;
}

PluginCatalog::PluginCatalog(QString folder) : m_folder(std::move(folder))
{
    const QDir dir(m_folder);
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("lib*.so")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo &file : files) {
        QLibrary library(file.absoluteFilePath());
        // A library that fails to load, or loads without StartPlug, is skipped. The QLibrary going
        // out of scope does not unload it.
        if (!library.load() || !library.resolve("StartPlug"))
            continue;
        // completeBaseName drops only the last suffix and mid(3) drops "lib", so "librvtpx42.so"
        // gives "rvtpx42".
        const QString module = file.completeBaseName().mid(3); // drop "lib"
        m_plugins.append({module, programCaption(module), file.absoluteFilePath()});
    }
}

const PluginInfo *PluginCatalog::find(const QString &module) const
{
    for (const PluginInfo &plugin : m_plugins) {
        if (plugin.module.compare(module, Qt::CaseInsensitive) == 0)
            return &plugin;
    }
    return nullptr;
}

} // namespace qor::hostapp
