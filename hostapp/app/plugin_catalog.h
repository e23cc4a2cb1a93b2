#pragma once

#include <QList>
#include <QString>

namespace qor::hostapp
{

// A program module found in the plug-ins folder.
struct PluginInfo {
    QString module;  // base name without "lib" and the library suffix, e.g. "rvtpx42"
    QString caption; // what the program menu shows, e.g. "進口常用分錄"
    QString path;    // the library file
};

// Scans a folder for program modules: libraries named lib<name>.so that export "StartPlug".
// Libraries without that export are passed over (they stay loaded: a library's load-time
// registrations must not be torn down under the process).
class PluginCatalog
{
public:
    explicit PluginCatalog(QString folder);

    const QString &folder() const { return m_folder; }
    const QList<PluginInfo> &plugins() const { return m_plugins; }
    // Finds a module by name, ignoring letter case; null when absent.
    const PluginInfo *find(const QString &module) const;

private:
    QString m_folder;
    QList<PluginInfo> m_plugins;
};

// The caption the program menu shows for a module: the known program names, else the
// module name itself.
QString programCaption(const QString &module);

} // namespace qor::hostapp
